/*
 * Checks that ParseBarFields splits a bar-separated line with an empty middle field into three
 * fields.
 */
#include "INIdata.h"
#include "MiscStuff.h"

#include <gtest/gtest.h>

TEST(BaseSmoke, BarFields)
{
    EXPECT_EQ(ParseBarFields("a||b", 10).size(), 3u);
}
