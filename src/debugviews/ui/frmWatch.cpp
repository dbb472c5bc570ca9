/*
 * Lists the watch entries held in a WatchList with a checkbox each, polls their queries through
 * the comm device on every timer tick and shows each answer in the second column. Timer asks the
 * list which requests are due and sends each one as a packet addressed back to this window.
 * InputSocket matches the answer to a row, writes its data text into the tree and adds error-free
 * answers to the process-wide samples that the plot window draws. A function-local pointer tracks
 * the open window, and the filling_ flag keeps edits made by code from being taken as checkbox
 * changes. Closing writes the frame geometry back into the watch state and closes the plot.
 */
#include "frmWatch.h"

#include "ChildPlacement.h"
#include "ShellWindow.h"
#include "frmComm.h"
#include "frmPlot.h"
#include "frmWatchAdd.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Shared by Loaded, the constructor and the destructor; a function-local static starts as nullptr
// before any window exists.
frmWatch *&Current()
{
    static frmWatch *window = nullptr;
    return window;
}

// Layout, in twips.
constexpr int MinInnerWidth = 4500;
constexpr int MinInnerHeight = 1000;
constexpr int ListMarginBottom = 390;
constexpr int ButtonsAboveBottom = 345;
constexpr int ButtonGap = 4; // pixels

} // namespace

// A function-local static, so samples outlive any one window and a reopened window or plot sees
// the earlier ones.
PlotSamples &frmWatch::Samples()
{
    static PlotSamples samples;
    return samples;
}

frmWatch *frmWatch::Loaded() { return Current(); }

// The buttons must exist before Fill, because Fill ends in UpdateButtons, and Current() is set
// last, once the window is fully built.
frmWatch::frmWatch(ShellWindow *Main, const clsHAL *Hal, QWidget *Parent)
    : QWidget(Parent), main_(Main), hal_(Hal), list_(Watch())
{
    setObjectName("frmWatch");
    setWindowTitle("Watch");
    setAttribute(Qt::WA_DeleteOnClose);
    lstWatch_ = new QTreeWidget(this);
    lstWatch_->setObjectName("lstWatch");
    lstWatch_->setColumnCount(2);
    lstWatch_->setHeaderLabels({"Var / Property / Query", "Data"});
    lstWatch_->setRootIsDecorated(false);
    lstWatch_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstWatch_->setAllColumnsShowFocus(true);
    lstWatch_->header()->setStretchLastSection(true);
    lstWatch_->setColumnWidth(0, ToPixels(this, 2200));
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    cmdAdd_ = button("cmdAdd", "Add...");
    cmdRemove_ = button("cmdRemove", "Remove");
    cmdFreeze_ = button("cmdFreeze", "Freeze Updates");
    cmdPlot_ = button("cmdPlot", "Plot...");
    cmdClose_ = button("cmdClose", "Close");
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { AddClicked(); });
    connect(cmdRemove_, &QPushButton::clicked, this, [this] { RemoveClicked(); });
    connect(cmdFreeze_, &QPushButton::clicked, this, [this] { FreezeClicked(); });
    connect(cmdPlot_, &QPushButton::clicked, this, [this] { PlotClicked(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { CloseChild(this); });
    // itemChanged also fires when code sets the Data column or check states, so only column 0
    // counts and only while filling_ is clear.
    connect(lstWatch_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (column == 0 && !filling_)
            ChecksChanged();
    });
    connect(lstWatch_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    Fill();
    SetMinimumForButtons();
    Current() = this;
}

// A newer window may already have replaced the pointer; only clear it if it still names this one.
frmWatch::~frmWatch()
{
    if (Current() == this)
        Current() = nullptr;
}

// Reloads the list, then rebuilds every row; filling_ stays set while AddItem sets check states so
// ChecksChanged is not run on a half-built tree.
void frmWatch::Fill()
{
    list_.Load();
    filling_ = true;
    lstWatch_->clear();
    for (int row = 0; row < list_.Count(); ++row)
        AddItem(row);
    filling_ = false;
    UpdateButtons();
}

QTreeWidgetItem *frmWatch::AddItem(int Row)
{
    const WatchSlot &slot = list_.SlotOf(Row);
    auto *item = new QTreeWidgetItem(lstWatch_);
    // Rows and slots differ: SlotAt maps the row to its slot, so row 0 in slot 3 is tagged "W3".
    item->setData(0, Qt::UserRole, QString("W%1").arg(list_.SlotAt(Row)));
    item->setText(0, QString::fromLatin1(slot.DisplayName));
    item->setToolTip(0, QString::fromLatin1(slot.QueryText));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, slot.Enabled ? Qt::Checked : Qt::Unchecked);
    return item;
}

