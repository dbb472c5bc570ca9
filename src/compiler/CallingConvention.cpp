/*
 * Implements the call sequence of subs and functions. PassArguments reads the parenthesised
 * arguments, checks each against the callee's parameter records and emits the pushes. EmitCall
 * then writes SJ IN15, a forward jump to the callee that ResolveFixups later completes, and one SO
 * or SQ per parameter. The pushes must come before EmitCall.
 */
#include "CallingConvention.h"

#include "CodeEmitter.h"
#include "CompilerErrors.h"
#include "CompilerState.h"
#include "Expressions.h"

#include <vector>

using vtp::Op;

bool PassArguments(Compiler &C, const std::string &Callee, int Count, int FirstToken)
{
    const Statement &s = C.reader.stmt;
    if (Count == 0) {
        if (s.Type(FirstToken) != TokNone) {
            ReportError(C, 1080);
            return false;
        }
        return true;
    }
    if (!s.Is(FirstToken, "(")) {
        ReportError(C, 1080);
        return false;
    }
    const std::vector<int> &params = C.symbols.ScopeRecords(Callee);
    std::vector<std::string> operands;
    for (int k = 0; k < Count; ++k) {
        // Operands lie on every second token: with FirstToken 2, "(" is token 2, the operands are
        // 3, 5 and 7, and the separators are 4, 6 and 8.
        int t = FirstToken + 1 + 2 * k;
        Operand op;
        if (!ReadOperand(C, t, op))
            return false;
        if (op.isFunction) {
            ReportError(C, 1081);
            return false;
        }
        // An operand of type 'X' skips the check against the parameter's data type.
        if (op.type != 'X') {
            bool known = k < static_cast<int>(params.size());
            if (!known || C.symbols.Variables()[params[k]].dataType != op.type) {
                ReportError(C, 1081);
                return false;
            }
        }
        operands.push_back(op.text);
        if (!s.Is(t + 1, k + 1 < Count ? "," : ")")) {
            ReportError(C, 1080);
            return false;
        }
    }
    // Nothing is emitted until all arguments are read. The pushes run from last to first, each
    // told how many pushes came before it: with three arguments, k=2 gets 0, k=1 gets 1 and k=0
    // gets 2.
    for (int k = Count - 1, pushed = 0; k >= 0; --k, ++pushed)
        EmitOp(C, Op::SP, DeeperStackOperand(operands[k], pushed));
    return true;
}

void EmitCall(Compiler &C, const std::string &Callee, int Count, bool IsFunction)
{
    EmitOp(C, Op::SJ, "IN15");
    EmitForwardJump(C, Op::JU, Callee);
    for (int k = 0; k < Count; ++k)
        EmitOp(C, IsFunction ? Op::SQ : Op::SO);
}
