/*
 * Two fixed-size information dialogs that write lines into a TextCanvas each time they are shown.
 * frmAboutDevice keeps a reference to the connection record, so the record must outlive the
 * dialog. It rebuilds its lines from that record on every showing, so they reflect its state at
 * that moment. frmSupport writes SupportLines. Both centre on the primary screen before showing,
 * and each closes through a Close button wired to reject.
 */
#include "frmInfoDialogs.h"

#include "DeviceInfoText.h"
#include "TextCanvas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
void CentreOnScreen(QWidget *w)
{
    // Subtracting the dialog's own centre puts its centre on the screen's; without a primary
    // screen the dialog stays where it is.
    if (QScreen *screen = QApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

QPushButton *CloseButton(QDialog *d)
{
    auto *b = new QPushButton("Close", d);
    b->setObjectName("cmdClose");
    // The button rejects the dialog, with the same result as pressing Escape.
    QObject::connect(b, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}
} // namespace

frmAboutDevice::frmAboutDevice(const DeviceConnection &Device, QWidget *parent) : QDialog(parent), device_(Device)
{
    setObjectName("frmAboutDevice");
    setWindowTitle("Connected Device Information");
    picDevice_ = new TextCanvas(this);
    picDevice_->setObjectName("picDevice");
    QPalette pal = picDevice_->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    picDevice_->setPalette(pal);
    // Every value lines up beyond the longest label.
    const QFontMetrics fm = picDevice_->fontMetrics();
    // Values start four spaces past the widest label, so every value lines up.
    picDevice_->SetValueColumn(fm.horizontalAdvance("  Last Cal. Date:") + fm.horizontalAdvance("    "));
    const int lines = 12;
    // Room for 12 text lines plus 12 pixels of margin.
    picDevice_->setMinimumSize(460, picDevice_->fontMetrics().height() * lines + 12);
    auto *cmdClose = CloseButton(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picDevice_);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    // Fixing the size to the layout's hint stops the user from resizing the dialog.
    setFixedSize(sizeHint());
}

void frmAboutDevice::showEvent(QShowEvent *e)
{
    CentreOnScreen(this);
    // Clearing first keeps a second showing from writing under the first one's lines.
    picDevice_->Clear();
    picDevice_->WriteLines(DeviceInfoLines(device_), 0, 60);
    QDialog::showEvent(e);
}

frmSupport::frmSupport(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmSupport");
    setWindowTitle("Technical Support");
    auto *imgInfo = new QLabel(this);
    imgInfo->setObjectName("imgInfo");
    imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    imgInfo->setAlignment(Qt::AlignTop);
    picSupport_ = new TextCanvas(this);
    picSupport_->setObjectName("picSupport");
    picSupport_->SetTabStop(24);
    // The canvas is one line taller than the support text.
    picSupport_->setMinimumSize(420, picSupport_->fontMetrics().height() * static_cast<int>(SupportLines().size() + 1));
    auto *cmdClose = CloseButton(this);
    // As the default button it also answers Enter.
    cmdClose->setDefault(true);
    auto *top = new QHBoxLayout;
    top->addWidget(imgInfo);
    top->addWidget(picSupport_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    setFixedSize(sizeHint());
}

void frmSupport::showEvent(QShowEvent *e)
{
    CentreOnScreen(this);
    picSupport_->Clear();
    picSupport_->WriteLines(SupportLines(), 0, 90);
    QDialog::showEvent(e);
}