void frmWatch::UpdateButtons()
{
    const int count = lstWatch_->topLevelItemCount();
    // Add is enabled only while fewer rows than WatchSlotCount exist; Plot and Close are never
    // disabled here.
    cmdAdd_->setEnabled(count < WatchSlotCount);
    cmdRemove_->setEnabled(!lstWatch_->selectedItems().isEmpty());
    cmdFreeze_->setEnabled(count > 0);
}

// Rewrites the enabled flag of every row, not only the changed one, relying on tree rows and list
// rows having the same order.
void frmWatch::ChecksChanged()
{
    for (int row = 0; row < lstWatch_->topLevelItemCount(); ++row)
        list_.SetEnabled(row, lstWatch_->topLevelItem(row)->checkState(0) == Qt::Checked);
}

// Does nothing outside an MDI sub-window. A stored corner beyond the inner area is moved to its
// middle: inner width 800 px and a stored left of 900 px give left 400. The stored size is the
// frame's outer size (closeEvent saves the frame geometry), so the frame borders are subtracted
// before resizing the content.
void frmWatch::PlaceFromWatchState()
{
    QMdiSubWindow *frame = FrameOf(this);
    if (!frame)
        return;
    const WatchState &w = Watch();
    const QSize inner = InnerSizeOf(this);
    int left = ToPixels(this, w.Left), top = ToPixels(this, w.Top);
    if (left >= inner.width())
        left = inner.width() / 2;
    if (top >= inner.height())
        top = inner.height() / 2;
    frame->move(left, top);
    const QSize borders = frame->size() - frame->contentsRect().size();
    ResizeChild(this, QSize(ToPixels(this, w.Width), ToPixels(this, w.Height)) - borders);
}

// activated_ makes only the first show set UpdateWatchWindow; later shows after a hide leave it as
// it is.
void frmWatch::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (!activated_) {
        activated_ = true;
        if (main_)
            main_->UpdateWatchWindow = true;
    }
}

// Updates stop first, the outer frame geometry is saved in twips, and comm_ is dropped so Timer
// returns at once; plot_ is a QPointer, so a plot already deleted is skipped.
void frmWatch::closeEvent(QCloseEvent *Event)
{
    if (main_)
        main_->UpdateWatchWindow = false;
    EnableWatchUpdates = false;
    const QRect r = FrameOf(this) ? FrameOf(this)->geometry() : geometry();
    WatchState &w = Watch();
    w.Left = ToTwips(this, r.x());
    w.Top = ToTwips(this, r.y());
    w.Width = ToTwips(this, r.width());
    w.Height = ToTwips(this, r.height());
    comm_ = nullptr;
    if (plot_)
        CloseChild(plot_);
    Event->accept();
}

// Layout never goes below the least inner size: a smaller widget lays its children out as if it
// had that size. The list fills all but the bottom strip, the four left buttons sit side by side
// with ButtonGap pixels between them and Close is right-aligned on the same row.
void frmWatch::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    const int innerW = std::max(width(), ToPixels(this, MinInnerWidth));
    const int innerH = std::max(height(), ToPixels(this, MinInnerHeight));
    lstWatch_->setGeometry(0, 0, innerW, innerH - ToPixels(this, ListMarginBottom));
    const int top = innerH - ToPixels(this, ButtonsAboveBottom);
    const int height = ToPixels(this, ButtonsAboveBottom - 30);
    int x = 0;
    for (QPushButton *b : {cmdAdd_, cmdRemove_, cmdFreeze_, cmdPlot_}) {
        b->setGeometry(x, top, ButtonWidth(b), height);
        x += ButtonWidth(b) + ButtonGap;
    }
    cmdClose_->setGeometry(innerW - ButtonWidth(cmdClose_), top, ButtonWidth(cmdClose_), height);
}

// Freeze is measured on "Resume Updates" plus 16 pixels so toggling its text never shifts the row;
// every button is at least 900 twips wide.
int frmWatch::ButtonWidth(QPushButton *Button) const
{
    // "Freeze Updates" keeps its width when it reads "Resume Updates".
    const int text = Button == cmdFreeze_ ? Button->fontMetrics().horizontalAdvance("Resume Updates") + 16
                                          : Button->sizeHint().width();
    return std::max(text, ToPixels(this, 900));
}

// Wide enough for the buttons side by side, never narrower than the least inner area.
void frmWatch::SetMinimumForButtons()
{
    // Four gaps separate the five buttons.
    int width = ButtonGap * 4;
    for (QPushButton *b : {cmdAdd_, cmdRemove_, cmdFreeze_, cmdPlot_, cmdClose_})
        width += ButtonWidth(b);
    setMinimumSize(std::max(width, ToPixels(this, MinInnerWidth)), ToPixels(this, MinInnerHeight));
}

