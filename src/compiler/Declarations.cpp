/*
 * Fills the symbol tables before any code is written. DeclarationPass reads every source statement
 * by statement. DeclareStatement tracks whether the pass is inside a PROCESS, SUB or FUNCTION
 * block, hands headers to the header functions and declarations to Declaration, and reports
 * statements that belong nowhere. The header functions set the compiler's current block so that
 * parameters and local declarations land in its scope. AllocateRegisters then works on the filled
 * tables, giving function results registers from the top of the global space and LOCAL and GLOBAL
 * variables registers counted up from 1.
 */
#include "Declarations.h"

#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "HookCalls.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "PassProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Type word to data type letter, 0 when neither NUMERIC nor STRING.
char DataTypeOf(const std::string &word)
{
    return word == "NUMERIC" ? 'N' : word == "STRING" ? 'S' : 0;
}

// The name checks shared by every declaration: 1023 taken, 1040 reserved or not a word.
bool NameAccepted(Compiler &C, int token, const std::string &scope)
{
    const Statement &s = C.reader.stmt;
    // The taken check comes first, so a reserved word already in the table reports 1023 rather
    // than 1040.
    if (!C.symbols.IsNameFree(s.Text(token), scope, C.reader.currentFile)) {
        ReportErrorAt(C, 1023, token);
        return false;
    }
    if (s.Type(token) != TokWord || IsReserved(s.Text(token))) {
        ReportErrorAt(C, 1040, token);
        return false;
    }
    return true;
}

VariableRecord NewVariable(Compiler &C, const std::string &name, const std::string &scope, char kind,
                           char type, std::string location)
{
    VariableRecord r;
    r.name = name;
    r.scope = scope;
    r.kind = kind;
    r.dataType = type;
    r.location = std::move(location);
    r.line = C.reader.lineNumber;
    r.file = C.reader.currentFile;
    return r;
}

// "(" type name { "," type name } ")" from token a; returns the parameters recorded.
int32_t ParameterList(Compiler &C, int a)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(a) == TokNone)
        return 0;
    if (!s.Is(a, "(")) {
        ReportError(C, 1080);
        return 0;
    }
    int32_t count = 0;
    // Each parameter spans three tokens: type, name, then the comma or closing bracket, so i steps
    // by 3.
    for (int i = a + 1;; i += 3) {
        char type = DataTypeOf(s.Text(i));
        if (!type) {
            ReportError(C, 1022);
            return count;
        }
        std::string scope = C.CurrentScope();
        if (!NameAccepted(C, i + 1, scope))
            return count;
        ++count;
        // Parameters are numbered across both types from 11, so (NUMERIC a, STRING b) gives a VN11
        // and b VS12, both of kind Y. On an error, the parameters already recorded are kept and
        // counted.
        C.symbols.AddVariable(NewVariable(C, s.Text(i + 1), scope, 'Y', type,
                                          std::string("V") + type + std::to_string(10 + count)));
        NoteDeclared(C, NameTable::Variable, C.symbols.Variables().size(), i + 1);
        if (s.Is(i + 2, ","))
            continue;
        if (!s.Is(i + 2, ")")) {
            ReportError(C, 1080);
            return count;
        }
        if (s.Type(i + 3) != TokNone)
            ReportError(C, 1021);
        return count;
    }
}

// PROCESS name
void ProcessHeader(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(1) != TokWord || s.Type(2) != TokNone)
        return ReportError(C, 1021);
    if (!NameAccepted(C, 1, "_GLOBAL"))
        return;
    std::string label = NextVtpLabel(C);
    // Without a label no process record is made, yet DeclareStatement still reads the lines up to
    // END PROCESS as a process block.
    if (label.empty())
        return ReportError(C, 1025);
    ProcessRecord r;
    r.name = s.Text(1);
    r.label = label;
    // The project's start process is upper-cased and compared with the name as written; a match
    // gets flag -1.
    r.startFlag = UpperText(C.project.startProcess) == s.Text(1) ? -1 : 0;
    r.line = C.reader.lineNumber;
    r.file = C.reader.currentFile;
    C.symbols.AddProcess(std::move(r));
    NoteDeclared(C, NameTable::Process, C.symbols.processes.size(), 1);
    C.blockKind = BlockProcess;
    C.blockIndex = static_cast<int>(C.symbols.processes.size()) - 1;
}

