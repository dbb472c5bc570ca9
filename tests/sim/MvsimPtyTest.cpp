// mvsim as a program: through a real pseudo-terminal, as the environment talks to it.
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Each test gets a fresh SimProcess and HostPort, and Launch must run before any Ask, because the
// port can only open the link path once the program has started.
class MvsimPty : public ::testing::Test {
protected:
    // Asks again until the answer is `expected` or `timeoutMs` have passed; the last answer.
    std::string AskUntil(const std::string &request, const std::string &expected, int timeoutMs = 5000)
    {
        std::string answer;
        // Asks in 400 ms slices until the answer matches. With the default 5000 ms that is at most
        // 13 requests (waited = 0, 400 … 4800), so a mismatch still returns the last answer for
        // the failure message.
        for (int waited = 0; waited < timeoutMs && answer != expected; waited += 400)
            answer = port.Ask(request, 400);
        return answer;
    }
    void Launch(std::vector<std::string> args)
    {
        std::string error;
        ASSERT_TRUE(sim.Start(args, error)) << error;
        // The host always starts at 9600 baud, the speed the program serves first.
        ASSERT_TRUE(port.Open(sim.LinkPath(), 9600)) << sim.LinkPath();
    }
    SimProcess sim;
    HostPort port;
};

TEST_F(MvsimPty, AnswersTheIdentityPropertiesAndVariableQueries)
{
    Launch({"--type", "1", "--serial", "SN777"});
    EXPECT_EQ(sim.ReadyLine().substr(0, 15), "READY /dev/pts/");
    // The READY line is "READY " (6 characters) followed by the pseudo-terminal path, and the link
    // must point to exactly that path.
    EXPECT_EQ(std::filesystem::read_symlink(sim.LinkPath()).string(), sim.ReadyLine().substr(6));
    EXPECT_EQ(port.Ask("?T"), "MVOK");
    EXPECT_EQ(port.Ask("?N"), "\"MV-31 Sim [4.10]\"");
    EXPECT_EQ(port.Ask("?HS2"), "\"HAL [3.1]\"");
    EXPECT_EQ(port.Ask(">HN6=3"), "OK");
    EXPECT_EQ(port.Ask("?HS9"), "\"SN777\"");
    EXPECT_EQ(port.Ask(">HN27=71"), "Err=Value out of range");
    EXPECT_EQ(port.Ask("PX0"), "OK");
    EXPECT_EQ(port.Ask("PS1F2"), "OK");
    // Several queries joined by colons get one answer, with the values in request order and also
    // joined by colons.
    EXPECT_EQ(port.Ask("?VN103:?VN203:?VN303:?VN403"), "0:0:0:0");
    // requests sent back to back are answered in order
    port.Send("?T\r?HN6\r?HS5\r");
    std::string a, b, c;
    // Each ReadPacket waits up to 2000 ms for one CR-ended packet, and the && chain stops at the
    // first timeout.
    ASSERT_TRUE(port.ReadPacket(a, '\r', 2000) && port.ReadPacket(b, '\r', 2000) && port.ReadPacket(c, '\r', 2000));
    EXPECT_EQ(a + "|" + b + "|" + c, "MVOK|3|\"MV31-SN777\"");
}

TEST_F(MvsimPty, FlashSurvivesARestartOfTheProgram)
{
    // Both launches use the same state folder, which is how the second run sees the first run's
    // flash and settings.
    const std::string state = TempFolder("state");
    Launch({"--type", "2", "--state", state});
    EXPECT_EQ(port.Ask("FL6"), "OK");
    EXPECT_EQ(port.Ask("FW100|\"0123456789ABCDEF\""), "OK");
    EXPECT_EQ(port.Ask("FS6"), "OK");
    EXPECT_EQ(port.Ask("FW100|\"FFFF\""), "OK");
    // Writing again at 100 and saving block 6 a second time is refused, because the block was not
    // erased after the first save.
    EXPECT_EQ(port.Ask("FS6"), "Err=Block not erased");
    EXPECT_EQ(port.Ask(">HN11=3"), "OK"); // FILE.IDHIGH, a stored setting
    port.Close();
    EXPECT_EQ(sim.Stop(), 0);
    // On a clean exit the program removes its link.
    EXPECT_FALSE(std::filesystem::exists(sim.LinkPath()));
    // The flash image on disk is 8192 × 128 = 1,048,576 bytes.
    EXPECT_EQ(std::filesystem::file_size(state + "/flash.bin"), 8192u * 128);

    Launch({"--type", "2", "--state", state});
    EXPECT_EQ(port.Ask("FL6"), "OK");
    // After the restart, loading block 6 and reading at 100 returns the text saved before the
    // stop.
    EXPECT_EQ(port.Ask("FR100|8"), "\"0123456789ABCDEF\"");
    EXPECT_EQ(port.Ask("?HN11"), "3");
    std::filesystem::remove_all(state);
}

