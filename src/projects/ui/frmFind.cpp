/*
 * Modeless find-and-replace window over one SourceEditor, working on its Latin-1 text. area_ holds
 * the part still to be searched: ChooseArea sets it from the option and the selection, and
 * FindNext moves its start behind each match. ReplaceOne shifts it by the length change, and a
 * failed search or Replace All resets it to the whole file. The last find and replace texts live
 * in a static pair that outlasts the window. messageShown_ marks the hide and show around a
 * message box, so the show and hide handlers skip their work then.
 */
#include "frmFind.h"

#include "FindPlacement.h"

#include "ProjectPrompts.h"
#include "ShellWindow.h"
#include "SourceEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const char *const EndMessage = "Reached the end of the search area.  No more occurrences found.";

// The search and replace texts of the last search, kept while the program runs.
std::pair<QString, QString> &LastTexts()
{
    // A function-local static: one pair shared by every frmFind for the whole run.
    static std::pair<QString, QString> texts;
    return texts;
}
} // namespace

frmFind::frmFind(SourceEditor *Source, QWidget *Parent) : QDialog(Parent), source_(Source)
{
    setObjectName("frmFind");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating, false);

    auto *labFind = new QLabel("Find What:", this);
    txtFind_ = new QLineEdit(this);
    txtFind_->setObjectName("txtFind");
    labReplace_ = new QLabel("Replace With:", this);
    txtReplace_ = new QLineEdit(this);
    txtReplace_->setObjectName("txtReplace");

    famSearch_ = new QGroupBox("Search", this);
    auto *searchLayout = new QVBoxLayout(famSearch_);
    const char *const areas[] = {"Entire File", "Start at Cursor", "Stop at Cursor", "Selected Text"};
    for (int i = 0; i < 4; ++i) {
        optSearch_[i] = new QRadioButton(areas[i], famSearch_);
        optSearch_[i]->setObjectName(QString("optSearch%1").arg(i));
        searchLayout->addWidget(optSearch_[i]);
        // Each radio button passes its own index to ChooseArea.
        connect(optSearch_[i], &QRadioButton::clicked, this, [this, i] { ChooseArea(i); });
    }
    famOptions_ = new QGroupBox("Options", this);
    auto *optionLayout = new QVBoxLayout(famOptions_);
    const char *const options[] = {"Find Whole Word Only", "Match Case"};
    for (int i = 0; i < 2; ++i) {
        chkOptions_[i] = new QCheckBox(options[i], famOptions_);
        chkOptions_[i]->setObjectName(QString("chkOptions%1").arg(i));
        optionLayout->addWidget(chkOptions_[i]);
        // Any toggle rereads both boxes, so options_ always mirrors them.
        connect(chkOptions_[i], &QCheckBox::toggled, this, [this] {
            options_.WholeWord = chkOptions_[0]->isChecked();
            options_.MatchCase = chkOptions_[1]->isChecked();
        });
    }
    optionLayout->addStretch();

    cmdFind_ = new QPushButton("FindNext", this);
    cmdFind_->setObjectName("cmdFind");
    cmdFind_->setDefault(true);
    cmdClose_ = new QPushButton("Close", this);
    cmdClose_->setObjectName("cmdClose");
    cmdReplace_ = new QPushButton("Replace", this);
    cmdReplace_->setObjectName("cmdReplace");
    cmdReplaceAll_ = new QPushButton("Replace All", this);
    cmdReplaceAll_->setObjectName("cmdReplaceAll");
    connect(cmdFind_, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdReplace_, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    connect(cmdReplaceAll_, &QPushButton::clicked, this, [this] { ReplaceAll(); });

    auto *fields = new QGridLayout;
    fields->addWidget(labFind, 0, 0);
    fields->addWidget(txtFind_, 0, 1);
    fields->addWidget(labReplace_, 1, 0);
    fields->addWidget(txtReplace_, 1, 1);
    auto *frames = new QHBoxLayout;
    frames->addWidget(famSearch_);
    frames->addWidget(famOptions_);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(frames);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdFind_, cmdClose_, cmdReplace_, cmdReplaceAll_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);

    // The window opens in Find mode with Start at Cursor checked, and the last replace text is
    // restored; the find text is set only through FindWhat.
    Replace(false);
    optSearch_[AreaStartAtCursor]->setChecked(true);
    txtReplace_->setText(LastTexts().second);
    // The find text is remembered only on user edits and in FindNext. The replace text is
    // remembered on every change after this point.
    connect(txtFind_, &QLineEdit::textEdited, this, [](const QString &t) { LastTexts().first = t; });
    connect(txtReplace_, &QLineEdit::textChanged, this, [](const QString &t) { LastTexts().second = t; });
}

