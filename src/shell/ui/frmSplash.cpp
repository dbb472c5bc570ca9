/*
 * Builds a frameless dialog holding the logo, product name, version, company line and a text
 * canvas for the target display, centred on the primary screen. The same window serves as the
 * start-up splash and, after MakeAboutBox, as the About box with a visible OK button and a target
 * display that is redrawn on each activation. Each show or activation clears the typed text and
 * refills the labels. Key presses are collected once each, whether they arrive through the event
 * filter on the OK button or through keyPressEvent. Enter closes the window, and it first calls
 * OnCodeWord when the typed text passes IsCodeWord.
 */
#include "frmSplash.h"

#include "TargetDisplayText.h"
#include "TextCanvas.h"
#include "ToolbarIcons.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Targets and DeviceName are stored but not read here. UpdateTargetData reads them on every
// redraw, and a null list or an empty function draws as an empty list and an empty device name.
frmSplash::frmSplash(const std::vector<TargetEntry> *Targets, std::function<std::string()> DeviceName,
                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), targets_(Targets), deviceName_(std::move(DeviceName))
{
    setObjectName("frmSplash");
    setWindowTitle("M.V. Atelier");

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);

    auto *imgLogo = new QLabel(frame);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setPixmap(AtelierLogo(96));
    imgLogo->setAlignment(Qt::AlignTop);

    lblProductName_ = new QLabel(frame);
    lblProductName_->setObjectName("lblProductName");
    QFont big = lblProductName_->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblProductName_->setFont(big);
    lblVersion_ = new QLabel(frame);
    lblVersion_->setObjectName("lblVersion");
    auto *labCompany = new QLabel("Morvane Vozareruviv Inc.", frame);
    labCompany->setObjectName("labCompany");

    picInfo_ = new TextCanvas(frame);
    picInfo_->setObjectName("picInfo");
    picInfo_->setMinimumSize(380, 80);
    QPalette pal = picInfo_->palette();
    // The canvas background takes the palette's Base colour in place of Window.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    picInfo_->setPalette(pal);

    cmdOK_ = new QPushButton("OK", frame);
    cmdOK_->setObjectName("cmdOK");
    // OK is hidden in the splash form. Its event filter lets HandleKey see the keys that reach the
    // button while it has the focus.
    cmdOK_->setVisible(false);
    cmdOK_->installEventFilter(this);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::close);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblProductName_);
    texts->addWidget(lblVersion_);
    texts->addSpacing(6);
    texts->addWidget(labCompany);
    texts->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(imgLogo);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(16, 16, 16, 12);
    inner->addLayout(top);
    inner->addSpacing(8);
    inner->addWidget(picInfo_);
    inner->addWidget(cmdOK_, 0, Qt::AlignRight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The labels get their text before adjustSize measures them, and the centring below uses the
    // size that adjustSize produced.
    Activated();
    adjustSize();
    // Moves the window so its centre sits on the centre of the available screen area; if there is
    // no primary screen, Qt's default position stays.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::MakeAboutBox()
{
    cmdOK_->setVisible(true);
    cmdOK_->setDefault(true);
    // From now on, each activation also redraws the target display. adjustSize makes room for the
    // OK button that is now visible.
    DisplayTargetOnActivate = true;
    adjustSize();
}

void frmSplash::Activated()
{
    // Clearing typed_ here means the code word must be typed within one activation; switching away
    // and back starts it over.
    typed_.clear();
    lblVersion_->setText("Version " + QCoreApplication::applicationVersion());
    lblProductName_->setText("M.V. Atelier");
    if (DisplayTargetOnActivate)
        UpdateTargetData();
}

bool frmSplash::event(QEvent *e)
{
    // Both a show and an activation reset the window, and the event still goes on to QDialog for
    // its normal handling.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        Activated();
    return QDialog::event(e);
}

void frmSplash::UpdateTargetData()
{
    // The old text is cleared before the new lines are written. Their positions come from
    // TargetDisplayTexts using the canvas's line height in twips.
    picInfo_->Clear();
    static const std::vector<TargetEntry> none;
    const std::string device = deviceName_ ? deviceName_() : std::string();
    for (const DisplayText &t : TargetDisplayTexts(targets_ ? *targets_ : none, device, picInfo_->LineHeightTwips()))
        picInfo_->Write(t.X, t.Y, t.Text, t.Bold);
    // repaint draws immediately instead of queueing an update.
    picInfo_->repaint();
}

// Every typed character counts once, whichever control has the focus (a key
// the focused button ignores reaches the window again).
bool frmSplash::HandleKey(QKeyEvent *e)
{
    // Enter closes the window whatever was typed. The code-word check comes first, and returning
    // true stops the event.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (IsCodeWord(typed_) && OnCodeWord)
            OnCodeWord();
        close();
        return true;
    }
    // Keys with no text, such as Shift or the arrows, add nothing. Text is stored as Latin-1
    // bytes, and returning false lets the default handling go on.
    if (!e->text().isEmpty())
        typed_ += e->text().toLatin1().toStdString();
    return false;
}

bool frmSplash::eventFilter(QObject *watched, QEvent *e)
{
    // A release clears lastKey_, so it only ever matches the press that is still being delivered.
    if (e->type() == QEvent::KeyRelease)
        lastKey_ = nullptr;
    if (e->type() == QEvent::KeyPress) {
        // The press is remembered so that, if the button ignores it and Qt passes it up to the
        // dialog, keyPressEvent knows it was counted already.
        lastKey_ = static_cast<QKeyEvent *>(e);
        if (HandleKey(static_cast<QKeyEvent *>(e)))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void frmSplash::keyPressEvent(QKeyEvent *e)
{
    if (e == lastKey_) { // seen already on its way to the focused button
        lastKey_ = nullptr;
        QDialog::keyPressEvent(e);
        return;
    }
    // A key that came straight to the dialog is counted here; keys other than Enter go on to the
    // default handling.
    if (!HandleKey(e))
        QDialog::keyPressEvent(e);
}
