/*
 * Compiles operands, function calls and left-to-right operator chains into VTP instructions.
 * CompileExpression walks the statement's tokens and reads each operand through ReadOperand, which
 * resolves words to variables, built-ins or program functions, and other tokens to literals,
 * properties or inline code. The first operand is loaded into the accumulator of the expression's
 * type, and each later one is combined into it. Calls go through CompileFunctionCall to the
 * built-in table or to a program function call, and both return the index of the last token they
 * consumed.
 */
#include "Expressions.h"

#include "CallingConvention.h"
#include "CodeEmitter.h"
#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "HookCalls.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <array>
#include <string_view>

using vtp::Op;

namespace {

// code is emitted with a plain right operand. reversed is emitted after a function operand has
// been compiled, with the saved left value as its operand, so order-sensitive operators swap: <
// becomes AG and <= becomes AJ.
struct OperatorCode {
    std::string_view token;
    Op code, reversed;
};
// "+" reverses to Aa only from VTP version 3 on (see OperatorFor).
constexpr std::array<OperatorCode, 16> kOperators{{
    {"+", Op::AA, Op::Aa},  {"-", Op::AS, Op::As},  {"*", Op::AM, Op::AM},  {"/", Op::AD, Op::Ad},
    {"OR", Op::AO, Op::AO}, {"AND", Op::AN, Op::AN}, {"=", Op::AE, Op::AE}, {"<>", Op::AQ, Op::AQ},
    {"<", Op::AL, Op::AG},  {">", Op::AG, Op::AL},  {"<=", Op::AI, Op::AJ}, {"=<", Op::AI, Op::AJ},
    {">=", Op::AJ, Op::AI}, {"=>", Op::AJ, Op::AI}, {"BAND", Op::An, Op::An}, {"BXOR", Op::AX, Op::AX},
}};

const OperatorCode *OperatorFor(std::string_view token)
{
    for (const OperatorCode &o : kOperators)
        if (o.token == token)
            return &o;
    // An operator token missing from the table gives null. The token after it then stands where an
    // operator is expected, and CompileExpression reports 1039 there.
    return nullptr;
}

// Argument rule of a built-in: the type an argument must not have (0: none).
struct BuiltinFunction {
    std::string_view name;
    float lowestVersion;
    int arguments;
    // notFirst and notSecond hold the type each argument must not have, so ASC takes text first
    // and a number second.
    char notFirst, notSecond;
    char result;
    Op code;
    // extra chooses the built-in instruction's operand: none, VN6, or the text of the second or
    // first argument.
    enum Extra { None, Accumulator, SecondArgument, FirstArgument } extra;
    // When false, the second argument is not loaded and reaches the instruction only as its
    // operand, as with HEX.
    bool loadSecond;
};
constexpr std::array<BuiltinFunction, 18> kBuiltins{{
    {"VAL", 0, 1, 'N', 0, 'N', Op::MF, BuiltinFunction::None, true},
    {"STR", 0, 1, 'S', 0, 'S', Op::MS, BuiltinFunction::None, true},
    {"ISTR", 0, 1, 'S', 0, 'S', Op::Ms, BuiltinFunction::None, true},
    {"INT", 0, 1, 'S', 0, 'N', Op::MI, BuiltinFunction::None, true},
    {"ABS", 0, 1, 'S', 0, 'N', Op::MA, BuiltinFunction::None, true},
    {"LEN", 0, 1, 'N', 0, 'N', Op::ML, BuiltinFunction::None, true},
    {"NOT", 0, 1, 'S', 0, 'N', Op::MT, BuiltinFunction::None, true},
    {"NEG", 0, 1, 'S', 0, 'N', Op::MN, BuiltinFunction::None, true},
    {"LOG", 0, 1, 'S', 0, 'N', Op::Ml, BuiltinFunction::None, true},
    {"EXP", 0, 1, 'S', 0, 'N', Op::Me, BuiltinFunction::None, true},
    {"CHR", 3, 1, 'S', 0, 'S', Op::MC, BuiltinFunction::None, true},
    {"ASC", 3, 2, 'N', 'S', 'N', Op::MM, BuiltinFunction::None, true},
    {"MID", 3, 2, 'N', 'S', 'S', Op::MM, BuiltinFunction::None, true},
    {"HALTUNTIL", 4, 1, 'S', 0, 'N', Op::EW, BuiltinFunction::Accumulator, true},
    {"SIN", 4, 1, 'S', 0, 'N', Op::Mt, BuiltinFunction::None, true},
    {"HEX", 4, 2, 'S', 'S', 'S', Op::AH, BuiltinFunction::SecondArgument, false},
    {"GETBYTE", 4, 1, 'S', 0, 'N', Op::Ar, BuiltinFunction::FirstArgument, true},
    {"ME", 4, 0, 0, 0, 'N', Op::ME, BuiltinFunction::None, true},
}};

const BuiltinFunction *BuiltinFor(std::string_view name)
{
    for (const BuiltinFunction &b : kBuiltins)
        if (b.name == name)
            return &b;
    return nullptr;
}

std::string Accumulator(char type) { return type == 'S' ? "VS6" : "VN6"; }
std::string SaveRegister(char type) { return type == 'S' ? "VS7" : "VN7"; }

// Loads an argument: into the accumulator of its type, or an inline operand as
// an instruction of its own.
void LoadArgument(Compiler &C, const Operand &op)
{
    if (op.type == 'X')
        Emit(C, op.text);
    else
        EmitOp(C, Op::T, op.text, Accumulator(op.type));
}

int CompileBuiltinCall(Compiler &C, int Index, const BuiltinFunction &b)
{
    const Statement &s = C.reader.stmt;
    // A built-in newer than the target's VTP version reports 1005.
    if (C.target.versionNum < b.lowestVersion) {
        ReportError(C, 1005);
        return -1;
    }
    // A built-in without arguments has no brackets, so its name is the last token consumed.
    if (b.arguments == 0) {
        EmitOp(C, b.code);
        return Index;
    }
    if (!s.Is(Index + 1, "(")) {
        ReportError(C, 1021);
        return -1;
    }
    Operand args[2];
    // Arguments sit at Index+2 and Index+4. An argument that is itself a function reports 1041.
    for (int a = 0; a < b.arguments; ++a) {
        if (!ReadOperand(C, Index + 2 + 2 * a, args[a]))
            return -1;
        if (args[a].isFunction) {
            ReportError(C, 1041);
            return -1;
        }
    }
    // For example, LEN ( x ) starting at token 4 returns 7, the ")".
    int last = Index + 1 + 2 * b.arguments;
    bool punctuation = b.arguments == 1 ? s.Is(Index + 3, ")") : s.Is(Index + 3, ",") && s.Is(Index + 5, ")");
    if (!punctuation) {
        ReportError(C, 1021);
        return -1;
    }
    // An inline argument (X) never matches a forbidden type.
    if (args[0].type == b.notFirst || (b.arguments == 2 && args[1].type == b.notSecond)) {
        ReportError(C, 1038);
        return -1;
    }
    LoadArgument(C, args[0]);
    if (b.arguments == 2 && b.loadSecond)
        LoadArgument(C, args[1]);
    switch (b.extra) {
    case BuiltinFunction::None: EmitOp(C, b.code); break;
    case BuiltinFunction::Accumulator: EmitOp(C, b.code, "VN6"); break;
    case BuiltinFunction::SecondArgument: EmitOp(C, b.code, args[1].text); break;
    case BuiltinFunction::FirstArgument: EmitOp(C, b.code, args[0].text); break;
    }
    return last;
}

int CompileProgramFunctionCall(Compiler &C, int Index)
{
    const std::string &name = C.reader.stmt.Text(Index);
    int f = C.symbols.FindFunction(name);
    if (f < 0) {
        ReportErrorAt(C, 1084, Index);
        return -1;
    }
    int count = C.symbols.functions[f].paramCount;
    std::string callee = C.symbols.functions[f].name;
    if (!PassArguments(C, callee, count, Index + 1))
        return -1;
    EmitCall(C, callee, count, true);
    EndStatement(C);
    // For example, f ( a , b ) at token 3 has count 2 and returns 3 + 5 = 8, the ")". With no
    // parameters only the name is consumed.
    return count == 0 ? Index : Index + 2 * count + 1;
}

} // namespace

