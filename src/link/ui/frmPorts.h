#pragma once
#include "PortMap.h"

#include <QDialog>

#include <array>
#include <string>

class QComboBox;
class QLabel;
class QWidget;
class frmComm;

// "Ports": the device of each port number 1..4, chosen from the machine's
// serial ports and the simulated instruments, or typed. OK writes [PORTS] of
// the settings file; the caller then uses the map.
class frmPorts : public QDialog
{
  public:
    frmPorts(const std::string &IniPath, const PortMap &Map, QWidget *Parent = nullptr);
    const PortMap &Map() const { return map_; }
    void accept() override;

  private:
    void ShowDetails(int Index);

    std::string iniPath_;
    PortMap map_;
    std::array<QComboBox *, 4> cmbDevice_{};
    std::array<QLabel *, 4> lblDetails_{};
};

// Shows the dialog for the link's port map (its own, else the settings file's);
// on OK the link uses the new map from its next connection on.
void ChoosePorts(frmComm &Comm, QWidget *Parent);
