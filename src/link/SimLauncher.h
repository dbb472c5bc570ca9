#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the simulated instrument as a child process on a pseudo-terminal and
// knows the path of its slave side. The child ends with Stop, with this
// object, or with the program (it leaves when its standard input closes).
class SimLauncher
{
  public:
    SimLauncher() = default;
    ~SimLauncher();
    SimLauncher(const SimLauncher &) = delete;
    SimLauncher &operator=(const SimLauncher &) = delete;

    // Starts "mvsim --type T --link STATE/tty --state STATE" plus ExtraArgs from
    // ProgramFolder and waits up to TimeoutMs for its READY line. Empty on
    // success, otherwise what went wrong.
    QString Start(const QString &ProgramFolder, int Type, const QString &StateDir,
                  const QStringList &ExtraArgs, int TimeoutMs = 5000);
    void Stop();
    // A command line on the child's standard input ("break", "restart", ...).
    void SendLine(const char *Line);
    // "restart" or "boot", waiting up to TimeoutMs for the instrument's
    // "POWER" line: what it sent before has then reached the pseudo-terminal.
    bool PowerCycle(bool IntoBootLoader, int TimeoutMs = 3000);
    // The cable pulled and put back ("unplug", "plug"), waiting up to TimeoutMs
    // for the simulator to report it done.
    bool Unplug(int TimeoutMs = 3000);
    bool Plug(int TimeoutMs = 3000);
    bool Running() const;
    QString SlavePath() const { return slave_; }
    // The symbolic link to the slave that a simulator serving StateDir keeps.
    static QString LinkPathOf(const QString &StateDir);

  private:
    bool Await(const QString &Prefix, int TimeoutMs);

    QProcess process_;
    QString slave_;
};
