/*
 * Keeps at most one status window, held in a function-static QPointer. Instance creates the window
 * on demand, and deleting it on close clears the pointer, so Loaded turns false and the next
 * Instance starts with an empty list. AddItem fills the rows, and ShowInMain places the window
 * once inside the main window's MDI area. A click, Enter or double click on a row goes through
 * LineClicked, which parses the row with StatusLineSource and hands the file and line to
 * SelectSourceLine. GoToError walks the rows and feeds the next pointing row to LineClicked.
 */
#include "frmCstatus.h"

#include "CstatusLine.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "WindowPlacement.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>

namespace {
QPointer<frmCstatus> &Current()
{
    // QPointer becomes null when the window is deleted, which is what Loaded and Instance test.
    static QPointer<frmCstatus> window;
    return window;
}

constexpr int HeightTwips = 1400;
constexpr int MinInnerTwips = 1600;
constexpr int ListMarginTwips = 100;

// The list's width: the inner width less the margin, never below the margin.
int ListWidthTwips(int InnerTwips)
{
    // Example: an inner width of 3000 twips gives 2900, while 150 or 200 twips gives 100, because
    // the width must exceed twice the margin.
    return InnerTwips > 2 * ListMarginTwips ? InnerTwips - ListMarginTwips : ListMarginTwips;
}
} // namespace

// This stays empty until set; LineClicked checks it before calling.
std::function<void(const std::string &, int)> frmCstatus::SelectSourceLine;

frmCstatus::frmCstatus()
{
    setObjectName("frmCstatus");
    setWindowTitle("Compiler Status/Errors");
    // Deleting the window on close empties Current(), so Instance builds a new window the next
    // time it is asked.
    setAttribute(Qt::WA_DeleteOnClose);
    lstStatus_ = new QListWidget(this);
    lstStatus_->setObjectName("lstStatus");
    lstStatus_->setUniformItemSizes(true);
    connect(lstStatus_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { LineClicked(lstStatus_->row(item)); });
    // Enter (or a double click) on a row goes to its line as a click does.
    connect(lstStatus_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { LineClicked(lstStatus_->row(item)); });
    setFocusProxy(lstStatus_);
}

frmCstatus &frmCstatus::Instance()
{
    if (!Current())
        Current() = new frmCstatus();
    return *Current();
}

bool frmCstatus::Loaded() { return !Current().isNull(); }

void frmCstatus::AddItem(const std::string &textstring) { lstStatus_->addItem(QString::fromLatin1(textstring)); }

void frmCstatus::ClearItems() { lstStatus_->clear(); }

void frmCstatus::ShowInMain()
{
    ShellWindow *main = MainWindow();
    if (!main) {
        // Without a main window, the window is shown on its own and is never placed.
        show();
        return;
    }
    main->ShowChildWindow(this);
    // Placement happens only once, so later showings keep whatever geometry the window has been
    // given since.
    if (!placed_)
        PlaceInMain();
    // The keyboard works in the list at once: the first error is current.
    if (!lstStatus_->currentItem() && lstStatus_->count() > 0)
        lstStatus_->setCurrentRow(0);
    lstStatus_->setFocus();
}

// Full inner width at the left edge, 1400 twips high, at the bottom of the
// main window's inner area when that is higher than 1600 twips.
void frmCstatus::PlaceInMain()
{
    // PlaceInMain returns without setting placed_ when the parent is not an MDI subwindow with an
    // area, so the next ShowInMain tries again.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    placed_ = true;
    const QSize inner = sub->mdiArea()->viewport()->size();
    const double dpi = logicalDpiY();
    const int height = PixelsFromTwips(HeightTwips, dpi);
    // A viewport taller than 1600 twips puts the window flush with the bottom; otherwise its top
    // sits one window height down.
    const int top = TwipsFromPixels(inner.height(), dpi) > MinInnerTwips ? inner.height() - height : height;
    sub->setGeometry(0, top, inner.width(), height);
}

void frmCstatus::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    const double dpi = logicalDpiX();
    // The width goes to twips, the margin rule is applied, and the result is converted back to
    // pixels; the list always takes the full height.
    const int width = PixelsFromTwips(ListWidthTwips(TwipsFromPixels(Event->size().width(), dpi)), dpi);
    lstStatus_->setGeometry(0, 0, width, Event->size().height());
}

void frmCstatus::LineClicked(int Row)
{
    QListWidgetItem *item = lstStatus_->item(Row);
    if (!item)
        return;
    std::string file;
    int line = 0;
    // Rows without "Source:" do nothing when clicked.
    if (!StatusLineSource(item->text().toLatin1().toStdString(), file, line))
        return;
    if (Shell().SourceWindowOpen && SelectSourceLine)
        SelectSourceLine(file, line);
}

bool frmCstatus::GoToError(int Step)
{
    const int count = lstStatus_->count();
    std::string file;
    int line = 0;
    int row = lstStatus_->currentRow();
    // With no current row, the search starts just before the first row or just past the last, so
    // the first step lands on row 0 or on row count-1.
    if (row < 0)
        row = Step > 0 ? -1 : count;
    // Rows that point nowhere are skipped. Example: from row 3 with Step 1, where row 4 has no
    // "Source:" and row 5 has one, the search stops at row 5.
    for (row += Step; row >= 0 && row < count; row += Step) {
        if (!StatusLineSource(lstStatus_->item(row)->text().toLatin1().toStdString(), file, line))
            continue;
        lstStatus_->setCurrentRow(row);
        lstStatus_->scrollToItem(lstStatus_->item(row));
        LineClicked(row);
        return true;
    }
    return false;
}
