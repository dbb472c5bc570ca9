/*
 * Compiles the statements that call or control code: CALL WAIT, CALL SETBYTE, CALL of a sub,
 * LAUNCH, the process controls STOP, HALT and RESUME, and ASM. Each reads tokens of C.reader.stmt
 * by position, reports an error number and returns at the first mismatch, and otherwise emits
 * instructions through EmitOp or Emit. Calls to subs use PassArguments and EmitCall from the
 * calling convention. ConstantVtp lets a numeric constant from 0 to 9 stand where a vtp number is
 * expected.
 */
#include "CallStatements.h"

#include "CallingConvention.h"
#include "CodeEmitter.h"
#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "Expressions.h"
#include "HookCalls.h"
#include "LeadingNumber.h"
#include "Statements.h"

#include <cmath>
#include <string>

using vtp::Op;

namespace {

// The whole value of a numeric constant named by a word, when it is 0..9.
bool ConstantVtp(Compiler &C, int token, int32_t &vtp)
{
    const std::string &name = C.reader.stmt.Text(token);
    VariableFound v;
    if (!C.symbols.FindVariable(name, C.CurrentScope(), C.reader.currentFile, v))
        return false;
    // The reference is noted as soon as the variable is found, even when it then turns out to be
    // unusable here.
    NoteReferred(C, NameTable::Variable, v.index, token);
    if (v.kind != 'C' || v.dataType != 'N')
        return false;
    // Uses the location text after its first two characters, rounded down; a value of 3.7 gives 3,
    // while 10 or -1 is rejected.
    double value = std::floor(LeadingNumber(v.location.substr(2)));
    if (value < 0 || value > 9)
        return false;
    vtp = static_cast<int32_t>(value);
    return true;
}

// CALL WAIT ( expression )
void CallWait(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    long long before = C.errorCount;
    if (!s.Is(2, "("))
        return ReportError(C, 1021);
    // The T instruction with IN0 and VN6 is written before the expression's code, and W VN6 after
    // it.
    EmitOp(C, Op::T, "IN0", "VN6");
    char type = 0;
    int i = CompileExpression(C, 3, type);
    // CompileExpression returns the index of the token after the expression.
    if (!s.Is(i, ")"))
        return ReportError(C, 1021);
    EmitOp(C, Op::W, "VN6");
    EndStatementIfClean(C, before);
}

// CALL SETBYTE ( expression , operand )
void CallSetbyte(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    long long before = C.errorCount;
    if (!s.Is(2, "("))
        return ReportError(C, 1021);
    EmitOp(C, Op::T, "IN0", "VN6");
    char type = 0;
    int i = CompileExpression(C, 3, type);
    if (type != 'N')
        return ReportError(C, 1038);
    // The operand must be exactly one token, lying between the comma and ")".
    if (!s.Is(i, ",") || !s.Is(i + 2, ")"))
        return ReportError(C, 1021);
    Operand op;
    if (!ReadOperand(C, i + 1, op))
        return;
    if (op.isFunction)
        return ReportError(C, 1021);
    if (op.type != 'N')
        return ReportError(C, 1038);
    EmitOp(C, Op::Aw, op.text);
    EndStatementIfClean(C, before);
}

} // namespace

void CompileCall(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    // WAIT and SETBYTE are checked before the sub table, so CALL with these names never reaches a
    // sub of the same name.
    if (s.Type(1) == TokWord && s.Text(1) == "WAIT")
        return CallWait(C);
    if (s.Type(1) == TokWord && s.Text(1) == "SETBYTE")
        return CallSetbyte(C);
    int sub = s.Type(1) == TokWord ? C.symbols.FindSub(s.Text(1)) : -1;
    if (sub < 0)
        return ReportErrorAt(C, 1050, 1);
    NoteReferred(C, NameTable::Sub, sub, 1);
    std::string name = C.symbols.subs[sub].name;
    int count = C.symbols.subs[sub].paramCount;
    // The argument list starts at token 2, right after the sub's name; on any error nothing more
    // is emitted.
    if (!PassArguments(C, name, count, 2))
        return;
    EmitCall(C, name, count, false);
    EndStatement(C);
}

void CompileLaunch(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    long long before = C.errorCount;
    // The type check makes only a word token count as the keyword.
    bool file = s.Is(1, "FILE") && s.Type(1) == TokWord;
    bool process = s.Is(1, "PROCESS") && s.Type(1) == TokWord;
    int w;
    std::string label;
    if (file) {
        char type = 0;
        // For FILE, w becomes the token after the expression; for PROCESS, WITH must be token 3.
        w = CompileExpression(C, 2, type);
    } else if (process) {
        int p = C.symbols.FindProcess(s.Text(2));
        if (p < 0)
            return ReportErrorAt(C, 1064, 2, s.Text(2));
        NoteReferred(C, NameTable::Process, p, 2);
        label = C.symbols.processes[p].label;
        w = 3;
    } else {
        return ReportError(C, 1021);
    }
    if (!s.Is(w, "WITH"))
        return ReportError(C, 1021);
    int32_t vtp = 0;
    const std::string &v = s.Text(w + 1);
    // A literal is rounded down before the range check of CheckedInt32, so 2.9 gives 2.
    if (s.Type(w + 1) == TokNumber)
        vtp = CheckedInt32(std::floor(LeadingNumber(v)));
    else if (s.Type(w + 1) == TokWord && v == "ME") {
        if (process)
            return ReportError(C, 1021);
    } else if (!(s.Type(w + 1) == TokWord && ConstantVtp(C, w + 1, vtp)))
        return ReportErrorAt(C, 1012, w + 1);
    // Nothing may follow the vtp token.
    if (s.Type(w + 2) != TokNone)
        return ReportError(C, 1021);
    if (file)
        EmitOp(C, Op::ZF, std::to_string(vtp), "FVN6");
    else
        EmitOp(C, Op::ZL, std::to_string(vtp), "L" + label);
    EndStatementIfClean(C, before);
}

void CompileProcessControl(Compiler &C, Op Code)
{
    const Statement &s = C.reader.stmt;
    // The statement must hold exactly one token after its keyword.
    if (s.Type(2) != TokNone)
        return ReportError(C, 1021);
    int32_t vtp = 0;
    const std::string &v = s.Text(1);
    if (s.Type(1) == TokNumber)
        vtp = CheckedInt32(LeadingNumber(v));
    else if (s.Type(1) == TokWord && v == "ME")
        vtp = 0;
    else if (!(s.Type(1) == TokWord && ConstantVtp(C, 1, vtp)))
        return ReportErrorAt(C, 1012, 1);
    EmitOp(C, Code, std::to_string(vtp));
    EndStatement(C);
}

void CompileAsm(Compiler &C)
{
    const Statement &s = C.reader.stmt;
    // ASM needs a single inline token, and its text is emitted unchanged.
    if (s.Type(1) != TokInline || s.Type(2) != TokNone)
        return ReportError(C, 1021);
    Emit(C, s.Text(1));
    EndStatement(C);
}
