// A simulated instrument started by the link serves on while other ports are
// opened: going back to its port finds the program it was running.
#include "LinkTestSupport.h"

#include "DeviceConnection.h"
#include "SimLauncher.h"
#include "clsHAL.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// VTP 4's run state ("1" running) on the port of the record, connected as Init does.
std::string Vtp4State(clsMain &Main, DeviceConnection &Record, int Port)
{
    Record.Port = Port;
    Main.Init_DeviceCommunications();
    if (!Record.ErrorText.empty() || !Record.Connected || Record.Port != Port)
        return "no connection on port " + std::to_string(Port) + ": " + Record.ErrorText;
    Main.Init_GetDeviceInfo(0);
    std::string state;
    if (!Main.SyncQuery("?VN403", state))
        return "no answer";
    return state;
}

TEST(SimStaysOn, ARunningProgramSurvivesAPortChangeBackAndForth)
{
    // The other port: a second simulator of the link's own, or another device
    // (one that hears any speed, as a real one hears the break).
    QTemporaryDir otherState;
    SimLauncher otherDevice;
    ASSERT_EQ(
        otherDevice.Start(QStringLiteral(MV_BIN_DIR), 1, otherState.path(), {QStringLiteral("--any-baud")}),
        QString());
    const QString rows[] = {QStringLiteral("sim:1:$STATE/other"), SimLauncher::LinkPathOf(otherState.path())};
    for (const QString &other : rows) {
        SCOPED_TRACE(other.toStdString());
        SimFolder folder({QStringLiteral("sim:1:$STATE/first"), other});
        frmComm comm;
        clsHAL hal;
        DeviceConnection record;
        UiRecorder ui;
        clsMain main(comm, hal, record);
        comm.SetProgramFolder(folder.Path());
        record.NomSpeed = 4;
        record.CommFile = folder.CommFile("mv31v4_comm.dat");
        record.HalFile = folder.Targets() + "mv31v4_hal.dat";
        main.SetUi(&ui);

        ASSERT_EQ(Vtp4State(main, record, 1), "0");
        // A jump to itself: VTP 4 running it stays running.
        const QString program = folder.Path() + QStringLiteral("/prog.obc");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JUIN00000\r\n");
        f.close();
        ASSERT_TRUE(main.Program_MemoryLoad(program.toStdString()));
        main.Program_MemoryRun({false, false, 4, 0});
        ASSERT_TRUE(main.AwaitCommandAnswers().empty());
        ASSERT_EQ(Vtp4State(main, record, 1), "1");

        EXPECT_EQ(Vtp4State(main, record, 2), "0"); // another instrument, at its own speed
        EXPECT_EQ(Vtp4State(main, record, 1), "1"); // the first one, as it was left
        EXPECT_EQ(Vtp4State(main, record, 2), "0");
        EXPECT_EQ(Vtp4State(main, record, 1), "1");
        EXPECT_TRUE(ui.Boxes.empty());
    }
}

} // namespace
