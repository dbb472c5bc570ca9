// Object code is outside input: whatever it holds, the VTPs must neither crash
// nor hang the instrument, and the queries keep answering.
#include <gtest/gtest.h>

#include <random>

#include "LeadingNumber.h"
#include "VtpTestSupport.h"

using vtptest::Bench;

namespace
{

// Fragments of valid and malformed object code: real instructions, jumps to fixed addresses, stack
// and VTP control, out-of-range registers, truncated tokens, a huge exponent and an overlong
// number. Random sequences of them reach many error paths.
const char *const kPieces[] = {
    "TIN1VN6",
    "TVN6GN1",
    "TGN1VN6",
    "AAIN1",
    "ADIN0",
    "AdVN6",
    "ASGN10001",
    "AMIN1E9",
    "TIS\"AB\"VS6",
    "AAVS6",
    "MM",
    "ML",
    "Ml",
    "Me",
    "MC",
    "MS",
    "MF",
    "AHIN99",
    "ArVN6",
    "AwIN5",
    "SJIN0",
    "SJIN15",
    "SR",
    "SA",
    "SPVS6",
    "SPVN13",
    "SO",
    "SQ",
    "TVN12VS14",
    "JUIN00000",
    "JTIN00007",
    "JFIN99999",
    "BUF1",
    "BUF",
    "CLIN0F2",
    "X1",
    "X2",
    "X2",
    "ZS0",
    "ZH2",
    "ZR2",
    "ZS9",
    "ZL3L1",
    "ZL0L2",
    "ZF4FVN6",
    "WVN6",
    "EWVN6",
    "ME",
    "THN3VN6",
    "TVN0GN2",
    "TIN5VN0",
    ":",
    "Q",
    "T",
    "IN",
    "TIN-",
    "GS99999",
    "THS1GS20",
    "TGN1GN10500",
    "TIN1E400VN6",
    "TIN1"
    "0000000000000000000000000000000000000000VN6",
};

// Builds 1 to 60 items. Each item is a random raw byte with a chance of 1 in 10 (kind 0 out of 0
// to 9), otherwise a random piece from kPieces.
std::string RandomCode(std::mt19937 &rng)
{
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(1, 60), byte(0, 255), kind(0, 9);
    std::string code;
    for (int i = count(rng); i > 0; --i) {
        if (kind(rng) == 0)
            code += static_cast<char>(byte(rng));
        else
            code += kPieces[piece(rng)];
    }
    return code;
}

TEST(RandomCode, NeverCrashesNorStopsTheQueries)
{
    // A fixed seed makes every run produce the same 300 programs, so a failure can be repeated.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 300; ++round) {
        Bench bench;
        bench.instrument.properties = {{1, "TEXT"}, {3, "7"}};
        std::string code = RandomCode(rng);
        // File 4 holds a second random program, which PS3F4 starts on VTP 3.
        bench.instrument.files[4] = RandomCode(rng);
        bench.LoadAndStart(code, 1);
        bench.Ask("PS2M");
        bench.Ask("PS3F4");
        for (int step = 0; step < 20; ++step) {
            // Each 1 ms step gets a budget of 500 instead of the default 2000.
            bench.Advance(1, 500);
            // Control requests at steps 5 to 7 are sent on whatever state the random code has left
            // the VTPs in.
            if (step == 5)
                bench.Ask("PH0");
            if (step == 6) {
                bench.Ask("PT1");
                bench.Ask("PT2");
            }
            if (step == 7)
                bench.Ask("PR0");
        }
        std::string states = bench.Ask("?VN103:?VN203:?VN303:?VN403");
        // Four answers joined by three colons show that every VTP's state query still answers.
        ASSERT_EQ(std::count(states.begin(), states.end(), ':'), 3) << states << "\n" << code;
        std::string details = bench.Ask("?VN100:?VN101:?VN102:?VN104:?VN106:?VN107:?VS106:?VS107:?VS105");
        ASSERT_FALSE(details.rfind("Err=", 0) == 0) << details;
        // The stack depth in VN102 must stay within 32 entries.
        ASSERT_LE(LeadingNumber(bench.Ask("?VN102")), 32) << "stack beyond its size";
    }
}

} // namespace
