#include "frmAddLibrary.h"

#include "MiscStuff.h"
#include "ProgramFolder.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString Latin1(const std::string &Text) { return QString::fromLatin1(Text.c_str()); }

QLineEdit *Field(const char *Name, int MaxLength, QWidget *Parent)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    edit->setMaxLength(MaxLength);
    return edit;
}

} // namespace

std::vector<TargetEntry> InstalledTargets()
{
    return ReadTargetList(TargetsFolder(ProgramFolder()) + "targets.dat");
}

frmAddLibrary::frmAddLibrary(const std::vector<TargetEntry> &Targets, QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), targets_(Targets)
{
    setObjectName("frmAddLibrary");
    setWindowTitle("Add Libaray");

    auto *frame = new QGroupBox("Specify Library Details", this);
    frame->setObjectName("famDetails");
    txtName = Field("txtName", 40, frame);
    txtVersion = Field("txtVersion", 4, frame);
    txtVersion->setText("1.0");
    txtSource = Field("txtSource", 30, frame);
    cmbTarget = new QComboBox(frame);
    cmbTarget->setObjectName("cmbTarget");
    cmdBrowse = new QPushButton("Browse...", frame);
    cmdBrowse->setObjectName("cmdBrowse");

    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(txtSource, 1);
    sourceRow->addWidget(cmdBrowse);
    auto *form = new QFormLayout(frame);
    form->addRow("Name:", txtName);
    form->addRow("Version Number:", txtVersion);
    form->addRow("Source File Name:", sourceRow);
    form->addRow("Target:", cmbTarget);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const ProjectRecord &project = Project();
    if (targets_.empty()) {
        cmbTarget->addItem("(none supported)");
        cmbTarget->setCurrentIndex(0);
    } else {
        int selected = -1;
        for (size_t i = 0; i < targets_.size(); ++i) {
            cmbTarget->addItem(Latin1(targets_[i].Name + "  -  Version:  " + targets_[i].Version));
            if (targets_[i].Name == project.Target && targets_[i].Version == project.Version)
                selected = static_cast<int>(i);
        }
        // The combo box selects its first item by itself; no match means no selection.
        cmbTarget->setCurrentIndex(selected);
    }

    connect(cmdBrowse, &QPushButton::clicked, this, &frmAddLibrary::Browse);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddLibrary::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddLibrary::Cancel);

    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmAddLibrary::Browse()
{
    std::string path, title;
    if (!MainWindow() ||
        !MainWindow()->GetFileDialogName(LibraryFolderOf(ProgramFolder()), "Source Files (*.src)|*.src|All Files (*.*)|*.*",
                                         path, title, true, "Select Library Source File"))
        return;
    if (!path.empty())
        txtSource->setText(Latin1(FileOnly(path)));
}

void frmAddLibrary::Ok()
{
    const std::string base = StripExtension(txtSource->text().toLatin1().toStdString());
    std::string target, targetVrs;
    const int index = cmbTarget->currentIndex();
    if (index >= 0 && index < static_cast<int>(targets_.size())) {
        target = targets_[index].Name;
        targetVrs = targets_[index].Version;
    }
    const std::string message =
        ProjectLibrary().AddLibrary(txtName->text().toLatin1().toStdString(),
                                    txtVersion->text().toLatin1().toStdString(), target, targetVrs, base);
    if (!message.empty()) {
        ShowMessage(PromptKind::Warning, "Unable to Add Library", message);
        return;
    }
    tag_ = "OK";
    accept();
}

void frmAddLibrary::Cancel()
{
    tag_.clear();
    reject();
}
