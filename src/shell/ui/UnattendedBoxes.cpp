/*
 * Answers message, input and file boxes without a user during an unattended run. The Filter is
 * installed on the whole application and sees each Show event. For one of these three box kinds it
 * queues a zero-delay call, so the box is answered only after it has entered its own modal loop.
 * Answer reports the box's title and text through ReportUnattended. It then clicks the most
 * cautious button of a message box, or rejects any other dialog. The filter lives exactly as long
 * as the UnattendedBoxes object, which deletes it.
 */
#include "UnattendedBoxes.h"

#include "UnattendedReport.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The button a cautious user would press: No, Cancel, the escape button, or Ok.
QAbstractButton *CautiousButton(QMessageBox &Box)
{
    // The order decides the answer: a box offering both No and Cancel gets No.
    for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort})
        if (QAbstractButton *button = Box.button(b))
            return button;
    if (Box.escapeButton())
        return Box.escapeButton();
    const QList<QAbstractButton *> buttons = Box.buttons();
    // A box with no buttons at all yields null, and the caller rejects it instead.
    return buttons.isEmpty() ? nullptr : buttons.front();
}

void Answer(QDialog *Dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(Dialog)) {
        // toLatin1 turns any character outside Latin-1 into a question mark in the report.
        ReportUnattended(box->windowTitle().toLatin1().toStdString(), box->text().toLatin1().toStdString());
        if (QAbstractButton *button = CautiousButton(*box))
            button->click();
        else
            box->reject();
        return;
    }
    // Input and file dialogs have no message text, so the report uses the title, or an input
    // dialog's label.
    QString text = Dialog->windowTitle();
    if (auto *input = qobject_cast<QInputDialog *>(Dialog))
        text = input->labelText();
    ReportUnattended(Dialog->windowTitle().toLatin1().toStdString(),
                     (text + "  (canceled: unattended run)").toLatin1().toStdString());
    Dialog->reject();
}

} // namespace

class UnattendedBoxes::Filter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show &&
            (qobject_cast<QMessageBox *>(Watched) || qobject_cast<QInputDialog *>(Watched) ||
             qobject_cast<QFileDialog *>(Watched))) {
            // Answered once the box waits in its own event loop.
            QPointer<QDialog> dialog(static_cast<QDialog *>(Watched));
            QTimer::singleShot(0, dialog, [dialog] {
                // A box that has already closed by the time the call runs is left alone.
                if (dialog && dialog->isVisible())
                    Answer(dialog);
            });
        }
        // Returning false lets the Show event still reach the box.
        return false;
    }
};

// The filter has no parent, so the destructor must delete it; deleting it also takes it off the
// application's filter list.
UnattendedBoxes::UnattendedBoxes(QApplication &App) : filter_(new Filter)
{
    App.installEventFilter(filter_);
}

UnattendedBoxes::~UnattendedBoxes()
{
    delete filter_;
}
