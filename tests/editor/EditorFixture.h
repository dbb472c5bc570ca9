#pragma once
#include "ProjectPrompts.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

// A project folder, a program folder and recorded answers to the prompts.
class EditorFixture
{
  public:
    // ProgramFolder empty: a fresh scratch program folder.
    explicit EditorFixture(const std::string &ProgramFolder = std::string());
    ~EditorFixture();

    std::string ProjectPath() const { return project_.path().toStdString(); }
    std::string ProgramPath() const { return programFolder_; }
    std::string File(const std::string &Name) const { return ProjectPath() + "/" + Name; }
    void Write(const std::string &Path, const std::string &Text) const;
    std::string Read(const std::string &Path) const;

    // Prompts shown, and the answers given in turn (Yes when none is left).
    std::vector<Prompt> Prompts;
    std::vector<PromptAnswer> Answers;

  private:
    QTemporaryDir project_;
    QTemporaryDir program_;
    std::string programFolder_;
};
