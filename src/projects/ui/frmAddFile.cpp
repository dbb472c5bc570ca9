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
        answer_ = txtName_->text().toLatin1().toStdString();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer_.clear();
        reject();
    });
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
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
    bool chosen = false;
    if (ShellWindow *main = MainWindow()) {
        chosen = main->GetFileDialogName(folder, "Source Files (*.src)|*.src|All Files (*.*)|*.*", path,
                                         title, true, "Select Source File to Add");
    } else {
        const QString file = QFileDialog::getOpenFileName(this, "Select Source File to Add",
                                                          QString::fromLatin1(folder.c_str()),
                                                          "Source Files (*.src);;All Files (*.*)");
        chosen = !file.isEmpty();
        path = file.toLatin1().toStdString();
        title = FileOnly(path);
    }
    if (!chosen)
        return;
    if (title.empty())
        title = FileOnly(path);
    txtName_->setText(QString::fromLatin1(title.c_str()));
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source(path);
    const fs::path target = fs::path(folder) / title;
    if (!fs::equivalent(source.parent_path(), fs::path(folder), ec))
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec); // copy errors are ignored
}
