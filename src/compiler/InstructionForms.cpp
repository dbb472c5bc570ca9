/*
 * Holds the table of instruction forms, indexed by Op, and decodes object code text against it.
 * DecodeInstruction finds the operation code at a position with FindInstructionForm, then measures
 * each of the form's operands in turn with OperandLength. OperandLength hands the value forms to
 * the number, literal and register scanners. Every scanner returns a character count, and 0 means
 * nothing fits, so a decode fails at the first operand that measures 0. The table is constant and
 * no function keeps state between calls.
 */
#include "InstructionForms.h"

namespace vtp {

namespace {
using K = OperandKind;
// Short aliases keep each table row on one line. Forms with fewer than two operands fill the
// unused slots with V, which decoding never reads because it stops at operandCount.
constexpr K V = K::Value;
constexpr K D = K::Destination;
} // namespace

// clang-format off
const std::array<InstructionForm, static_cast<size_t>(Op::Count_)> kInstructionForms{{
    {Op::T,  "T",  {V, D}, 2, "T<value><destination>", "move the value into the destination"},
    {Op::AA, "AA", {V, V}, 1, "AA<value>", "accumulator + value (texts: value appended)"},
    {Op::AS, "AS", {V, V}, 1, "AS<value>", "accumulator - value"},
    {Op::AM, "AM", {V, V}, 1, "AM<value>", "accumulator * value"},
    {Op::AD, "AD", {V, V}, 1, "AD<value>", "accumulator / value"},
    {Op::Aa, "Aa", {V, V}, 1, "Aa<value>", "value + accumulator"},
    {Op::As, "As", {V, V}, 1, "As<value>", "value - accumulator"},
    {Op::Ad, "Ad", {V, V}, 1, "Ad<value>", "value / accumulator"},
    {Op::AO, "AO", {V, V}, 1, "AO<value>", "logical OR"},
    {Op::AN, "AN", {V, V}, 1, "AN<value>", "logical AND"},
    {Op::AE, "AE", {V, V}, 1, "AE<value>", "accumulator = value, truth value into the accumulator"},
    {Op::AQ, "AQ", {V, V}, 1, "AQ<value>", "accumulator <> value"},
    {Op::AL, "AL", {V, V}, 1, "AL<value>", "accumulator < value"},
    {Op::AG, "AG", {V, V}, 1, "AG<value>", "accumulator > value"},
    {Op::AI, "AI", {V, V}, 1, "AI<value>", "accumulator <= value"},
    {Op::AJ, "AJ", {V, V}, 1, "AJ<value>", "accumulator >= value"},
    {Op::An, "An", {V, V}, 1, "An<value>", "bitwise AND"},
    {Op::AX, "AX", {V, V}, 1, "AX<value>", "bitwise exclusive OR"},
    {Op::AH, "AH", {V, V}, 1, "AH<value>", "HEX of the numeric accumulator, value the second argument; text result"},
    {Op::Ar, "Ar", {V, V}, 1, "Ar<value>", "GETBYTE"},
    {Op::Aw, "Aw", {V, V}, 1, "Aw<value>", "SETBYTE"},
    {Op::MN, "MN", {V, V}, 0, "MN", "NEG of the numeric accumulator"},
    {Op::MA, "MA", {V, V}, 0, "MA", "ABS"},
    {Op::MI, "MI", {V, V}, 0, "MI", "INT"},
    {Op::MT, "MT", {V, V}, 0, "MT", "NOT"},
    {Op::MS, "MS", {V, V}, 0, "MS", "STR: numeric accumulator as text into the text accumulator"},
    {Op::Ms, "Ms", {V, V}, 0, "Ms", "ISTR: numeric accumulator as integer text"},
    {Op::MF, "MF", {V, V}, 0, "MF", "VAL: text accumulator as number"},
    {Op::ML, "ML", {V, V}, 0, "ML", "LEN of the text accumulator"},
    {Op::Ml, "Ml", {V, V}, 0, "Ml", "LOG"},
    {Op::Me, "Me", {V, V}, 0, "Me", "EXP"},
    {Op::MC, "MC", {V, V}, 0, "MC", "CHR: numeric accumulator as a character"},
    {Op::MM, "MM", {V, V}, 0, "MM", "ASC and MID"},
    {Op::Mt, "Mt", {V, V}, 0, "Mt", "SIN"},
    {Op::EW, "EW", {K::Accumulator, V}, 1, "EWVN6", "HALTUNTIL"},
    {Op::ME, "ME", {V, V}, 0, "ME", "the number of the running VTP into the numeric accumulator"},
    {Op::W,  "W",  {K::Accumulator, V}, 1, "WVN6", "WAIT"},
    {Op::JU, "JU", {K::Address, V}, 1, "JUIN<address>", "jump"},
    {Op::JT, "JT", {K::Address, V}, 1, "JTIN<address>", "jump when the accumulator holds true"},
    {Op::JF, "JF", {K::Address, V}, 1, "JFIN<address>", "jump when the accumulator holds false"},
    {Op::BU, "BU", {K::BranchLabel, V}, 1, "BUF<label>", "branch to a VTP label"},
    {Op::CL, "CL", {K::Count, K::BranchLabel}, 2, "CLIN0F<label>", "branch to the VTP label when the accumulator is below 0"},
    {Op::X,  "X",  {K::LabelNumber, V}, 1, "X<label>", "define a VTP label at this position"},
    {Op::SJ, "SJ", {K::Count, V}, 1, "SJIN<n>", "push this instruction's address + n"},
    {Op::SR, "SR", {V, V}, 0, "SR", "pop an address and continue there"},
    {Op::SP, "SP", {V, V}, 1, "SP<value>", "push the value"},
    {Op::SA, "SA", {V, V}, 0, "SA", "push the numeric accumulator"},
    {Op::SO, "SO", {V, V}, 0, "SO", "pop the top entry into the accumulator"},
    {Op::SQ, "SQ", {V, V}, 0, "SQ", "drop the top entry"},
    {Op::ZS, "ZS", {K::VtpNumber, V}, 1, "ZS<vtp>", "stop a VTP (0: the running one)"},
    {Op::ZH, "ZH", {K::VtpNumber, V}, 1, "ZH<vtp>", "halt a VTP"},
    {Op::ZR, "ZR", {K::VtpNumber, V}, 1, "ZR<vtp>", "resume a VTP"},
    {Op::ZL, "ZL", {K::VtpNumber, K::LaunchLabel}, 2, "ZL<vtp>L<label>", "launch the process of a VTP label on a VTP"},
    {Op::ZF, "ZF", {K::VtpNumber, K::FileMarker}, 2, "ZF<vtp>FVN6", "launch the program file numbered by the numeric accumulator"},
    {Op::StatementEnd, ":", {V, V}, 0, ":", "end of a statement (Debug option)"},
}};
// clang-format on

namespace {

// Compares against ASCII '0' to '9' only, so no locale affects what counts as a digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts consecutive digits from p and returns 0 when there are none or p is at the end. For
// example, "GN12x" from 2 gives 2.
size_t DigitsFrom(std::string_view code, size_t p)
{
    size_t q = p;
    while (q < code.size() && IsDigit(code[q]))
        ++q;
    return q - p;
}

// "-"? digits ("." digits)? or the five-asterisk placeholder.
size_t NumberLength(std::string_view code, size_t p)
{
    // The address placeholder is accepted before any sign or digit test, so "IN*****" measures as
    // a whole operand until the address is filled in.
    if (code.substr(p, 5) == "*****")
        return 5;
    size_t q = p;
    if (q < code.size() && code[q] == '-')
        ++q;
    // At least one digit must follow the optional sign, so a lone "-" is not a number and gives 0.
    size_t d = DigitsFrom(code, q);
    if (d == 0)
        return 0;
    q += d;
    // A fraction is taken only when a digit follows the dot. "3.25T" measures 4, but "-7.T"
    // measures 2 and leaves the dot unread.
    if (q + 1 < code.size() && code[q] == '.' && IsDigit(code[q + 1]))
        q += 1 + DigitsFrom(code, q + 1);
    return q - p;
}

// Measures a quoted literal including both outer marks. A doubled mark is an inner mark and does
// not end it. For example, "A""B" measures 6. With no closing mark the result is 0.
size_t LiteralLength(std::string_view code, size_t p)
{
    if (p >= code.size() || code[p] != '"')
        return 0;
    for (size_t q = p + 1; q < code.size(); ++q) {
        if (code[q] != '"')
            continue;
        if (q + 1 < code.size() && code[q + 1] == '"') {
            ++q;
            continue;
        }
        return q + 1 - p;
    }
    return 0;
}

// Immediates (first letter 'I') are read only when writable is false. For a destination, 'I' falls
// through to the V/G/H test and gives 0. Registers need at least one digit, so "VN" alone gives 0.
size_t RegisterLength(std::string_view code, size_t p, bool writable)
{
    if (p + 2 > code.size())
        return 0;
    char a = code[p], b = code[p + 1];
    // The second letter picks the data type, and anything other than N or S is no operand.
    if (b != 'N' && b != 'S')
        return 0;
    if (a == 'I' && !writable)
        return b == 'N' ? (NumberLength(code, p + 2) ? 2 + NumberLength(code, p + 2) : 0)
                        : (LiteralLength(code, p + 2) ? 2 + LiteralLength(code, p + 2) : 0);
    if (a != 'V' && a != 'G' && a != 'H')
        return 0;
    size_t d = DigitsFrom(code, p + 2);
    return d ? 2 + d : 0;
}

} // namespace

// Address and Count share the "IN"+number form, so both accept the "*****" placeholder. The label
// letters may be followed by no digits, which allows the empty "BUF". Only VtpNumber allows a
// leading minus, and it still needs a digit after it.
size_t OperandLength(std::string_view code, size_t p, OperandKind kind)
{
    switch (kind) {
    case OperandKind::Value:
        return RegisterLength(code, p, false);
    case OperandKind::Destination:
        return RegisterLength(code, p, true);
    case OperandKind::Address:
    case OperandKind::Count:
        if (code.substr(p, 2) != "IN")
            return 0;
        return NumberLength(code, p + 2) ? 2 + NumberLength(code, p + 2) : 0;
    case OperandKind::BranchLabel:
    case OperandKind::LaunchLabel:
        if (p >= code.size() || code[p] != (kind == OperandKind::BranchLabel ? 'F' : 'L'))
            return 0;
        return 1 + DigitsFrom(code, p + 1);
    case OperandKind::FileMarker:
        return code.substr(p, 4) == "FVN6" ? 4 : 0;
    case OperandKind::VtpNumber:
    case OperandKind::LabelNumber: {
        size_t q = p < code.size() && code[p] == '-' && kind == OperandKind::VtpNumber ? p + 1 : p;
        size_t d = DigitsFrom(code, q);
        return d ? q - p + d : 0;
    }
    case OperandKind::Accumulator:
        return code.substr(p, 3) == "VN6" ? 3 : 0;
    }
    // Reached only for a kind value outside the enumerators.
    return 0;
}

// The comparison is case-sensitive, so "As" never matches "AS". A two-letter match returns at
// once. A one-letter match is only remembered and the scan continues, so any two-letter code that
// also fits wins over it.
const InstructionForm *FindInstructionForm(std::string_view text)
{
    const InstructionForm *single = nullptr;
    for (const InstructionForm &form : kInstructionForms) {
        if (text.substr(0, form.code.size()) != form.code)
            continue;
        if (form.code.size() == 2)
            return &form;
        single = &form;
    }
    return single;
}

// Returns nothing past the end of the code, for an unknown operation code, or when any operand
// fails to measure. On success, length spans the code and all operands, so the next instruction
// starts at position + length. For example, "TGN3VN6" at 0 gives T, "GN3", "VN6" and length 7.
std::optional<DecodedInstruction> DecodeInstruction(std::string_view code, size_t position)
{
    if (position >= code.size())
        return std::nullopt;
    DecodedInstruction out;
    out.form = FindInstructionForm(code.substr(position));
    if (!out.form)
        return std::nullopt;
    // Operands are read from right after the operation code, each one starting where the previous
    // one ended.
    size_t p = position + out.form->code.size();
    for (int i = 0; i < out.form->operandCount; ++i) {
        size_t n = OperandLength(code, p, out.form->operands[i]);
        if (n == 0)
            return std::nullopt;
        out.operands.emplace_back(code.substr(p, n));
        p += n;
    }
    out.length = p - position;
    return out;
}

} // namespace vtp
