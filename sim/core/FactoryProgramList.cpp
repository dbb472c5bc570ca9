/*
 * Returns one list, built on the first call and shared after: nine system programs numbered 1 to 9
 * with titles from the table, then standard programs 10 to 12. Every entry has empty object code.
 */
#include "FactoryProgramList.h"

namespace mvsim {

const std::vector<FactoryProgram> &FactoryProgramList()
{
    static const std::vector<FactoryProgram> list = [] {
        std::vector<FactoryProgram> programs;
        const char *titles[] = {"System Start",   "System Reset",  "System Init",
                                "System Monitor", "System Idle",   "Program Launcher",
                                "System Service", "System Status", "System Spare"};
        // titles[n - 1] because program numbers start at 1.
        for (int n = 1; n <= 9; ++n)
            programs.push_back({n, titles[n - 1], "SYS" + std::to_string(n) + ".src", ""});
        programs.push_back({10, "Dial Tone Test", "STD10.src", ""});
        programs.push_back({11, "Ring Test", "STD11.src", ""});
        programs.push_back({12, "Line Check", "STD12.src", ""});
        return programs;
    }();
    return list;
}

} // namespace mvsim
