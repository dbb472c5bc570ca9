#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ObjectCode.h"

namespace mvsim
{

// Run states as "?VNn03" reports them; every other value is an error state.
enum RunState : int {
    kStopped = 0,
    kRunning = 1,
    kHalted = 2,
    kEventWait = 4,
};

// Error states: the VTP stopped on a fault of its program.
enum VtpFault : int {
    kFaultBadCode = 3, // no valid instruction, register out of range
    kFaultDivideByZero = 5,
    kFaultStack = 6,         // stack overflow or underflow
    kFaultBadTarget = 7,     // jump, return or label that leads nowhere
    kFaultProperty = 8,      // property access refused
    kFaultNoProgramFile = 9, // launch of a program file that is not in flash
    kFaultBadVtp = 10,       // VTP number out of range
    kFaultMath = 11,         // LOG of a value not above 0
    kFaultByteIndex = 12,    // GETBYTE / SETBYTE outside the byte area
};

struct StackEntry {
    bool isText = false;
    double number = 0;
    std::string text;
};

// One virtual processor.
struct Vtp {
    int number = 1; // 1..VTPs
    int state = kStopped;
    std::shared_ptr<const Program> program;
    int source = 0;             // -1 RAM, 0 none, otherwise the flash program file number
    int32_t pc = 0;             // instruction index
    uint64_t wakeAt = 0;        // WAIT: runs again from this simulated time
    uint64_t eventDeadline = 0; // HALTUNTIL: gives up at this time (0: never)
    uint32_t generation = 0;    // grows with every start, so a running slice sees a relaunch
    std::vector<StackEntry> stack;
    double accN = 0, scrN = 0;
    std::string accS, scrS;
    std::vector<double> regN;
    std::vector<std::string> regS;
    int32_t errorAddress = -1;
    std::string errorText;

    int32_t Address() const
    {
        return program && pc >= 0 && pc < static_cast<int32_t>(program->instructions.size())
                   ? program->instructions[static_cast<size_t>(pc)].address
                   : 0;
    }
};

} // namespace mvsim
