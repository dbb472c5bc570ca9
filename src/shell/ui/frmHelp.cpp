#include "frmHelp.h"

#include "ToolbarIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

frmHelp &frmHelp::Instance(const QString &HelpFile)
{
    static QPointer<frmHelp> viewer;
    if (!viewer)
        viewer = new frmHelp(HelpFile);
    return *viewer;
}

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
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(txtKeyword_, &QLineEdit::textChanged, this, [this](const QString &t) { Filter(t); });
    connect(lstKeywords_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        txtHelp_->scrollToAnchor(item->data(Qt::UserRole).toString());
    });
    connect(lstKeywords_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        txtHelp_->scrollToAnchor(item->data(Qt::UserRole).toString());
    });
    Load();
    // The keyword list wide enough for its longest keyword.
    const int list = std::max(220, lstKeywords_->sizeHintForColumn(0) + 2 * lstKeywords_->frameWidth() +
                                       lstKeywords_->verticalScrollBar()->sizeHint().width() + 8);
    splitter->setSizes({list, 640});
    resize(list + 640, 600);
}

// The keywords are the file's headings that carry an id.
void frmHelp::Load()
{
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) {
        txtHelp_->setHtml("<p>The help file " + file_.toHtmlEscaped() + " could not be found.</p>");
        return;
    }
    const QString html = QString::fromUtf8(f.readAll());
    txtHelp_->setSearchPaths({QFileInfo(file_).absolutePath()});
    txtHelp_->setSource(QUrl::fromLocalFile(file_));
    static const QRegularExpression heading(R"re(<h[1-4][^>]*\bid="([^"]+)"[^>]*>(.*?)</h[1-4]>)re",
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags("<[^>]*>");
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString title = m.captured(2);
        title.remove(tags);
        title.replace("&amp;", "&");
        auto *item = new QListWidgetItem(title.simplified(), lstKeywords_);
        item->setData(Qt::UserRole, m.captured(1));
    }
    lstKeywords_->sortItems();
}

void frmHelp::Filter(const QString &Text)
{
    const QString wanted = Text.trimmed();
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < lstKeywords_->count(); ++i) {
        QListWidgetItem *item = lstKeywords_->item(i);
        const bool match = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && !first)
            first = item;
    }
    if (first)
        lstKeywords_->setCurrentItem(first);
}

void frmHelp::Present()
{
    show();
    raise();
    activateWindow();
}

void frmHelp::ShowContents()
{
    txtHelp_->setSource(QUrl::fromLocalFile(file_));
    txtHelp_->scrollToAnchor("contents");
    Present();
}

void frmHelp::ShowSearch(const QString &PartialKeyword)
{
    txtKeyword_->setText(PartialKeyword);
    Filter(PartialKeyword);
    Present();
    txtKeyword_->setFocus();
    txtKeyword_->selectAll();
}