// SUB name [parameter list]
void SubHeader(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(1) != TokWord)
        return ReportError(C, 1021);
    if (!NameAccepted(C, 1, "_GLOBAL"))
        return;
    SubRecord r;
    r.name = s.Text(1);
    r.line = C.reader.lineNumber;
    r.file = C.reader.currentFile;
    C.symbols.AddSub(std::move(r));
    NoteDeclared(C, NameTable::Sub, C.symbols.subs.size(), 1);
    // The block is set before the parameter list is read, so CurrentScope gives the parameters
    // this sub's scope.
    C.blockKind = BlockSub;
    C.blockIndex = static_cast<int>(C.symbols.subs.size()) - 1;
    C.symbols.subs.back().paramCount = ParameterList(C, 2);
}

// FUNCTION type name [parameter list]
void FunctionHeader(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(2) != TokWord)
        return ReportError(C, 1021);
    if (!NameAccepted(C, 2, "_GLOBAL"))
        return;
    FunctionRecord r;
    r.name = s.Text(2);
    r.line = C.reader.lineNumber;
    r.file = C.reader.currentFile;
    char type = DataTypeOf(s.Text(1));
    // An unknown type still records the function as numeric, so calls to it are found, and 1022 is
    // reported only after the record exists.
    r.resultType = type ? type : 'N';
    C.symbols.AddFunction(std::move(r));
    NoteDeclared(C, NameTable::Function, C.symbols.functions.size(), 2);
    C.blockKind = BlockFunction;
    C.blockIndex = static_cast<int>(C.symbols.functions.size()) - 1;
    if (!type)
        ReportError(C, 1022);
    C.symbols.functions.back().paramCount = ParameterList(C, 3);
}

// GLOBAL type name | LOCAL type name
void GlobalOrLocal(Compiler &C, bool global, bool inBlock)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(1) != TokWord || s.Type(2) != TokWord || s.Type(3) != TokNone)
        return ReportError(C, 1021);
    char type = DataTypeOf(s.Text(1));
    if (!type)
        return ReportError(C, 1022);
    // GLOBAL stays global even inside a block. LOCAL belongs to the current block, or outside any
    // block to the current file through the scope "_" + file.
    std::string scope = global ? "_GLOBAL" : inBlock ? C.CurrentScope() : "_" + C.reader.currentFile;
    if (!NameAccepted(C, 2, scope))
        return;
    // Register 0 here is a placeholder that AllocateRegisters replaces for kinds G and V.
    C.symbols.AddVariable(NewVariable(C, s.Text(2), scope, global ? 'G' : 'V', type, std::string("G") + type + "0"));
    NoteDeclared(C, NameTable::Variable, C.symbols.Variables().size(), 2);
}

// EXPORT type name register | IMPORT type name register
void ExportOrImport(Compiler &C, bool isExport)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(1) != TokWord || s.Type(2) != TokWord || s.Type(3) != TokNumber || s.Type(4) != TokNone)
        return ReportError(C, 1021);
    char type = DataTypeOf(s.Text(1));
    if (!type)
        return ReportError(C, 1022);
    std::string scope = C.CurrentScope();
    if (!NameAccepted(C, 2, scope))
        return;
    // Compared before any conversion: a register far out of range is 1026, not an overflow.
    double value = std::floor(LeadingNumber(s.Text(3)));
    if (!(value >= 1 && value <= C.target.globalVar))
        return ReportError(C, 1026);
    int32_t reg = static_cast<int32_t>(value);
    // The register is shifted by the target's GlobalVarOffset, so with offset 1000 register 5
    // becomes GN1005 or GS1005. A sum beyond 32 bits ends the compilation through FailOverflow.
    int64_t at = static_cast<int64_t>(reg) + C.target.globalVarOffset;
    if (at > INT32_MAX || at < INT32_MIN)
        FailOverflow();
    C.symbols.AddVariable(
        NewVariable(C, s.Text(2), scope, isExport ? 'E' : 'I', type, std::string("G") + type + std::to_string(at)));
    NoteDeclared(C, NameTable::Variable, C.symbols.Variables().size(), 2);
}

