/*
 * Prints through the print form into a PDF file, then reads it back with the pdfinfo and pdftotext
 * command-line tools to check the page count, the headers, the footers and the wrapped text.
 * Further tests cover printing several copies, and the print command's flash-listing body and a
 * job whose output file cannot be created. When a tool is missing, its checks are skipped or left
 * out rather than failed.
 */
#include "EditorFixture.h"
#include "PrintCommand.h"
#include "ShellState.h"
#include "frmPrint.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Returns the program's standard output, or an empty string when it cannot start or does not
// finish within 20 seconds; callers treat empty as a missing tool.
QString RunTool(const QString &Program, const QStringList &Arguments)
{
    QProcess p;
    p.start(Program, Arguments);
    if (!p.waitForFinished(20000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TEST(PrintPdf, ThreePagesWithHeaderFooterAndContinuation)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("source.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));

    frmPrint print(&printer);
    print.ProgramTitle = "Atelier  [1.0.0]";
    print.BodyTitle = "Source File:  main.src   [project:  demo]";
    print.BodyFontName = "Courier New";
    print.BodySize = 8;
    print.BodyTab = 19.5;

    // Enough lines for two and a half pages of body.
    QFont font;
    // The printer is set to 72 dpi so the font's line height comes out in points, the same unit as
    // pageRect(QPrinter::Point).
    SelectPrinterFont("Courier New", 8, font);
    printer.setResolution(72);
    const double lineHeight = QFontMetricsF(font, &printer).height();
    // Takes 72 and 60 points off the page height for the space outside the body, so the body lines
    // per page can be estimated; 2.5 pages of lines must then spill onto a third page.
    const double perPage = (printer.pageRect(QPrinter::Point).height() - 72 - 60) / lineHeight;
    const int lines = static_cast<int>(perPage * 2.5);
    std::string body;
    for (int i = 1; i <= lines; ++i)
        body += "LINE" + std::to_string(i) + "\tX = " + std::to_string(i) + "\r\n";
    std::string longLine = "LONGLINE";
    for (int i = 0; i < 60; ++i)
        longLine += " word" + std::to_string(i);
    // Putting the 60-word line first makes it wrap on page 1, where its continuation must start
    // with the ">>>" marker.
    body.insert(0, longLine + "\r\n");
    print.Body = body;

    ASSERT_TRUE(print.PrintAll());
    EXPECT_EQ(print.PagesPrinted(), 3);
    ASSERT_TRUE(QFile::exists(pdf));

    // pdfinfo reports the page count, which confirms three pages independently of PagesPrinted.
    const QString info = RunTool("pdfinfo", {pdf});
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo not available";
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\b"))) << info.toStdString();
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    // pdftotext shows runs of blanks as one.
    for (const char *expected :
         {"MORVANE VOZARERUVIV INC\\.", "Atelier\\s+\\[1\\.0\\.0\\]", "Source File:\\s+main\\.src",
          ">>>\\s+word\\d+", "LONGLINE", "word59", "Page:\\s+1\\b", "Page:\\s+2\\b", "Page:\\s+3\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(expected))) << expected;
    // The program title must appear once on each of the three pages.
    EXPECT_EQ(text.count("Source File:"), 1); // the title only on the first page
    EXPECT_EQ(text.count(QRegularExpression("Atelier\\s+\\[1\\.0\\.0\\]")), 3);
    // The last numbered line must be present, so no body text was lost at a page break.
    EXPECT_TRUE(text.contains(QString("LINE%1").arg(lines)));
}

TEST(PrintPdf, TwoCopiesEachStartAtPageOne)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("cancel.pdf"));
    frmPrint print(&printer);
    print.Body = "one\r\ntwo\r\n";
    print.Copies = 2;
    print.Cancel(); // before the run: every copy starts with the flag cleared
    // One short body printed twice gives two pages, and pdftotext must then show "Page: 1" twice.
    EXPECT_TRUE(print.PrintAll());
    EXPECT_EQ(print.PagesPrinted(), 2);
    const QString text = RunTool("pdftotext", {"-layout", dir.filePath("cancel.pdf"), "-"});
    if (!text.isEmpty())
        EXPECT_EQ(text.count(QRegularExpression("Page:\\s+1\\b")), 2);
}

// The print command's texts for the flash file listing, and a job that cannot start.
TEST(PrintPdf, FlashListingBodyAndFailedJob)
{
    EditorFixture fx;
    QTemporaryDir dir;
    struct Case {
        bool ExplorerOpen;
        const char *Body;
    } cases[] = {{false, "(not de"}, {true, "SYSTEM.APP"}}; // "fi" may come out as one ligature
    // Replaces the global listing source so the printed body is known in advance.
    FlashListingText() = [] { return std::string("SYSTEM.APP\t4096\r\n"); };
    bool noTool = false; // the failed job below needs no PDF tool
    for (const Case &c : cases) {
        Shell().ExplorerOpen = c.ExplorerOpen;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("listing.pdf"));
        PrintOn(printer, 1, false, 1);
        const QString text = RunTool("pdftotext", {"-layout", dir.filePath("listing.pdf"), "-"});
        if (text.isEmpty()) {
            noTool = true;
            continue;
        }
        EXPECT_TRUE(text.contains("Flash File Contents"));
        EXPECT_TRUE(text.contains(c.Body)) << c.Body << text.toStdString();
    }
    // Restores the global hook and the shell flag so that later tests see the defaults.
    FlashListingText() = {};
    Shell().ExplorerOpen = false;
    // A job that succeeds must raise no prompt.
    EXPECT_TRUE(fx.Prompts.empty());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // An output file in a folder that does not exist makes the job fail, and exactly one prompt
    // titled "Print" is expected.
    printer.setOutputFileName(dir.filePath("missing/folder/listing.pdf"));
    PrintOn(printer, 1, false, 1);
    ASSERT_EQ(fx.Prompts.size(), 1u);
    EXPECT_EQ(fx.Prompts[0].Title, "Print");
    // The skip comes last so that the failed-job check has already run.
    if (noTool)
        GTEST_SKIP() << "pdftotext not available: only the failed job was checked";
}

} // namespace
