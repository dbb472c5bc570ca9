#pragma once
#include "SimTarget.h"

#include <cstdint>
#include <vector>

namespace mvsim {

// Read-only measurements that move over simulated time: each wanders slowly
// inside its band with a little noise on top. The band is the property's range
// when the table gives one, otherwise a plausible band known by the reading's
// name; read-only properties without either stay as they are. The same seed
// gives the same values at the same time.
class Readings {
public:
    Readings(const std::vector<PropertyDef> &properties, uint32_t seed);

    // True when property `index` is a moving reading; then its value `sinceStartUs`
    // microseconds after the instrument started.
    bool Value(int index, uint64_t sinceStartUs, double &value) const;

private:
    struct Moving {
        double low = 0, high = 0;
        double slowPeriodS = 0, fastPeriodS = 0;
        double slowPhase = 0, fastPhase = 0;
        uint64_t noiseKey = 0;
    };
    std::vector<Moving> moving_; // by index - 1; high == low for none
};

} // namespace mvsim
