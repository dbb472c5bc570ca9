// The checks the instrument makes on a property value before it stores it.
#include "PropertyStore.h"

#include <gtest/gtest.h>

namespace {

using mvsim::PropertyDef;

PropertyDef Numeric(int index, double minimum, double maximum)
{
    PropertyDef p;
    p.index = index;
    p.object = "OBJ";
    p.property = "P" + std::to_string(index);
    p.minimum = minimum;
    p.maximum = maximum;
    return p;
}

TEST(PropertyStoreRange, BoundsHoldInDoubleAndSinglePrecision)
{
    const mvsim::PropertyStore store({Numeric(1, 0, 0.1), Numeric(2, 0.001, 10), Numeric(3, 0, 0)});
    struct Case {
        int index;
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {1, "0.1", ""},
        {1, "0.100000001490116119384765625", ""}, // the host clamps to the bound in single precision
        {1, "0.1000001", "Value out of range"},
        {1, "-0.0000001", "Value out of range"},
        {2, "0.001", ""},
        {2, "0.00099", "Value out of range"},
        {2, "10.0", ""},
        {3, "-99999.5", ""}, // no range
        {1, "1e-2", "Invalid value"},
        {1, ".05", ""},
        {1, "+.05", ""},
        {1, "-", "Invalid value"},
    };
    for (const Case &c : cases) {
        double value = 0;
        EXPECT_EQ(store.ParseNumber(c.index, c.text, value), c.error) << c.index << " " << c.text;
    }
}

} // namespace
