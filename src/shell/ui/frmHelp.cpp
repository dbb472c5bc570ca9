/*
 * Shows an HTML help file in a text browser beside a keyword list built from the file's headings.
 * Instance keeps one window and builds a new one after a close, because WA_DeleteOnClose deletes
 * the window and the QPointer turns null. Load fills the list once, at construction. Typing in the
 * search field filters the list. The field's event filter sends the arrow and page keys to
 * StepKeyword, so the selection moves while the focus stays in the field. ShowContents, ShowSearch
 * and ShowTopic all end in Present, which sizes and places the window and brings it forward.
 */
#include "frmHelp.h"

#include "ToolbarIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

frmHelp &frmHelp::Instance(const QString &HelpFile)
{
    static QPointer<frmHelp> viewer;
    // A later call with another path still returns the window already showing the first file.
    if (!viewer)
        viewer = new frmHelp(HelpFile);
    return *viewer;
}

// No parent and Qt::Window make this a top-level window of its own.
frmHelp::frmHelp(const QString &HelpFile) : QWidget(nullptr, Qt::Window), file_(HelpFile)
{
    setObjectName("frmHelp");
    setWindowTitle("M.V. Atelier Help");
    setWindowIcon(AtelierIcon());
    setAttribute(Qt::WA_DeleteOnClose);

    searchPane_ = new QWidget(this);
    auto *label = new QLabel("Type the first letters of a keyword:", searchPane_);
    txtKeyword_ = new QLineEdit(searchPane_);
    txtKeyword_->setObjectName("txtKeyword");
    lstKeywords_ = new QListWidget(searchPane_);
    lstKeywords_->setObjectName("lstKeywords");
    auto *searchLayout = new QVBoxLayout(searchPane_);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(label);
    searchLayout->addWidget(txtKeyword_);
    searchLayout->addWidget(lstKeywords_);

    txtHelp_ = new QTextBrowser(this);
    txtHelp_->setObjectName("txtHelp");
    txtHelp_->setOpenExternalLinks(true);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(searchPane_);
    splitter->addWidget(txtHelp_);
    // Extra width goes to the text browser, not the keyword pane.
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(txtKeyword_, &QLineEdit::textChanged, this, [this](const QString &t) { Filter(t); });
    // Enter opens the current keyword's entry; the arrow keys move in the list.
    connect(txtKeyword_, &QLineEdit::returnPressed, this, [this] { OpenCurrentKeyword(); });
    // The field's key presses pass through eventFilter first, so the arrow keys can move the list.
    txtKeyword_->installEventFilter(this);
    // Each item keeps its heading's id in Qt::UserRole; activating or clicking an item scrolls the
    // browser to that anchor.
    connect(lstKeywords_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        txtHelp_->scrollToAnchor(item->data(Qt::UserRole).toString());
    });
    connect(lstKeywords_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        txtHelp_->scrollToAnchor(item->data(Qt::UserRole).toString());
    });
    // Load must run before the width below, because sizeHintForColumn measures the items it adds.
    Load();
    // The keyword list wide enough for its longest keyword.
    const int list = std::max(220, lstKeywords_->sizeHintForColumn(0) + 2 * lstKeywords_->frameWidth() +
                                       lstKeywords_->verticalScrollBar()->sizeHint().width() + 8);
    // For example, a 150-pixel keyword with a 1-pixel frame and a 17-pixel scroll bar needs 177
    // pixels, so the 220 floor applies and the window is 860 by 600.
    splitter->setSizes({list, 640});
    resize(list + 640, 600);
}

// The keywords are the file's headings that carry an id.
void frmHelp::Load()
{
    QFile f(file_);
    // On failure the browser shows the message and the keyword list stays empty.
    if (!f.open(QIODevice::ReadOnly)) {
        txtHelp_->setHtml("<p>The help file " + file_.toHtmlEscaped() + " could not be found.</p>");
        return;
    }
    const QString html = QString::fromUtf8(f.readAll());
    // The search path lets relative links and images in the file resolve from its folder.
    txtHelp_->setSearchPaths({QFileInfo(file_).absolutePath()});
    txtHelp_->setSource(QUrl::fromLocalFile(file_));
    // Takes h1 to h4 headings with an id, capturing the id and the lazily matched inner markup;
    // headings may span lines. For example, <h2 id="run">Run <b>mode</b></h2> gives id run and
    // title Run mode once the tags are removed.
    static const QRegularExpression heading(R"re(<h[1-4][^>]*\bid="([^"]+)"[^>]*>(.*?)</h[1-4]>)re",
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags("<[^>]*>");
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString title = m.captured(2);
        title.remove(tags);
        // Only &amp; is decoded; any other entity stays as written in the title.
        title.replace("&amp;", "&");
        auto *item = new QListWidgetItem(title.simplified(), lstKeywords_);
        item->setData(Qt::UserRole, m.captured(1));
    }
    // The list is sorted by text, so ShowTopic and the arrow keys follow alphabetical order, not
    // file order.
    lstKeywords_->sortItems();
}

void frmHelp::Filter(const QString &Text)
{
    // A keyword matches when it contains the text anywhere, in any case; empty text shows every
    // keyword.
    const QString wanted = Text.trimmed();
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < lstKeywords_->count(); ++i) {
        QListWidgetItem *item = lstKeywords_->item(i);
        const bool match = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && !first)
            first = item;
    }
    // When nothing matches, the old current item stays, possibly hidden, which is why
    // OpenCurrentKeyword checks isHidden.
    if (first)
        lstKeywords_->setCurrentItem(first);
}

