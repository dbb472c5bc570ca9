#pragma once
#include "ProjectPrompts.h"
#include "ShellWindow.h"

#include <deque>
#include <string>
#include <vector>

// A main window without windows: records what the commands tell it and
// answers file dialogs and prompts from scripted lists.
class FakeShellWindow : public ShellWindow {
public:
    FakeShellWindow();
    ~FakeShellWindow() override;

    void StatusUpdate(int StatusID, const std::string &StatusData) override;
    void SetStatusPanel(const std::string &StatusText) override { Panel2 = StatusText; }
    void SetStatusTexts(const std::string &Info, const std::string &Status) override;
    void SetCommActivity(int) override {}
    void SetTBstatus(const std::string &, bool) override {}
    bool GetFileDialogName(const std::string &InitDir, const std::string &Filter, std::string &FilePath,
                           std::string &FileTitle, bool IsOpenFile, const std::string &DialogTitle) override;
    void EnableForConnection(bool Connected) override { Connected_ = Connected; }
    void EnableForProject(bool On) override { ProjectEnabled = On; }
    void EnableForBusy(bool) override {}
    void EnableForExplorer(bool) override {}
    void EnableForSource(bool) override {}
    void UpdateRecentMenu() override { ++RecentMenuUpdates; }
    void SetProjectCaption(const std::string &Name) override { Caption = Name; }
    QWidget *Widget() override { return nullptr; }
    void ShowChildWindow(QWidget *) override {}

    // Scripted answers, used in order; an empty list cancels dialogs and answers Yes.
    std::deque<std::string> DialogAnswers;
    std::deque<PromptAnswer> PromptAnswers;
    std::deque<std::string> InputReplies;

    std::vector<std::string> DialogTitles;
    std::vector<std::string> DialogFolders;
    std::vector<Prompt> Prompts;
    std::vector<std::string> StatusHistory; // "panel1 / panel2" after each change
    std::string Panel1, Panel2, Caption;
    bool ProjectEnabled = false;
    bool Connected_ = true;
    int RecentMenuUpdates = 0;

    // The titles of the prompts shown, in order.
    std::vector<std::string> PromptTitles() const;
};
