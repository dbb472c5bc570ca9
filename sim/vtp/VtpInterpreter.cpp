// The instruction loop of a VTP and its operand access.
#include <algorithm>
#include <cmath>

#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "VtpCluster.h"
#include "VtpValues.h"

namespace mvsim
{

using vtp::Op;

namespace
{
// Length cap for the accumulator texts, the scratch text and text stack entries; text registers
// are capped at limits_.stringSize instead.
constexpr size_t kMaxText = 32000; // accumulators and stack entries

// A positive wait in whole milliseconds, at most about 30 000 years.
uint64_t Milliseconds(double ms)
{
    // Clamping at 1e15 keeps the cast to uint64_t in range, and ceil rounds a fraction up, so 2.5
    // ms waits 3 ms; callers pass only values above 0.
    return static_cast<uint64_t>(std::ceil(std::min(ms, 1e15)));
}

// Cuts the text to at most limit bytes; shorter texts stay as they are.
void CapText(std::string &text, size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
}
} // namespace

// Depth 0 is the top of the stack (the last entry pushed): with 3 entries, depth 2 is vector index
// 0. A depth outside the stack notes a stack fault and returns null, so every caller must check
// the pointer, which a later push or pop invalidates.
StackEntry *VtpCluster::Entry(Vtp &vtp, int depth)
{
    if (depth < 0 || depth >= static_cast<int>(vtp.stack.size())) {
        NoteFault(kFaultStack, "stack entry " + std::to_string(depth) + " does not exist");
        return nullptr;
    }
    return &vtp.stack[vtp.stack.size() - 1 - static_cast<size_t>(depth)];
}

// A full stack (stackEntries entries) drops the entry, notes a stack fault and returns false.
bool VtpCluster::Push(Vtp &vtp, StackEntry entry)
{
    if (static_cast<int>(vtp.stack.size()) >= limits_.stackEntries) {
        NoteFault(kFaultStack, "stack overflow");
        return false;
    }
    vtp.stack.push_back(std::move(entry));
    return true;
}

// Index 0 is the program source, 1 the code address at pc, 2 the stack depth, 3 the run state, 4
// the milliseconds left of a wait and 5 the error address; any other index reads 0.
double VtpCluster::SystemValue(Vtp &vtp, int index)
{
    switch (index) {
    case 0:
        return vtp.source;
    case 1:
        return vtp.Address();
    case 2:
        return static_cast<double>(vtp.stack.size());
    case 3:
        return vtp.state;
    case 4: { // what is left of a WAIT, or of a HALTUNTIL with a time limit
        // An event wait reads eventDeadline, any other state wakeAt; a deadline of 0 reads 0, and
        // with wakeAt 1500 and now_ 1200 the result is 300.
        uint64_t until = vtp.state == kEventWait ? vtp.eventDeadline : vtp.wakeAt;
        return until > now_ ? static_cast<double>(until - now_) : 0.0;
    }
    case 5:
        return vtp.errorAddress;
    default:
        return 0;
    }
}

// Stack entries give their number, or their text converted by LeadingNumber; the remaining text
// places go through Text and LeadingNumber.
double VtpCluster::Num(Vtp &vtp, const Operand &op)
{
    switch (op.place) {
    case Place::Number:
        return op.number;
    case Place::AccN:
        return vtp.accN;
    case Place::ScrN:
        return vtp.scrN;
    case Place::LocalN:
        return vtp.regN[static_cast<size_t>(op.index)];
    case Place::GlobalN:
        return globalN_[static_cast<size_t>(op.index)];
    case Place::StackN:
    case Place::StackS: {
        StackEntry *e = Entry(vtp, op.index);
        // A missing entry reads 0 so the step can finish; the stack fault it noted stops the VTP
        // after this instruction.
        return !e ? 0.0 : e->isText ? LeadingNumber(e->text) : e->number;
    }
    case Place::SysN:
    case Place::SysS:
        return SystemValue(vtp, op.index);
    case Place::None:
        return 0;
    default:
        return LeadingNumber(Text(vtp, op));
    }
}

// Number places not listed here are formatted with ValueText; property reads go through port_, and
// PropS asks for the text form.
std::string VtpCluster::Text(Vtp &vtp, const Operand &op)
{
    switch (op.place) {
    case Place::Text:
        return vtp.program->texts[static_cast<size_t>(op.index)];
    case Place::AccS:
        return vtp.accS;
    case Place::ScrS:
        return vtp.scrS;
    case Place::LocalS:
        return vtp.regS[static_cast<size_t>(op.index)];
    case Place::GlobalS:
        return globalS_[static_cast<size_t>(op.index)];
    case Place::StackN:
    case Place::StackS: {
        StackEntry *e = Entry(vtp, op.index);
        return !e ? std::string() : e->isText ? e->text : ValueText(e->number);
    }
    case Place::PropN:
    case Place::PropS: {
        std::string value, error;
        if (!port_) {
            error = "no instrument";
        } else if (port_->GetProperty(op.index, op.place == Place::PropS, value, error)) {
            return value;
        }
        // Reached both without a port and on a refused read; the empty result lets the step finish
        // before the noted fault stops the VTP.
        NoteFault(kFaultProperty, "property " + std::to_string(op.index) + ": " + error);
        return std::string();
    }
    default:
        return ValueText(Num(vtp, op));
    }
}

// Writing a stack entry turns it into a number entry even if it held text, and a property gets the
// ValueText form of the value; the default case notes a bad-code fault.
void VtpCluster::StoreNumber(Vtp &vtp, const Operand &dst, double value)
{
    switch (dst.place) {
    case Place::AccN:
        vtp.accN = value;
        return;
    case Place::ScrN:
        vtp.scrN = value;
        return;
    case Place::LocalN:
        vtp.regN[static_cast<size_t>(dst.index)] = value;
        return;
    case Place::GlobalN:
        globalN_[static_cast<size_t>(dst.index)] = value;
        return;
    case Place::StackN:
        if (StackEntry *e = Entry(vtp, dst.index)) {
            e->isText = false;
            e->number = value;
        }
        return;
    case Place::PropN: {
        std::string error = "no instrument";
        if (port_ && port_->SetProperty(dst.index, false, ValueText(value), error))
            return;
        NoteFault(kFaultProperty, "property " + std::to_string(dst.index) + ": " + error);
        return;
    }
    default:
        NoteFault(kFaultBadCode, "destination cannot be written");
        return;
    }
}

// Accumulators, scratch and stack entries are cut to kMaxText, registers to the configured
// stringSize; a property receives the value uncut.
void VtpCluster::StoreText(Vtp &vtp, const Operand &dst, std::string value)
{
    switch (dst.place) {
    case Place::AccS:
        CapText(value, kMaxText);
        vtp.accS = std::move(value);
        return;
    case Place::ScrS:
        CapText(value, kMaxText);
        vtp.scrS = std::move(value);
        return;
    case Place::LocalS:
        CapText(value, static_cast<size_t>(limits_.stringSize));
        vtp.regS[static_cast<size_t>(dst.index)] = std::move(value);
        return;
    case Place::GlobalS:
        CapText(value, static_cast<size_t>(limits_.stringSize));
        globalS_[static_cast<size_t>(dst.index)] = std::move(value);
        return;
    case Place::StackS:
        if (StackEntry *e = Entry(vtp, dst.index)) {
            CapText(value, kMaxText);
            e->isText = true;
            e->text = std::move(value);
        }
        return;
    case Place::PropS: {
        std::string error = "no instrument";
        if (port_ && port_->SetProperty(dst.index, true, value, error))
            return;
        NoteFault(kFaultProperty, "property " + std::to_string(dst.index) + ": " + error);
        return;
    }
    default:
        NoteFault(kFaultBadCode, "destination cannot be written");
        return;
    }
}

// The destination's kind picks the conversion, so a number stored in a text place passes through
// ValueText and a text stored in a number place through LeadingNumber.
void VtpCluster::Store(Vtp &vtp, const Operand &dst, const Operand &src)
{
    if (IsTextPlace(dst.place))
        StoreText(vtp, dst, Text(vtp, src));
    else
        StoreNumber(vtp, dst, Num(vtp, src));
}

Vtp *VtpCluster::TargetOf(Vtp &vtp, int number)
{
    // VTP number 0 names the running VTP itself; any other number is looked up with Find.
    Vtp *target = number == 0 ? &vtp : Find(number);
    if (!target)
        NoteFault(kFaultBadVtp, "no VTP " + std::to_string(number));
    return target;
}

// Applies ZS, ZH, ZR, ZL or ZF to the target VTP and returns false only when a fault was noted. ZL
// restarts the target with the caller's program at the label's instruction index, ZF with the
// program file numbered by the whole part of accN, from instruction 0.
bool VtpCluster::Control(Vtp &vtp, const Instruction &ins)
{
    Vtp *target = TargetOf(vtp, ins.vtp);
    if (!target)
        return false;
    switch (ins.op) {
    case Op::ZS:
        Stop(*target);
        break;
    case Op::ZH:
        Halt(*target);
        break;
    case Op::ZR:
        Resume(*target);
        break;
    case Op::ZL:
        // A negative target marks a label that resolved to no instruction; b.index carries the
        // label number for the message.
        if (ins.target < 0) {
            NoteFault(kFaultBadTarget, "no process label " + std::to_string(ins.b.index));
            return false;
        }
        Start(target->number, vtp.program, vtp.source, ins.target);
        break;
    case Op::ZF: {
        int file = static_cast<int>(WholePart(vtp.accN));
        std::shared_ptr<const Program> program = LoadProgramFile(file);
        if (!program) {
            NoteFault(kFaultNoProgramFile, "no program file " + std::to_string(file));
            return false;
        }
        Start(target->number, std::move(program), file, 0);
        break;
    }
    default:
        break;
    }
    return true;
}

// The A... operations: arithmetic, logic, comparison, HEX and the byte area.
void VtpCluster::Arithmetic(Vtp &vtp, const Instruction &ins)
{
    switch (ins.op) {
    case Op::AA:
        // The operand's place decides between appending text to accS and adding to accN; Aa and
        // the other lower-case forms put the operand first.
        if (IsTextPlace(ins.a.place)) {
            vtp.accS += Text(vtp, ins.a);
            CapText(vtp.accS, kMaxText);
        } else {
            vtp.accN += Num(vtp, ins.a);
        }
        break;
    case Op::Aa:
        if (IsTextPlace(ins.a.place)) {
            vtp.accS = Text(vtp, ins.a) + vtp.accS;
            CapText(vtp.accS, kMaxText);
        } else {
            vtp.accN = Num(vtp, ins.a) + vtp.accN;
        }
        break;
    case Op::AS:
        vtp.accN -= Num(vtp, ins.a);
        break;
    case Op::As:
        vtp.accN = Num(vtp, ins.a) - vtp.accN;
        break;
    case Op::AM:
        vtp.accN *= Num(vtp, ins.a);
        break;
    case Op::AD:
    case Op::Ad: {
        double v = Num(vtp, ins.a);
        double divisor = ins.op == Op::AD ? v : vtp.accN;
        // The divisor is the operand for AD and accN for Ad; on zero, accN keeps its value and the
        // fault stops the VTP.
        if (divisor == 0) {
            NoteFault(kFaultDivideByZero, "division by zero");
            break;
        }
        vtp.accN = ins.op == Op::AD ? vtp.accN / v : v / vtp.accN;
        break;
    }
    case Op::AO:
        // The short-circuit skips reading the operand once accN is nonzero (and for AN once it is
        // 0), so a property operand is then not read at all.
        vtp.accN = Truth(vtp.accN != 0 || Num(vtp, ins.a) != 0);
        break;
    case Op::AN:
        vtp.accN = Truth(vtp.accN != 0 && Num(vtp, ins.a) != 0);
        break;
    case Op::AE:
    case Op::AQ:
    case Op::AL:
    case Op::AG:
    case Op::AI:
    case Op::AJ: {
        int order; // <0, 0, >0: accumulator against operand
        if (IsTextPlace(ins.a.place)) {
            // Texts compare byte by byte via std::string::compare: accS "ab" against "b" gives
            // order below 0, so AL yields -1.
            order = vtp.accS.compare(Text(vtp, ins.a));
        } else {
            double v = Num(vtp, ins.a);
            order = vtp.accN < v ? -1 : vtp.accN > v ? 1 : 0;
        }
        bool result = ins.op == Op::AE   ? order == 0
                      : ins.op == Op::AQ ? order != 0
                      : ins.op == Op::AL ? order < 0
                      : ins.op == Op::AG ? order > 0
                      : ins.op == Op::AI ? order <= 0
                                         : order >= 0;
        vtp.accN = Truth(result);
        break;
    }
    case Op::An:
        // Bitwise operations act on the whole parts of both values.
        vtp.accN = static_cast<double>(WholePart(vtp.accN) & WholePart(Num(vtp, ins.a)));
        break;
    case Op::AX:
        vtp.accN = static_cast<double>(WholePart(vtp.accN) ^ WholePart(Num(vtp, ins.a)));
        break;
    case Op::AH:
        // accS gets the hex digits of accN, padded with zeros to the operand's digit count.
        vtp.accS = HexText(vtp.accN, Num(vtp, ins.a));
        break;
    case Op::Ar:
    case Op::Aw: {
        // GETBYTE takes the index from the operand and loads accN; SETBYTE takes the index from
        // accN and stores the operand's low 8 bits, so accN 10 with operand 300 sets byte 10 to
        // 44.
        int64_t index = WholePart(ins.op == Op::Ar ? Num(vtp, ins.a) : vtp.accN);
        if (index < 0 || index >= static_cast<int64_t>(bytes_.size())) {
            NoteFault(kFaultByteIndex, "byte " + std::to_string(index) + " outside the byte area");
            break;
        }
        if (ins.op == Op::Ar)
            vtp.accN = bytes_[static_cast<size_t>(index)];
        else
            bytes_[static_cast<size_t>(index)] = static_cast<uint8_t>(WholePart(Num(vtp, ins.a)) & 255);
        break;
    }
    default:
        break;
    }
}

// The M... built-in functions on the accumulators, and ME.
void VtpCluster::BuiltIn(Vtp &vtp, Op op)
{
    switch (op) {
    case Op::MN:
        vtp.accN = -vtp.accN;
        break;
    case Op::MA:
        vtp.accN = std::fabs(vtp.accN);
        break;
    case Op::MI:
        vtp.accN = std::floor(vtp.accN);
        break;
    case Op::MT:
        // Bitwise NOT of the whole part: 5 becomes -6.
        vtp.accN = static_cast<double>(~WholePart(vtp.accN));
        break;
    case Op::MS:
        vtp.accS = ValueText(vtp.accN);
        break;
    case Op::Ms:
        vtp.accS = NumberText(WholePart(vtp.accN));
        break;
    case Op::MF:
        vtp.accN = LeadingNumber(vtp.accS);
        break;
    case Op::ML:
        vtp.accN = static_cast<double>(vtp.accS.size());
        break;
    case Op::Ml:
        // The negated test also catches NaN, which compares false with everything.
        if (!(vtp.accN > 0)) {
            NoteFault(kFaultMath, "LOG of a value not above 0");
            break;
        }
        vtp.accN = std::log(vtp.accN);
        break;
    case Op::Me:
        vtp.accN = std::exp(vtp.accN);
        break;
    case Op::MC:
        // One character made from the low 8 bits of accN.
        vtp.accS = std::string(1, static_cast<char>(WholePart(vtp.accN) & 255));
        break;
    case Op::MM: {
        // MID: the text from character n (counted from 1); ASC: the code of that character.
        int64_t n = WholePart(vtp.accN);
        // Positions below 1 count as 1; a position past the end leaves accS empty and accN 0. With
        // accS "HELLO" and accN 2, accS becomes "ELLO" and accN 69.
        if (n < 1)
            n = 1;
        vtp.accS = static_cast<size_t>(n) <= vtp.accS.size() ? vtp.accS.substr(static_cast<size_t>(n - 1))
                                                             : std::string();
        vtp.accN = vtp.accS.empty() ? 0.0 : static_cast<unsigned char>(vtp.accS[0]);
        break;
    }
    case Op::Mt:
        vtp.accN = std::sin(vtp.accN);
        break;
    case Op::ME:
        // The VTP's own number.
        vtp.accN = vtp.number;
        break;
    default:
        break;
    }
}

// Runs at most budget instructions and returns how many it used; a wait, a stop, a halt, a
// self-relaunch or a fault ends the slice early, with vtp.pc saved so the next slice resumes
// there.
int64_t VtpCluster::Execute(Vtp &vtp, int64_t budget)
{
    // The local reference keeps the program alive and code valid while ZL or ZF on this VTP
    // replaces vtp.program.
    const std::shared_ptr<const Program> keep = vtp.program; // a relaunch may replace it
    if (!keep) {
        Stop(vtp);
        return 0;
    }
    const Instruction *code = keep->instructions.data();
    const int32_t count = static_cast<int32_t>(keep->instructions.size());
    int32_t pc = vtp.pc;
    int64_t used = 0;
    // NoteFault sets fault_ and faultText_; they are checked after every instruction, so at most
    // one fault stops the VTP per slice.
    fault_ = 0;
    // A negative target leaves pc at the next instruction and notes a fault, which stops the VTP
    // at this jump.
    auto jump = [&](int32_t target, const Instruction &ins) {
        if (target < 0) {
            NoteFault(kFaultBadTarget, "jump from address " + std::to_string(ins.address) + " leads nowhere");
        } else {
            pc = target;
        }
    };
    while (used < budget) {
        // A pc outside the program stops the VTP with a fault and resets pc to 0.
        if (pc < 0 || pc >= count) {
            vtp.pc = 0;
            Fault(vtp, kFaultBadTarget, "program counter outside the program");
            return used;
        }
        const Instruction &ins = code[pc];
        ++used;
        // pc is advanced before the instruction runs, so jumps and returns simply overwrite it.
        ++pc;
        switch (ins.op) {
        case Op::T:
            Store(vtp, ins.b, ins.a);
            break;
        case Op::AA:
        case Op::Aa:
        case Op::AS:
        case Op::As:
        case Op::AM:
        case Op::AD:
        case Op::Ad:
        case Op::AO:
        case Op::AN:
        case Op::AE:
        case Op::AQ:
        case Op::AL:
        case Op::AG:
        case Op::AI:
        case Op::AJ:
        case Op::An:
        case Op::AX:
        case Op::AH:
        case Op::Ar:
        case Op::Aw:
            Arithmetic(vtp, ins);
            break;
        case Op::MN:
        case Op::MA:
        case Op::MI:
        case Op::MT:
        case Op::MS:
        case Op::Ms:
        case Op::MF:
        case Op::ML:
        case Op::Ml:
        case Op::Me:
        case Op::MC:
        case Op::MM:
        case Op::Mt:
        case Op::ME:
            BuiltIn(vtp, ins.op);
            break;
        case Op::EW: {
            double ms = Num(vtp, ins.a);
            vtp.state = kEventWait;
            // A wait of 0 or less sets deadline 0, which waits for the event without a time limit.
            vtp.eventDeadline = ms > 0 ? now_ + Milliseconds(ms) : 0;
            vtp.pc = pc;
            return used;
        }
        case Op::W: {
            double ms = Num(vtp, ins.a);
            // A non-positive wait sets wakeAt to 0, so the VTP can run again at once.
            vtp.wakeAt = ms > 0 ? now_ + Milliseconds(ms) : 0;
            vtp.pc = pc;
            return used; // a wait of 0 yields to the other VTPs
        }
        case Op::JU:
        case Op::BU:
            jump(ins.target, ins);
            break;
        case Op::JT:
            if (vtp.accN != 0)
                jump(ins.target, ins);
            break;
        case Op::JF:
            if (vtp.accN == 0)
                jump(ins.target, ins);
            break;
        case Op::CL:
            if (vtp.accN < Num(vtp, ins.a))
                jump(ins.target, ins);
            break;
        case Op::X:
        case Op::StatementEnd:
            break;
        case Op::SJ: {
            StackEntry e;
            // The pushed return point is a code address, the instruction's own address plus the
            // operand, not an instruction index; SR maps it back with IndexAt.
            e.number = ins.address + ins.a.number;
            Push(vtp, std::move(e));
            break;
        }
        case Op::SR: {
            StackEntry *e = Entry(vtp, 0);
            if (!e)
                break;
            // A text entry is read as its leading number; the entry is popped even when the
            // address then turns out to start no instruction.
            double address = e->isText ? LeadingNumber(e->text) : e->number;
            vtp.stack.pop_back();
            int32_t target = keep->IndexAt(WholePart(address));
            if (target < 0) {
                NoteFault(kFaultBadTarget, "return to address " + ValueText(address) + " that starts no instruction");
                break;
            }
            pc = target;
            break;
        }
        case Op::SP: {
            StackEntry e;
            e.isText = IsTextPlace(ins.a.place);
            if (e.isText)
                e.text = Text(vtp, ins.a);
            else
                e.number = Num(vtp, ins.a);
            // The entry is pushed only if reading the operand raised no fault, so a refused
            // property read or a missing stack entry pushes nothing.
            if (!fault_)
                Push(vtp, std::move(e));
            break;
        }
        case Op::SA: {
            StackEntry e;
            e.number = vtp.accN;
            Push(vtp, std::move(e));
            break;
        }
        case Op::SO:
            // The entry's kind decides whether accS or accN receives it; the text is moved out
            // before the entry is popped.
            if (StackEntry *e = Entry(vtp, 0)) {
                if (e->isText)
                    vtp.accS = std::move(e->text);
                else
                    vtp.accN = e->number;
                vtp.stack.pop_back();
            }
            break;
        case Op::SQ:
            // Drops the top entry; on an empty stack, Entry has already noted the fault.
            if (Entry(vtp, 0))
                vtp.stack.pop_back();
            break;
        case Op::ZS:
        case Op::ZH:
        case Op::ZR:
        case Op::ZL:
        case Op::ZF: {
            // pc is saved first so a stop or halt of this VTP records the next instruction. After
            // a restart of itself, the generation differs and the local pc belongs to the old run,
            // so the slice returns without writing it back.
            vtp.pc = pc;
            uint32_t generation = vtp.generation;
            if (Control(vtp, ins) && (vtp.state != kRunning || vtp.generation != generation))
                return used; // stopped, halted or relaunched itself
            break;
        }
        case Op::Count_:
            // A negative text index marks the end of the code: pc stays on this marker and the VTP
            // stops. Otherwise the index selects a program text that becomes the fault message.
            if (ins.a.index < 0) { // end of the code
                vtp.pc = pc - 1;
                Stop(vtp);
                return used;
            }
            NoteFault(kFaultBadCode, keep->texts[static_cast<size_t>(ins.a.index)]);
            break;
        }
        if (fault_) {
            // A fault records the index of the faulting instruction rather than the advanced pc.
            vtp.pc = static_cast<int32_t>(&ins - code);
            Fault(vtp, fault_, faultText_);
            fault_ = 0;
            return used;
        }
    }
    // The budget ran out: keep pc so the next slice continues from here.
    vtp.pc = pc;
    return used;
}

} // namespace mvsim
