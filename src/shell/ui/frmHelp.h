#pragma once
#include <QWidget>

class QLineEdit;
class QListWidget;
class QSplitter;
class QTextBrowser;

// The help viewer: the program's HTML help file with its contents and a
// keyword search over the file's headings.
class frmHelp : public QWidget
{
public:
    // The viewer of the help file at HelpFile (made on first use).
    static frmHelp &Instance(const QString &HelpFile);

    // Shows the file at its contents page.
    void ShowContents();
    // Shows the keyword search with PartialKeyword typed in.
    void ShowSearch(const QString &PartialKeyword);
    // Shows the entry whose keyword is Word (any case), else the search for
    // it; without a word the section with the id Anchor.
    void ShowTopic(const QString &Word, const QString &Anchor);

    QTextBrowser *Browser() const { return txtHelp_; }
    QListWidget *Keywords() const { return lstKeywords_; }

private:
    explicit frmHelp(const QString &HelpFile);
    void Load();
    void Filter(const QString &Text);
    void Present();
    void OpenCurrentKeyword();
    // Moves the current keyword by Step visible rows (the arrow keys in the search field).
    void StepKeyword(int Step);
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    QString file_;
    QTextBrowser *txtHelp_;
    QLineEdit *txtKeyword_;
    QListWidget *lstKeywords_;
    QWidget *searchPane_;
    bool placed_ = false;
};
