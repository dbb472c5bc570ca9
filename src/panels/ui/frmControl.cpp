/*
 * Hosts the MV-31 panel in a dialog. The dialog builds the widgets from the mv31 tables, puts
 * Mv31Panel on them and stacks the status frame, tabs and status line. A 200 ms timer calls the
 * panel's Tick, and it runs only while the dialog is the active window. Connect and the tab hookup
 * come after Load and the selection of tab 0, so those initial settings reach neither Click nor
 * TabSelected. Init reconnects through the clsMain given by SetDeviceController.
 */
#include "frmControl.h"

#include "Mv31Tables.h"
#include "PanelWidgets.h"
#include "DeviceUi.h"
#include "InitDeviceConnection.h"
#include "clsMain.h"
#include "frmComm.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

frmControl::frmControl(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmControl");
    setWindowTitle(QString::fromLatin1(mv31::Tables().Caption));
    widgets_ = std::make_unique<PanelWidgets>(mv31::Tables(), this);
    panel_ = std::make_unique<Mv31Panel>(*widgets_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(widgets_->StatusFrame());
    layout->addWidget(widgets_->Tabs(), 1);
    layout->addWidget(widgets_->StatusLine());
    // Enter belongs to the text boxes: no button of the panel is the dialog's default
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // These three readings are shown as green on black.
    for (const char *name : {"labHKstatus", "labLevel", "labmisc(18)"})
        widgets_->MarkReading(name);

    timer_ = new QTimer(this);
    timer_->setObjectName("timControl");
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, [this] { panel_->Tick(); });

    // Load: nothing is sent while the lists and tab 0 are selected.
    panel_->Load();
    widgets_->Tabs()->setCurrentIndex(0);
    widgets_->Connect(panel_->Engine);
    connect(widgets_->Tabs(), &QTabWidget::currentChanged, this, [this] { panel_->TabSelected(); });
    if (auto *init = widgets_->Control<QPushButton>("cmdInit"))
        connect(init, &QPushButton::clicked, this, [this] { Init(); });
}

frmControl::~frmControl()
{
    // The panel is destroyed before the base class deletes the timer, which is a child, so the
    // timer is stopped first.
    timer_->stop();
}

void frmControl::SetDeviceAccessObj(frmComm *CD, clsHAL *HOP)
{
    panel_->Engine.SetDeviceAccessObj(CD, HOP);
}

void frmControl::SetDeviceController(clsMain *Main, int DeviceTypeCode)
{
    main_ = Main;
    typeCode_ = DeviceTypeCode;
}

void frmControl::Form_Activate()
{
    timer_->start();
    panel_->Activate();
}

void frmControl::Form_Deactivate()
{
    timer_->stop();
    panel_->Deactivate();
}

bool frmControl::event(QEvent *e)
{
    // Activation and deactivation of the window start and stop the polling.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (e->type() == QEvent::WindowDeactivate)
        Form_Deactivate();
    return QDialog::event(e);
}

// Centred in the main window's client area.
void frmControl::showEvent(QShowEvent *e)
{
    // The dialog is centred only on its first show. Later shows keep wherever the user moved it.
    if (!centred_ && parentWidget()) {
        centred_ = true;
        adjustSize();
        const QRect area = parentWidget()->geometry();
        // For example, an area with x 0 and width 1000 and a dialog 400 wide puts the dialog at x
        // 300.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    QDialog::showEvent(e);
}

void frmControl::Init()
{
    // Polling pauses during the reconnection and restarts at the end, whether or not the
    // connection came back.
    timer_->stop();
    // Without SetDeviceController, Init only stops and restarts the timer.
    if (main_) {
        main_->Init_DeviceCommunications();
        main_->Init_GetDeviceInfo(typeCode_);
        // Connected again: the main window says so, and the panel reads its tab and polls.
        if (main_->Comm().ConnectStatus()) {
            if (DeviceUi *ui = main_->Ui()) {
                ui->EnableForConnection(true);
                ui->StatusUpdate(10001, LinkStatusText(main_->Comm()));
            }
            panel_->Activate();
        }
    }
    timer_->start();
}
