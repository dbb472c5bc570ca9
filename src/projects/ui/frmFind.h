#pragma once
#include "TextSearch.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SourceEditor;

// Find and replace in the source text: a small window that stays above the
// others, with the search area and options.
class frmFind : public QDialog
{
  public:
    explicit frmFind(SourceEditor *Source, QWidget *Parent = nullptr);

    void Replace(bool IsReplace);
    void FindWhat(const std::string &Text);
    void FindNext();
    void ReplaceOne();
    void ReplaceAll();
    // Chooses search option 0..3 and sets the area from the source text's caret.
    void ChooseArea(int Option);

    SearchArea Area() const { return area_; }
    SearchOptions Options() const { return options_; }

    // Told when the window opens (true) and closes (false): the main window's Find Next.
    std::function<void(bool)> LoadedChanged;

  protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

  private:
    void Message(const std::string &Title);
    // Moves the window off the selected text when it covers it.
    void KeepBesideMatch();
    std::string FindText8() const;
    std::string ReplaceText8() const;

    SourceEditor *source_;
    QLineEdit *txtFind_;
    QLineEdit *txtReplace_;
    QLabel *labReplace_;
    QGroupBox *famSearch_;
    QGroupBox *famOptions_;
    QRadioButton *optSearch_[4];
    QCheckBox *chkOptions_[2];
    QPushButton *cmdFind_;
    QPushButton *cmdClose_;
    QPushButton *cmdReplace_;
    QPushButton *cmdReplaceAll_;
    SearchArea area_;
    SearchOptions options_;
    bool messageShown_ = false;
};
