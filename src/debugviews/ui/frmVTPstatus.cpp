/*
 * Implements the Status window for the VTPs: one vertical tab per VTP whose caption shows its run
 * state, and an optional details panel with the selected VTP's registers. The main window's timer
 * calls Timer, which sends a status request and, with details shown, a detail request for the
 * current tab. Answers come back through InputSocket, which updates only the captions and labels
 * whose values changed. showEvent and closeEvent switch the main window's polling flag on and off,
 * and a file-local pointer tracks the one loaded window.
 */
#include "frmVTPstatus.h"

#include "ChildPlacement.h"
#include "LeadingNumber.h"
#include "ShellWindow.h"
#include "VerticalTabBar.h"
#include "frmComm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace VtpQueries;

namespace {

frmVTPstatus *&Current()
{
    static frmVTPstatus *window = nullptr;
    return window;
}

// These are the target widths in twips of the window with and without details; ApplyWidth converts
// them to pixels.
constexpr int WideTwips = 5910;
constexpr int NarrowTwips = 1500;
const char *const ShowCaption = "Details  >>";
const char *const HideCaption = "<<   Hide";

} // namespace

frmVTPstatus *frmVTPstatus::Loaded() { return Current(); }

frmVTPstatus::frmVTPstatus(ShellWindow *Main, QWidget *Parent) : QWidget(Parent), main_(Main)
{
    setObjectName("frmVTPstatus");
    setWindowTitle("Status");
    setAttribute(Qt::WA_DeleteOnClose);

    tsProcessor_ = new VerticalTabBar(this);
    tsProcessor_->setObjectName("tsProcessor");
    for (int vtp = 1; vtp <= VtpCount; ++vtp)
        tsProcessor_->addTab(QString("#%1:  ").arg(vtp));
    // A new VTP's details must not be compared with the previous VTP's. Switching tabs therefore
    // blanks them and forces a full redraw on the next answer.
    connect(tsProcessor_, &QTabBar::currentChanged, this, [this] { ClearDetails(); });
    cmdDetails_ = new QPushButton(ShowCaption, this);
    cmdDetails_->setObjectName("cmdDetails");
    connect(cmdDetails_, &QPushButton::clicked, this, [this] { DetailsClicked(); });

    famDetails_ = new QGroupBox(this);
    famDetails_->setObjectName("famDetails");
    auto value = [this](const char *name) {
        auto *l = new QLabel(famDetails_);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(ToPixels(this, 1000));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    labPC_ = value("labPC");
    labStackCounter_ = value("labStackCounter");
    labSuspend_ = value("labSuspend");
    labSource_ = value("labSource");
    labPCPlace_ = new QLabel(famDetails_);
    labPCPlace_->setObjectName("labPCPlace");
    labPCPlace_->setTextFormat(Qt::RichText);
    labPCPlace_->setToolTip("Show this line in the source window");
    connect(labPCPlace_, &QLabel::linkActivated, this, [this] { OpenShownPlace(); });
    labAccumNumeric_ = value("labAccumNumeric");
    labAccumString_ = value("labAccumString");
    labScratchNumeric_ = value("labScratchNumeric");
    labScratchString_ = value("labScratchString");
    auto *grid = new QGridLayout(famDetails_);
    auto caption = [this](const char *text) {
        auto *l = new QLabel(text, famDetails_);
        l->setMinimumWidth(l->sizeHint().width() + 6);
        return l;
    };
    int row = 0;
    // The Program Counter row gets an extra column for the clickable source place; the other rows
    // span columns 1 and 2.
    for (auto [text, label] : {std::pair{"Source:", labSource_}, {"Program Counter:", labPC_},
                                  {"Stack Counter:", labStackCounter_}, {"Suspend Time:", labSuspend_}}) {
        grid->addWidget(caption(text), row, 0);
        if (label == labPC_) {
            grid->addWidget(label, row, 1);
            grid->addWidget(labPCPlace_, row++, 2);
        } else {
            grid->addWidget(label, row++, 1, 1, 2);
        }
    }
    grid->addWidget(caption("Accumulator:"), row, 0);
    grid->addWidget(labAccumNumeric_, row, 1);
    grid->addWidget(labAccumString_, row++, 2);
    grid->addWidget(caption("Scratchpad:"), row, 0);
    grid->addWidget(labScratchNumeric_, row, 1);
    grid->addWidget(labScratchString_, row++, 2);
    grid->setColumnStretch(2, 1);
    famDetails_->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(tsProcessor_);
    left->addStretch(1);
    left->addWidget(cmdDetails_);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left);
    layout->addWidget(famDetails_, 1);
    ClearDetails();
    Current() = this;
}

