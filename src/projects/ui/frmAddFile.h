#pragma once
#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;

// Asks for the name of a source file to add to the project. Browse copies a
// file from another folder into the project folder.
class frmAddFile : public QDialog
{
  public:
    explicit frmAddFile(QWidget *Parent = nullptr);

    void SetTitle(const std::string &Text);
    // The name given: the text box's content after "Add File", empty after "Cancel".
    const std::string &Answer() const { return answer_; }

    // "Browse...": puts the chosen file's name into the text box and copies a
    // file from another folder into the project folder.
    void Browse();
    // The open dialog Browse shows (the main window's by default; tests replace
    // it): false when cancelled, else the chosen path and file name.
    std::function<bool(const std::string &InitDir, std::string &Path, std::string &Title)> OpenDialog;

  private:

    QLabel *labtitle_;
    QLineEdit *txtName_;
    std::string answer_;
};
