/*
 * Collects the link's frame trace, logged under the category mvat.link.frames, into one shared
 * list that PanelTrace objects read, and builds an MV-31 panel on a link to the simulated
 * instrument. PanelTrace instances count themselves: the first installs the message handler and
 * the last restores the previous one. All live traces share the same list, so Clear on any of them
 * empties it for all. PanelSim loads the HAL file only when the link connected, and OpenPanel
 * gives the panel that link and HAL with its timer stopped.
 */
#include "PanelSim.h"

#include "FrameTrace.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

namespace
{
std::vector<Frame> g_frames;
QtMessageHandler g_previous = nullptr;
int g_traces = 0;

void Capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "mvat.link.frames") {
        // The greedy first group runs to the last quote on the line, so a frame text that itself
        // contains quotes is kept whole; the first token and anything after the closing quote are
        // dropped.
        static const QRegularExpression line(R"(^\S+ (\S+) id=(-?\d+) "(.*)\"(.*)$)");
        const auto m = line.match(message);
        // A line in this category that does not match is dropped, and it is not passed on to the
        // previous handler either.
        if (m.hasMatch())
            g_frames.push_back({m.captured(1).toStdString(), m.captured(2).toInt(), m.captured(3).toLatin1().toStdString()});
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

void PanelApp()
{
    // These are static because QApplication keeps references to argc and argv for its whole life;
    // the application is created once per process and never deleted.
    static int argc = 1;
    static char name[] = "panels_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

PanelTrace::PanelTrace()
{
    // Only the first live trace clears the list and installs the handler, so nested traces share
    // frames rather than each starting empty.
    if (g_traces++ == 0) {
        g_frames.clear();
        g_previous = qInstallMessageHandler(Capture);
    }
    // Tracing is switched on by every construction but switched off only when the count returns to
    // zero.
    EnableFrameTrace(true);
}

PanelTrace::~PanelTrace()
{
    if (--g_traces == 0) {
        qInstallMessageHandler(g_previous);
        EnableFrameTrace(false);
    }
}

void PanelTrace::Clear() { g_frames.clear(); }

std::vector<Frame> PanelTrace::Of(const char *What) const
{
    std::vector<Frame> out;
    for (const Frame &f : g_frames)
        if (f.What == What)
            out.push_back(f);
    return out;
}

std::vector<std::string> PanelTrace::Requests() const
{
    std::vector<std::string> out;
    for (const Frame &f : Of("TX"))
        out.push_back(f.Text + "#" + std::to_string(f.Id));
    return out;
}

PanelSim::PanelSim(const QStringList &SimArgs, const char *Version) : folder({QStringLiteral("sim:1:$STATE")})
{
    PanelApp();
    QStringList args = SimArgs;
    // Only the "mv31v3" version adds "--version 3.20" to the simulator's arguments.
    if (std::string(Version) == "mv31v3")
        args << "--version" << "3.20";
    hal.SetCommDevice(&comm);
    result = ConnectLink(comm, folder, folder.CommFile((std::string(Version) + "_comm.dat").c_str()), 1, args);
    comm.SetConnectStatus(result.empty());
    if (result.empty())
        result = hal.SetDeviceFile(folder.Targets() + Version + "_hal.dat");
}

PanelSim::~PanelSim()
{
    // The panel goes first and its leftover requests are then drained, before the link and HAL
    // members are destroyed after this body.
    panel.reset();
    Settle(2000);
}

frmControl &PanelSim::OpenPanel()
{
    panel = std::make_unique<frmControl>();
    panel->SetDeviceAccessObj(&comm, &hal);
    panel->Form_Activate();
    panel->timControl()->stop();
    return *panel;
}

bool PanelSim::Settle(int TimeoutMs)
{
    return WaitUntil([this] { return comm.PendingCount() == 0; }, TimeoutMs);
}

void PanelSim::SimCommand(const char *Line)
{
    comm.SimCommand(Line);
}

std::string PanelSim::Display(const std::string &Name)
{
    QWidget *w = Control(Name);
    if (!w)
        return "no control " + Name;
    // A combo box answers with its list text and a check box with its numeric state, not with
    // Shown's text.
    if (w->inherits("QComboBox") || w->inherits("QCheckBox")) {
        PanelWidgets &v = panel->Widgets();
        return w->inherits("QComboBox") ? v.ListText(Name) : std::to_string(v.CheckState(Name));
    }
    if (w->property("Red").isValid())
        return w->property("Red").toBool() ? "red" : "black";
    return Shown(Name);
}

void PanelSim::SelectTab(int Tab)
{
    QTabWidget *tabs = panel->Widgets().Tabs();
    // Setting the index that is already current changes nothing, so it first moves away (tab 0
    // goes to 1, any other tab to 0) to make the selection handling run again.
    if (tabs->currentIndex() == Tab)
        tabs->setCurrentIndex(Tab == 0 ? 1 : 0);
    tabs->setCurrentIndex(Tab);
    Settle();
}
