#pragma once
#include <string>
#include <vector>

namespace mvsim
{

// A program of the factory flash: its flash program number (file 0x30000 +
// number), its title and its object code (item 11 of the file).
struct FactoryProgram {
    int number;
    std::string title;
    std::string objectCode;
};

// System programs 1 to 9 and the standard programs from 10 on, in number order.
// 2 is the reset program (stops the other VTPs and ends), 6 the launcher.
const std::vector<FactoryProgram> &FactoryPrograms();

// The object code of factory program `number`, empty when there is none.
std::string FactoryObjectCode(int number);

} // namespace mvsim