frmVTPstatus::~frmVTPstatus()
{
    if (Current() == this)
        Current() = nullptr;
}

void frmVTPstatus::PlaceInMain()
{
    ApplyWidth();
    if (QMdiSubWindow *frame = FrameOf(this))
        frame->move(0, 0);
}

void frmVTPstatus::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Setting every state to unknown makes the first status answer after showing rewrite every tab
    // caption.
    state_ = {-1, -1, -1, -1};
    if (main_)
        main_->UpdateProcessorStatus = true;
}

void frmVTPstatus::closeEvent(QCloseEvent *Event)
{
    if (main_)
        main_->UpdateProcessorStatus = false;
    comm_ = nullptr;
    Event->accept();
}

// A request goes out unless the previous one of its kind still waits for its
// answer (a slow line would otherwise fill the link's queue).
bool frmVTPstatus::Due(int Which)
{
    // A change of the link's queue generation means the queued request was dropped. Waiting for
    // its answer would then block this kind of request forever.
    if (pending_[Which] && sentGeneration_[Which] != comm_->QueueGeneration())
        pending_[Which] = false; // dropped by the link without an answer
    if (pending_[Which])
        return false;
    pending_[Which] = true;
    sentGeneration_[Which] = comm_->QueueGeneration();
    return true;
}

void frmVTPstatus::Timer()
{
    if (!comm_) {
        // Closed from the event loop: the timer may be calling from a list of windows.
        QTimer::singleShot(0, this, [this] { CloseChild(this); });
        if (main_)
            main_->UpdateProcessorStatus = false;
        return;
    }
    if (Due(0))
        comm_->SendPacket(StatusRequest(), true, this, StatusID);
    // Details are requested only while they are shown, for the VTP of the current tab (tab index
    // plus one).
    if (detailsShown_ && Due(1))
        comm_->SendPacket(DetailRequest(tsProcessor_->currentIndex() + 1), true, this, DetailsID);
}

void frmVTPstatus::InputSocket(const std::string &ResponseStr, int32_t IDnum, const std::string &ErrorStr)
{
    if (IDnum == StatusID || IDnum == DetailsID)
        pending_[IDnum - StatusID] = false;
    if (!ErrorStr.empty()) {
        // Without the instrument the last states are stale: not shown as if current.
        if (IDnum == StatusID && comm_ && !comm_->ConnectStatus())
            for (int i = 0; i < VtpCount; ++i)
                if (state_[i] != -1) {
                    // Setting state_ to -1 also makes the next good status answer rewrite this
                    // caption.
                    tsProcessor_->setTabText(i, QString("#%1:  ?").arg(i + 1));
                    state_[i] = -1;
                }
        return;
    }
    const std::vector<std::string> pieces = SplitAnswer(ResponseStr);
    if (IDnum == StatusID) {
        // Pieces beyond VtpCount are ignored, and with fewer pieces the remaining tabs keep their
        // captions. Unchanged states are skipped, so only tabs whose state moved get a new
        // caption.
        for (size_t i = 0; i < pieces.size() && i < VtpCount; ++i) {
            const int state = static_cast<int>(LeadingInteger(pieces[i]));
            if (state == state_[i])
                continue;
            tsProcessor_->setTabText(int(i), QString::fromLatin1(RunStateCaption(int(i) + 1, state)));
            state_[i] = state;
        }
        tsProcessor_->updateGeometry();
    } else if (IDnum == DetailsID) {
        // ReadDetails is given the shown details as well. The first answer after ClearDetails
        // redraws every label because shownValid_ is still false.
        ShowDetails(ReadDetails(pieces, shown_), !shownValid_);
    }
}