TEST_F(MvsimPty, SpeedChangeNeedsTheHostToFollow)
{
    Launch({"--type", "3"});
    port.Send("SPD4\r");
    // The host changes speed only after the program's line reports 115200. There is no answer to
    // wait for, so this is the only sign the switch happened.
    ASSERT_TRUE(sim.WaitForLineBaud(115200));
    EXPECT_EQ(port.Drain(0), ""); // no answer to a speed command
    // With only the program at 115200, a request sent at 9600 gets nothing within 500 ms.
    EXPECT_EQ(port.Ask("?T", 500), "<timeout>"); // the host still talks at 9600
    port.SetBaud(115200);
    EXPECT_EQ(port.Ask("?T"), "MVOK");
    port.Send("SPD0\r");
    ASSERT_TRUE(sim.WaitForLineBaud(9600));
    port.SetBaud(9600);
    EXPECT_EQ(port.Ask("?T"), "MVOK");
    // left at another speed, a break brings it back to the initial one
    port.Send("SPD2\r");
    ASSERT_TRUE(sim.WaitForLineBaud(38400));
    // "break" is written to the program's standard input. The return to 9600 is not instant, so
    // AskUntil keeps asking.
    sim.Command("break");
    EXPECT_EQ(AskUntil("?T", "MVOK"), "MVOK");
}

TEST_F(MvsimPty, BootLoaderDialogueAfterRestartIntoIt)
{
    Launch({"--type", "1"});
    // The write is answered OK, and then the program restarts into its boot loader, which
    // announces itself with ABL1.
    EXPECT_EQ(port.Ask(">HN10=2"), "OK");
    std::string packet;
    ASSERT_TRUE(port.ReadPacket(packet, '\r', 3000));
    EXPECT_EQ(packet, "ABL1");
    // Sends a CRLF-ended line and returns the CR-ended reply, or "<timeout>" after 2000 ms.
    auto line = [&](const std::string &text) {
        port.Send(text + "\r\n");
        std::string reply;
        return port.ReadPacket(reply, '\r', 2000) ? reply : std::string("<timeout>");
    };
    // Only the presence of some reply is checked here.
    EXPECT_FALSE(line("CGPI").empty());
    port.Send("CCB4\r\n");
    ASSERT_TRUE(sim.WaitForLineBaud(115200)); // the host switches once the boot loader has
    port.SetBaud(115200);
    // Requests sent right after the switch may be lost, so the identity query is repeated.
    EXPECT_EQ(AskUntil("CGPI", "ABL1 MV BOOT 1.0"), "ABL1 MV BOOT 1.0");
    EXPECT_EQ(line("CLDP"), "OK");
    EXPECT_EQ(line("%1264640100AB12CD34"), "OK");
    EXPECT_EQ(line("%0A81740100"), "OK");
    EXPECT_EQ(line("CRPG"), "GO");
    // After GO the application runs, and the host must go back to 9600 to reach it.
    port.SetBaud(9600); // the application starts at its initial speed
    EXPECT_EQ(port.Ask("?T"), "MVOK");
}

TEST_F(MvsimPty, PowerCycleFromStandardInput)
{
    Launch({"--type", "1"});
    sim.Command("restart");
    std::string packet;
    ASSERT_TRUE(port.ReadPacket(packet, '\r', 3000));
    EXPECT_EQ(packet, "ABL1");
    // Until the boot loader's window has passed, "?T" is not answered with MVOK, hence the
    // retries.
    EXPECT_EQ(AskUntil("?T", "MVOK"), "MVOK"); // once the boot loader's window has passed
}

