#pragma once
// The flash explorer on the simulated instrument with a realistic flash: the
// factory files plus a dozen user programs, and a stand-in main window that
// records the enabling calls and answers file dialogs.
#include "FlashSim.h"
#include "ShellWindow.h"
#include "frmExplorer.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class QTreeWidget;

class FakeMainWindow : public ShellWindow
{
public:
    void StatusUpdate(int, const std::string &Data) override { Info = Data; }
    void SetStatusPanel(const std::string &Text) override { State = Text; }
    void SetStatusTexts(const std::string &I, const std::string &S) override;
    void SetCommActivity(int) override {}
    void SetTBstatus(const std::string &Key, bool On) override { Buttons[Key] = On; }
    bool GetFileDialogName(const std::string &, const std::string &, std::string &FilePath, std::string &FileTitle,
                           bool, const std::string &DialogTitle) override;
    void EnableForConnection(bool) override {}
    void EnableForProject(bool) override {}
    void EnableForBusy(bool Busy) override { BusyCalls.push_back(Busy); }
    void EnableForExplorer(bool On) override { ExplorerOn = On; }
    void EnableForSource(bool) override {}
    void UpdateRecentMenu() override {}
    void SetProjectCaption(const std::string &) override {}
    QWidget *Widget() override { return nullptr; }
    void ShowChildWindow(QWidget *) override {}

    std::deque<std::string> DialogAnswers; // paths; empty = cancel
    std::vector<std::string> DialogTitles;
    std::vector<std::string> StatusLog;
    std::map<std::string, bool> Buttons;
    std::vector<bool> BusyCalls;
    std::string Info, State;
    bool ExplorerOn = false;
};

// A message box's title and text and the button pressed.
struct BoxSeen {
    std::string Title, Text;
};

// Answers every message box that opens (Yes or No for questions, OK for the
// rest) and records it, until destroyed.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(bool Yes = true);
    ~BoxAnswerer();
    std::vector<BoxSeen> Seen;
    bool Yes;

private:
    QTimer timer_;
};

// Runs Answer on the next modal dialog of class T that opens.
void OnNextDialog(const char *ObjectName, std::function<void(QWidget *)> Answer);

class ExplorerSim
{
public:
    // Factory flash plus user programs 500..511 (titles "User Program 500" ..,
    // sources "U500.src" ..).
    ExplorerSim();
    ~ExplorerSim();

    // A new explorer attached to the instrument (which refreshes it).
    frmExplorer &Open(bool SystemView = false);

    // Key -> parent key of every node of the tree, and texts by key.
    std::map<std::string, std::string> Parents() const;
    std::string Text(const std::string &Key) const;
    std::vector<std::string> ChildTexts(const std::string &Key) const;
    bool Select(const std::string &Key);
    QTreeWidget *Tree() const;

    // The file as the instrument holds it now (re-read from a fresh directory).
    bool ReadBack(int32_t FileID, std::vector<FlashItem> &Items);
    std::string Folder() const { return sim.Folder(); }

    FlashSim sim;
    FakeMainWindow main;
    QPointer<frmExplorer> explorer;
};

inline std::string Key(int32_t FileID) { return "FID:" + std::to_string(FileID); }
