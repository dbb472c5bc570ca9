#pragma once
#include "SourceReader.h"
#include "SymbolTables.h"
#include "TargetData.h"

#include <cstdint>
#include <string>
#include <vector>

class CompileProgress;
class CompileHooks;
struct DebugCompile;

// Project data as the compiler reads it from the project file.
struct ProjectData {
    std::string name = "default";
    std::string folder;
    std::string target = "(none)";
    float version = 0;
    bool debug = true;
    int32_t systemAccess = 0;
    std::string startProcess = "(none)";
    int64_t maxErrorCount = 20;
};

// Kinds of the current block.
enum BlockKind { BlockNone = 0, BlockProcess = 1, BlockSub = 2, BlockFunction = 3, BlockOutside = 4 };

struct Fixup {
    std::string target, scope; // cut to 32 characters
    int64_t position;          // first of the five placeholder characters
};

// The whole state of one compilation, handed to every stage.
struct Compiler {
    ProjectData project;
    TargetRecord target;
    SourceReader reader;
    SymbolTables symbols;

    // Current block (index 0 is the first record of its table).
    int blockKind = BlockNone;
    int blockIndex = 0;

    std::vector<std::string> loopStack; // VTP labels of open LOOPs
    std::vector<std::string> forStack;  // exit labels of open FORs

    // Object code.
    std::string code;
    int64_t statementStart = 0; // code of the current statement starts here
    int endedSinceProgress = 0;
    std::vector<Fixup> fixups;
    int64_t internalLabels = 0;
    int32_t vtpLabels = 0;

    // Errors and output.
    int64_t errorCount = 0;
    bool stopAtFirst = true;
    bool display = false;
    CompileProgress *progress = nullptr;
    int64_t totalSize = 0;
    std::string errorPath, debugPath;
    std::string debugBuffer;  // debug records not yet appended to the file
    bool debugFileBroken = false;
    int depth = 0;            // nesting of structured statements

    // A check without output: no error, debug, symbol or program file is written
    // or deleted (the language service).
    bool writeFiles = true;
    CompileHooks *hooks = nullptr; // observer of declarations, lookups and errors
    int64_t maxErrorsOverride = -1; // 0 or more: replaces the project's MaxErrorCount
    // A debug build (null for every normal compilation).
    DebugCompile *debugCompile = nullptr;
    int checkLoopDepth = 0; // LOOP depth at the current statement's check
    char checkKind = ' ';   // the current statement's check: 'S' step, 'B' breakpoint

    const std::string &CurrentScope() const;
    std::string OutputPath(const std::string &Extension) const;
    int LoopDepth() const { return static_cast<int>(loopStack.size()); }
};
