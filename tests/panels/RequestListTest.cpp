// What the MV-31 panel sends, as the link's trace shows it: the refresh list of
// every tab, the polling order of every tab, activation and system access.
#include "Mv31Tables.h"
#include "PanelSim.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace
{

class Mv31Requests : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { sim_ = new PanelSim(); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(sim_->result, "");
        sim_->OpenPanel();
        ASSERT_TRUE(sim_->Settle());
    }
    void TearDown() override { sim_->ClosePanel(); }

    // "?HN<index>#<IDnum>" for a property read with that IDnum.
    static std::string Req(const std::string &Name, int Id)
    {
        int type = 0, access = 0;
        bool sys = false;
        float lo = 0, hi = 0;
        EXPECT_TRUE(sim_->hal.GetHOPinfo(Name, type, sys, access, lo, hi)) << Name;
        return (type ? "?HS" : "?HN") + std::to_string(sim_->Index(Name)) + "#" + std::to_string(Id);
    }
    static std::vector<std::string> Reqs(const std::vector<std::pair<const char *, int>> &List)
    {
        std::vector<std::string> out;
        for (const auto &[name, id] : List)
            out.push_back(Req(name, id));
        return out;
    }
    void Select(int Tab)
    {
        QTabWidget *tabs = sim_->panel->Widgets().Tabs();
        if (tabs->currentIndex() == Tab)
            tabs->setCurrentIndex(Tab == mv31::FrontPanel ? mv31::CommTimer : mv31::FrontPanel);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
        tabs->setCurrentIndex(Tab);
    }

    static PanelSim *sim_;
    PanelTrace trace;
};
PanelSim *Mv31Requests::sim_ = nullptr;

const std::vector<std::pair<const char *, int>> kAlways = {
    {"MEASURE.LEVEL", 2}, {"TELINT.HOOKDETECT", 10}, {"TELINT.BALANCE", 106}};

struct TabList {
    int Tab;
    std::vector<std::pair<const char *, int>> Reads;
};

TEST_F(Mv31Requests, RefreshListOfEveryTab)
{
    const std::vector<TabList> rows = {
        {mv31::TelInt,
         {{"TELINT.PORTB", 5}, {"TELINT.REVERSE", 7}, {"TELINT.OSI", 9}, {"TELINT.CURRENT", 6},
          {"CPE.HOOKSWITCH", 11}, {"RING.ENABLE", 12}, {"TELINT.LINEIMP", 8}, {"RING.FREQ", 13},
          {"RING.LEVEL", 14}}},
        {mv31::Tones,
         {{"TONEB.ENABLE", 15},         {"TONEB.FREQ", 16},          {"TONEB.LEVEL", 17},
          {"TONEB.PHASE", 18},          {"NOISE.ENABLE", 19},        {"NOISE.LEVEL", 20},
          {"TONEA.ENABLE", 21},         {"TONEA.FREQ", 22},          {"TONEA.LEVEL", 23},
          {"TONEA.FREQMARK", 24},       {"TONEA.LEVELMARK", 25},     {"TONEA.BITTIMEMARK", 27},
          {"TONEA.BITTIMESPACE", 26},   {"TONEA.FSKBITINDEX", 28},   {"TONEA.FSKNUMBITS", 29},
          {"TONEA.FSKCONTINUOUS", 30},  {"TONEA.FSKHOLDCARRIER", 31}, {"TONEA.MODULATION", 32},
          {"TONEA.AMDEPTH", 33},        {"TONEA.FSKACTIVE", 34},     {"TONEA.PHASE", 35}}},
        {mv31::FskData,
         {{"TONEA.FSKNUMBITS", 29}, {"DATA.STOPBITS", 37}, {"DATA.PARITY", 38}, {"DATA.XSUMENABLE", 46},
          {"DATA.XSUMTYPE", 47}, {"DATA.XSUMVALUE", 48}}},
        {mv31::Dtmf,
         {{"DTMF.ENABLE", 84}, {"DTMF.SOURCE", 85}, {"DTMF.FREQTOL", 87}, {"DTMF.FREQTIME", 88},
          {"DTMF.MINLEVEL", 89}}},
        {mv31::FrontPanel, {}},
        {mv31::CommTimer, {}},
        {mv31::Speaker,
         {{"SPEAKER.VOLUME", 77}, {"SPEAKER.SIGNALGAIN", 78}, {"SPEAKER.TELINTGAIN", 79}, {"SPEAKER.CPEGAIN", 80},
          {"SPEAKER.BEEPFREQ", 81}, {"SPEAKER.BEEPTIME", 82}, {"SPEAKER.BEEPENABLE", 83}}},
        {mv31::System, {{"SYSTEM.PARAMID", 54}, {"SYSTEM.PARAMTYPE", 55}, {"SYSTEM.HVSUP", 60}, {"SYSTEM.VTRIM", 61}}},
        {mv31::IO,
         {{"IO.AINCHANNEL", 110}, {"IO.AUDIOOUT", 112}, {"IO.AUDIOIN", 113}, {"IO.AUDIOMIX", 114},
          {"IO.DCTIME", 115}, {"IO.DCCALIBRATE", 117}, {"IO.DOUT", 119}, {"IO.DIN", 120}, {"IO.GETBIT", 124}}},
    };
    for (const TabList &row : rows) {
        Select(row.Tab);
        ASSERT_TRUE(sim_->Settle());
        EXPECT_EQ(trace.Requests(), Reqs(row.Reads)) << "tab " << row.Tab;
        EXPECT_TRUE(trace.Of("REFUSED").empty()) << "tab " << row.Tab;
        EXPECT_EQ(sim_->hal.SystemAccess, row.Tab == mv31::System) << "tab " << row.Tab;
    }
}

