/*
 * Builds the "File & Device Properties" dialog and works out whether the explorer's tree must be
 * refreshed after it closes. The owner fills it through SetTexts, SetSystemTab and SetEditFile,
 * and supplies InitFlash, AutoConfig and EditFile, which the buttons call only when they are set.
 * The system files box writes the program-wide setting only on OK. Tag() then reads "Update" after
 * any click that set changed_; through the close box it does so only after the flash was
 * initialised or the editor opened. Lines of the form "Label:  value" are drawn as two aligned
 * columns by a delegate whose label width SetTexts computes.
 */
#include "frmExplorerProp.h"
#include "frmExplorer.h"

#include <QCheckBox>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Paints a line "Label:    value" as two columns, so the values line up
// whatever the font; the item keeps its text as it is.
class PropertyLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Pixel offset, from the padded row's left edge, where the value column starts; SetTexts sets
    // it to the widest label plus 16.
    int LabelWidth = 0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The lazy label part stops at the first colon followed by two or more spaces, e.g.
        // "Length:    1024" gives "Length:" and "1024"; a line with a single space after its colon
        // does not match and is painted as plain text.
        static const QRegularExpression split(QStringLiteral("^(.*?:) {2,}(.*)$"));
        const QString text = index.data().toString();
        const QRegularExpressionMatch m = split.match(text);
        if (!m.hasMatch()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // A 4-pixel inset on each side keeps the text off the row's edges; the value is drawn
        // LabelWidth pixels to the right of the label's start.
        const QRect r = option.rect.adjusted(4, 0, -4, 0);
        // save and restore keep the pen change from leaking into whatever the painter draws next.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, m.captured(1));
        painter->drawText(r.adjusted(LabelWidth, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m.captured(2));
        painter->restore();
    }
};
} // namespace

frmExplorerProp::frmExplorerProp(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmExplorerProp");
    setWindowTitle("File & Device Properties");
    tabMain_ = new QTabWidget(this);
    tabMain_->setObjectName("tabMain");

    auto *general = new QWidget(tabMain_);
    labProp_ = new QLabel(general);
    labProp_->setObjectName("labProp");
    labProp_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = labProp_->font();
    bold.setBold(true);
    labProp_->setFont(bold);
    lstProp_ = new QListWidget(general);
    lstProp_->setObjectName("lstProp");
    lstProp_->setItemDelegate(new PropertyLineDelegate(lstProp_));
    lstProp_->setSelectionMode(QAbstractItemView::NoSelection);
    auto *g = new QVBoxLayout(general);
    g->addWidget(labProp_);
    g->addWidget(lstProp_, 1);
    tabMain_->addTab(general, "General");

    auto *system = new QWidget(tabMain_);
    chkSystemFiles_ = new QCheckBox("Access System Files", system);
    chkSystemFiles_->setObjectName("chkSystemFiles");
    // The box starts from the shared setting; it is written back only in Ok, so closing through
    // the close box leaves the setting unchanged.
    chkSystemFiles_->setChecked(frmExplorer::SystemFilesSetting());
    cmdInitFlash_ = new QPushButton("Initialize Flash Memory", system);
    cmdInitFlash_->setObjectName("cmdInitFlash");
    cmdAutoConfig_ = new QPushButton("Execute Auto-Config...", system);
    cmdAutoConfig_->setObjectName("cmdAutoConfig");
    auto *s = new QVBoxLayout(system);
    s->addWidget(chkSystemFiles_);
    s->addSpacing(12);
    s->addWidget(cmdInitFlash_, 0, Qt::AlignLeft);
    s->addWidget(cmdAutoConfig_, 0, Qt::AlignLeft);
    s->addStretch(1);
    tabMain_->addTab(system, "System");

    cmdEdit_ = new QPushButton("View/Edit File Contents...", this);
    cmdEdit_->setObjectName("cmdEdit");
    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdEdit_);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMain_, 1);
    layout->addLayout(buttons);
    resize(480, 360);

    // clicked fires only for user clicks, so the setChecked call above does not mark the dialog as
    // changed.
    connect(chkSystemFiles_, &QCheckBox::clicked, this, [this] { changed_ = true; });
    connect(cmdInitFlash_, &QPushButton::clicked, this, [this] {
        // Both flags are set before the question, so even answering No makes the close box report
        // "Update".
        changed_ = acted_ = true;
        QMessageBox box(QMessageBox::Question, "Initialize Flash Memory",
                        "This will initialize the flash memory directory structure.  All files will be lost if you "
                        "proceed.  Do you wish to initialize the flash memory?",
                        QMessageBox::Yes | QMessageBox::No, this);
        // No is the default, so pressing Enter does not wipe the flash.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() == QMessageBox::Yes && InitFlash)
            InitFlash();
    });
    // Running a script sets neither flag; the tag is left to the other actions.
    connect(cmdAutoConfig_, &QPushButton::clicked, this, [this] {
        if (AutoConfig)
            AutoConfig();
    });
    connect(cmdEdit_, &QPushButton::clicked, this, [this] {
        changed_ = acted_ = true;
        if (EditFile)
            EditFile(fileId_);
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { Ok(); });
    setTabOrder(tabMain_, cmdEdit_);
    setTabOrder(cmdEdit_, cmdOK_);
}

void frmExplorerProp::SetTexts(const PropertyTexts &Texts)
{
    labProp_->setText(QString::fromLatin1(Texts.Caption));
    lstProp_->clear();
    int labelWidth = 0;
    const QFontMetrics fm(lstProp_->font());
    for (const std::string &line : Texts.Lines) {
        const QString text = QString::fromLatin1(line);
        lstProp_->addItem(text);
        // The label width is measured from the start of the line up to and including its first
        // colon; colon > 0 skips lines with no colon or with one in the first position.
        const int colon = text.indexOf(':');
        if (colon > 0)
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(text.left(colon + 1)));
    }
    // The cast holds because the constructor installed a PropertyLineDelegate on this list; the
    // extra 16 pixels separate label and value.
    static_cast<PropertyLineDelegate *>(lstProp_->itemDelegate())->LabelWidth = labelWidth + 16;
}

// Index 1 is the "System" tab, the second one added in the constructor.
void frmExplorerProp::SetSystemTab(bool Enabled) { tabMain_->setTabEnabled(1, Enabled); }

void frmExplorerProp::SetEditFile(bool Visible, int32_t FileID)
{
    cmdEdit_->setVisible(Visible);
    fileId_ = FileID;
}

void frmExplorerProp::Ok()
{
    frmExplorer::SystemFilesSetting() = chkSystemFiles_->isChecked();
    tag_ = changed_ ? "Update" : "";
    accept();
}

void frmExplorerProp::reject()
{
    // Escape or the close box: the setting is not stored, and the tag reports "Update" only if the
    // flash was initialised or the editor opened.
    tag_ = acted_ ? "Update" : "";
    QDialog::reject();
}
