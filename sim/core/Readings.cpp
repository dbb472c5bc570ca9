/*
 * Gives each read-only numeric property that has a band a repeatable value over simulated time.
 * The constructor derives periods, phases and a noise key for each property from the seed and its
 * index. Value then sums two sines and a stepped noise term into a fraction of the band, scales it
 * into the band and rounds it. Properties without a band keep an empty entry with high equal to
 * low, which Value refuses.
 */
#include "Readings.h"

#include <cmath>

namespace mvsim {

namespace {

struct Band {
    const char *name;
    double low, high;
};

// Measurements of the three instrument types, in the units their panels show.
const Band kBands[] = {
    {"MEASURE.LEVEL", 0.20, 0.30},        {"AC.MAINLEVEL", 0.20, 0.30},
    {"MEASURE.FREQ", 998, 1002},          {"AC.MAINFREQ", 998, 1002},
    {"MEASURE.LINEVOLTAGE", 47.5, 48.5},  {"DC.LEVEL", 47.5, 48.5},
    {"DC.AVERAGEDC", 47.5, 48.5},         {"MEASURE.LOOPCURRENT", 24, 26},
    {"MEASURE.UNBALANCE", 0.01, 0.05},    {"MEASURE.NOTCHLEVEL", 0.0005, 0.0015},
    {"AC.NOTCHLEVEL", 0.0005, 0.0015},    {"DC.ACLEVEL", 0.20, 0.30},
    {"IO.AINLEVEL", 2.45, 2.55},          {"IO.DCLEVEL", 4.95, 5.05},
};

constexpr double kTwoPi = 6.283185307179586;
constexpr uint64_t kNoiseStepUs = 200'000; // the noise changes this often

uint64_t Mix(uint64_t z)
{
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Uniform in [0, 1).
double Unit(uint64_t z) { return static_cast<double>(Mix(z) >> 11) * (1.0 / 9007199254740992.0); }

// A range in the table takes precedence over the name list, and a range whose maximum is not above
// its minimum gives no band at all.
bool BandOf(const PropertyDef &p, double &low, double &high)
{
    if (p.HasRange()) {
        low = p.minimum;
        high = p.maximum;
        return high > low;
    }
    const std::string name = p.Name();
    for (const Band &b : kBands) {
        if (name == b.name) {
            low = b.low;
            high = b.high;
            return true;
        }
    }
    return false;
}

} // namespace

Readings::Readings(const std::vector<PropertyDef> &properties, uint32_t seed) : moving_(properties.size())
{
    for (size_t i = 0; i < properties.size(); ++i) {
        const PropertyDef &p = properties[i];
        Moving &m = moving_[i];
        if (p.object.empty() || p.isText || p.access != PropertyDef::Access::ReadOnly ||
            !BandOf(p, m.low, m.high)) {
            m = Moving{};
            continue;
        }
        // The seed goes in the upper 32 bits and the index in the lower, so each property under
        // each seed draws its own values.
        const uint64_t key = Mix(static_cast<uint64_t>(seed) << 32 | static_cast<uint32_t>(p.index));
        // The slow period lies between 8 and 16 s and the fast one between 1.5 and 3 s; each phase
        // can fall anywhere in a full turn.
        m.slowPeriodS = 8 + 8 * Unit(key + 1);
        m.fastPeriodS = 1.5 + 1.5 * Unit(key + 2);
        m.slowPhase = kTwoPi * Unit(key + 3);
        m.fastPhase = kTwoPi * Unit(key + 4);
        m.noiseKey = key;
    }
}

bool Readings::Value(int index, uint64_t sinceStartUs, double &value) const
{
    if (index < 1 || static_cast<size_t>(index) > moving_.size())
        return false;
    const Moving &m = moving_[static_cast<size_t>(index - 1)];
    if (!(m.high > m.low))
        return false;
    const double t = static_cast<double>(sinceStartUs) / 1e6;
    // The noise lies in [-1, 1) and is held for each 200 ms step: 150 ms and 199 ms after start
    // both fall in step 0 and give the same noise.
    const double noise = 2 * Unit(m.noiseKey ^ Mix(sinceStartUs / kNoiseStepUs)) - 1;
    // 0.5 + at most 0.35 + 0.10 + 0.05 either way: always inside the band
    const double f = 0.5 + 0.35 * std::sin(kTwoPi * t / m.slowPeriodS + m.slowPhase) +
                     0.10 * std::sin(kTwoPi * t / m.fastPeriodS + m.fastPhase) + 0.05 * noise;
    const double raw = m.low + (m.high - m.low) * f;
    // a reading carries about five significant digits, like the instrument's converters
    const double scale = std::pow(10.0, 4 - std::floor(std::log10(std::max(std::fabs(m.high), 1e-9))));
    value = std::round(raw * scale) / scale;
    // Rounding can step just past a bound, so the value is clamped back inside.
    if (value < m.low)
        value = m.low;
    if (value > m.high)
        value = m.high;
    return true;
}

} // namespace mvsim
