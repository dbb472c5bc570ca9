#pragma once
#include <QDialog>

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

  private:
    void Browse();

    QLabel *labtitle_;
    QLineEdit *txtName_;
    std::string answer_;
};
