// Measurements move over simulated time inside their band, the same way for the same seed.
#include "Readings.h"
#include "SimFixture.h"

#include <set>

namespace {

using mvsim::PropertyDef;
using Access = PropertyDef::Access;


const std::vector<PropertyDef> kTable = {
    PropertyDef::Make(1, "MEASURE", "LEVEL", false, Access::ReadOnly),          // band known by name
    PropertyDef::Make(2, "TELINT", "HOOKDETECT", false, Access::ReadOnly),      // a state, not a measurement
    PropertyDef::Make(3, "PROBE", "TEMP", false, Access::ReadOnly, 10, 20),     // band from the table's range
    PropertyDef::Make(4, "TONEA", "FREQ", false, Access::ReadWrite, 0, 4000),   // a setting
    PropertyDef::Make(5, "MEASURE", "FREQ", true, Access::ReadOnly),            // text
    PropertyDef::Make(6, "IO", "DCLEVEL", false, Access::ReadOnly),
};

// Values every 50 ms over two minutes of simulated time.
std::vector<double> Samples(const mvsim::Readings &r, int index)
{
    std::vector<double> values;
    for (uint64_t us = 0; us <= 120'000'000; us += 50'000) {
        double v = -1;
        if (!r.Value(index, us, v))
            return {};
        values.push_back(v);
    }
    return values;
}

TEST(Readings, MoveInsideTheirBandOnly)
{
    const mvsim::Readings readings(kTable, 1);
    struct Case {
        int index;
        bool moves;
        double low, high;
    };
    const Case cases[] = {
        {1, true, 0.20, 0.30}, {2, false, 0, 0}, {3, true, 10, 20},
        {4, false, 0, 0},      {5, false, 0, 0}, {6, true, 4.95, 5.05},
        {0, false, 0, 0},      {7, false, 0, 0},
    };
    for (const Case &c : cases) {
        const std::vector<double> values = Samples(readings, c.index);
        EXPECT_EQ(!values.empty(), c.moves) << "property " << c.index;
        if (values.empty())
            continue;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        EXPECT_GE(*low, c.low) << "property " << c.index;
        EXPECT_LE(*high, c.high) << "property " << c.index;
        // it really wanders: most of its band is reached, in many distinct values
        EXPECT_GT(*high - *low, 0.5 * (c.high - c.low)) << "property " << c.index;
        EXPECT_GT(std::set<double>(values.begin(), values.end()).size(), 100u) << "property " << c.index;
    }
}

TEST(Readings, SameSeedSameValues)
{
    const mvsim::Readings a(kTable, 7), b(kTable, 7), c(kTable, 8);
    EXPECT_EQ(Samples(a, 1), Samples(b, 1));
    EXPECT_NE(Samples(a, 1), Samples(c, 1));
    EXPECT_NE(Samples(a, 1), Samples(a, 6)); // two readings do not move in step
}

class InstrumentReadings : public SimFixture {};

// MV-31: 108 IO.AINLEVEL moves, 18 TELINT.HOOKDETECT stays, 27 RING.FREQ keeps what was set.
// (MEASURE.LEVEL follows the generators: tests/panels.)
TEST_F(InstrumentReadings, HostAndProgramsReadTheMovingValue)
{
    Make(1);
    EXPECT_EQ(Ask(">HN27=20"), "OK");
    std::set<std::string> levels;
    for (int i = 0; i < 40; ++i) {
        const std::string answer = Ask("?HN108:?HN18:?HN27");
        const double level = std::stod(answer);
        EXPECT_GE(level, 2.45) << answer;
        EXPECT_LE(level, 2.55) << answer;
        EXPECT_EQ(answer.substr(answer.find(':')), ":0:20");
        levels.insert(answer);
        Pass(250'000);
    }
    EXPECT_GT(levels.size(), 20u);
    EXPECT_EQ(Ask(">HN108=2.5"), "Err=Read only property");

    // a program copies the reading into a global register at the same moment
    EXPECT_EQ(Ask("PC"), "OK");
    EXPECT_EQ(Ask("PL\"THN108GN10001ZS0\""), "OK");
    EXPECT_EQ(Ask("PS1M"), "OK");
    Pass(0);
    EXPECT_EQ(Ask("?GN10001"), Ask("?HN108"));
}

} // namespace
