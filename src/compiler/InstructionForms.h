#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The instruction and operand forms of VTP object code. Object code is one line
// of text: instructions follow each other without separators; each is an
// operation code of one or two letters (case matters: "AS" and "As" differ)
// followed by its operands, written without blanks. Positions in the text are
// the program's addresses. The code emitter, the simulator's interpreter and
// the tests all read this one table.

namespace vtp {

// Operand forms. A letter pair names the data type: second letter "N" numeric,
// "S" text.
//   IN<number>   immediate number: decimal text as written by NumberText
//                ([-]digits[.digits], never an exponent), a count, or an address
//                (five digits with leading zeros when filled in after the code
//                pass, "IN*****" until then; plain decimal otherwise)
//   IS"text"     immediate text: the source literal with its quotation marks,
//                inner marks doubled
//   VN6 VS6      the numeric / text accumulator
//   VN7 VS7      the second register: save area of expressions, SELECT value
//   VN<10+d>     stack entry d places below the top entry (VN10 is the top)
//   GN<n> GS<n>  variable register n (EXPORT/IMPORT carry GlobalVarOffset)
//   HN<i> HS<i>  hardware object property i
//   F<n>         VTP label n as branch target (may be empty: "BUF")
//   L<n>         VTP label n as process to launch
enum class OperandKind {
    Value,       // any readable operand: IN, IS, VN/VS, GN/GS, HN/HS
    Destination, // a writable operand: VN/VS, GN/GS, HN/HS
    Address,     // "IN" + address (or "IN*****" before fix-up)
    Count,       // "IN" + whole number (SJ's offset, CL's "IN0")
    BranchLabel, // "F" + VTP label number (possibly empty)
    LaunchLabel, // "L" + VTP label number
    FileMarker,  // the single letter "F" of ZF
    VtpNumber,   // decimal VTP number, 0 the running one ("-" allowed)
    LabelNumber, // decimal VTP label number defined by X
    Accumulator, // exactly "VN6"
};

struct OperandPrefix {
    std::string_view prefix; // "IN", "IS", "VN", ...
    char dataType;           // 'N' or 'S'
    std::string_view meaning;
};
inline constexpr std::array<OperandPrefix, 8> kOperandPrefixes{{
    {"IN", 'N', "immediate number"},
    {"IS", 'S', "immediate text literal"},
    {"VN", 'N', "numeric VTP register or stack entry"},
    {"VS", 'S', "text VTP register or stack entry"},
    {"GN", 'N', "numeric variable register"},
    {"GS", 'S', "text variable register"},
    {"HN", 'N', "numeric hardware object property"},
    {"HS", 'S', "text hardware object property"},
}};

// Every instruction the compiler writes.
enum class Op {
    T,                       // T<value><destination>   move
    AA, AS, AM, AD,          // AA<value>  acc + v (texts: appended), AS acc - v, AM acc * v, AD acc / v
    Aa, As, Ad,              // Aa<value>  v + acc, As v - acc, Ad v / acc
    AO, AN,                  // AO<value>  logical OR, AN logical AND
    AE, AQ, AL, AG, AI, AJ,  // AE<value>  acc = v, <>, <, >, <=, >= ; acc receives the truth value
    An, AX,                  // An<value>  bitwise AND, AX bitwise exclusive OR
    AH,                      // AH<value>  HEX of the accumulator, v the second argument
    Ar,                      // Ar<value>  GETBYTE
    Aw,                      // Aw<value>  SETBYTE
    MN, MA, MI, MT, MS, Ms, MF, ML, Ml, Me, MC, MM, Mt, // no operands: built-ins on the accumulators
    EW,                      // EWVN6      HALTUNTIL
    ME,                      // ME         the built-in ME (numeric result)
    W,                       // WVN6       WAIT
    JU, JT, JF,              // JUIN<addr> jump; JT when acc true; JF when acc false
    BU,                      // BUF<n>     branch to VTP label n
    CL,                      // CLIN0F<n>  branch to VTP label n when acc < 0
    X,                       // X<n>       define VTP label n here
    SJ,                      // SJIN<n>    push return address: this SJ's address + n
    SR,                      // SR         pop an address and continue there
    SP,                      // SP<value>  push the value
    SA,                      // SA         push the numeric accumulator
    SO,                      // SO         pop the top entry into the accumulator
    SQ,                      // SQ         drop the top entry
    ZS, ZH, ZR,              // ZS<vtp>    stop / halt / resume a VTP (0: the running one)
    ZL,                      // ZL<vtp>L<n>    launch process of VTP label n on a VTP
    ZF,                      // ZF<vtp>FVN6    launch program file number acc on a VTP
    StatementEnd,            // :          end of a statement (Debug option only)
    Count_
};

struct InstructionForm {
    Op op;
    std::string_view code;               // operation code text
    std::array<OperandKind, 2> operands; // the first `operandCount` are used
    int operandCount;
    std::string_view shape;              // text shape, e.g. "T<value><destination>"
    std::string_view meaning;
};

// The table, indexed by Op.
extern const std::array<InstructionForm, static_cast<size_t>(Op::Count_)> kInstructionForms;

inline const InstructionForm &Form(Op op) { return kInstructionForms[static_cast<size_t>(op)]; }
inline std::string_view Code(Op op) { return Form(op).code; }

// The form whose operation code begins Text (two-letter codes tried first), or
// nullptr when none does.
const InstructionForm *FindInstructionForm(std::string_view Text);

// One decoded instruction: its form, its operand texts and its length in characters.
struct DecodedInstruction {
    const InstructionForm *form = nullptr;
    std::vector<std::string> operands;
    size_t length = 0;
};

// Decodes the instruction at Position of Code. Returns nothing when the text
// there is no valid instruction (the interpreter's fault condition).
std::optional<DecodedInstruction> DecodeInstruction(std::string_view Code, size_t Position);

// Length of the operand of the given kind at Position of Code, 0 when none fits.
size_t OperandLength(std::string_view Code, size_t Position, OperandKind Kind);

} // namespace vtp
