#pragma once
#include <string>
#include <vector>

namespace mvsim {

// A program file of the factory flash: number n is flash file 0x30000 + n.
struct FactoryProgram {
    int number;
    std::string title;
    std::string source;
    std::string objectCode;
};

// System programs 1 to 9 and the standard programs of a new instrument.
const std::vector<FactoryProgram> &FactoryProgramList();

} // namespace mvsim