// Frozen, disabled or without a comm device, nothing is sent and the plot is not refreshed either;
// otherwise the plot refreshes on every tick even when no request was due.
void frmWatch::Timer()
{
    if (frozen_ || !EnableWatchUpdates || !comm_)
        return;
    // Each request is marked sent before it goes out.
    for (const WatchList::Request &r : list_.DueRequests(comm_->QueueGeneration())) {
        list_.MarkSent(r);
        comm_->SendPacket(r.Query, true, this, r.IDnum);
    }
    if (plot_)
        plot_->Refresh();
}

// Answer returns the row for IDnum or a negative number; the row is also checked against the tree
// so a list out of step with the tree is ignored.
void frmWatch::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    if (!EnableWatchUpdates)
        return;
    const int row = list_.Answer(IDnum, ResponseStr, ErrorStr);
    if (row < 0 || row >= lstWatch_->topLevelItemCount())
        return;
    filling_ = true;
    lstWatch_->topLevelItem(row)->setText(1, QString::fromLatin1(list_.DataAt(row)));
    filling_ = false;
    // Only answers without an error become samples, keyed by slot and stamped with the current
    // time in milliseconds.
    if (ErrorStr.empty())
        Samples().Add(list_.SlotAt(row), list_.SlotOf(row).DisplayName, QDateTime::currentMSecsSinceEpoch(),
                      ResponseStr);
}

// AskAdd, when set, replaces the dialog. A cancelled dialog leaves the result empty; a negative
// row from Add leaves the tree unchanged.
void frmWatch::AddClicked()
{
    std::string result;
    if (AskAdd) {
        result = AskAdd();
    } else {
        frmWatchAdd dialog(hal_, this);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.Result();
    }
    const int row = list_.Add(result);
    if (row >= 0) {
        filling_ = true;
        AddItem(row);
        filling_ = false;
        // Samples are keyed by slot, so samples already held under the new entry's slot are
        // dropped and its plot starts empty.
        Samples().Forget(list_.SlotAt(row));
    }
    UpdateButtons();
}

// Selected rows are collected in ascending order and their samples dropped while SlotAt still maps
// them.
void frmWatch::RemoveClicked()
{
    std::vector<int> rows;
    for (int row = 0; row < lstWatch_->topLevelItemCount(); ++row)
        if (lstWatch_->topLevelItem(row)->isSelected()) {
            rows.push_back(row);
            Samples().Forget(list_.SlotAt(row));
        }
    list_.Remove(rows);
    filling_ = true;
    // Items are taken from the back so earlier indices stay valid: rows 1 and 3 delete 3 first,
    // then 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete lstWatch_->takeTopLevelItem(*it);
    filling_ = false;
    UpdateButtons();
}

// Only Timer checks frozen_; answers still arriving are written as usual.
void frmWatch::FreezeClicked()
{
    frozen_ = !frozen_;
    cmdFreeze_->setText(frozen_ ? "Resume Updates" : "Freeze Updates");
}

// The plot is created once; plot_ is a QPointer and becomes null when the plot is deleted, so a
// later click creates a new one. Placement happens only for a new plot when both windows sit in
// MDI frames.
void frmWatch::PlotClicked()
{
    const bool fresh = !plot_;
    if (fresh)
        plot_ = new frmPlot(Samples(), [this] { return PlottedSlots(); });
    if (main_)
        main_->ShowChildWindow(plot_);
    else
        plot_->show();
    QMdiSubWindow *frame = FrameOf(plot_), *own = FrameOf(this);
    if (fresh && frame && own) {
        // Beside the watch window when there is room, else below it.
        const QSize inner = InnerSizeOf(this);
        // At most 8400 by 4800 twips and never larger than the inner area.
        const QSize size(std::min(ToPixels(this, 8400), inner.width()), std::min(ToPixels(this, 4800), inner.height()));
        QPoint at(own->geometry().right() + 1, own->y());
        // Inner width 1000, own right edge 600, plot width 560: 601 + 560 exceeds 1000, so the
        // plot goes below instead.
        if (at.x() + size.width() > inner.width())
            at = QPoint(own->x(), own->geometry().bottom() + 1);
        // std::max(0, ...) keeps the upper clamp bound at or above 0 when the plot is as large as
        // the area.
        at.setX(std::clamp(at.x(), 0, std::max(0, inner.width() - size.width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, inner.height() - size.height())));
        frame->setGeometry(QRect(at, size));
    }
    plot_->Refresh();
}

// Returns slot numbers, not rows, of enabled entries, since the samples are keyed by slot.
std::vector<int> frmWatch::PlottedSlots() const
{
    std::vector<int> plotted;
    for (int row = 0; row < list_.Count(); ++row)
        if (list_.SlotOf(row).Enabled)
            plotted.push_back(list_.SlotAt(row));
    return plotted;
}