void frmVTPstatus::ShowDetails(const Details &D, bool All)
{
    // With All false, a label is set only when its text differs from what the previous details
    // produced.
    auto put = [All](QLabel *label, const std::string &now, const std::string &before) {
        if (All || now != before)
            label->setText(QString::fromLatin1(now));
    };
    put(labSource_, SourceText(D.Source), SourceText(shown_.Source));
    put(labPC_, std::to_string(D.ProgramCounter), std::to_string(shown_.ProgramCounter));
    const int vtp = tsProcessor_->currentIndex() + 1;
    // A source place is looked up only when Source is -1 and a PlaceOfPc callback is set;
    // otherwise the link label is emptied. The place is shown as a rich-text link whose click
    // calls OpenShownPlace.
    const std::string place = D.Source == -1 && PlaceOfPc ? PlaceOfPc(vtp, D.ProgramCounter) : std::string();
    if (All || place != shownPlace_) {
        shownPlace_ = place;
        labPCPlace_->setText(place.empty() ? QString()
                                           : QString("<a href=\"place\">%1</a>").arg(QString::fromLatin1(place)));
    }
    put(labStackCounter_, std::to_string(D.StackCounter), std::to_string(shown_.StackCounter));
    put(labSuspend_, std::to_string(D.SuspendTime), std::to_string(shown_.SuspendTime));
    put(labAccumNumeric_, D.AccumNumericText, shown_.AccumNumericText);
    put(labScratchNumeric_, D.ScratchNumericText, shown_.ScratchNumericText);
    put(labAccumString_, D.AccumString, shown_.AccumString);
    put(labScratchString_, D.ScratchString, shown_.ScratchString);
    // Recording D as shown_ gives the next call the values to compare against.
    shown_ = D;
    shownValid_ = true;
}

void frmVTPstatus::ClearDetails()
{
    // Shows the default details in every label, then marks them invalid so the next detail answer
    // rewrites all labels rather than only the changed ones.
    shown_ = Details{};
    ShowDetails(shown_, true);
    shownValid_ = false;
}

void frmVTPstatus::SelectVtp(int Vtp) { tsProcessor_->setCurrentIndex(Vtp - 1); }

QString frmVTPstatus::TabCaption(int Vtp) const { return tsProcessor_->tabText(Vtp - 1); }

QString frmVTPstatus::DetailText(const char *Name) const
{
    const QLabel *l = findChild<QLabel *>(Name);
    return l ? l->text() : QString();
}

void frmVTPstatus::OpenShownPlace()
{
    if (!shownPlace_.empty() && OpenPlace)
        OpenPlace(shownPlace_);
}

void frmVTPstatus::DetailsClicked()
{
    // The button's caption holds the toggle state. "Details  >>" starts with D and means the panel
    // is about to be shown; "<<   Hide" does not.
    detailsShown_ = cmdDetails_->text().startsWith('D');
    cmdDetails_->setText(detailsShown_ ? HideCaption : ShowCaption);
    famDetails_->setVisible(detailsShown_);
    ApplyWidth();
}

// Narrow with the tabs alone, wide with the details; never narrower than the contents or the caption.
void frmVTPstatus::ApplyWidth()
{
    // Activating the layout first makes minimumSizeHint reflect whether the details panel is
    // visible.
    layout()->activate();
    const int wanted = ToPixels(this, detailsShown_ ? WideTwips : NarrowTwips);
    // The wide or narrow target in pixels wins unless the contents' minimum width or the MDI title
    // width needs more. Outside the MDI area TitleWidthOf gives 0 and does not count.
    const int width = std::max({wanted, minimumSizeHint().width(), TitleWidthOf(this)}); // caption not cut
    const int height = std::max(sizeHint().height(), ToPixels(this, 2400));
    ResizeChild(this, QSize(width, height));
}
