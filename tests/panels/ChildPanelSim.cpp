/*
 * Drives an MV-4410 panel (type 2) or an MV-6620 panel (any other type) against a simulated
 * instrument. The constructor opens the link with the model's comm file and loads its HAL file,
 * leaving the first error in result, which is empty on success. Open builds the matching window,
 * records its messages in Messages and enables communication. Settle pumps events until no request
 * is pending.
 */
#include "ChildPanelSim.h"

#include "PanelWidgets.h"
#include "frmControlKestrel.h"
#include "frmControlOsprey.h"

#include <QLineEdit>
#include <QTest>

ChildPanelSim::ChildPanelSim(int Type, const QStringList &SimArgs)
    : type(Type), folder({QString("sim:%1:$STATE").arg(Type)})
{
    const std::string model = Type == 2 ? "mv4410" : "mv6620";
    result = ConnectLink(comm, folder, folder.CommFile((model + "_comm.dat").c_str()), 1, SimArgs);
    comm.SetConnectStatus(result.empty());
    hal.SetCommDevice(&comm);
    if (result.empty())
        result = hal.SetDeviceFile(folder.Targets() + model + "_hal.dat");
}

ChildPanelSim::~ChildPanelSim()
{
    // The panel goes first, then events are pumped so its pending requests finish while comm and
    // hal still exist.
    panel.reset();
    Settle(2000);
}

ChildPanelWindow &ChildPanelSim::Open()
{
    if (type == 2)
        panel = std::make_unique<frmControlKestrel>();
    else
        panel = std::make_unique<frmControlOsprey>();
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    panel->Engine().ShowMessage = [this](const std::string &Text, const std::string &Title) {
        Messages.push_back(Title + "|" + Text);
    };
    panel->SetDeviceAccessObj(&comm, &hal);
    panel->show();
    panel->Form_Activate();
    panel->SetAllowDeviceComm(true);
    return *panel;
}

void ChildPanelSim::Close() { panel.reset(); }

bool ChildPanelSim::Settle(int TimeoutMs)
{
    return WaitUntil([this] { return comm.PendingCount() == 0; }, TimeoutMs);
}

std::string ChildPanelSim::Shown(const std::string &Control) { return panel->Widgets().Text(Control); }

void ChildPanelSim::Enter(const std::string &Control, const std::string &Text)
{
    auto *box = panel->Widgets().Control<QLineEdit>(Control);
    if (!box)
        return;
    box->setFocus();
    box->setText(QString::fromLatin1(Text));
    QTest::keyClick(box, Qt::Key_Return);
}