void frmFind::Replace(bool IsReplace)
{
    labReplace_->setVisible(IsReplace);
    txtReplace_->setVisible(IsReplace);
    cmdReplace_->setVisible(IsReplace);
    cmdReplaceAll_->setVisible(IsReplace);
    setWindowTitle(IsReplace ? "Replace" : "Find");
    adjustSize();
}

void frmFind::FindWhat(const std::string &Text)
{
    // A selection spanning lines cannot be searched and leaves the field empty; an empty selection
    // keeps the last search text if there is one.
    const bool multiLine = Text.find('\r') != std::string::npos || Text.find('\n') != std::string::npos;
    // Without a selection the last search text stays, as in the last search.
    if (Text.empty() && !LastTexts().first.isEmpty()) {
        txtFind_->setText(LastTexts().first);
        return;
    }
    txtFind_->setText(multiLine ? QString() : QString::fromLatin1(Text.c_str()));
}

std::string frmFind::FindText8() const
{
    return txtFind_->text().toLatin1().toStdString();
}
std::string frmFind::ReplaceText8() const
{
    return txtReplace_->text().toLatin1().toStdString();
}

void frmFind::ChooseArea(int Option)
{
    optSearch_[Option]->setChecked(true);
    // AreaFor gets the selection start, its length and the text length, so the area follows the
    // caret at the moment of the call.
    area_ = AreaFor(Option, source_->SelectionStart(), source_->SelectionLength(), source_->Text8().size());
}

void frmFind::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // When Message shows the window again, the centring, area reset and focus are skipped, so the
    // search goes on where it was.
    if (messageShown_)
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    ChooseArea(AreaStartAtCursor);
    KeepBesideMatch();
    txtFind_->setFocus();
    txtFind_->selectAll();
    if (LoadedChanged)
        LoadedChanged(true);
}

void frmFind::hideEvent(QHideEvent *Event)
{
    QDialog::hideEvent(Event);
    // LoadedChanged hears nothing of the temporary hide during a message.
    if (!messageShown_ && LoadedChanged)
        LoadedChanged(false);
}

