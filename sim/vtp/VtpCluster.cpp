/*
 * Owns the VTPs of one instrument and what they share: global registers, byte area, port and
 * simulated clock. Start, Stop, Halt, Resume and Step move a VTP between states, and Run schedules
 * every runnable VTP in turns of at most kSlice instructions through Execute. ReadRegister and
 * WriteRegister share one numbering: numbers from limits_.globalVarOffset on reach the shared
 * globals, lower ones the VTP's own process registers.
 */
#include "VtpCluster.h"

#include <algorithm>

#include "LeadingNumber.h"
#include "VtpValues.h"

namespace mvsim
{

VtpCluster::VtpCluster(const VtpLimits &limits) : limits_(limits)
{
    // There is always at least one VTP, numbered from 1.
    vtps_.resize(static_cast<size_t>(std::max(1, limits_.vtps)));
    for (size_t i = 0; i < vtps_.size(); ++i) {
        vtps_[i].number = static_cast<int>(i + 1);
        vtps_[i].regN.assign(static_cast<size_t>(limits_.ProcessRegisters()), 0.0);
        vtps_[i].regS.assign(static_cast<size_t>(limits_.ProcessRegisters()), std::string());
    }
    globalN_.assign(static_cast<size_t>(limits_.GlobalRegisters()), 0.0);
    globalS_.assign(static_cast<size_t>(limits_.GlobalRegisters()), std::string());
    bytes_.assign(static_cast<size_t>(std::max(0, limits_.byteArea)), 0);
}

Vtp *VtpCluster::Find(int number)
{
    if (number < 1 || number > Count())
        return nullptr;
    return &vtps_[static_cast<size_t>(number - 1)];
}

void VtpCluster::Start(int number, std::shared_ptr<const Program> program, int source, int32_t pc)
{
    // An unknown VTP number is ignored.
    Vtp *vtp = Find(number);
    if (!vtp)
        return;
    vtp->program = std::move(program);
    vtp->source = source;
    vtp->pc = pc;
    vtp->state = kRunning;
    vtp->wakeAt = 0;
    vtp->eventDeadline = 0;
    vtp->generation++;
    vtp->stack.clear();
    vtp->accN = vtp->scrN = 0;
    vtp->accS.clear();
    vtp->scrS.clear();
    // Process registers, stack and accumulators start clean; global registers keep their values.
    std::fill(vtp->regN.begin(), vtp->regN.end(), 0.0);
    for (std::string &s : vtp->regS)
        s.clear();
    vtp->errorAddress = -1;
    vtp->errorText.clear();
}

void VtpCluster::Stop(Vtp &vtp)
{
    vtp.state = kStopped;
    vtp.wakeAt = 0;
    vtp.eventDeadline = 0;
}

void VtpCluster::Halt(Vtp &vtp)
{
    // Only a running or event-waiting VTP halts; a VTP halted while waiting is later resumed
    // without the accumulator being set.
    if (vtp.state == kRunning || vtp.state == kEventWait)
        vtp.state = kHalted;
}

void VtpCluster::Resume(Vtp &vtp)
{
    if (vtp.state == kEventWait)
        vtp.accN = -1; // HALTUNTIL ends with true when resumed
    if (vtp.state == kHalted || vtp.state == kEventWait)
        vtp.state = kRunning;
    vtp.eventDeadline = 0;
}

void VtpCluster::Step(Vtp &vtp)
{
    // Only a halted VTP steps.
    if (vtp.state != kHalted)
        return;
    vtp.state = kRunning;
    // Clearing wakeAt drops any pending wake time before the single instruction runs.
    vtp.wakeAt = 0;
    Execute(vtp, 1);
    // If the instruction left the VTP in any other state, that state stays.
    if (vtp.state == kRunning)
        vtp.state = kHalted;
}

std::shared_ptr<const Program> VtpCluster::LoadProgramFile(int file)
{
    std::string code;
    // No port, a file outside 1..65535 or a failed read give nullptr; each call decodes the file
    // anew.
    if (!port_ || file < 1 || file > 65535 || !port_->ReadProgramFile(file, code))
        return nullptr;
    return DecodeProgram(code, limits_);
}

void VtpCluster::Reset()
{
    // Process registers are not cleared here; Start clears them.
    for (Vtp &vtp : vtps_) {
        Stop(vtp);
        vtp.program.reset();
        vtp.source = 0;
        vtp.pc = 0;
    }
    std::fill(globalN_.begin(), globalN_.end(), 0.0);
    for (std::string &s : globalS_)
        s.clear();
    std::fill(bytes_.begin(), bytes_.end(), 0);
}

void VtpCluster::WakeTimedOut()
{
    for (Vtp &vtp : vtps_) {
        // An eventDeadline of 0 means the wait has no time limit.
        if (vtp.state == kEventWait && vtp.eventDeadline != 0 && vtp.eventDeadline <= now_) {
            vtp.state = kRunning;
            vtp.eventDeadline = 0;
            vtp.accN = 0; // HALTUNTIL ends with false when its time ran out
        }
    }
}

int64_t VtpCluster::Run(uint64_t nowMs, int64_t budget)
{
    // The clock never moves backwards, even for an earlier nowMs.
    now_ = std::max(now_, nowMs);
    WakeTimedOut();
    int64_t total = 0;
    // Rounds go on until the budget is spent or a whole round ran nothing; with budget 250 and two
    // runnable VTPs they get 100, 100, then the first one 50.
    while (budget > 0) {
        bool ran = false;
        for (Vtp &vtp : vtps_) {
            if (budget <= 0)
                break;
            // Skipped: VTPs not running and those waiting for a later wakeAt.
            if (vtp.state != kRunning || vtp.wakeAt > now_)
                continue;
            int64_t used = Execute(vtp, std::min<int64_t>(budget, kSlice));
            budget -= used;
            total += used;
            ran = ran || used > 0;
        }
        if (!ran)
            break;
    }
    return total;
}

void VtpCluster::Fault(Vtp &vtp, int code, const std::string &why)
{
    // The fault code itself becomes the run state, and the error address is where the VTP stands
    // now.
    vtp.state = code;
    vtp.errorAddress = vtp.Address();
    vtp.errorText = why;
    vtp.wakeAt = 0;
    vtp.eventDeadline = 0;
}

bool VtpCluster::ReadVariable(Vtp &vtp, int index, bool /*isText*/, double &num, std::string &text)
{
    // isText is ignored: number and text are both filled.
    if (index == 6 || index == 7) {
        num = index == 6 ? vtp.accN : vtp.scrN;
        text = index == 6 ? vtp.accS : vtp.scrS;
    } else if (index >= 10) {
        size_t depth = static_cast<size_t>(index - 10);
        // A depth beyond the stack leaves num and text untouched but still reports success.
        if (depth < vtp.stack.size()) {
            const StackEntry &e = vtp.stack[vtp.stack.size() - 1 - depth];
            num = e.isText ? LeadingNumber(e.text) : e.number;
            text = e.isText ? e.text : ValueText(e.number);
        }
    } else if (index <= 5) {
        num = SystemValue(vtp, index);
        text = index == 5 ? vtp.errorText : ValueText(num);
    } else {
        // Indices 8 and 9 are no variable.
        return false;
    }
    return true;
}

bool VtpCluster::ReadRegister(Vtp &vtp, int number, bool isText, double &num, std::string &text)
{
    size_t index;
    const std::vector<double> *numbers;
    const std::vector<std::string> *texts;
    if (number >= limits_.globalVarOffset) {
        index = static_cast<size_t>(number - limits_.globalVarOffset);
        numbers = &globalN_;
        texts = &globalS_;
    } else {
        // Negative numbers address nothing.
        if (number < 0)
            return false;
        index = static_cast<size_t>(number);
        numbers = &vtp.regN;
        texts = &vtp.regS;
    }
    if (index >= numbers->size())
        return false;
    if (isText)
        text = (*texts)[index];
    else
        num = (*numbers)[index];
    return true;
}

bool VtpCluster::WriteRegister(Vtp &vtp, int number, bool isText, double num, const std::string &text)
{
    std::vector<double> *numbers = &vtp.regN;
    std::vector<std::string> *texts = &vtp.regS;
    size_t index = static_cast<size_t>(number);
    if (number < 0)
        return false;
    if (number >= limits_.globalVarOffset) {
        index = static_cast<size_t>(number - limits_.globalVarOffset);
        numbers = &globalN_;
        texts = &globalS_;
    }
    if (index >= numbers->size())
        return false;
    if (isText)
        (*texts)[index] = text.substr(0, static_cast<size_t>(std::max(0, limits_.stringSize)));
    else
        (*numbers)[index] = num;
    return true;
}

} // namespace mvsim
