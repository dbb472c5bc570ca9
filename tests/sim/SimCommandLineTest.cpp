// mvsim's command line: what it accepts and what it refuses.
#include "SimCommandLine.h"

#include <gtest/gtest.h>

namespace {

// Each argument list is parsed into a fresh SimCommandLine, and success must coincide exactly with
// an empty error text.
TEST(SimCommandLine, AcceptsItsOptionsAndRefusesTheRest)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // Types 1 to 3 are accepted and 4 is refused. A seed of -1, 1x or 9999999999 is refused.
    // --idle accepts 600 but refuses 0, 86401 and a missing value. A 64-character serial, drop=2
    // and unknown options are refused.
    const Case cases[] = {
        {{"--type", "1", "--link", "/tmp/l"}, true},
        {{"--type", "3", "--link", "/tmp/l", "--seed", "42", "--throttle", "--any-baud"}, true},
        {{"--type", "2", "--link", "/tmp/l", "--fault", "drop=0.5,seed=3", "--version", "2.10"}, true},
        {{"--type", "1"}, false},                            // no link
        {{"--link", "/tmp/l"}, false},                       // no type
        {{"--type", "4", "--link", "/tmp/l"}, false},
        {{"--type", "1", "--link"}, false},                  // value missing
        {{"--type", "1", "--link", "/tmp/l", "--seed", "-1"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--seed", "1x"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--seed", "9999999999"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--fault", "drop=2"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--serial", std::string(64, 'S')}, false},
        {{"--type", "1", "--link", "/tmp/l", "--colour"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--idle", "600"}, true},
        {{"--type", "1", "--link", "/tmp/l", "--idle", "0"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--idle", "86401"}, false},
        {{"--type", "1", "--link", "/tmp/l", "--idle"}, false},
    };
    for (const Case &c : cases) {
        mvsim::SimCommandLine cl;
        std::string error;
        // The arguments are joined with spaces only to label failure messages.
        std::string all;
        for (const std::string &a : c.args)
            all += a + " ";
        EXPECT_EQ(mvsim::ParseSimCommandLine(c.args, cl, error), c.ok) << all << error;
        EXPECT_EQ(error.empty(), c.ok) << all;
    }
    // With no --serial or --idle given, the serial defaults to SN000001 and the idle time to 0.
    mvsim::SimCommandLine cl;
    std::string error;
    ASSERT_TRUE(mvsim::ParseSimCommandLine({"--type", "3", "--link", "L", "--seed", "42"}, cl, error));
    EXPECT_EQ(cl.type, 3);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.serial, "SN000001");
    EXPECT_EQ(cl.idleSeconds, 0); // serves until it is signalled
    // Parsing into the same object again sets the idle time from the new arguments.
    ASSERT_TRUE(mvsim::ParseSimCommandLine({"--type", "1", "--link", "L", "--idle", "600"}, cl, error));
    EXPECT_EQ(cl.idleSeconds, 600);
}

} // namespace
