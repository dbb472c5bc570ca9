/*
 * Gives each test a scratch project folder and a program folder, resets the shell state and
 * project session to them, and names the project p. The installed responder records every prompt
 * and answers from Answers front first, falling back to Yes for yes/no prompts and Ok otherwise;
 * the destructor removes it again.
 */
#include "EditorFixture.h"

#include "ProgramFolder.h"
#include "ProjectSession.h"
#include "ShellState.h"

#include <fstream>
#include <iterator>

// program_ is declared before programFolder_, so its path is already set when it is read here.
EditorFixture::EditorFixture(const std::string &ProgramFolder)
    : programFolder_(ProgramFolder.empty() ? program_.path().toStdString() : ProgramFolder)
{
    OverrideProgramFolder(programFolder_);
    ResetShellState(programFolder_);
    ResetProjectSession();
    Project().Name = "p";
    Project().Path = ProjectPath();
    SetPromptResponder([this](const Prompt &P, std::string &) {
        Prompts.push_back(P);
        if (Answers.empty())
            return P.Kind == PromptKind::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
        const PromptAnswer a = Answers.front();
        Answers.erase(Answers.begin());
        return a;
    });
}

EditorFixture::~EditorFixture()
{
    SetPromptResponder({});
}

void EditorFixture::Write(const std::string &Path, const std::string &Text) const
{
    std::ofstream(Path, std::ios::binary) << Text;
}

std::string EditorFixture::Read(const std::string &Path) const
{
    std::ifstream in(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
