#pragma once
#include <QWidget>

#include <functional>
#include <string>

class QListWidget;

// The compiler status list: a child window of the main window with one line
// per error of the last compilation and the size lines. Clicking an error line
// selects its source line in the editor.
class frmCstatus : public QWidget
{
public:
    // The window, made (with an empty list) when it is not loaded.
    static frmCstatus &Instance();
    // Whether the window is loaded.
    static bool Loaded();

    // Shows the window in the main window and focuses it; on first showing it
    // takes the main window's full inner width at the bottom, 1400 twips high.
    void ShowInMain();

    void AddItem(const std::string &textstring);
    void ClearItems();
    QListWidget *List() const { return lstStatus_; }

    // Asked to select a line of a source file in the editor when an error line
    // is clicked while the source window is open.
    static std::function<void(const std::string &FileName, int LineNumber)> SelectSourceLine;

    // What a click on the line at Row does.
    void LineClicked(int Row);
    // Selects the next (Step 1) or previous (Step -1) line that points at a
    // source line, from the current row, and shows it; false when there is none.
    bool GoToError(int Step);

protected:
    // The list fills the window's height and its width less 100 twips.
    void resizeEvent(QResizeEvent *Event) override;

private:
    frmCstatus();
    void PlaceInMain();

    QListWidget *lstStatus_;
    bool placed_ = false;
};
