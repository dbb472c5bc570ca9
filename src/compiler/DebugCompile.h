#pragma once
#include <map>
#include <string>
#include <vector>

// A debug build: the compilation writes its files into OutputFolder and puts
// a halt check before every statement (a halt at the breakpoints). The normal
// compilation never sees this.
struct DebugCompile {
    std::string OutputFolder;
    // Requested breakpoints: a source's file name and a line.
    struct Request {
        std::string File;
        int Line = 0;
    };
    std::vector<Request> Breakpoints;
    // Per breakpoint, the line of the statement that halts for it (0: none).
    std::vector<int> Placed;
    // The last line with a check per source file (upper-cased name).
    std::map<std::string, int> lastCheckedLine;
};

// The register of each VTP that steps compare with the stack counter: a
// statement halts when the stack holds fewer entries than the register's
// value, so 0 (its value when a process starts) never halts.
inline constexpr const char *kDebugStepRegister = "GN0";

struct Compiler;

// Writes the halt check (or the breakpoint's halt) of the statement that
// begins with keyword Word, if it has one.
void EmitHaltCheck(Compiler &C, const std::string &Word);
// The fields a debug build adds to a debug record (",depth,kind").
std::string DebugRecordFields(Compiler &C);
