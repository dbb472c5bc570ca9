#include "DebugCompile.h"

#include "CodeEmitter.h"
#include "CompilerState.h"
#include "SourceReader.h"

#include "MiscStuff.h"

namespace
{

// Statements that write no code of their own or close a structure: they get
// no check (a label stays on the check of the statement after it).
bool HasCheck(const std::string &Word)
{
    static const char *none[] = {"PROCESS", "SUB",   "FUNCTION", "LABEL", "WITH", "GLOBAL", "IMPORT",
                                 "EXPORT",  "CONST", "LOCAL",    "ELSE",  "NEXT", "CASE",   "END"};
    for (const char *w : none)
        if (SameText(Word, w))
            return false;
    return true;
}

// Marks the requested breakpoints of this file between the previous check
// and this line; true when one halts here.
bool PlaceBreakpoints(DebugCompile &D, const std::string &File, int Line)
{
    const std::string key = UpperText(File);
    auto last = D.lastCheckedLine.find(key);
    const int after = last == D.lastCheckedLine.end() ? 0 : last->second;
    bool here = false;
    for (size_t i = 0; i < D.Breakpoints.size(); ++i) {
        const DebugCompile::Request &b = D.Breakpoints[i];
        if (D.Placed[i] == 0 && UpperText(b.File) == key && b.Line > after && b.Line <= Line) {
            D.Placed[i] = Line;
            here = true;
        }
    }
    D.lastCheckedLine[key] = Line;
    return here;
}

} // namespace

// Check: TGN0VN6 AGVN2 JF<past the halt> ZH0. The accumulator is free
// between statements; the stack and every other register stay as they are.
void EmitHaltCheck(Compiler &C, const std::string &Word)
{
    if (!C.debugCompile || !HasCheck(Word))
        return;
    DebugCompile &D = *C.debugCompile;
    if (D.Placed.size() != D.Breakpoints.size())
        D.Placed.assign(D.Breakpoints.size(), 0);
    C.checkLoopDepth = C.LoopDepth();
    if (PlaceBreakpoints(D, C.reader.currentFile, C.reader.lineNumber)) {
        C.checkKind = 'B';
        EmitOp(C, vtp::Op::ZH, "0");
        return;
    }
    C.checkKind = 'S';
    EmitOp(C, vtp::Op::T, kDebugStepRegister, "VN6");
    EmitOp(C, vtp::Op::AG, "VN2");
    // The jump's address counts its own digits.
    const int64_t base = static_cast<int64_t>(C.code.size()) + 4 + 3; // "JFIN" and "ZH0"
    std::string target = std::to_string(base + 1);
    while (std::to_string(base + static_cast<int64_t>(target.size())) != target)
        target = std::to_string(base + static_cast<int64_t>(target.size()));
    EmitOp(C, vtp::Op::JF, "IN", target);
    EmitOp(C, vtp::Op::ZH, "0");
}

std::string DebugRecordFields(Compiler &C)
{
    std::string fields = "," + std::to_string(C.checkKind == ' ' ? C.LoopDepth() : C.checkLoopDepth) + "," +
                         std::string(1, C.checkKind);
    C.checkKind = ' ';
    return fields;
}
