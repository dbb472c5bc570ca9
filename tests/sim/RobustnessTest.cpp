// Garbage on the line never stops the instrument: it keeps answering afterwards.
#include "SimFixture.h"

#include <random>

namespace {

class RobustnessTest : public SimFixture {};

TEST_F(RobustnessTest, RandomRequestsInEveryModeLeaveItAnswering)
{
    const char *tokens[] = {"?H", "?V", "?G", "N", "S", ">H", "=", "\"", ":", "|", "FL", "FR", "FW", "FS",
                            "FERASE", "P", "S", "M", "F", "X", "C", "L", "0", "1", "7", "9", "128", "99999999999",
                            "-", ".", "CGPI", "CCB", "CLDP", "CRPG", "%", "\r", "\n", "\r\n", "\x01", "\xff", "SPD"};
    std::mt19937 rng(4242);
    for (int mode = 0; mode < 3; ++mode) {
        Make(1 + mode);
        if (mode == 1)
            sim->PowerCycle(now, true); // the boot loader's turn
        for (int i = 0; i < 3000; ++i) {
            std::string bytes;
            const int n = 1 + static_cast<int>(rng() % 12);
            for (int k = 0; k < n; ++k)
                bytes += tokens[rng() % (sizeof tokens / sizeof *tokens)];
            sim->Receive(bytes, now);
            Pass(1000);
        }
        sim->Receive("\r", now);
        Pass(0);
        sim->PowerCycle(now);
        Pass(mvsim::Instrument::kRestartUs + mvsim::Instrument::kBootWindowUs + 1000);
        if (sim->CurrentMode() == mvsim::Instrument::Mode::Application) {
            EXPECT_EQ(Ask("?T"), "MVOK") << "after garbage, type " << mode + 1;
        } else {
            // the garbage erased the system application: the boot loader stays and answers
            EXPECT_EQ(Feed("CGPI\r\n"), "ABL1 MV BOOT 1.0\r");
        }
    }
}

} // namespace
