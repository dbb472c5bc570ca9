/*
 * Dialog that asks for the name of a source file to add. Answer holds the typed name after Add
 * File and is cleared by Cancel. Browse calls the replaceable OpenDialog, writes the chosen file's
 * name into the text box, and copies the file into the project folder when it lies elsewhere.
 */
#include "frmAddFile.h"

#include "MiscStuff.h"
#include "ProjectSession.h"
#include "ShellWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

frmAddFile::frmAddFile(QWidget *Parent) : QDialog(Parent)
{
    setObjectName("frmAddFile");
    setWindowTitle("Add File to the Project");
    labtitle_ = new QLabel(this);
    labtitle_->setObjectName("labtitle");
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName("txtName");
    txtName_->setMaxLength(40);
    auto *add = new QPushButton("Add File", this);
    add->setObjectName("cmdAdd");
    add->setDefault(true);
    auto *cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    auto *browse = new QPushButton("Browse...", this);
    browse->setObjectName("cmdBrowse");
    connect(add, &QPushButton::clicked, this, [this] {
        // Stored as Latin-1 bytes, so characters outside Latin-1 are not kept.
        answer_ = txtName_->text().toLatin1().toStdString();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer_.clear();
        reject();
    });
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    // Uses the main window's file dialog, with its pipe-separated filter, when there is one.
    // Otherwise Qt's dialog is used, with ;; separators, and the title is taken from the path.
    OpenDialog = [this](const std::string &Folder, std::string &Path, std::string &Title) {
        const char *const caption = "Select Source File to Add";
        if (ShellWindow *main = MainWindow())
            return main->GetFileDialogName(Folder, "Source Files (*.src)|*.src|All Files (*.*)|*.*", Path,
                                           Title, true, caption);
        const QString file = QFileDialog::getOpenFileName(this, caption, QString::fromLatin1(Folder.c_str()),
                                                          "Source Files (*.src);;All Files (*.*)");
        Path = file.toLatin1().toStdString();
        Title = FileOnly(Path);
        return !file.isEmpty();
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(browse);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labtitle_);
    layout->addWidget(txtName_);
    layout->addLayout(buttons);
    resize(380, 120);
}

void frmAddFile::SetTitle(const std::string &Text)
{
    labtitle_->setText(QString::fromLatin1(Text.c_str()));
}

void frmAddFile::Browse()
{
    const std::string folder = Project().Path;
    std::string path, title;
    if (!OpenDialog(folder, path, title))
        return;
    // A dialog that returns no title falls back to the file part of the path.
    if (title.empty())
        title = FileOnly(path);
    txtName_->setText(QString::fromLatin1(title.c_str()));
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source(path);
    // There is no copy without a project folder or a name, or when the file already sits there.
    // equivalent gives false on error, so the copy is still tried, and it overwrites a project
    // file of the same name.
    if (folder.empty() || title.empty() || fs::equivalent(source.parent_path(), fs::path(folder), ec))
        return;
    fs::copy_file(source, fs::path(folder) / title, fs::copy_options::overwrite_existing, ec); // errors ignored
}