void frmHelp::OpenCurrentKeyword()
{
    QListWidgetItem *item = lstKeywords_->currentItem();
    if (item && !item->isHidden())
        txtHelp_->scrollToAnchor(item->data(Qt::UserRole).toString());
}

// Walks from the current row in Step's direction, counting only visible rows and stopping at
// either end of the list. For example, with rows 2 and 3 hidden, current row 1 and Step 2, it
// passes 2 and 3 and lands on row 5.
void frmHelp::StepKeyword(int Step)
{
    int row = lstKeywords_->currentRow();
    const int direction = Step > 0 ? 1 : -1;
    for (int left = std::abs(Step), r = row + direction; left > 0 && r >= 0 && r < lstKeywords_->count();
         r += direction) {
        if (lstKeywords_->item(r)->isHidden())
            continue;
        row = r;
        --left;
    }
    // With no current row and nothing stepped, row stays -1 and the selection is left unchanged.
    if (row >= 0 && row < lstKeywords_->count())
        lstKeywords_->setCurrentRow(row);
}

bool frmHelp::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == txtKeyword_ && Event->type() == QEvent::KeyPress) {
        // A page is the number of rows the viewport shows, for example 300 / 20 = 15. The inner
        // max covers an empty list, where the row hint is -1.
        const int page =
            std::max(1, lstKeywords_->viewport()->height() / std::max(1, lstKeywords_->sizeHintForRow(0)));
        switch (static_cast<QKeyEvent *>(Event)->key()) {
        case Qt::Key_Down:
            StepKeyword(1);
            // Returning true keeps the key from also reaching the line edit.
            return true;
        case Qt::Key_Up:
            StepKeyword(-1);
            return true;
        case Qt::Key_PageDown:
            StepKeyword(page);
            return true;
        case Qt::Key_PageUp:
            StepKeyword(-page);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void frmHelp::ShowTopic(const QString &Word, const QString &Anchor)
{
    const QString word = Word.trimmed();
    if (!word.isEmpty()) {
        for (int i = 0; i < lstKeywords_->count(); ++i) {
            QListWidgetItem *item = lstKeywords_->item(i);
            const QString text = item->text();
            // Matches the whole keyword or its first word: Run finds Run mode but not Running. The
            // first match in sorted order wins.
            if (text.compare(word, Qt::CaseInsensitive) == 0 ||
                text.startsWith(word + " ", Qt::CaseInsensitive)) {
                // setText runs Filter through textChanged, which picks the first containing item;
                // setCurrentItem must come after it to select this one.
                txtKeyword_->setText(word);
                lstKeywords_->setCurrentItem(item);
                txtHelp_->scrollToAnchor(item->data(Qt::UserRole).toString());
                Present();
                return;
            }
        }
        ShowSearch(word);
        return;
    }
    // With no word, an empty Anchor falls back to the section with the id contents.
    txtHelp_->scrollToAnchor(Anchor.isEmpty() ? QString("contents") : Anchor);
    Present();
}

void frmHelp::Present()
{
    // On the screen as a whole: at most the available area, centred on it the first time.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Only on the first showing is the window shrunk to the available area, less 40 and 60
        // pixels for the frame, and centred.
        if (!placed_) {
            placed_ = true;
            resize(std::min(width(), area.width() - 40), std::min(height(), area.height() - 60));
            move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        }
        // On every showing the frame is moved back onto the area. For example, a 900-wide frame at
        // x 600 in an area from 0 to 1365 moves to x 465; a frame wider than the area keeps its
        // left edge at the area's left.
        QRect frame = frameGeometry();
        const QPoint inside(
            std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() - frame.width())),
            std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
        if (inside != frame.topLeft())
            move(inside);
    }
    // raise and activateWindow bring an already open window in front of the main window.
    show();
    raise();
    activateWindow();
}

void frmHelp::ShowContents()
{
    // Reloading the file returns the browser from any page a link opened.
    txtHelp_->setSource(QUrl::fromLocalFile(file_));
    txtHelp_->scrollToAnchor("contents");
    Present();
}

void frmHelp::ShowSearch(const QString &PartialKeyword)
{
    txtKeyword_->setText(PartialKeyword);
    // textChanged does not fire when the text is unchanged, so Filter is called here as well.
    Filter(PartialKeyword);
    Present();
    txtKeyword_->setFocus();
    // Selecting all lets the next keystroke replace the text.
    txtKeyword_->selectAll();
}
