#include "frmExplorerProp.h"
#include "frmExplorer.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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
    // The lines align their values with blanks: a fixed-pitch font keeps them in columns.
    lstProp_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstProp_->setSelectionMode(QAbstractItemView::NoSelection);
    auto *g = new QVBoxLayout(general);
    g->addWidget(labProp_);
    g->addWidget(lstProp_, 1);
    tabMain_->addTab(general, "General");

    auto *system = new QWidget(tabMain_);
    chkSystemFiles_ = new QCheckBox("Access System Files", system);
    chkSystemFiles_->setObjectName("chkSystemFiles");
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

    connect(chkSystemFiles_, &QCheckBox::clicked, this, [this] { changed_ = true; });
    connect(cmdInitFlash_, &QPushButton::clicked, this, [this] {
        changed_ = acted_ = true;
        QMessageBox box(QMessageBox::Question, "Initialize Flash Memory",
                        "This will initialize the flash memory directory structure.  All files will be lost if you "
                        "proceed.  Do you wish to initialize the flash memory?",
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() == QMessageBox::Yes && InitFlash)
            InitFlash();
    });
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
    for (const std::string &line : Texts.Lines)
        lstProp_->addItem(QString::fromLatin1(line));
}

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
    tag_ = acted_ ? "Update" : "";
    QDialog::reject();
}