bool SystemAccessDenied(const Compiler &C, const PropertyInfo &Property)
{
    // A system property gives mask -1, so only a SystemAccess with every bit set (-1) lets it
    // through; 0 or 1 deny it. A non-system property gives mask 0 and is never denied.
    return ((Property.system ? -1 : 0) & ~C.project.systemAccess) != 0;
}

bool Compatible(char A, char B) { return A == B || A == 'X' || B == 'X'; }

std::string DeeperStackOperand(const std::string &Text, int64_t Depth)
{
    // Only "VN" or "VS" followed by digits alone is shifted; any other text, and depth 0, come
    // back unchanged. For example, VN11 at depth 2 gives VN13.
    if (Depth == 0 || Text.size() < 3 || Text[0] != 'V' || (Text[1] != 'N' && Text[1] != 'S') ||
        Text.find_first_not_of("0123456789", 2) != std::string::npos)
        return Text;
    if (Text.size() > 11)
        FailOverflow(); // more than nine digits: beyond any stack depth
    return Text.substr(0, 2) + std::to_string(std::stoll(Text.substr(2)) + Depth);
}

bool ReadOperand(Compiler &C, int Index, Operand &Out)
{
    const Statement &s = C.reader.stmt;
    const std::string &text = s.Text(Index);
    Out = Operand{};
    switch (s.Type(Index)) {
    case TokWord: {
        // A reserved word may be an operand only when it names a built-in.
        if (IsReserved(text) && !BuiltinFor(text)) {
            ReportErrorAt(C, 1021, Index);
            return false;
        }
        VariableFound v;
        // A variable wins over a built-in or program function of the same name.
        if (C.symbols.FindVariable(text, C.CurrentScope(), C.reader.currentFile, v)) {
            NoteReferred(C, NameTable::Variable, v.index, Index);
            Out.type = v.dataType;
            // Parameter locations move two deeper per open LOOP, so VN11 inside one LOOP reads
            // VN13.
            Out.text = v.kind == 'Y' ? DeeperStackOperand(v.location, 2 * C.LoopDepth()) : v.location;
            return true;
        }
        if (const BuiltinFunction *b = BuiltinFor(text)) {
            Out.type = b->result;
            Out.isFunction = true;
            Out.functionClass = 'B';
            Out.text = text;
            return true;
        }
        // Program functions are looked up by the name cut to 32 characters, and the operand text
        // is the function's result register.
        if (int f = C.symbols.FindFunction(Cut32(text)); f >= 0) {
            NoteReferred(C, NameTable::Function, f, Index);
            Out.type = C.symbols.functions[f].resultType;
            Out.isFunction = true;
            Out.functionClass = 'U';
            Out.text = C.symbols.functions[f].resultRegister;
            return true;
        }
        ReportErrorAt(C, 1031, Index);
        return false;
    }
    case TokNumber:
        Out.type = 'N';
        Out.text = "IN" + NumberText(LeadingNumber(text));
        return true;
    case TokText:
        Out.type = 'S';
        Out.text = "IS" + text;
        return true;
    case TokDotted: {
        PropertyInfo p;
        if (!FindProperty(C.target, text, p)) {
            ReportErrorAt(C, 1032, Index);
            return false;
        }
        if (p.access == 2) {
            ReportErrorAt(C, 1034, Index);
            return false;
        }
        if (SystemAccessDenied(C, p)) {
            ReportErrorAt(C, 1035, Index);
            return false;
        }
        Out.type = p.dataType;
        Out.text = p.operand;
        return true;
    }
    case TokInline:
        Out.type = 'X';
        Out.text = text;
        return true;
    default:
        ReportErrorAt(C, 1021, Index);
        return false;
    }
}

