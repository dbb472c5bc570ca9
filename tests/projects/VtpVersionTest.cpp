/*
 * Tests DeriveVtpVersion, which finds a target's device entry in targets.dat and reads VersionNum
 * from that device's VTP file. Also tests IsNumberText, which decides whether a text is numeric.
 */
#include "ProjectRecord.h"
#include "TempFolder.h"
#include "VtpVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(VtpVersion, FirstMatchingTargetGivesItsVtpVersion)
{
    TempFolder dir;
    // Two devices share a name with different versions, and the third device's VTP file has no
    // VersionNum key.
    dir.Write("targets/targets.dat", "[TARGETS]\r\nNumber=3\r\n\r\n"
                                     "[Device1]\r\nName=MV-31\r\nVersion=1.0\r\nVTP=vtp10.dat\r\n\r\n"
                                     "[Device2]\r\nName=MV-31\r\nVersion=2.0\r\nVTP=vtp20.dat\r\n\r\n"
                                     "[Device3]\r\nName=MV-4410\r\nVersion=2\r\nVTP=kvtp.dat\r\n");
    dir.Write("targets/vtp10.dat", "[GENERAL]\r\nVersionNum=1.5\r\n");
    dir.Write("targets/vtp20.dat", "[GENERAL]\r\nVersionNum=2.25\r\n");
    dir.Write("targets/kvtp.dat", "[DATA]\r\nSize=100\r\n");
    const std::string folder = TargetsFolderOf(dir.Path());
    struct Case {
        const char *Target;
        const char *Version;
        float Vtp;
    } cases[] = {
        {"MV-31", "1.0", 1.5f}, {"mv-31", "2", 2.25f},      {"MV-31", "2.00", 2.25f},
        {"MV-31", "2.5", 1.0f}, {"MV-31", "[unknown]", 1.0f}, {"MV-4410", "2.0", 0.0f},
        {"MV-6620", "1.0", 1.0f},
    };
    // Names match regardless of case, and versions compare as numbers, so "2" and "2.00" both
    // match "2.0". When no device matches, or the version is not numeric, the result is 1.0. A
    // matching file without VersionNum gives 0.
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(DeriveVtpVersion(folder, c.Target, c.Version), c.Vtp) << c.Target << " " << c.Version;
}

TEST(VtpVersion, NumberText)
{
    // Surrounding spaces, a sign, a leading dot and an exponent are accepted. Empty text, trailing
    // letters, "inf" and "&H" hex are not.
    for (const char *yes : {"2", " 2.5 ", "-1", ".5", "1e3"})
        EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char *no : {"", "[unknown]", "2.0a", "inf", "&H10"})
        EXPECT_FALSE(IsNumberText(no)) << no;
}

} // namespace
