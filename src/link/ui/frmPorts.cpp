/*
 * A modal dialog that edits the port map: one editable combo per port number 1..4. Each combo
 * lists the serial and simulated devices from ListPorts, with their details as tooltips, and a
 * label beside it shows the details of whatever text the combo holds. accept writes the map to the
 * settings file before keeping it, and ChoosePorts hands an accepted map to the link.
 */
#include "frmPorts.h"

#include "PortChoices.h"
#include "UserFolders.h"
#include "frmComm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Every string from the port listing and the settings path is decoded as Latin-1.
QString Text(const std::string &Value)
{
    return QString::fromLatin1(Value.c_str());
}

} // namespace

frmPorts::frmPorts(const std::string &IniPath, const PortMap &Map, QWidget *Parent)
    : QDialog(Parent), iniPath_(IniPath), map_(Map)
{
    setObjectName("frmPorts");
    setWindowTitle("Ports");
    // listing.Ports[i] holds the device currently mapped to port number i + 1.
    const PortListing listing = ListPorts(Map);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel("Port", this), 0, 0);
    grid->addWidget(new QLabel("Device", this), 0, 1);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::number(i + 1), this);
        auto *combo = new QComboBox(this);
        combo->setObjectName(QString("cmbDevice%1").arg(i + 1));
        combo->setEditable(true);
        // Typed text is not added to the list; it stays only as the edit text that ShowDetails and
        // accept read.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumContentsLength(24);
        for (const auto *group : {&listing.Serial, &listing.Simulated})
            for (const PortChoice &c : *group) {
                combo->addItem(Text(c.Device));
                combo->setItemData(combo->count() - 1, Text(PortChoiceDetails(c)), Qt::ToolTipRole);
            }
        combo->setEditText(Text(listing.Ports[i].Device));
        auto *details = new QLabel(this);
        details->setObjectName(QString("lblDetails%1").arg(i + 1));
        cmbDevice_[i] = combo;
        lblDetails_[i] = details;
        connect(combo, &QComboBox::editTextChanged, this, [this, i] { ShowDetails(i); });
        // Called once here so each label is filled before any edit.
        ShowDetails(i);
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(combo, i + 1, 1);
        grid->addWidget(details, i + 1, 2);
    }
    grid->setColumnStretch(2, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// The details of the entry the text names; a typed path that does not exist says so.
void frmPorts::ShowDetails(int Index)
{
    // Works on a copy of the map with only this row replaced by the typed text, so the new
    // listing's Found reflects that text. A matching serial or simulated device replaces the text
    // with its details. An unfound device shows "(not found)", and one that is found but not
    // listed shows nothing.
    PortMap one = map_;
    one.Devices[Index] = cmbDevice_[Index]->currentText().trimmed().toLatin1().toStdString();
    const PortListing listing = ListPorts(one);
    QString text = listing.Ports[Index].Found ? QString() : QString("(not found)");
    for (const auto *group : {&listing.Serial, &listing.Simulated})
        for (const PortChoice &c : *group)
            if (c.Device == one.Devices[Index])
                text = Text(PortChoiceDetails(c));
    lblDetails_[Index]->setText(text);
    cmbDevice_[Index]->setToolTip(text);
}

// An empty row or a failed write shows a warning and keeps the dialog open. map_ changes only
// after a successful write, so Map() still returns the old map if the write fails.
void frmPorts::accept()
{
    PortMap map = map_;
    for (int i = 0; i < 4; ++i) {
        const QString device = cmbDevice_[i]->currentText().trimmed();
        if (device.isEmpty()) {
            QMessageBox::warning(this, "Ports", QString("Port %1 names no device.").arg(i + 1));
            return;
        }
        map.Devices[i] = device.toLatin1().toStdString();
    }
    if (!WritePortMap(iniPath_, map)) {
        QMessageBox::warning(this, "Ports", "Unable to write " + Text(iniPath_) + ".");
        return;
    }
    map_ = map;
    QDialog::accept();
}

void ChoosePorts(frmComm &Comm, QWidget *Parent)
{
    // Uses the link's own map if it has one, else the map read from the settings file; the link
    // gets the new map only on OK.
    const std::string ini = FoldersFor(Comm.ProgramFolder().toStdString()).SettingsFile();
    frmPorts dialog(ini, Comm.PortMapSet().value_or(ReadPortMap(ini)), Parent);
    if (dialog.exec() == QDialog::Accepted)
        Comm.SetPortMap(dialog.Map());
}