void frmFind::keyPressEvent(QKeyEvent *Event)
{
    // F3 runs Find Next here; Shift+F3 goes to the default handling.
    if (Event->key() == Qt::Key_F3 && !(Event->modifiers() & Qt::ShiftModifier)) {
        FindNext();
        return;
    }
    if (Event->key() == Qt::Key_Escape) { // as "Close": the window is unloaded, not only hidden
        close();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Messages are shown with this window hidden so that it does not cover them.
void frmFind::Message(const std::string &Title)
{
    // messageShown_ stays true from the hide to the show, which makes showEvent and hideEvent
    // ignore both.
    const bool visible = isVisible();
    messageShown_ = true;
    if (visible)
        hide();
    ShowMessage(PromptKind::Information, Title, EndMessage);
    if (visible)
        show();
    messageShown_ = false;
}

void frmFind::FindNext()
{
    const std::string what = FindText8();
    if (what.empty())
        return;
    LastTexts().first = txtFind_->text();
    const std::string text = source_->Text8();
    // Example: with abc selected at 10 and the area starting at 10, the search starts at 11.
    const size_t selStart = source_->SelectionStart();
    // The found text is selected: step past it, so that it is not found again.
    // Only from its own start: after a find the area already begins behind it.
    if (text.compare(selStart, source_->SelectionLength(), what) == 0 && area_.Start == selStart &&
        area_.Start < area_.End)
        area_.Start += 1;
    const size_t p = FindText(text, what, area_.Start, area_.End, options_);
    // With no match, the message appears and the area becomes the whole file, so the next Find
    // Next starts over from the top.
    if (p == std::string::npos) {
        Message("Find");
        ChooseArea(AreaEntireFile);
        return;
    }
    source_->SelectRange(p, p + what.size());
    source_->ensureCursorVisible();
    // Later searches begin right behind this match, so repeated Find Next walks forward through
    // the area.
    area_.Start = p + what.size();
    KeepBesideMatch();
}

void frmFind::KeepBesideMatch()
{
    if (!isVisible())
        return;
    const long pos = static_cast<long>(source_->SelectionStart());
    // Screen position of the selection start and the height of one line; the width is the selected
    // text in the editor font, at least 40 pixels.
    const int x = static_cast<int>(source_->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(source_->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int line = static_cast<int>(source_->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
    const QPoint at = source_->viewport()->mapToGlobal(QPoint(x, y));
    const int width = std::max(40, QFontMetrics(source_->font()).horizontalAdvance(
                                       QString::fromLatin1(source_->selectedText().toLatin1())));
    const QRect frame = frameGeometry();
    // Without a screen, a 1024 by 768 area is assumed.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const ScreenRect r = BesideMatch({frame.x(), frame.y(), frame.width(), frame.height()},
                                     {at.x(), at.y(), width, line},
                                     {area.x(), area.y(), area.width(), area.height()});
    // BesideMatch decides the position; the window moves only when that differs from where it is.
    if (r.X != frame.x() || r.Y != frame.y())
        move(r.X, r.Y);
}

void frmFind::ReplaceOne()
{
    const std::string what = FindText8();
    const std::string text = source_->Text8();
    // A match as Find Next selects it: with "Match Case" off, "LAST" matches "last".
    if (!IsMatchAt(text, what, source_->SelectionStart(), source_->SelectionLength(), options_)) {
        const bool visible = isVisible();
        messageShown_ = true;
        if (visible)
            hide();
        ShowMessage(PromptKind::Information, "Replace", "The desired text has not been located yet.");
        if (visible)
            show();
        messageShown_ = false;
        return;
    }
    const std::string with = ReplaceText8();
    const size_t at = source_->SelectionStart();
    source_->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, with.c_str());
    // The next Find Next goes on behind the inserted text, in an area that
    // grew or shrank with it.
    const long delta = static_cast<long>(with.size()) - static_cast<long>(what.size());
    // Replacing abc at 10 by wxyz gives delta 1: an area end of 50 becomes 51. A start of 13 left
    // by Find Next becomes max(14, 14), which is 14, just behind the new text. An end inside the
    // replaced text stays put.
    if (area_.End >= at + what.size())
        area_.End = static_cast<size_t>(static_cast<long>(area_.End) + delta);
    if (area_.Start >= at)
        area_.Start = std::max(at + with.size(),
                               static_cast<size_t>(std::max(0L, static_cast<long>(area_.Start) + delta)));
}

void frmFind::ReplaceAll()
{
    const std::string what = FindText8();
    if (what.empty())
        return;
    std::string text = source_->Text8();
    const size_t oldSize = text.size();
    // The start is clamped to the text's length, which may be smaller than when the area was set.
    size_t start = std::min(area_.Start, oldSize);
    // The occurrence selected by the last Find Next lies just before the area
    // that search left behind: it is replaced too.
    const size_t selStart = source_->SelectionStart();
    if (selStart < start && selStart + source_->SelectionLength() >= start &&
        IsMatchAt(text, what, selStart, source_->SelectionLength(), options_))
        start = selStart;
    // The end is clamped between start and the text length, so the area is never reversed.
    const size_t end = std::clamp(area_.End, start, oldSize);
    // ReplaceAllText rewrites the local copy and returns the count; the editor is only changed
    // below.
    const int count = ReplaceAllText(text, what, ReplaceText8(), start, end, options_);
    if (ShellWindow *main = MainWindow())
        main->SetStatusTexts("Replace All:  " + std::to_string(count) +
                                 (count == 1 ? " occurrence replaced." : " occurrences replaced."),
                             "*");
    if (count > 0) {
        // Only the area is replaced, in one undo step: the rest of the text,
        // its marks and the view stay as they were.
        const size_t newEnd = end + text.size() - oldSize;
        const std::string area = text.substr(start, newEnd - start);
        source_->beginUndoAction();
        source_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                               static_cast<long>(end));
        source_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(area.size()),
                               area.c_str());
        source_->endUndoAction();
    }
    // The end message and the reset to the whole file follow every Replace All, even when nothing
    // was replaced.
    Message("Replace");
    ChooseArea(AreaEntireFile);
}
