/*
 * Compiles a project's statements into code in one pass, one statement at a time. CodePass drives
 * the read loop and CompileStatement dispatches on the first word. Structured statements (PROCESS,
 * SUB, FUNCTION, IF, SELECT, FOR, LOOP, WITH) read their own bodies by calling NextStatement and
 * CompileStatement recursively until their closing line, so a closing word that reaches the
 * dispatcher is an error. All routines share the Compiler: the current statement in reader.stmt,
 * the enclosing block kind and index, the LOOP and FOR label stacks, and the error count that
 * decides whether a statement is ended.
 */
#include "Statements.h"

#include "CallStatements.h"
#include "CodeEmitter.h"
#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "DebugCompile.h"
#include "Declarations.h"
#include "Expressions.h"
#include "HookCalls.h"
#include "PassProgress.h"

#include <algorithm>
#include <string>

using vtp::Op;

namespace {

// Bound on how deeply structured statements may nest, checked by Nested, so deep source fails with
// a compile failure rather than recursing without limit.
constexpr int kMaxNesting = 1000;

// The reader's current statement; NextStatement replaces it, so a reference taken here later shows
// the newest statement.
const Statement &Tokens(Compiler &C) { return C.reader.stmt; }

// The first token when it is a word, else empty text.
const std::string &Keyword(Compiler &C)
{
    // A shared empty string lets both branches return a reference.
    static const std::string none;
    return Tokens(C).Type(0) == TokWord ? Tokens(C).Text(0) : none;
}

bool IsEnd(Compiler &C) { return SameText(Keyword(C), "END"); }

// Nesting guard of structured statements.
struct Nested {
    explicit Nested(Compiler &c) : C(c)
    {
        // Raises the shared depth on entry; past 1000 open structures it throws CompileFailure
        // with kFailOutOfStack.
        if (++C.depth > kMaxNesting)
            throw CompileFailure{kFailOutOfStack, "Out of stack space", ""};
    }
    // Runs on every exit, including unwinding from a nested throw, so depth matches the open
    // structures.
    ~Nested() { --C.depth; }
    Compiler &C;
};

char ResultTypeOfBlock(Compiler &C)
{
    // Outside a FUNCTION block, or when the name lookup left blockIndex at -1, the type falls back
    // to 'N'.
    if (C.blockKind == BlockFunction && C.blockIndex >= 0 &&
        C.blockIndex < static_cast<int>(C.symbols.functions.size()))
        return C.symbols.functions[C.blockIndex].resultType;
    return 'N';
}

// T IN0 VN6 or T IS"" VS6: the default result of a function.
void DefaultResult(Compiler &C)
{
    // A string function defaults to the empty string in VS6; any other function defaults to 0 in
    // VN6.
    if (ResultTypeOfBlock(C) == 'S')
        EmitOp(C, Op::T, "IS\"\"", "VS6");
    else
        EmitOp(C, Op::T, "IN0", "VN6");
}

// Compiles the function result expression from token 3; a leftover token gives 1021.
void ResultExpression(Compiler &C)
{
    char type = ResultTypeOfBlock(C);
    // CompileExpression returns the index of the first token it did not use, so any token there is
    // left over.
    int i = CompileExpression(C, 3, type);
    if (Tokens(C).Type(i) != TokNone)
        ReportError(C, 1021);
}

// PROCESS name
void ProcessBlock(Compiler &C)
{
    // The guard lives for the whole body, so nested blocks compiled inside the loop count on top
    // of this one.
    Nested guard(C);
    const Statement &s = Tokens(C);
    C.blockKind = BlockProcess;
    // An unknown name leaves blockIndex at -1, and X then gets an empty label.
    C.blockIndex = C.symbols.FindProcess(Cut32(s.Text(1)));
    std::string label = C.blockIndex >= 0 ? C.symbols.processes[C.blockIndex].label : std::string();
    EmitOp(C, Op::X, label);
    EndStatement(C);
    // s stays bound to reader.stmt, so after each NextStatement the checks below read the END
    // line, not the PROCESS header.
    while (NextStatement(C)) {
        if (!IsEnd(C)) {
            CompileStatement(C);
            continue;
        }
        // Only a bare END PROCESS closes the block; it emits ZS 0, as EXIT PROCESS does.
        if (s.Is(1, "PROCESS")) {
            if (s.Type(2) != TokNone)
                return ReportError(C, 1021);
            EmitOp(C, Op::ZS, "0");
            return EndStatement(C);
        }
        // Any other END word is reported and also ends the block, with 1052 as for a missing END
        // PROCESS.
        ReportError(C, 1061);
        return ReportError(C, 1052);
    }
    ReportError(C, 1052);
}

// SUB name [parameters]
void SubBlock(Compiler &C)
{
    Nested guard(C);
    const Statement &s = Tokens(C);
    C.blockKind = BlockSub;
    C.blockIndex = C.symbols.FindSub(Cut32(s.Text(1)));
    // The entry is the code offset of the sub's first op, taken before its body is compiled.
    if (C.blockIndex >= 0)
        C.symbols.subs[C.blockIndex].entry = static_cast<int32_t>(C.code.size());
    while (NextStatement(C)) {
        if (!IsEnd(C)) {
            CompileStatement(C);
            continue;
        }
        if (s.Is(1, "SUB")) {
            if (s.Type(2) != TokNone)
                return ReportError(C, 1021);
            EmitOp(C, Op::SR);
            return EndStatement(C);
        }
        ReportError(C, 1061);
        return ReportError(C, 1082);
    }
    ReportError(C, 1082);
}

// FUNCTION type name [parameters]
void FunctionBlock(Compiler &C)
{
    Nested guard(C);
    const Statement &s = Tokens(C);
    C.blockKind = BlockFunction;
    // The name is token 2 because token 1 is the result type.
    C.blockIndex = C.symbols.FindFunction(Cut32(s.Text(2)));
    if (C.blockIndex >= 0)
        C.symbols.functions[C.blockIndex].entry = static_cast<int32_t>(C.code.size());
    while (NextStatement(C)) {
        if (!IsEnd(C)) {
            CompileStatement(C);
            continue;
        }
        if (s.Is(1, "FUNCTION")) {
            long long before = C.errorCount;
            // END FUNCTION WITH expression sets the result from the expression; a bare END
            // FUNCTION sets the default 0 or empty string.
            if (s.Is(2, "WITH"))
                ResultExpression(C);
            else if (s.Type(2) == TokNone)
                DefaultResult(C);
            else
                return ReportError(C, 1021);
            EmitOp(C, Op::SR);
            return EndStatementIfClean(C, before);
        }
        ReportError(C, 1061);
        return ReportError(C, 1083);
    }
    ReportError(C, 1083);
}

// [LET] target = value
void Assignment(Compiler &C, int a)
{
    // a is the index of the target: 1 after LET, 0 otherwise.
    const Statement &s = Tokens(C);
    long long before = C.errorCount;
    int kind = s.Type(a);
    // The target must be a word, dotted property or inline operand followed by "="; in "X = 5", X
    // is at a and "=" at a+1.
    if ((kind != TokWord && kind != TokDotted && kind != TokInline) || !s.Is(a + 1, "="))
        return ReportError(C, 1021);
    char type;
    std::string destination;
    if (kind == TokWord) {
        VariableFound v;
        if (!C.symbols.FindVariable(s.Text(a), C.CurrentScope(), C.reader.currentFile, v))
            return ReportErrorAt(C, 1031, a);
        NoteReferred(C, NameTable::Variable, v.index, a);
        // CONST ('C') and parameter ('Y') records cannot be assigned.
        if (v.kind == 'C')
            return ReportErrorAt(C, 1036, a);
        if (v.kind == 'Y')
            return ReportErrorAt(C, 1037, a);
        type = v.dataType;
        destination = v.location;
    } else if (kind == TokDotted) {
        PropertyInfo p;
        if (!FindProperty(C.target, s.Text(a), p))
            return ReportErrorAt(C, 1032, a);
        // Access 1 is refused here; access 2 is accepted, unlike for a FOR variable.
        if (p.access == 1)
            return ReportErrorAt(C, 1033, a);
        if (SystemAccessDenied(C, p))
            return ReportErrorAt(C, 1035, a);
        type = p.dataType;
        destination = p.operand;
    } else {
        // 'X' marks an inline operand, which carries no declared type; its text is used as the
        // destination.
        type = 'X';
        destination = s.Text(a);
    }
    // In "X = Y" only one token follows "=", so a plain operand is moved with a single T op; a
    // function operand falls through to full expression compilation.
    if (s.Type(a + 3) == TokNone) {
        Operand op;
        if (!ReadOperand(C, a + 2, op))
            return;
        if (!op.isFunction) {
            if (!Compatible(op.type, type))
                return ReportErrorAt(C, 1038, a + 2);
            EmitOp(C, Op::T, op.text, destination);
            return EndStatement(C);
        }
    }
    // An inline target passes type 0, so CompileExpression fills in the type it compiled and the
    // store below picks VS6 or VN6 from it.
    char valueType = type == 'X' ? 0 : type;
    int i = CompileExpression(C, a + 2, valueType);
    if (s.Type(i) != TokNone)
        ReportError(C, 1021);
    // The expression leaves its value in VS6 for strings and in VN6 otherwise; T copies it to the
    // target.
    EmitOp(C, Op::T, valueType == 'S' ? "VS6" : "VN6", destination);
    EndStatementIfClean(C, before);
}

// IF condition THEN ... [ELSE ...] END IF
void IfStructure(Compiler &C)
{
    Nested guard(C);
    const Statement &s = Tokens(C);
    long long before = C.errorCount;
    char type = 0;
    int i = CompileExpression(C, 1, type);
    if (!s.Is(i, "THEN"))
        ReportError(C, 1021);
    // elseLabel is the JF target when the condition fails; endLabel lets the THEN part skip the
    // ELSE part.
    std::string elseLabel = NewInternalLabel(C), endLabel = NewInternalLabel(C);
    EmitForwardJump(C, Op::JF, elseLabel);
    // The header is ended only if the condition and THEN were clean, but the body is compiled
    // either way.
    EndStatementIfClean(C, before);
    bool elseSeen = false;
    while (NextStatement(C)) {
        const std::string &w = Keyword(C);
        // ELSE first emits the THEN part's jump to the end and then places the else target after
        // it.
        if (w == "ELSE") {
            if (s.Type(1) != TokNone)
                ReportError(C, 1021);
            else if (elseSeen)
                ReportError(C, 1060);
            else {
                EmitForwardJump(C, Op::JU, endLabel);
                EndStatement(C);
                DefineLabel(C, elseLabel, "_ifelse");
                elseSeen = true;
            }
        } else if (w == "END" && s.Is(1, "IF")) {
            if (s.Type(2) != TokNone)
                return ReportError(C, 1021);
            // With no ELSE, the JF target is placed here, so in IF A THEN ... END IF a false A
            // jumps to the end.
            if (!elseSeen)
                DefineLabel(C, elseLabel, "_ifelse");
            return DefineLabel(C, endLabel, "_ifend");
        } else if (w == "END") {
            ReportError(C, 1061);
        } else {
            CompileStatement(C);
        }
    }
    ReportError(C, 1053);
}

// SELECT expression ... CASE value ... [CASE ELSE ...] END SELECT
void SelectStructure(Compiler &C)
{
    Nested guard(C);
    const Statement &s = Tokens(C);
    long long before = C.errorCount;
    char selectType = 0;
    // CompileExpression sets selectType; 'N' selects the numeric registers and any other type the
    // string ones.
    CompileExpression(C, 1, selectType);
    bool numeric = selectType == 'N';
    // The selector is kept in VN7 or VS7 because each CASE value is compiled into VN6 or VS6 and
    // compared against the kept copy.
    EmitOp(C, Op::T, numeric ? "VN6" : "VS6", numeric ? "VN7" : "VS7");
    EndStatementIfClean(C, before);
    // caseLabel is always the pending JF target of the previous CASE; each CASE places it and then
    // creates a fresh one.
    std::string endLabel = NewInternalLabel(C), caseLabel = NewInternalLabel(C);
    bool first = true, caseSeen = false;
    while (NextStatement(C)) {
        const std::string &w = Keyword(C);
        bool endSelect = w == "END" && s.Is(1, "SELECT");
        // Only CASE or END SELECT may directly follow SELECT.
        if (first && w != "CASE" && !endSelect)
            return ReportError(C, 1075);
        first = false;
        if (w == "CASE") {
            long long caseBefore = C.errorCount;
            // From the second CASE on, a jump to the end comes first, so the previous body cannot
            // run into this case's test.
            if (caseSeen)
                EmitForwardJump(C, Op::JU, endLabel);
            DefineLabel(C, caseLabel, "_case");
            caseLabel = NewInternalLabel(C);
            // CASE ELSE emits no test. In SELECT X / CASE 1 / CASE ELSE, an X other than 1 makes
            // CASE 1's JF land at the CASE ELSE label.
            if (!(s.Is(1, "ELSE") && s.Type(2) == TokNone)) {
                char type = selectType;
                CompileExpression(C, 1, type);
                EmitOp(C, Op::AE, numeric ? "VN7" : "VS7");
                EmitForwardJump(C, Op::JF, caseLabel);
            }
            EndStatementIfClean(C, caseBefore);
            caseSeen = true;
        } else if (endSelect && s.Type(2) == TokNone) {
            // Placing the last pending target sends a value that matched no CASE to the end.
            DefineLabel(C, caseLabel, "_case");
            return DefineLabel(C, endLabel, "_caseend");
        } else if (w == "END") {
            return ReportError(C, 1061);
        } else {
            CompileStatement(C);
        }
    }
    ReportError(C, 1075);
}

// The loop variable of a FOR: numeric variable, property or inline operand.
bool ForVariable(Compiler &C, std::string &operand, int &variable)
{
    const Statement &s = Tokens(C);
    switch (s.Type(1)) {
    case TokWord: {
        VariableFound v;
        if (!C.symbols.FindVariable(s.Text(1), C.CurrentScope(), C.reader.currentFile, v))
            return ReportErrorAt(C, 1031, 1), false;
        NoteReferred(C, NameTable::Variable, v.index, 1);
        variable = v.index;
        if (v.kind == 'C')
            return ReportErrorAt(C, 1036, 1), false;
        if (v.dataType == 'S')
            return ReportErrorAt(C, 1070, 1), false;
        // A parameter's location is shifted by two per open loop level through DeeperStackOperand.
        operand = v.kind == 'Y' ? DeeperStackOperand(v.location, 2 * C.LoopDepth()) : v.location;
        return true;
    }
    case TokDotted: {
        PropertyInfo p;
        if (!FindProperty(C.target, s.Text(1), p))
            return ReportErrorAt(C, 1032, 1), false;
        if (p.access == 1)
            return ReportErrorAt(C, 1033, 1), false;
        // Unlike assignment, access 2 is also refused, as are string properties.
        if (p.access == 2)
            return ReportErrorAt(C, 1034, 1), false;
        if (SystemAccessDenied(C, p))
            return ReportErrorAt(C, 1035, 1), false;
        if (p.dataType == 'S')
            return ReportErrorAt(C, 1070, 1), false;
        operand = p.operand;
        return true;
    }
    case TokInline:
        operand = s.Text(1);
        return true;
    default:
        return ReportError(C, 1021), false;
    }
}

// FOR variable = start TO end [STEP step] ... NEXT variable
void ForLoop(Compiler &C)
{
    Nested guard(C);
    // Non-const because the header tokens are swapped back in at NEXT.
    Statement &s = C.reader.stmt;
    long long before = C.errorCount;
    std::string var;
    int variable = -1; // its record, when the loop variable is a variable
    if (!ForVariable(C, var, variable))
        return;
    if (!s.Is(2, "="))
        return ReportError(C, 1063);
    char type = 0;
    int i = CompileExpression(C, 3, type);
    // The start value is stored once, before the loop top.
    EmitOp(C, Op::T, "VN6", var);
    if (!s.Is(i, "TO"))
        return ReportError(C, 1063);
    // top is the offset of the end-bound code, so NEXT's jump back evaluates the bound again on
    // every pass.
    int64_t top = static_cast<int64_t>(C.code.size());
    type = 0;
    int j = CompileExpression(C, i + 1, type);
    EmitOp(C, Op::AL, var);
    std::string exitLabel = NewInternalLabel(C);
    EmitForwardJump(C, Op::JT, exitLabel);
    EndStatementIfClean(C, before);
    // EXIT FOR inside the body jumps to the label on top of this stack.
    C.forStack.push_back(exitLabel);
    // The header is copied because reader.stmt will hold the body and NEXT lines; the STEP
    // expression is compiled from the copy at NEXT.
    Statement header = s;
    std::string varText = s.Text(1);
    // In FOR I = 1 TO 10 STEP 2, token j is STEP and the step expression starts at j+1.
    bool hasStep = s.Type(j) != TokNone;
    if (hasStep && !s.Is(j, "STEP")) {
        C.forStack.pop_back();
        return ReportError(C, 1063);
    }
    while (NextStatement(C)) {
        if (!SameText(Keyword(C), "NEXT")) {
            CompileStatement(C);
            continue;
        }
        C.forStack.pop_back();
        // NEXT must name the variable exactly as FOR did.
        if (s.Text(1) != varText)
            return ReportError(C, 1063);
        if (s.Type(1) == TokWord)
            NoteReferred(C, NameTable::Variable, variable, 1);
        long long nextBefore = C.errorCount;
        if (!hasStep) {
            // Without STEP, 1 is put in VN6, where a compiled step expression would leave its
            // value.
            EmitOp(C, Op::T, "IN1", "VN6");
        } else {
            // The first swap gives CompileExpression the FOR tokens; the second restores the NEXT
            // tokens before the statement ends.
            s.Swap(header);
            char stepType = 0;
            CompileExpression(C, j + 1, stepType);
            s.Swap(header);
        }
        EmitOp(C, Op::AA, var);
        EmitOp(C, Op::T, "VN6", var);
        // The jump back uses the absolute offset top rather than a label.
        EmitOp(C, Op::JU, "IN", std::to_string(top));
        EndStatementIfClean(C, nextBefore);
        return DefineLabel(C, exitLabel, "_forend");
    }
    ReportError(C, 1054);
}

// LOOP [count] ... END LOOP
void LoopBlock(Compiler &C)
{
    Nested guard(C);
    const Statement &s = Tokens(C);
    long long before = C.errorCount;
    // Any token after LOOP makes the loop counted, and the count expression must use every
    // remaining token.
    bool counted = s.Type(1) != TokNone;
    if (counted) {
        char type = 'N';
        int i = CompileExpression(C, 1, type);
        if (s.Type(i) != TokNone)
            ReportError(C, 1021);
    } else {
        EmitOp(C, Op::T, "IN1", "VN6");
    }
    // An empty label reports 1025 but is still pushed, and every return path below pops it once.
    std::string label = NextVtpLabel(C);
    C.loopStack.push_back(label);
    if (label.empty())
        ReportError(C, 1025);
    EmitOp(C, Op::SJ, "IN0");
    if (counted) {
        EmitOp(C, Op::AS, "IN1");
        // Only a counted loop gets CL, naming the loop label with the F prefix that EXIT LOOP also
        // branches to.
        EmitOp(C, Op::CL, "IN0", "F" + label);
    }
    EmitOp(C, Op::SA);
    EndStatementIfClean(C, before);
    while (NextStatement(C)) {
        if (!IsEnd(C)) {
            CompileStatement(C);
            continue;
        }
        // A stray END is reported and reading continues; only END LOOP closes the loop.
        if (!s.Is(1, "LOOP")) {
            ReportError(C, 1061);
            continue;
        }
        if (s.Type(2) != TokNone) {
            C.loopStack.pop_back();
            return ReportError(C, 1021);
        }
        EmitOp(C, Op::SO);
        EmitOp(C, Op::SR);
        EndStatement(C);
        EmitOp(C, Op::X, label);
        EmitOp(C, Op::SQ);
        C.loopStack.pop_back();
        return;
    }
    C.loopStack.pop_back();
    ReportError(C, 1051);
}

// EXIT LOOP | FOR | PROCESS | SUB | FUNCTION [WITH expression]
void ExitStatement(Compiler &C)
{
    const Statement &s = Tokens(C);
    // A third token is allowed only inside a FUNCTION, for EXIT FUNCTION WITH expression.
    if (s.Type(2) != TokNone && C.blockKind != BlockFunction)
        return ReportError(C, 1021);
    const std::string &what = s.Text(1);
    long long before = C.errorCount;
    // Each branch needs its open structure; for example, EXIT LOOP outside any LOOP falls through
    // to 1062.
    if (what == "LOOP" && !C.loopStack.empty()) {
        EmitOp(C, Op::SO);
        EmitOp(C, Op::BU, "F" + C.loopStack.back());
    } else if (what == "FOR" && !C.forStack.empty()) {
        EmitForwardJump(C, Op::JU, C.forStack.back());
    } else if (what == "PROCESS" && C.blockKind == BlockProcess) {
        EmitOp(C, Op::ZS, "0");
    } else if ((what == "SUB" || what == "FUNCTION") && C.LoopDepth() > 0) {
        return ReportError(C, 1073);
    } else if (what == "SUB" && C.blockKind == BlockSub) {
        EmitOp(C, Op::SR);
    } else if (what == "FUNCTION" && C.blockKind == BlockFunction && s.Is(2, "WITH")) {
        ResultExpression(C);
        EmitOp(C, Op::SR);
    } else if (what == "FUNCTION" && C.blockKind == BlockFunction && s.Type(2) == TokNone) {
        DefaultResult(C);
        EmitOp(C, Op::SR);
    } else {
        return ReportError(C, 1062);
    }
    EndStatementIfClean(C, before);
}

bool InRoutine(Compiler &C) { return C.blockKind == BlockSub || C.blockKind == BlockFunction; }

// GOTO label
void GotoStatement(Compiler &C)
{
    if (C.LoopDepth() > 0)
        return ReportError(C, 1071);
    if (Tokens(C).Type(2) != TokNone)
        return ReportError(C, 1021);
    EmitForwardJump(C, Op::JU, Tokens(C).Text(1));
    // The hooks receive the index of the most recent fixup.
    if (C.hooks)
        C.hooks->JumpAdded(C, C.fixups.size() - 1, 1);
    EndStatement(C);
}

// GOSUB label
void GosubStatement(Compiler &C)
{
    // GOSUB, like RETURN, is refused inside SUB and FUNCTION blocks.
    if (InRoutine(C))
        return ReportError(C, 1085);
    if (Tokens(C).Type(2) != TokNone)
        return ReportError(C, 1021);
    EmitOp(C, Op::SJ, "IN15");
    EmitForwardJump(C, Op::JU, Tokens(C).Text(1));
    if (C.hooks)
        C.hooks->JumpAdded(C, C.fixups.size() - 1, 1);
    EndStatement(C);
}

// RETURN
void ReturnStatement(Compiler &C)
{
    if (InRoutine(C))
        return ReportError(C, 1085);
    if (C.LoopDepth() > 0)
        return ReportError(C, 1072);
    if (Tokens(C).Type(1) != TokNone)
        return ReportError(C, 1021);
    EmitOp(C, Op::SR);
    EndStatement(C);
}

// LABEL name
void LabelStatement(Compiler &C)
{
    const Statement &s = Tokens(C);
    if (s.Type(1) != TokWord || s.Type(2) != TokNone)
        return ReportError(C, 1021);
    // The name must be free in this scope and file; a label named like a SUB, for instance, gives
    // 1023.
    if (!C.symbols.IsNameFree(s.Text(1), C.CurrentScope(), C.reader.currentFile))
        return ReportErrorAt(C, 1023, 1);
    if (IsReserved(s.Text(1)))
        return ReportErrorAt(C, 1040, 1);
    DefineLabel(C, s.Text(1), "_label");
    NoteDeclared(C, NameTable::Label, C.symbols.labels.size(), 1);
}

// WITH name ... END WITH
void WithBlock(Compiler &C)
{
    Nested guard(C);
    const Statement &s = Tokens(C);
    // Header errors do not stop the block, and the prefix is still pushed so END WITH can pop it.
    if (s.Type(1) != TokWord && s.Type(1) != TokDotted)
        ReportErrorAt(C, 1012, 1);
    if (s.Type(2) != TokNone)
        ReportError(C, 1021);
    C.reader.PushWithPrefix(s.Text(1));
    // Hooks hear of an opening only when the prefix is non-empty, but of every close.
    if (C.hooks && !s.Text(1).empty())
        C.hooks->WithOpened(C, s.Text(1));
    while (NextStatement(C)) {
        if (!IsEnd(C)) {
            CompileStatement(C);
            continue;
        }
        if (s.Is(1, "WITH")) {
            if (s.Type(2) != TokNone)
                ReportError(C, 1021);
            C.reader.PopWithPrefix();
            if (C.hooks)
                C.hooks->WithClosed(C);
            return;
        }
        // END SUB, FUNCTION or PROCESS inside WITH is reported and reading continues; any other
        // END except END WITH is skipped without compiling.
        if (s.Is(1, "SUB") || s.Is(1, "FUNCTION") || s.Is(1, "PROCESS"))
            ReportError(C, 1055);
    }
    ReportError(C, 1055);
}

} // namespace

