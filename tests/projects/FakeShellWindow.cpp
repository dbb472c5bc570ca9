/*
 * A test main window that records status text, file dialogs and prompts, and answers them from
 * scripted queues. The constructor registers the object as the main window and installs a prompt
 * responder bound to it. The destructor removes both, so no global keeps a pointer to a destroyed
 * fake. Each prompt is recorded before it is answered, and every status change appends both panels
 * to StatusHistory.
 */
#include "FakeShellWindow.h"

FakeShellWindow::FakeShellWindow()
{
    SetMainWindow(this);
    SetPromptResponder([this](const Prompt &P, std::string &Reply) {
        Prompts.push_back(P);
        // Input prompts take the next scripted reply; when none is left they are cancelled.
        if (P.Kind == PromptKind::Input) {
            if (InputReplies.empty())
                return PromptAnswer::Cancel;
            Reply = InputReplies.front();
            InputReplies.pop_front();
            return PromptAnswer::Ok;
        }
        // Any prompt other than yes/no or yes/no/cancel is simply acknowledged with Ok.
        if (P.Kind != PromptKind::YesNo && P.Kind != PromptKind::YesNoCancel)
            return PromptAnswer::Ok;
        // When no scripted answer is left, yes/no prompts default to Yes.
        if (PromptAnswers.empty())
            return PromptAnswer::Yes;
        PromptAnswer a = PromptAnswers.front();
        PromptAnswers.pop_front();
        return a;
    });
}

FakeShellWindow::~FakeShellWindow()
{
    SetPromptResponder({});
    SetMainWindow(nullptr);
}

void FakeShellWindow::StatusUpdate(int StatusID, const std::string &StatusData)
{
    // IDs other than StatusInfo and StatusState change neither panel but still add a history
    // entry.
    if (StatusID == StatusInfo)
        Panel1 = StatusData;
    else if (StatusID == StatusState)
        Panel2 = StatusData;
    StatusHistory.push_back(Panel1 + " / " + Panel2);
}

void FakeShellWindow::SetStatusTexts(const std::string &Info, const std::string &Status)
{
    // "*" leaves a panel as it is; for example, ("*", "Ready") changes only Panel2.
    if (Info != "*")
        Panel1 = Info;
    if (Status != "*")
        Panel2 = Status;
    StatusHistory.push_back(Panel1 + " / " + Panel2);
}

bool FakeShellWindow::GetFileDialogName(const std::string &InitDir, const std::string &, std::string &FilePath,
                                        std::string &FileTitle, bool, const std::string &DialogTitle)
{
    DialogTitles.push_back(DialogTitle);
    DialogFolders.push_back(InitDir);
    // Outputs are cleared first, so a cancelled dialog hands back empty strings.
    FilePath.clear();
    FileTitle.clear();
    if (DialogAnswers.empty())
        return false;
    FilePath = DialogAnswers.front();
    DialogAnswers.pop_front();
    // The title is the text after the last '/'. Without a slash, npos + 1 wraps to 0 and the whole
    // path is kept. For example, "mine/first.prj" gives "first.prj".
    FileTitle = FilePath.substr(FilePath.find_last_of('/') + 1);
    return true;
}

std::vector<std::string> FakeShellWindow::PromptTitles() const
{
    std::vector<std::string> titles;
    for (const Prompt &p : Prompts)
        titles.push_back(p.Title);
    return titles;
}
