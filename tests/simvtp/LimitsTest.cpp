// The sizes of the VTP data file reach the VTPs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VtpEngine.h"
#include "VtpTestSupport.h"

namespace
{

TEST(Limits, ReadFromTheVtpDataFile)
{
    mvsim::VtpLimits shipped =
        mvsim::ReadVtpLimits(std::string(MV_SOURCE_DIR) + "/data/targets/mv31v4_vtp.dat");
    EXPECT_EQ(shipped.vtps, 4);
    EXPECT_EQ(shipped.localVar, 400);
    EXPECT_EQ(shipped.globalVar, 200);
    EXPECT_EQ(shipped.stackEntries, 32);
    EXPECT_EQ(shipped.stringSize, 64);
    EXPECT_EQ(shipped.globalVarOffset, 10000);

    mvsim::VtpLimits missing = mvsim::ReadVtpLimits("/nonexistent/vtp.dat");
    EXPECT_EQ(missing.stackEntries, mvsim::VtpLimits().stackEntries);
}

TEST(Limits, SmallTargetIsHonoured)
{
    auto path = std::filesystem::temp_directory_path() / "simvtp_small_vtp.dat";
    std::ofstream(path)
        << "[GENERAL]\r\nVersionNum=4\r\n\r\n[DATA]\r\nVTPS=2\r\nLocalVar=20\r\nGlobalVar=10\r\n"
           "Stack=4\r\nString=8\r\nGlobalVarOffset=500\r\n";
    mvsim::VtpLimits limits = mvsim::ReadVtpLimits(path.string());
    std::filesystem::remove(path);

    vtptest::Bench bench;
    bench.engine = mvsim::MakeVtpEngine(limits);
    bench.engine->Attach(&bench.instrument);
    // Global register 1 is GN501; a text register holds 8 characters; 4 stack entries.
    ASSERT_EQ(bench.LoadAndStart("TIN7GN501TIS\"0123456789\"GS1SASASASASA", 2), "OK");
    EXPECT_EQ(bench.Ask("PS3M"), "Err=No VTP 3");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?GN501:?GS1:?VN203:?VN202"), "7:\"01234567\":6:4");
    // Registers 1 to LocalVar and one text variable of 2 registers beyond it.
    EXPECT_EQ(bench.Ask("?GN23"), "Err=Unknown variable ?GN23") << "beyond the process space";
    EXPECT_EQ(bench.Ask("?GN22"), "0");
}

} // namespace