// CONST name = value
void Constant(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    if (s.Type(3) == TokNone || s.Type(4) != TokNone || !s.Is(2, "="))
        return ReportError(C, 1021);
    std::string scope = C.CurrentScope();
    if (!NameAccepted(C, 1, scope))
        return;
    std::string location;
    char type;
    // The value's token type decides the constant's type: a number gives IN plus its number text,
    // and text gives IS plus the text. Any other token reports 1021 after the name check and
    // records nothing.
    if (s.Type(3) == TokNumber) {
        location = "IN" + NumberText(LeadingNumber(s.Text(3)));
        type = 'N';
    } else if (s.Type(3) == TokText) {
        location = "IS" + s.Text(3);
        type = 'S';
    } else {
        return ReportError(C, 1021);
    }
    C.symbols.AddVariable(NewVariable(C, s.Text(1), scope, 'C', type, std::move(location)));
    NoteDeclared(C, NameTable::Variable, C.symbols.Variables().size(), 1);
}

bool IsDeclaration(const std::string &w)
{
    return w == "GLOBAL" || w == "LOCAL" || w == "EXPORT" || w == "IMPORT" || w == "CONST";
}

void Declaration(Compiler &C, const std::string &w, bool inBlock)
{
    // Every word other than GLOBAL, LOCAL, EXPORT and IMPORT is compiled as CONST.
    if (w == "GLOBAL" || w == "LOCAL")
        GlobalOrLocal(C, w == "GLOBAL", inBlock);
    else if (w == "EXPORT" || w == "IMPORT")
        ExportOrImport(C, w == "EXPORT");
    else
        Constant(C);
}

// One statement of the declaration pass; blockOfPass is the kind of block the
// pass is in (0 outside), whatever the header's errors.
void DeclareStatement(Compiler &C, int &blockOfPass)
{
    const Statement &s = C.reader.stmt;
    // A statement must start with a word, or with a dotted or inline token followed by "=".
    // Otherwise 1010 is reported, and the statement is still examined with w empty.
    if (s.Type(0) != TokWord && !((s.Type(0) == TokDotted || s.Type(0) == TokInline) && s.Is(1, "=")))
        ReportError(C, 1010);
    const std::string &w = s.Type(0) == TokWord ? s.Text(0) : std::string();
    if (blockOfPass == 0) {
        if (SameText(w, "PROCESS") || SameText(w, "SUB") || SameText(w, "FUNCTION")) {
            // blockOfPass is set before the header runs, so the lines up to the matching END are
            // read as that block even when the header fails.
            blockOfPass = SameText(w, "PROCESS") ? BlockProcess : SameText(w, "SUB") ? BlockSub : BlockFunction;
            if (SameText(w, "PROCESS"))
                ProcessHeader(C);
            else if (SameText(w, "SUB"))
                SubHeader(C);
            else
                FunctionHeader(C);
        } else if (SameText(w, "CONST") || SameText(w, "GLOBAL") || SameText(w, "LOCAL")) {
            // Outside any block only CONST, GLOBAL and LOCAL are accepted. They run with blockKind
            // BlockOutside and inBlock false.
            C.blockKind = BlockOutside;
            Declaration(C, w, false);
        } else {
            ReportError(C, 1020);
        }
        return;
    }
    if (IsDeclaration(w))
        return Declaration(C, w, true);
    // A routine written inside a block would never be recorded and its return
    // would land in the enclosing block's code.
    if (SameText(w, "PROCESS") || SameText(w, "SUB") || SameText(w, "FUNCTION"))
        return ReportError(C, 1021);
    if (!SameText(w, "END"))
        return;
    // END PROCESS and END SUB must be exactly two tokens, while END FUNCTION closes its block
    // whatever follows. An END that does not match the open block kind is ignored by this pass.
    bool twoTokens = s.Type(2) == TokNone;
    if ((blockOfPass == BlockProcess && s.Is(1, "PROCESS") && twoTokens) ||
        (blockOfPass == BlockSub && s.Is(1, "SUB") && twoTokens) ||
        (blockOfPass == BlockFunction && s.Is(1, "FUNCTION"))) {
        blockOfPass = 0;
        if (C.hooks)
            C.hooks->RoutineEnded(C);
    }
}

} // namespace

std::string NextVtpLabel(Compiler &C)
{
    // The pre-increment numbers labels from 1. With Labels 3 the calls give "1", "2", "3", then
    // empty text, and the counter stays at 3.
    return C.vtpLabels < C.target.labels ? std::to_string(++C.vtpLabels) : std::string();
}

