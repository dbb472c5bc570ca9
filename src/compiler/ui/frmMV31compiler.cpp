/*
 * A progress dialog for a compilation, serving the CompileProgress calls. The compiler calls Open
 * when it starts, then Phase and Counters as it runs, Message for warnings and Close at the end.
 * The dialog is not modal and each update paints at once through Repaint, because the compiler
 * runs on the same thread and no event loop paints in between. Repaint limits painting to every 40
 * ms unless the phase text has changed.
 */
#include "frmMV31compiler.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "MiscStuff.h"

#include <algorithm>

namespace {
// Until the first phase of a compilation names itself.
constexpr const char *InitialCaption = "Script Compiler:";

QLabel *Caption(const char *text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Captions are right-aligned so they line up against the value column of the grid.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

frmMV31compiler::frmMV31compiler(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmMV31compiler");
    setWindowTitle(InitialCaption);
    setModal(false);

    auto *famStatus = new QGroupBox(this);
    famStatus->setObjectName("famStatus");
    prgBar_ = new QProgressBar(famStatus);
    prgBar_->setObjectName("prgBar");
    prgBar_->setRange(0, 100);
    prgBar_->setValue(0);
    prgBar_->setTextVisible(false);
    labSource_ = new QLabel(famStatus);
    labSource_->setObjectName("labSource");
    labSource_->setMinimumWidth(260);
    labLines_ = new QLabel("0", famStatus);
    labLines_->setObjectName("labLines");
    labErrors_ = new QLabel("0", famStatus);
    labErrors_->setObjectName("labErrors");
    labStatus_ = new QLabel("...", famStatus);
    labStatus_->setObjectName("labStatus");
    QFont big = labStatus_->font();
    // The phase label is 1.5 times larger and bold; its minimum height adds 8 pixels so the larger
    // text is not clipped.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    labStatus_->setFont(big);
    labStatus_->setAlignment(Qt::AlignCenter);
    labStatus_->setMinimumHeight(QFontMetrics(big).height() + 8);

    auto *grid = new QGridLayout(famStatus);
    grid->addWidget(Caption("Progress:", famStatus), 0, 0);
    grid->addWidget(prgBar_, 0, 1);
    grid->addWidget(Caption("Source:", famStatus), 1, 0);
    grid->addWidget(labSource_, 1, 1);
    grid->addWidget(Caption("Lines:", famStatus), 2, 0);
    grid->addWidget(labLines_, 2, 1);
    grid->addWidget(Caption("Errors:", famStatus), 3, 0);
    grid->addWidget(labErrors_, 3, 1);
    // The phase label spans both grid columns and is centered under the counters.
    grid->addWidget(labStatus_, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    // The OK button starts disabled; when clicked, it accepts the dialog.
    cmdOK_->setEnabled(false);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(famStatus);
    layout->addWidget(cmdOK_, 0, Qt::AlignHCenter);
    // The size is fixed at the layout's hint, widened to at least 420 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Repaints at once when the phase changed, otherwise at most every 40 ms, so
// a long compilation is not slowed down by painting every statement.
void frmMV31compiler::Repaint(bool Force)
{
    const uint32_t now = TickCount();
    // Example: with the last paint at tick 1000, a call at 1030 is skipped and a call at 1045
    // paints.
    if (!Force && TicksSince(lastPaint_, now) < 40)
        return;
    lastPaint_ = now;
    // repaint() paints before returning, unlike update(), which would wait for an event loop the
    // compiler is holding up.
    repaint();
}

void frmMV31compiler::Open()
{
    // Open resets every field, so one dialog can be reused for each compilation.
    setWindowTitle(InitialCaption);
    prgBar_->setValue(0);
    labSource_->clear();
    labLines_->setText("0");
    labErrors_->setText("0");
    labStatus_->setText("...");
    show();
    raise();
    // Let the window appear before the compiler takes the thread.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Repaint(true);
}

void frmMV31compiler::Phase(const std::string &PhaseText, int Bar)
{
    const QString phase = QString::fromLatin1(PhaseText);
    // Only a changed phase text updates the caption and forces a paint.
    const bool changed = phase != labStatus_->text();
    if (changed) {
        setWindowTitle("Compiler Status:  " + phase);
        labStatus_->setText(phase);
    }
    // The bar value is held to 0..100: 130 shows 100 and -5 shows 0.
    prgBar_->setValue(std::clamp(Bar, 0, 100));
    Repaint(changed);
}

void frmMV31compiler::Counters(long Lines, long Errors, const std::string &SourceName)
{
    labLines_->setText(QString::number(Lines));
    labErrors_->setText(QString::number(Errors));
    labSource_->setText(QString::fromLatin1(SourceName));
    // Counter updates use the throttled paint, since they come far more often than phase changes.
    Repaint();
}

// Hiding keeps the object, so the next Open reuses it.
void frmMV31compiler::Close() { hide(); }

void frmMV31compiler::Message(const std::string &Text)
{
    // The warning box is modal and uses the dialog's current title, which shows the phase.
    QMessageBox::warning(this, windowTitle(), QString::fromLatin1(Text));
}
