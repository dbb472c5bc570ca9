#pragma once
// The simulated instrument as every test suite meets it: a program folder whose
// ports run mvsim (started by the link on a pseudo-terminal), or an mvsim of the
// test's own (SimProcess.h) reached through its device path; the event loop
// pumped until a state is reached; the link connected once.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <string>
#include <vector>

class frmComm;

// Processes events until Done or more than TimeoutMs have passed; returns Done().
bool PumpEventsUntil(const std::function<bool()> &Done, int TimeoutMs);

// A program folder in a temporary directory: the installed targets (copied, as
// the link rewrites the port number in them), mvsim, optionally the standard
// projects, and MvAt.ini whose [PORTS] section holds Ports ("$STATE" is the
// folder's "state"; at most four entries, the rest name no device).
class SimProgramFolder
{
  public:
    explicit SimProgramFolder(const QStringList &Ports = {QStringLiteral("sim:1")}, bool StandardProjects = false);
    QString Path() const { return dir_.path(); }
    std::string Folder() const { return dir_.path().toStdString(); }
    std::string Targets() const; // ends in "/"
    std::string CommFile(const char *Name) const { return Targets() + Name; }
    QString StateDir() const { return dir_.path() + QStringLiteral("/state"); }
    // A copy of an installed data file with some keys replaced ({section, key, value}).
    std::string EditedCopy(const char *Name, const std::vector<std::array<std::string, 3>> &Keys) const;
    // Rewrites MvAt.ini with these ports.
    void WritePorts(const QStringList &Ports) const;

  private:
    QTemporaryDir dir_;
};

// The link of Folder's program folder connected once to the instrument on Port
// with the data file CommFile: empty, or why not.
std::string ConnectLink(frmComm &Comm, const SimProgramFolder &Folder, const std::string &CommFile, int Port = 1,
                        const QStringList &SimArgs = {});