void DeclarationPass(Compiler &C)
{
    SourceReader &r = C.reader;
    r.statementsRead = 0;
    C.symbols.ReserveForSource(C.totalSize);
    // Sources are numbered from 1. Each starts outside any block, so a block left open at the end
    // of one file does not carry into the next.
    for (int n = 1; n <= static_cast<int>(r.sources.size()); ++n) {
        r.OpenSource(r.SourcePath(n));
        int blockOfPass = 0;
        while (true) {
            int result = r.ReadStatement();
            if (result == ReadEnd || result == ReadNoFile)
                break;
            ++r.statementsRead;
            // Unreadable statements are reported at the reader's column with token -1 and declare
            // nothing, but they still count as read.
            if (result == ReadOpenText)
                ReportErrorAt(C, 1011, ErrorSpot{-1, r.badColumn});
            else if (result == ReadBadSymbol)
                ReportErrorAt(C, 1012, ErrorSpot{-1, r.badColumn});
            else
                DeclareStatement(C, blockOfPass);
            ShowDeclarationProgress(C);
        }
        r.CloseSource();
    }
}

void AllocateRegisters(Compiler &C)
{
    const TargetRecord &t = C.target;
    // R is the number of registers one string occupies. used marks which of the registers
    // 1..globalVar hold function results; index 0 stays unused.
    const int64_t R = t.TextRegisters();
    std::vector<bool> used(static_cast<size_t>(std::max<int32_t>(t.globalVar, 0)) + 1, false);
    // Registers from..from+count-1 that lie in the map of the global space.
    auto inMap = [&](int64_t from, int64_t count, auto &&visit) {
        // Registers below 1 or above globalVar are skipped. A visitor returning true stops the
        // walk and makes inMap return true.
        for (int64_t r = std::max<int64_t>(from, 1); r < from + count && r <= t.globalVar; ++r)
            if (visit(static_cast<size_t>(r)))
                return true;
        return false;
    };
    auto mark = [&](int64_t from, int64_t count) {
        inMap(from, count, [&](size_t r) { return used[r] = true, false; });
    };
    int64_t c = t.globalVar;
    for (FunctionRecord &f : C.symbols.functions) {
        if (f.resultType == 'S') {
            // Results are taken downward from globalVar. With globalVar 100 and R 4, a string
            // result gets GS97 covering 97..100; c then drops to 96, and a following numeric
            // result gets GN96.
            c = c + 1 - R;
            f.resultRegister = "GS" + std::to_string(c);
            mark(c, R);
        } else {
            f.resultRegister = "GN" + std::to_string(c);
            mark(c, 1);
        }
        // Once c drops to 0 or below, 1024 is reported and the functions after this one get no
        // register.
        if (--c <= 0) {
            ReportError(C, 1024);
            break;
        }
    }
    for (const VariableRecord &v : C.symbols.Variables()) {
        if (v.kind != 'E' && v.kind != 'I')
            continue;
        // EXPORT and IMPORT locations hold the offset register, so the offset is taken off before
        // checking for overlap with function results. Each overlap reports 1024, and the check
        // goes on.
        int64_t r = std::stoll(v.location.substr(2)) - t.globalVarOffset;
        int64_t size = v.dataType == 'S' ? R : 1;
        if (inMap(r, size, [&](size_t i) { return static_cast<bool>(used[i]); }))
            ReportError(C, 1024);
    }
    // Function results are numbered without GlobalVarOffset, so they lie in the
    // same register numbers as these variables: a variable reaching one of them
    // would be overwritten by a call, and counts as running out of registers.
    c = 1;
    // LOCAL and GLOBAL variables of every scope share one numbering from 1, in record order.
    // Parameters (Y) and constants (C) keep their locations.
    for (VariableRecord &v : C.symbols.Variables()) {
        if (v.kind != 'V' && v.kind != 'G')
            continue;
        v.location = std::string("G") + v.dataType + std::to_string(c);
        int64_t size = v.dataType == 'S' ? R : 1;
        bool taken = inMap(c, size, [&](size_t i) { return static_cast<bool>(used[i]); });
        c += size;
        // c is the next free register, so c > LocalVar + 1 means the last register used lies
        // beyond LocalVar. For example, with LocalVar 10 and R 4, numeric a gets GN1 (c becomes 2)
        // and string s gets GS2 (c becomes 6). The first failure stops the numbering.
        if (taken || c > static_cast<int64_t>(t.localVar) + 1) {
            ReportError(C, 1024);
            break;
        }
    }
}
