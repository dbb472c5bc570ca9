// The environment's own serial class on mvsim's pseudo-terminal: speeds must match both ways.
#include "SimProcess.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <gtest/gtest.h>

namespace {

// Writes the request with CR, then keeps reading until the data ends in CR or a single wait of
// timeoutMs brings nothing. The timeout applies to each wait, not to the whole exchange.
QByteArray Ask(QSerialPort &port, const QByteArray &request, int timeoutMs = 1500)
{
    port.write(request + "\r");
    port.waitForBytesWritten(500);
    QByteArray answer;
    while (!answer.endsWith('\r') && port.waitForReadyRead(timeoutMs))
        answer += port.readAll();
    // The result is the answer without its CR, or "<timeout>" when no CR-ended answer arrived.
    return answer.endsWith('\r') ? answer.chopped(1) : QByteArray("<timeout>");
}

TEST(QtSerialPortOnMvsim, OpensTalksAndFollowsSpeedChanges)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    SimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start({"--type", "1"}, error)) << error;
    QSerialPort port(QString::fromStdString(sim.LinkPath()));
    port.setBaudRate(9600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    port.setBreakEnabled(true);
    port.setBreakEnabled(false);
    port.clear();
    EXPECT_EQ(Ask(port, "?T"), "MVOK");
    EXPECT_EQ(Ask(port, "?N"), "\"MV-31 Sim [4.10]\"");
    port.write("SPD3\r");
    port.waitForBytesWritten(500);
    ASSERT_TRUE(sim.WaitForLineBaud(57600)); // switching earlier would lose the command
    // The speed is changed by closing the port and reopening it at 57600, and only after the
    // program's line has switched.
    port.close();
    port.setBaudRate(57600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    port.clear();
    EXPECT_EQ(Ask(port, "?T"), "MVOK");
    port.setBaudRate(9600);
    // Changing the host back to 9600 while the program stays at 57600 leaves the request
    // unanswered within 300 ms.
    EXPECT_EQ(Ask(port, "?T", 300), "<timeout>");
}

} // namespace
