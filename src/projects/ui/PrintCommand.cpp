/*
 * Prints either the shown source file or the flash listing. PrintCommand opens a print dialog on a
 * printer kept between calls, then passes the accepted settings and the copy count to PrintOn.
 * PrintOn builds a frmPrint, lets Fill set its titles, fonts and body for the chosen What, runs it
 * and reports a job that was neither printed nor cancelled. The flash listing comes from a
 * provider that other code assigns to FlashListingText.
 */
#include "PrintCommand.h"

#include "PrintLayout.h"
#include "TextSearch.h"

#include "EditorWindows.h"
#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ShellState.h"
#include "ShellWindow.h"
#include "SourceEditor.h"
#include "frmPrint.h"
#include "frmSource.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

// The provider is empty until assigned, and Fill checks it before calling.
std::function<std::string()> &FlashListingText()
{
    static std::function<std::string()> text;
    return text;
}

std::string ProgramVersionText()
{
    const QString v = QCoreApplication::applicationVersion();
    // Falls back to "1.0.0" when the application sets no version.
    return v.isEmpty() ? std::string("1.0.0") : v.toLatin1().toStdString();
}

namespace
{

// What 0 prints the source window's editor text (or its selection); any other value prints the
// flash listing.
void Fill(frmPrint &Print, int What, bool Selection)
{
    Print.ProgramTitle = Shell().ProductName + "  [" + ProgramVersionText() + "]";
    if (What == 0) {
        frmSource *source = SourceWindow();
        Print.BodyTitle = "Source File:  " + (source ? source->CurrentEntryText() : std::string()) +
                          "   [project:  " + Project().Name + "]";
        Print.BodyTitleSize = 12;
        Print.BodyIndent = 72;
        Print.BodySize = 8;
        Print.BodyTab = 19.5;
        Print.BodyFontName = "Courier New";
        if (source) {
            const std::string text = source->Editor()->Text8();
            const size_t start = Selection ? source->Editor()->SelectionStart() : 0;
            // Numbered as in the file, so that errors reported by line are found on paper.
            Print.Body =
                NumberedLines(Selection ? text.substr(start, source->Editor()->SelectionLength()) : text,
                              LineOfPosition(text, start));
        }
    } else {
        Print.BodyTitle = "Flash File Contents";
        Print.BodyTitleSize = 12;
        Print.BodyIndent = 144;
        Print.BodySize = 10;
        Print.BodyTab = 18;
        // The body is set only when the explorer is open and a provider is assigned; otherwise it
        // stays empty.
        if (Shell().ExplorerOpen && FlashListingText())
            Print.Body = FlashListingText()();
    }
}

} // namespace

void PrintOn(QPrinter &Printer, int What, bool Selection, int Copies)
{
    frmPrint print(&Printer, MainWindow() ? MainWindow()->Widget() : nullptr);
    Fill(print, What, Selection);
    print.Copies = Copies;
    print.exec();
    if (!print.Printed() && !print.Cancelled()) {
        const QString target =
            Printer.outputFileName().isEmpty() ? Printer.printerName() : Printer.outputFileName();
        ShowMessage(PromptKind::Critical, "Print",
                    "The print job could not be started on:  " + target.toLatin1().toStdString());
    }
}

void PrintCommand(int What)
{
    // Static, so the chosen printer and its settings persist from one print to the next.
    static QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, MainWindow() ? MainWindow()->Widget() : nullptr);
    dialog.setObjectName("cmDialog");
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (What == 0)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    dialog.setMinMax(0, 0);
    // The page range and copy count are reset before every dialog.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's count is read, and the printer is set back to one copy. The count goes to
    // frmPrint through Copies, so the printer itself prints each copy once.
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    PrintOn(printer, What, printer.printRange() == QPrinter::Selection, copies);
}
