#pragma once
// A project in a scratch program folder, the main window with the debugger's
// Run menu entries and its source window; with a simulated instrument for the
// device tests.
#include "SimSession.h"

#include <memory>
#include <string>

class DebugController;
class SourceEditor;
class frmSource;

class DebugFixture
{
  public:
    // Connected: mvsim started and connected; otherwise no instrument.
    // SimArgs go to mvsim (e.g. "--throttle": the line's real speed).
    explicit DebugFixture(bool Connected, const QStringList &SimArgs = {});
    ~DebugFixture();

    // Writes main.src and the project file "p.prj" and opens the project.
    void OpenProject(const std::string &MainSource);
    std::string ProjectFolder() const { return Sim.Folder() + "/prog"; }
    std::string ProjectFile() const { return ProjectFolder() + "/p.prj"; }
    std::string Read(const std::string &Path) const;

    frmSource *Source(); // opens the source window when needed
    SourceEditor *Editor();
    DebugController &Debugger();
    // Runs a Run menu entry by its object name.
    void RunEntry(const char *Name);
    // Processes events (the main timer polls) until Done or 20 s.
    bool WaitUntil(const std::function<bool()> &Done);

    SimSession Sim;
    bool Connected = false;
};
