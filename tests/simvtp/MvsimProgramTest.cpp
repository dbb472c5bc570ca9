// End to end: a compiled program loaded into mvsim over its pseudo-terminal, as
// the environment loads and runs it, watched through the register queries.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CompiledPrograms.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "SimProcess.h"

namespace
{

TEST(MvsimPrograms, LoadRunWatchAndStopThroughThePty)
{
    std::string code;
    ASSERT_TRUE(vtptest::CompileSource(R"(
PROCESS Start
  LOCAL NUMERIC N
  LOOP
    N = N + 1
    CALL WAIT(5)
  END LOOP
END PROCESS
)",
                                       code, true))
        << code;
    code += std::string(150, ':'); // more than one piece: the loader cuts at 100 characters

    SimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start({"--type", "1"}, error)) << error;
    HostPort port;
    ASSERT_TRUE(port.Open(sim.LinkPath(), 9600));

    EXPECT_EQ(port.Ask("PX0"), "OK");
    EXPECT_EQ(port.Ask("PC"), "OK");
    for (size_t p = 0; p < code.size(); p += 100)
        ASSERT_EQ(port.Ask("PL" + QuoteText(code.substr(p, 100))), "OK");
    EXPECT_EQ(port.Ask("PS2M"), "OK");
    EXPECT_EQ(port.Ask("?VN203:?VN200"), "1:-1");

    // The register counts while the program runs.
    double first = LeadingNumber(port.Ask("?GN1"));
    double later = first;
    for (int i = 0; i < 50 && later <= first; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        later = LeadingNumber(port.Ask("?GN1"));
    }
    EXPECT_GT(later, first);

    EXPECT_EQ(port.Ask("PX2"), "OK");
    EXPECT_EQ(port.Ask("?VN203"), "0");
    std::string stopped = port.Ask("?GN1@2");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(port.Ask("?GN1@2"), stopped);

    // A standard program of the factory flash runs from its program file.
    EXPECT_EQ(port.Ask("PS3F12"), "OK");
    std::string result;
    for (int i = 0; i < 50 && result != "-1:0"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = port.Ask("?GN10002:?VN303");
    }
    EXPECT_EQ(result, "-1:0");
    EXPECT_EQ(port.Ask("?VN300"), "12");
    port.Close();
    EXPECT_EQ(sim.Stop(), 0);
}

} // namespace
