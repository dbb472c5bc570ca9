/*
 * Dialog that registers a library in the project's catalogue: name, version, source file name and
 * target. The target combo lists the entries passed in, which InstalledTargets reads from
 * targets.dat. Both MakeFromSource and Ok check the chosen index against that list. MakeFromSource
 * compiles a source through MakeLibrary and fills the source and name fields. Ok passes the fields
 * to AddLibrary and sets Tag to OK only when no message comes back.
 */
#include "frmAddLibrary.h"

#include "LibraryMaker.h"
#include "MiscStuff.h"
#include "ProgramFolder.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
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

// Appended to AddLibrary's messages about a missing source or symbol file.
const std::string MakeHint =
    "\n\nThe library folder needs the source and the symbol file the compiler makes from it.  "
    "\"Make from Source...\" compiles a library source from any folder and installs its .src, .sym and "
    ".def files there (on the command line:  mvatc --make-library SOURCE.src --target NAME VERSION).";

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
    // Length limits are 40 for the name, 4 for the version and 30 for the source file name.
    txtName = Field("txtName", 40, frame);
    txtVersion = Field("txtVersion", 4, frame);
    txtVersion->setText("1.0");
    txtSource = Field("txtSource", 30, frame);
    cmbTarget = new QComboBox(frame);
    cmbTarget->setObjectName("cmbTarget");
    cmdBrowse = new QPushButton("Browse...", frame);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdMake = new QPushButton("Make from Source...", frame);
    cmdMake->setObjectName("cmdMake");
    cmdMake->setToolTip("Compile a library source from any folder for the chosen target and install its "
                        ".src, .sym and .def files in the lib folder");

    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(txtSource, 1);
    sourceRow->addWidget(cmdBrowse);
    sourceRow->addWidget(cmdMake);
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
    // The dialog keeps the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const ProjectRecord &project = Project();
    // The placeholder has no target behind it: index 0 lies outside targets_, so MakeFromSource
    // refuses and Ok passes an empty target.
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
    connect(cmdMake, &QPushButton::clicked, this, &frmAddLibrary::MakeFromSource);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddLibrary::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddLibrary::Cancel);

    adjustSize();
    // Centred on the primary screen once adjustSize has fixed its size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmAddLibrary::Browse()
{
    std::string path, title;
    // Starts in the library folder; only the file name, without its folder, goes into the source
    // field.
    if (!MainWindow() ||
        !MainWindow()->GetFileDialogName(LibraryFolderOf(ProgramFolder()), "Source Files (*.src)|*.src|All Files (*.*)|*.*",
                                         path, title, true, "Select Library Source File"))
        return;
    if (!path.empty())
        txtSource->setText(Latin1(FileOnly(path)));
}

void frmAddLibrary::MakeFromSource()
{
    const int index = cmbTarget->currentIndex();
    // The index must point into targets_; both -1 (no matching target) and the placeholder stop
    // here.
    if (index < 0 || index >= static_cast<int>(targets_.size())) {
        ShowMessage(PromptKind::Warning, "Make Library", "Choose the target the library is made for first.");
        return;
    }
    std::string path, title;
    // Starts in the projects folder; a cancelled dialog or an empty path ends without building.
    if (!MainWindow() ||
        !MainWindow()->GetFileDialogName(Shell().ProjectsFolder,
                                         "Source Files (*.src)|*.src|All Files (*.*)|*.*", path, title, true,
                                         "Make Library from Source") ||
        path.empty())
        return;
    LibraryBuild build;
    build.Source = path;
    build.LibraryFolder = LibraryFolderOf(ProgramFolder());
    build.Target = targets_[static_cast<size_t>(index)].Name;
    build.TargetVersion = targets_[static_cast<size_t>(index)].Version;
    build.TargetFolder = TargetsFolder(ProgramFolder());
    std::vector<std::string> lines;
    // MakeLibrary fills lines with its report. A positive result means errors in the source and
    // gets the errors heading; a negative one shows the lines alone; zero is success.
    const int result = MakeLibrary(build, lines);
    std::string text;
    for (const std::string &line : lines)
        text += (text.empty() ? "" : "\n") + line;
    if (result != 0) {
        ShowMessage(PromptKind::Warning, "Make Library",
                    (result > 0 ? "The library source has errors:\n\n" : std::string()) + text);
        return;
    }
    // On success the source field gets the built file's base name plus .src. An empty name field
    // gets that name upper-cased, and a name already typed is kept.
    const std::string base = StripExtension(FileOnly(path));
    txtSource->setText(Latin1(base + ".src"));
    if (txtName->text().isEmpty())
        txtName->setText(Latin1(UpperText(base)));
    ShowMessage(PromptKind::Information, "Make Library", text);
}

void frmAddLibrary::Ok()
{
    // The extension is stripped before AddLibrary sees the source; an index outside targets_ gives
    // an empty target and version.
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
        // A source elsewhere, or one never compiled, is made into a library first.
        const bool filesMissing = message == "Can't find the library source file." ||
                                  message == "Can't find the library symbol file.";
        ShowMessage(PromptKind::Warning, "Unable to Add Library",
                    filesMissing ? message + MakeHint : message);
        return;
    }
    // Tag stays empty after every failed attempt; the dialog closes only here or in Cancel.
    tag_ = "OK";
    accept();
}

void frmAddLibrary::Cancel()
{
    tag_.clear();
    reject();
}
