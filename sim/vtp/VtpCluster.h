#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ProgramEngine.h"
#include "VtpState.h"

namespace mvsim
{

// The virtual processors of one instrument with what they share: the global
// registers, the byte area, the instrument port and the simulated clock.
class VtpCluster
{
  public:
    explicit VtpCluster(const VtpLimits &limits);

    void Attach(InstrumentPort *port) { port_ = port; }
    const VtpLimits &Limits() const { return limits_; }
    int Count() const { return static_cast<int>(vtps_.size()); }
    // VTP by number 1..Count(); nullptr outside.
    Vtp *Find(int number);
    uint64_t Now() const { return now_; }

    // Starts Program on VTP `number` at instruction index `pc`, with fresh
    // process registers, stack and accumulators.
    void Start(int number, std::shared_ptr<const Program> program, int source, int32_t pc);
    void Stop(Vtp &vtp);
    void Halt(Vtp &vtp);
    void Resume(Vtp &vtp);
    // Runs one instruction of a halted VTP, which stays halted.
    void Step(Vtp &vtp);
    // Decodes flash program file `file`; nullptr when there is none.
    std::shared_ptr<const Program> LoadProgramFile(int file);
    // Every VTP stopped, global registers and byte area cleared.
    void Reset();

    // Runs the VTPs up to simulated time nowMs, at most `budget` instructions.
    // Returns the instructions executed.
    int64_t Run(uint64_t nowMs, int64_t budget);

    // Register values for queries; false when the register does not exist.
    bool ReadRegister(Vtp &vtp, int number, bool isText, double &num, std::string &text);

    // Writes register `number` as ">GN" / ">GS" do; false when it does not exist.
    bool WriteRegister(Vtp &vtp, int number, bool isText, double num, const std::string &text);

    // VTP variable XX as "?VNnXX" / "?VSnXX" read it: 0 source, 1 program
    // counter, 2 stack counter, 3 run state, 4 suspend time, 5 error address
    // (text: the error), 6 accumulator, 7 scratchpad, 10 + d stack entry d.
    bool ReadVariable(Vtp &vtp, int index, bool isText, double &num, std::string &text);

    static constexpr int kSlice = 100; // instructions per turn of one VTP

  private:
    // Runs `vtp` for at most `budget` instructions; returns how many ran.
    int64_t Execute(Vtp &vtp, int64_t budget);
    void Fault(Vtp &vtp, int code, const std::string &why);
    void WakeTimedOut();

    // Operand access (in VtpInterpreter.cpp).
    double Num(Vtp &vtp, const Operand &op);
    std::string Text(Vtp &vtp, const Operand &op);
    void Store(Vtp &vtp, const Operand &dst, const Operand &src);
    void StoreNumber(Vtp &vtp, const Operand &dst, double value);
    void StoreText(Vtp &vtp, const Operand &dst, std::string value);
    StackEntry *Entry(Vtp &vtp, int depth);
    bool Push(Vtp &vtp, StackEntry entry);
    double SystemValue(Vtp &vtp, int index);
    void Arithmetic(Vtp &vtp, const Instruction &ins);
    void BuiltIn(Vtp &vtp, vtp::Op op);
    // Control instructions; false when they faulted.
    bool Control(Vtp &vtp, const Instruction &ins);
    Vtp *TargetOf(Vtp &vtp, int number);

    VtpLimits limits_;
    std::vector<Vtp> vtps_;
    std::vector<double> globalN_;
    std::vector<std::string> globalS_;
    std::vector<uint8_t> bytes_;
    InstrumentPort *port_ = nullptr;
    uint64_t now_ = 0;
    int fault_ = 0; // set by operand access during one instruction
    std::string faultText_;
    // Keeps the first fault of the instruction; later ones add nothing.
    void NoteFault(int code, const std::string &why)
    {
        if (!fault_) {
            fault_ = code;
            faultText_ = why;
        }
    }
};

} // namespace mvsim
