/*
 * Builds the shared harness for the maintenance tests. EnsureApp creates one Qt application on the
 * offscreen platform, and it must run before any widget exists. The MaintenanceSim constructor
 * points the comm link at the simulated program folder, loads the target list and fills the
 * connection record for port 1. Connect and AttachFlash then run the real connection and flash
 * attachment against it.
 */
#include "MaintenanceSim.h"

#include "InitDeviceConnection.h"
#include "INIdata.h"

#include <QApplication>
#include <QDir>
#include <QFile>

void EnsureApp()
{
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "maintenance_tests";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // also when run by hand
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

MaintenanceSim::MaintenanceSim(const QStringList &Ports, const QStringList &SimArgs) : folder(Ports, true)
{
    comm.SetProgramFolder(folder.Path());
    comm.SetSimArguments(SimArgs);
    targets = ReadTargetList(TargetsFolder() + "targets.dat");
    record.Port = 1;
    record.NomSpeed = 4;
    record.TargetIndex = 1;
    main.SetUi(&ui);
    main.SetReCacheHook([this] { ffs.SetReCache(true); });
}

MaintenanceSim::~MaintenanceSim()
{
    comm.ClosePort();
}

bool MaintenanceSim::Connect()
{
    InitDeviceConnection(main, targets, TargetsFolder(), nullptr);
    return comm.ConnectStatus();
}

bool MaintenanceSim::AttachFlash()
{
    ffs.SetCommDevice(&comm, record.FfsFile);
    return ffs.ErrorStr().empty();
}

void WriteText(const std::string &Path, const std::string &Text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(Path)).path());
    WriteFileReplacing(Path, Text);
}

std::string ReadText(const std::string &Path)
{
    std::string text;
    ReadWholeFile(Path, text);
    return text;
}
