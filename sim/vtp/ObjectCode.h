#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "InstructionForms.h"
#include "VtpLimits.h"

namespace mvsim
{

// Where an operand's value lives once decoded.
enum class Place : uint8_t {
    None,
    Number, // immediate number
    Text,   // immediate text (index into Program::texts)
    AccN,
    AccS, // VN6, VS6
    ScrN,
    ScrS, // VN7, VS7
    StackN,
    StackS, // stack entry `index` below the top
    SysN,
    SysS, // VTP variable 0..5 (source, counter, stack counter, ...)
    LocalN,
    LocalS, // process register
    GlobalN,
    GlobalS, // global register (number less the offset)
    PropN,
    PropS, // hardware object property
};

inline bool IsTextPlace(Place p)
{
    return p == Place::Text || p == Place::AccS || p == Place::ScrS || p == Place::StackS ||
           p == Place::SysS || p == Place::LocalS || p == Place::GlobalS || p == Place::PropS;
}

struct Operand {
    Place place = Place::None;
    int32_t index = 0;
    double number = 0;
};

// One decoded instruction. `op` is vtp::Op::Count_ for text that is no valid
// instruction (and for the end of the code, at address == code length).
struct Instruction {
    vtp::Op op = vtp::Op::Count_;
    int32_t address = 0;
    int32_t target = -1; // instruction index of a jump, branch or launch; -1 none
    int32_t vtp = 0;     // VTP number of Z instructions; label number of X
    Operand a, b;
};

// Object code decoded once, shared by every VTP that runs it.
struct Program {
    std::string code;
    std::vector<Instruction> instructions; // ends with the end-of-code entry
    std::vector<std::string> texts;
    std::vector<int32_t> indexOfAddress;     // instruction index per code address, -1 inside one
    std::unordered_map<int, int32_t> labels; // VTP label -> instruction index of its X
    std::string fault;                       // why decoding stopped early, empty when the whole code decoded

    // Instruction index at a code address, -1 when no instruction starts there.
    int32_t IndexAt(int64_t address) const
    {
        if (address < 0 || address >= static_cast<int64_t>(indexOfAddress.size()))
            return -1;
        return indexOfAddress[static_cast<size_t>(address)];
    }
};

// Decodes object code. Text that is no instruction ends the decoding with a
// faulting instruction at its address; registers beyond the limits fault too.
std::shared_ptr<const Program> DecodeProgram(const std::string &code, const VtpLimits &limits);

} // namespace mvsim