bool NextStatement(Compiler &C) { return C.reader.NextProjectStatement(2); }

void EndStatementIfClean(Compiler &C, long long ErrorsBefore)
{
    // Compares the shared error count with the count taken when the statement began.
    if (C.errorCount == ErrorsBefore)
        EndStatement(C);
}

void CompileStatement(Compiler &C)
{
    const std::string &w = Keyword(C);
    // Debug compiles emit a halt check before every statement.
    if (C.debugCompile)
        EmitHaltCheck(C, w);
    // ELSE, NEXT, CASE and END arrive here only when stray, since their structures read them.
    // Declarations compile to nothing in this pass, and any other first word is taken as an
    // assignment without LET.
    if (SameText(w, "PROCESS")) ProcessBlock(C);
    else if (SameText(w, "LET")) Assignment(C, 1);
    else if (SameText(w, "LOOP")) LoopBlock(C);
    else if (SameText(w, "IF")) IfStructure(C);
    else if (SameText(w, "GOTO")) GotoStatement(C);
    else if (SameText(w, "GOSUB")) GosubStatement(C);
    else if (SameText(w, "LABEL")) LabelStatement(C);
    else if (SameText(w, "RETURN")) ReturnStatement(C);
    else if (SameText(w, "LAUNCH")) CompileLaunch(C);
    else if (SameText(w, "STOP")) CompileProcessControl(C, Op::ZS);
    else if (SameText(w, "HALT")) CompileProcessControl(C, Op::ZH);
    else if (SameText(w, "RESUME")) CompileProcessControl(C, Op::ZR);
    else if (SameText(w, "CALL")) CompileCall(C);
    else if (SameText(w, "ASM")) CompileAsm(C);
    else if (SameText(w, "EXIT")) ExitStatement(C);
    else if (SameText(w, "ELSE")) ReportError(C, 1060);
    else if (SameText(w, "FOR")) ForLoop(C);
    else if (SameText(w, "NEXT")) ReportError(C, 1074);
    else if (SameText(w, "SELECT")) SelectStructure(C);
    else if (SameText(w, "CASE")) ReportError(C, 1076);
    else if (SameText(w, "END")) ReportError(C, 1061);
    else if (SameText(w, "SUB")) SubBlock(C);
    else if (SameText(w, "FUNCTION")) FunctionBlock(C);
    else if (SameText(w, "WITH")) WithBlock(C);
    else if (SameText(w, "GLOBAL") || SameText(w, "IMPORT") || SameText(w, "EXPORT") || SameText(w, "CONST") || SameText(w, "LOCAL")) return;
    else Assignment(C, 0);
}

void CodePass(Compiler &C)
{
    SourceReader &r = C.reader;
    r.statementsRead = 0;
    r.passChars = 0;
    C.blockIndex = 0;
    C.code.clear();
    // The total size clamped into 0 through the target size only presizes the buffer.
    C.code.reserve(static_cast<size_t>(std::clamp<int64_t>(C.totalSize, 0, C.target.size)));
    C.statementStart = 0;
    std::string start;
    // The start process is the first with a nonzero startFlag, else the first process; with no
    // processes, the branch gets an empty label.
    for (const ProcessRecord &p : C.symbols.processes)
        if (p.startFlag != 0) {
            start = p.label;
            break;
        }
    if (start.empty() && !C.symbols.processes.empty())
        start = C.symbols.processes.front().label;
    EmitOp(C, Op::BU, "F", start);
    EndStatement(C);
    // Mode 1 opens the read, mode 2 reads each body statement and mode 3 follows; no body is read
    // if the mode 1 call fails.
    if (r.NextProjectStatement(1)) {
        while (r.NextProjectStatement(2)) {
            CompileStatement(C);
            ShowCodeProgress(C);
        }
    }
    r.NextProjectStatement(3);
}
