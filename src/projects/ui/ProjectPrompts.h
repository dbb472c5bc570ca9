#pragma once
#include <functional>
#include <string>

// Message boxes and input boxes of the project and build commands. They go
// through one place so that tests can answer them without a modal window.

enum class PromptKind { Information, Warning, Critical, YesNo, YesNoCancel, Input };
enum class PromptAnswer { Ok, Yes, No, Cancel };

struct Prompt {
    PromptKind Kind = PromptKind::Information;
    std::string Title;
    std::string Text;
};

// Shows a prompt and returns the answer; Input gives Ok (with Reply set) or Cancel.
PromptAnswer ShowPrompt(PromptKind Kind, const std::string &Title, const std::string &Text,
                        std::string *Reply = nullptr);

inline void ShowMessage(PromptKind Kind, const std::string &Title, const std::string &Text)
{
    ShowPrompt(Kind, Title, Text);
}

// Replaces the windows by Responder (tests); an empty function restores them.
using PromptResponder = std::function<PromptAnswer(const Prompt &, std::string &Reply)>;
void SetPromptResponder(PromptResponder Responder);

// The hourglass pointer while an object of this class lives.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
    void Release();

private:
    bool active_ = true;
};