TEST_F(Mv31Requests, PollOrderOfEveryTab)
{
    const std::vector<TabList> rows = {
        {mv31::TelInt, {}},
        {mv31::Tones,
         {{"TONEB.PHASE", 18}, {"TONEA.PHASE", 35}, {"TONEA.FSKBITINDEX", 28}, {"TONEA.FSKACTIVE", 34},
          {"TONEB.ENABLE", 15}, {"TONEA.FSKNUMBITS", 29}}},
        {mv31::FskData, {{"TONEA.FSKNUMBITS", 29}}},
        {mv31::Dtmf,
         {{"DTMF.DIGIT", 86}, {"DTMF.LOWFREQ", 90}, {"DTMF.LOWLEVEL", 91}, {"DTMF.HIGHFREQ", 92},
          {"DTMF.HIGHLEVEL", 93}}},
        {mv31::FrontPanel, {{"KEY.START", 62}, {"KEY.STOP", 63}, {"KEY.PAUSE", 64}, {"KEY.UP", 65}, {"KEY.DOWN", 66}}},
        {mv31::CommTimer,
         {{"COMM.RXCOUNT", 96}, {"COMM.RXSTATUS", 99}, {"COMM.TXFREE", 100}, {"COMM.RTS", 102}, {"TIMER.SLOW", 104},
          {"TIMER.FAST", 105}, {"TIMER.SYSTEM", 103}}},
        {mv31::Speaker, {{"SPEAKER.BEEPENABLE", 83}}},
        {mv31::System, {}},
        {mv31::IO, {{"IO.AINLEVEL", 111}, {"IO.DCTRIGGER", 118}, {"IO.DIN", 120}, {"IO.GETBIT", 124}}},
    };
    for (const TabList &row : rows) {
        Select(row.Tab);
        ASSERT_TRUE(sim_->Settle());
        trace.Clear();
        sim_->panel->Panel().Tick();
        ASSERT_TRUE(sim_->Settle());
        std::vector<std::pair<const char *, int>> expected = kAlways;
        expected.insert(expected.end(), row.Reads.begin(), row.Reads.end());
        EXPECT_EQ(trace.Requests(), Reqs(expected)) << "tab " << row.Tab;
        EXPECT_TRUE(trace.Of("REFUSED").empty()) << "tab " << row.Tab;
        // System access only for the system timer's read, and on the System tab.
        EXPECT_EQ(sim_->hal.SystemAccess, row.Tab == mv31::System) << "tab " << row.Tab;
    }
}

TEST_F(Mv31Requests, ActivationReadsSourceSmoothingAndTheSelectedTab)
{
    sim_->ClosePanel();
    trace.Clear();
    sim_->OpenPanel();
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(trace.Requests(),
              Reqs({{"MEASURE.SOURCE", 3}, {"MEASURE.SMOOTHING", 4}, {"TELINT.PORTB", 5}, {"TELINT.REVERSE", 7},
                    {"TELINT.OSI", 9}, {"TELINT.CURRENT", 6}, {"CPE.HOOKSWITCH", 11}, {"RING.ENABLE", 12},
                    {"TELINT.LINEIMP", 8}, {"RING.FREQ", 13}, {"RING.LEVEL", 14}}));
}

} // namespace