TEST_F(MvsimPty, FaultsRepeatWithTheSeed)
{
    std::string runs[2];
    for (std::string &run : runs) {
        // Both runs use the same fault seed, so they must produce byte-identical output.
        Launch({"--type", "1", "--fault", "drop=0.3,garble=0.2,lose=0.1,seed=11"});
        std::string requests;
        for (int i = 0; i < 60; ++i)
            requests += "?HN27\r";
        port.Send(requests);
        // Twice: the first question may overtake requests still on their way.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(sim.IdleLineBaud(), 9600);
            // Collects output in 20 ms reads until one read comes back empty.
            for (std::string more = port.Drain(20); !more.empty(); more = port.Drain(20))
                run += more;
        }
        port.Close();
        sim.Stop();
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Each CR counts as one delimited answer out of the 60 requests.
    const size_t answers = static_cast<size_t>(std::count(runs[0].begin(), runs[0].end(), '\r'));
    EXPECT_LT(answers, 55u); // some were dropped or lost their delimiter
    EXPECT_GT(answers, 20u);
    // At least one answer must come through intact as 15 with its delimiter.
    EXPECT_NE(runs[0].find("15\r"), std::string::npos);
}

TEST_F(MvsimPty, EndOfStandardInputEndsTheProgram)
{
    Launch({"--type", "1"});
    port.Close();
    // Closing the program's standard input ends it with exit status 0.
    EXPECT_EQ(sim.CloseInput(), 0);
    EXPECT_FALSE(std::filesystem::exists(sim.LinkPath()));
}

TEST_F(MvsimPty, ALinkToTheProgramReadsTheTargetsBesideTheLink)
{
    namespace fs = std::filesystem;
    const fs::path dir = TempFolder("folder");
    fs::copy(fs::path(MV_BIN_DIR) / "targets", dir / "targets");
    // The program is started through this link, not through the installed path.
    fs::create_symlink(fs::path(MV_BIN_DIR) / "mvsim", dir / "mvsim");
    // this folder's MV-4410 names itself differently
    std::string text;
    {
        std::ifstream in(dir / "targets" / "mv4410_comm.dat", std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The 12 replaced characters are exactly "NameQuery=?N", so only the query text changes.
    text.replace(text.find("NameQuery=?N"), 12, "NameQuery=?NAME");
    std::ofstream(dir / "targets" / "mv4410_comm.dat", std::ios::binary | std::ios::trunc) << text;
    std::string error;
    ASSERT_TRUE(sim.Start({"--type", "2"}, error, (dir / "mvsim").string())) << error;
    ASSERT_TRUE(port.Open(sim.LinkPath(), 9600));
    EXPECT_EQ(port.Ask("?NAME"), "\"MV-4410 Sim [2.20]\"");
    // Once the folder's target file renames the query, the old one is unknown.
    EXPECT_EQ(port.Ask("?N"), "Err=Unknown query");
    fs::remove_all(dir);
}

TEST_F(MvsimPty, RefusesBadCommandLinesAndLinkPaths)
{
    SimProcess bad;
    std::string error;
    EXPECT_FALSE(bad.Start({"--type", "4"}, error));
    // A refused type ends the program with exit status 2. A bad targets folder or link path ends
    // it with status 1.
    EXPECT_EQ(bad.CloseInput(), 2);
    const std::string dir = TempFolder("notalink");
    SimProcess other;
    EXPECT_FALSE(other.Start({"--type", "1", "--targets", dir}, error)); // no targets there
    EXPECT_EQ(other.CloseInput(), 1);
    const std::string file = dir + "/precious";
    std::ofstream(file) << "keep";
    SimProcess third;
    // An existing regular file given as the link is refused, and the checks below confirm its
    // content is left untouched.
    EXPECT_FALSE(third.Start({"--type", "1", "--link", file}, error)); // not a symbolic link
    EXPECT_EQ(third.CloseInput(), 1);
    std::ifstream in(file);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "keep");
}

} // namespace
