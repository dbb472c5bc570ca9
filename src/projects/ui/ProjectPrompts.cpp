/*
 * Routes every project and build message box through ShowPrompt. Any responder set with
 * SetPromptResponder answers instead of a window, so tests run without modal dialogs. Otherwise a
 * Qt message box or input box opens over the main window, and NormalPointer shows an arrow while
 * it waits. BusyPointer pushes the wait cursor only when a QApplication exists, so non-GUI runs
 * leave the cursor alone.
 */
#include "ProjectPrompts.h"

#include "ShellWindow.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

PromptResponder &Responder()
{
    static PromptResponder responder;
    return responder;
}

QWidget *Parent() { return MainWindow() ? MainWindow()->Widget() : nullptr; }

// Maps the Qt button code to an answer; any button other than Yes, No or Cancel gives Ok.
PromptAnswer FromButton(int Button)
{
    switch (Button) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        return PromptAnswer::Ok;
    }
}

// A normal pointer over a box that waits for the user, even while a command
// shows the hourglass.
class NormalPointer {
public:
    NormalPointer()
    {
        // Only pushes the arrow when some override cursor is already active, and the destructor
        // pops only what it pushed.
        if (QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        else
            active_ = false;
    }
    ~NormalPointer()
    {
        if (active_)
            QApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer &) = delete;
    NormalPointer &operator=(const NormalPointer &) = delete;

private:
    bool active_ = true;
};

PromptAnswer ShowWindow(const Prompt &P, std::string &Reply)
{
    const NormalPointer pointer;
    // Title and text bytes are read as Latin-1, and an input reply is converted back the same way.
    const QString title = QString::fromLatin1(P.Title.c_str());
    const QString text = QString::fromLatin1(P.Text.c_str());
    switch (P.Kind) {
    case PromptKind::Information:
        QMessageBox::information(Parent(), title, text);
        return PromptAnswer::Ok;
    case PromptKind::Warning:
        QMessageBox::warning(Parent(), title, text);
        return PromptAnswer::Ok;
    case PromptKind::Critical:
        QMessageBox::critical(Parent(), title, text);
        return PromptAnswer::Ok;
    case PromptKind::YesNo:
        return FromButton(QMessageBox::question(Parent(), title, text, QMessageBox::Yes | QMessageBox::No));
    case PromptKind::YesNoCancel:
        return FromButton(QMessageBox::question(Parent(), title, text,
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    case PromptKind::Input: {
        bool ok = false;
        const QString answer = QInputDialog::getText(Parent(), title, text, QLineEdit::Normal, QString(), &ok);
        Reply = ok ? answer.toLatin1().toStdString() : std::string();
        return ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    }
    // Reached only for a Kind value outside the listed enumerators.
    return PromptAnswer::Ok;
}

} // namespace

PromptAnswer ShowPrompt(PromptKind Kind, const std::string &Title, const std::string &Text, std::string *Reply)
{
    const Prompt prompt{Kind, Title, Text};
    std::string reply;
    const PromptAnswer answer = Responder() ? Responder()(prompt, reply) : ShowWindow(prompt, reply);
    // A Cancel always gives an empty reply, even if a responder wrote one.
    if (Reply)
        *Reply = answer == PromptAnswer::Cancel ? std::string() : reply;
    return answer;
}

void SetPromptResponder(PromptResponder R) { Responder() = std::move(R); }

BusyPointer::BusyPointer()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        active_ = false;
}

BusyPointer::~BusyPointer() { Release(); }

// Marks itself inactive, so a later Release or the destructor does not pop the cursor a second
// time.
void BusyPointer::Release()
{
    if (active_)
        QApplication::restoreOverrideCursor();
    active_ = false;
}