int CompileFunctionCall(Compiler &C, int Index)
{
    if (const BuiltinFunction *b = BuiltinFor(C.reader.stmt.Text(Index)))
        return CompileBuiltinCall(C, Index, *b);
    return CompileProgramFunctionCall(C, Index);
}

int CompileExpression(Compiler &C, int Index, char &Type)
{
    const Statement &s = C.reader.stmt;
    int i = Index;
    bool first = true;
    const OperatorCode *pending = nullptr;
    while (i <= kMaxTokens) {
        bool expectOperand = first || pending;
        if (s.Type(i) == TokNone) {
            if (expectOperand)
                ReportError(C, 1021);
            return i;
        }
        if (!expectOperand) {
            if (s.Type(i) == TokOperator) {
                pending = OperatorFor(s.Text(i));
                ++i;
                continue;
            }
            // A reserved word or a separator in operator position ends the expression without
            // error. The returned index points at that token for the caller.
            if ((s.Type(i) == TokWord && IsReserved(s.Text(i))) || s.Type(i) == TokSeparator)
                return i;
            ReportErrorAt(C, 1039, i);
            return i;
        }
        Operand op;
        if (!ReadOperand(C, i, op))
            return i;
        // On entry Type is the required type when it is N or S; otherwise the first operand's type
        // becomes the expression's type.
        if (first && Type != 'N' && Type != 'S')
            Type = op.type;
        if (!Compatible(op.type, Type)) {
            ReportErrorAt(C, 1038, i);
            return i;
        }
        int last = i;
        if (first) {
            if (op.isFunction)
                last = CompileFunctionCall(C, i);
            else if (Type != 'X')
                EmitOp(C, Op::T, op.text, Accumulator(Type));
        } else {
            Op code = pending->code;
            Op reversed = pending->code == Op::AA && C.target.versionNum < 3 ? Op::AA : pending->reversed;
            if (!op.isFunction) {
                EmitOp(C, code, op.text);
            } else if (op.functionClass == 'B') {
                // A built-in's argument loads use the accumulators, so the left value is kept in
                // VN7 or VS7 and combined after the call through the reversed code.
                EmitOp(C, Op::T, Accumulator(Type), SaveRegister(Type));
                last = CompileFunctionCall(C, i);
                if (last >= 0)
                    EmitOp(C, reversed, SaveRegister(Type));
            } else {
                // For a program function, the left value is stored in that function's result
                // register (the operand text ReadOperand gave) and combined from there through the
                // reversed code.
                EmitOp(C, Op::T, Accumulator(Type), op.text);
                last = CompileFunctionCall(C, i);
                if (last >= 0)
                    EmitOp(C, reversed, op.text);
            }
        }
        // A failed operand or call ends the expression at that operand's first token.
        if (last < 0)
            return i;
        // Scanning resumes after the last token the operand or call consumed.
        i = last + 1;
        first = false;
        pending = nullptr;
    }
    return i;
}
