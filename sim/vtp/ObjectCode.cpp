/*
 * Decodes an object-code string once into a shared Program that VTPs run by instruction index. A
 * Decoder walks the code with vtp::DecodeInstruction, turns each decoded form into an Instruction
 * whose operands are resolved to a Place and index, and appends it while recording its address and
 * any X label. Immediate texts and fault reasons share one texts pool. Jump addresses and label
 * numbers become instruction indices only after everything is appended, so forward references
 * resolve.
 */
#include "ObjectCode.h"

#include <charconv>

#include "MiscStuff.h"
#include "VtpValues.h"

namespace mvsim
{

namespace
{

using vtp::Op;
using vtp::OperandKind;

// True only for a whole decimal integer: empty text and trailing characters, as in "12a", fail.
bool ReadInt(std::string_view text, int64_t &value)
{
    if (text.empty())
        return false;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Reads a leading number and ignores the rest; with no number at the start the result stays 0.
double ReadReal(std::string_view text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class Decoder
{
  public:
    Decoder(const std::string &code, const VtpLimits &limits) : limits_(limits)
    {
        program_ = std::make_shared<Program>();
        program_->code = code;
        // One slot beyond the code, for the end entry at address code.size().
        program_->indexOfAddress.assign(code.size() + 1, -1);
    }

    std::shared_ptr<const Program> Run()
    {
        const std::string &code = program_->code;
        size_t p = 0;
        while (p < code.size()) {
            auto decoded = vtp::DecodeInstruction(code, p);
            // Invalid text stops decoding: the reason AddFault just pushed also becomes the
            // program's fault.
            if (!decoded) {
                AddFault(p, "invalid object code at address " + std::to_string(p));
                program_->fault = program_->texts.back();
                break;
            }
            AddInstruction(*decoded, p);
            p += decoded->length;
        }
        Instruction end; // the end of the code: a program that runs into it ends
        // After a break p is still inside the code, so the end entry goes to the code length.
        end.address = static_cast<int32_t>(p < code.size() ? code.size() : p);
        // -1 instead of a text index tells this end entry from a fault, which also keeps op
        // Count_.
        end.a.index = -1;
        Append(end);
        // Runs last, since labels and addresses further down are only known once everything is
        // appended.
        ResolveTargets();
        return program_;
    }

  private:
    void Append(const Instruction &ins)
    {
        program_->indexOfAddress[static_cast<size_t>(ins.address)] =
            static_cast<int32_t>(program_->instructions.size());
        program_->instructions.push_back(ins);
    }

    void AddFault(size_t address, const std::string &why)
    {
        // The default op Count_ makes this a faulting instruction; a.index is its reason in texts.
        Instruction bad;
        bad.address = static_cast<int32_t>(address);
        bad.a.index = static_cast<int32_t>(program_->texts.size());
        program_->texts.push_back(why);
        Append(bad);
    }

    void AddInstruction(const vtp::DecodedInstruction &d, size_t address)
    {
        Instruction ins;
        ins.op = d.form->op;
        ins.address = static_cast<int32_t>(address);
        error_.clear();
        for (int i = 0; i < d.form->operandCount; ++i)
            ReadOperand(ins, i, d.form->operands[static_cast<size_t>(i)], d.operands[static_cast<size_t>(i)]);
        // A bad operand turns this instruction into a fault, but decoding goes on with the next
        // one, unlike invalid code.
        if (!error_.empty()) {
            AddFault(address, error_ + " at address " + std::to_string(address));
            return;
        }
        // Only the first X of a label counts; the index stored is the one Append gives next.
        if (ins.op == Op::X && !program_->labels.count(ins.vtp))
            program_->labels[ins.vtp] = static_cast<int32_t>(program_->instructions.size());
        Append(ins);
    }

    void ReadOperand(Instruction &ins, int i, OperandKind kind, const std::string &text)
    {
        Operand &out = i == 0 ? ins.a : ins.b;
        int64_t n = 0;
        switch (kind) {
        case OperandKind::Value:
        case OperandKind::Destination:
        case OperandKind::Accumulator:
            out = ReadValue(text);
            return;
        case OperandKind::Address:
        case OperandKind::Count:
            // An asterisk marks an unresolved jump, which faults the instruction.
            if (text.find('*') != std::string::npos) {
                error_ = "unresolved jump";
                return;
            }
            out.place = Place::Number;
            out.number = ReadReal(std::string_view(text).substr(2));
            return;
        case OperandKind::BranchLabel:
        case OperandKind::LaunchLabel:
            // The label number waits in `index` until the targets are resolved.
            out.place = Place::None;
            // The leading letter is dropped, so "F91" gives label 91; text that is no whole number
            // gives -1.
            out.index = ReadInt(std::string_view(text).substr(1), n) ? static_cast<int32_t>(n) : -1;
            return;
        case OperandKind::FileMarker:
            out.place = Place::AccN;
            return;
        case OperandKind::VtpNumber:
        case OperandKind::LabelNumber:
            // Stored in ins.vtp, not in an operand; it must be a whole number within plus or minus
            // 1000000.
            if (!ReadInt(text, n) || n < -1000000 || n > 1000000)
                error_ = "bad number";
            ins.vtp = static_cast<int32_t>(n);
            return;
        }
    }

    Operand ReadValue(const std::string &text)
    {
        Operand out;
        char kind = text[0];
        bool isText = text[1] == 'S';
        std::string_view rest = std::string_view(text).substr(2);
        if (kind == 'I') {
            if (isText) {
                out.place = Place::Text;
                out.index = static_cast<int32_t>(program_->texts.size());
                program_->texts.push_back(UnquoteText(rest));
            } else {
                out.place = Place::Number;
                out.number = ReadReal(rest);
            }
            return out;
        }
        int64_t n = 0;
        // Register numbers must be whole and at most 100000000.
        if (!ReadInt(rest, n) || n > 100000000) {
            error_ = "bad register number";
            return out;
        }
        out.index = static_cast<int32_t>(n);
        if (kind == 'H') {
            out.place = isText ? Place::PropS : Place::PropN;
        } else if (kind == 'V') {
            // VTP variables: 6 accumulator, 7 scratchpad, 10 and up the stack, 0 to 5 system; 8
            // and 9 fault.
            if (n == 6)
                out.place = isText ? Place::AccS : Place::AccN;
            else if (n == 7)
                out.place = isText ? Place::ScrS : Place::ScrN;
            else if (n >= 10) {
                out.place = isText ? Place::StackS : Place::StackN;
                // Depth below the top: VN12 is the entry two below it.
                out.index = static_cast<int32_t>(n - 10);
            } else if (n <= 5)
                out.place = isText ? Place::SysS : Place::SysN;
            else
                error_ = "no VTP variable " + text;
        } else if (n >= limits_.globalVarOffset) {
            // With an offset of 10000, GN10001 becomes global index 1.
            out.place = isText ? Place::GlobalS : Place::GlobalN;
            out.index = static_cast<int32_t>(n - limits_.globalVarOffset);
            if (out.index >= limits_.GlobalRegisters())
                error_ = "no global register " + text;
        } else {
            out.place = isText ? Place::LocalS : Place::LocalN;
            if (n >= limits_.ProcessRegisters())
                error_ = "no register " + text;
        }
        return out;
    }

    void ResolveTargets()
    {
        for (Instruction &ins : program_->instructions) {
            switch (ins.op) {
            case Op::JU:
            case Op::JT:
            case Op::JF:
                // An address where no instruction starts gives target -1.
                ins.target = program_->IndexAt(WholePart(ins.a.number));
                break;
            case Op::BU:
                ins.target = LabelIndex(ins.a.index);
                break;
            // These carry the label in the second operand, while BU carries it in its first.
            case Op::CL:
            case Op::ZL:
                ins.target = LabelIndex(ins.b.index);
                break;
            default:
                break;
            }
        }
    }

    int32_t LabelIndex(int label) const
    {
        auto it = program_->labels.find(label);
        return it == program_->labels.end() ? -1 : it->second;
    }

    const VtpLimits &limits_;
    std::shared_ptr<Program> program_;
    std::string error_;
};

} // namespace

std::shared_ptr<const Program> DecodeProgram(const std::string &code, const VtpLimits &limits)
{
    return Decoder(code, limits).Run();
}

} // namespace mvsim
