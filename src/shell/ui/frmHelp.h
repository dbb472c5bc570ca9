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

    QTextBrowser *Browser() const { return txtHelp_; }
    QListWidget *Keywords() const { return lstKeywords_; }

private:
    explicit frmHelp(const QString &HelpFile);
    void Load();
    void Filter(const QString &Text);
    void Present();

    QString file_;
    QTextBrowser *txtHelp_;
    QLineEdit *txtKeyword_;
    QListWidget *lstKeywords_;
    QWidget *searchPane_;
};
