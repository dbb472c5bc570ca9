#include "FactoryPrograms.h"

namespace mvsim
{

namespace
{

// Applies Code ("ZS", "ZH" or "ZR") to every VTP but the running one. ME = k
// leaves -1 (true) in the accumulator, and CL branches below 0, past the
// instruction, to VTP label 90 + k.
std::string OthersDo(const std::string &code)
{
    std::string out;
    for (int k = 1; k <= 4; ++k) {
        std::string n = std::to_string(k), label = std::to_string(90 + k);
        out += "MEAEIN" + n + "CLIN0F" + label + code + n + "X" + label;
    }
    return out;
}

const std::string kRunLauncher = "TIN6VN6ZF0FVN6"; // replaces itself by program file 6

std::vector<FactoryProgram> Build()
{
    return {
        {1, "System Start", OthersDo("ZS") + kRunLauncher},
        {2, "Reset", OthersDo("ZS") + "ZS0"},
        {3, "Start-up", kRunLauncher},
        {4, "Halt Others", OthersDo("ZH") + "ZS0"},
        {5, "Resume Others", OthersDo("ZR") + "ZS0"},
        {6, "Launcher", OthersDo("ZS") + "TIN100VN6WVN6ZS0"},
        {7, "Wait One Second", "TIN1000VN6WVN6ZS0"},
        {8, "Wait For Resume", "TIN0VN6EWVN6ZS0"},
        {9, "Idle", "X1TIN1000VN6WVN6BUF1"},
        // Global register 1 counts up every 100 ms.
        {10, "Counter", "X1TGN10001VN6AAIN1TVN6GN10001TIN100VN6WVN6BUF1"},
        // Register 1 counts from 1 to 1000 as fast as the VTP runs.
        {11, "Count To 1000", "TIN0GN1X1TGN1VN6AAIN1TVN6GN1AJIN1000CLIN0F2BUF1X2ZS0"},
        // Global register 2 becomes -1 when every check passes, 1 at the first failure.
        {12, "Self Test",
         "TIN0GN10002"
         "TIN6VN6AMIN7AQIN42CLIN0F9"
         "TIS\"ABC\"VS6MLAQIN3CLIN0F9"
         "TIS\"HELLO\"VS6TIN2VN6MMAQIS\"ELLO\"CLIN0F9"
         "TIN10VN6ADIN4AQIN2.5CLIN0F9"
         "TIN-1VN6AOIN0AQIN-1CLIN0F9"
         "TIN3.7VN6MsAQIS\"3\"CLIN0F9"
         "SPIN5SPIS\"X\"SOSOAQIN5CLIN0F9"
         "TIN-1GN10002ZS0"
         "X9TIN1GN10002ZS0"},
    };
}

} // namespace

const std::vector<FactoryProgram> &FactoryPrograms()
{
    static const std::vector<FactoryProgram> programs = Build();
    return programs;
}

std::string FactoryObjectCode(int number)
{
    for (const FactoryProgram &p : FactoryPrograms())
        if (p.number == number)
            return p.objectCode;
    return std::string();
}

} // namespace mvsim
