/*
 * Prints a titled text body on pages that each carry a letterhead header and a dated, numbered
 * footer, run from a modal progress dialog. Showing the dialog queues PrintAll, which calls
 * PrintCopy once per copy. PrintCopy opens or continues the painter, draws the header and title,
 * lays the body out with LayoutBody and draws it line by line; PageBreakIfNeeded calls Footer and
 * Header between pages. Header resets y_ below its rule and every drawn line advances it, so these
 * methods share the vertical position. Progress pumps the event loop so that a Cancel click is
 * seen between source lines.
 */
#include "frmPrint.h"

#include "PrintLayout.h"

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

QString L1(const std::string &Text)
{
    return QString::fromLatin1(Text.c_str());
}

// Our logo: a blue rounded square with the letters MV.
void DrawLogo(QPainter &P, const QRectF &Box)
{
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(20, 70, 150));
    P.drawRoundedRect(Box, 4, 4);
    P.setBrush(QColor(250, 180, 30));
    P.drawEllipse(QRectF(Box.right() - 8, Box.top() + 3, 5, 5));
    QFont f("Arial");
    f.setPointSizeF(9);
    f.setBold(true);
    P.setFont(f);
    P.setPen(Qt::white);
    P.drawText(Box.adjusted(0, 4, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter, "MV");
    P.restore();
}

} // namespace

// For example, "Courier" with no exact family but "Courier New" in the list matches over its first
// seven letters and returns true.
bool SelectPrinterFont(const std::string &Name, double Size, QFont &Font)
{
    const QStringList families = QFontDatabase::families();
    const QString wanted = L1(Name);
    QString found;
    for (const QString &f : families)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) {
            found = f;
            break;
        }
    if (found.isEmpty())
        for (const QString &f : families) {
            const int n = std::min(f.size(), wanted.size());
            if (n > 0 && f.left(n).compare(wanted.left(n), Qt::CaseInsensitive) == 0) {
                found = f;
                break;
            }
        }
    // Font is set whatever was found: to the found family, else to the name as given, so a false
    // result still leaves a font the system can substitute.
    Font = QFont(found.isEmpty() ? wanted : found);
    // Any name starting with "Courier" also gets the typewriter hint, which steers a substitute
    // toward a fixed-pitch face.
    if (Name == "Courier New" || Name.rfind("Courier", 0) == 0)
        Font.setStyleHint(QFont::TypeWriter);
    Font.setPointSizeF(Size);
    Font.setBold(false);
    Font.setItalic(false);
    Font.setStrikeOut(false);
    Font.setUnderline(false);
    return !found.isEmpty();
}

frmPrint::frmPrint(QPrinter *Printer, QWidget *Parent) : QDialog(Parent), printer_(Printer)
{
    setObjectName("frmPrint");
    setWindowTitle("Printing");
    setModal(true);
    pbPrinting_ = new QProgressBar(this);
    pbPrinting_->setObjectName("pbPrinting");
    pbPrinting_->setRange(0, 100);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pbPrinting_);
    layout->addWidget(cmdCancel_, 0, Qt::AlignHCenter);
    resize(320, 90);
}

void frmPrint::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (started_)
        return;
    started_ = true;
    // A zero-delay timer, so printing starts once the event loop runs again with the dialog on
    // screen; started_ keeps a second show from printing again. accept closes the dialog whether
    // printing succeeded, failed or was cancelled, and printed_ records which.
    QTimer::singleShot(0, this, [this] {
        printed_ = PrintAll();
        accept();
    });
}

void frmPrint::Progress(int Percent)
{
    pbPrinting_->setValue(Percent);
    // Handling pending events repaints the bar and delivers a Cancel click, which sets cancelled_
    // for PrintCopy to see.
    QApplication::processEvents();
}

bool frmPrint::PrintAll()
{
    // Copies of a PDF file follow each other in one document; a second job
    // would replace the file.
    const bool toFile = !printer_->outputFileName().isEmpty();
    // Copies below 1 print once. For a file with Copies 3 the calls are (true,false),
    // (false,false), (false,true): one painter spans all copies and each later copy starts on a
    // new page. For a printer every copy opens and closes its own job.
    for (int copy = 0; copy < std::max(1, Copies); ++copy) {
        if (!PrintCopy(!toFile || copy == 0, !toFile || copy == std::max(1, Copies) - 1))
            return false;
    }
    return true;
}

void frmPrint::Header(QPainter &P)
{
    const QString company = "MORVANE VOZARERUVIV INC.";
    QFont big("Arial"), small("Arial");
    big.setPointSizeF(12);
    big.setBold(true);
    small.setPointSizeF(10);
    small.setBold(true);
    // The first letter of each word is drawn 12-point and the rest 10-point, all on one baseline
    // set one big-font ascent below y 22; x advances by each glyph's own width.
    const double baseline = 22 + QFontMetricsF(big, printer_).ascent();
    double x = 72;
    bool wordStart = true;
    for (QChar c : company) {
        const bool initial = wordStart && c.isLetter();
        // Only a character after a space starts a word; wordStart starts true, so the string's
        // first letter counts as well.
        wordStart = c == ' ';
        const QFont &f = initial ? big : small;
        P.setFont(f);
        P.drawText(QPointF(x, baseline), QString(c));
        x += QFontMetricsF(f, printer_).horizontalAdvance(c);
    }
    QFont title("Arial");
    title.setPointSizeF(9);
    P.setFont(title);
    const QString program = L1(ProgramTitle);
    // The program title is right-aligned 36 points from the right edge, on the same baseline.
    P.drawText(QPointF(pageWidth_ - 36 - QFontMetricsF(title, printer_).horizontalAdvance(program), baseline),
               program);
    P.setPen(QPen(Qt::black, 1.5));
    P.drawLine(QPointF(36, 38), QPointF(pageWidth_ - 36, 38));
    P.setPen(QPen(Qt::black));
    DrawLogo(P, QRectF(36, 20, 24, 24)); // above the line, which runs through its box
    // Body content starts 20 points below the header rule at 38, that is, at y 58.
    y_ = 38 + 20;
}

void frmPrint::Footer(QPainter &P)
{
    // The footer rule sits 36 points above the bottom edge, and the text hangs 4 points below it.
    const double lineY = pageHeight_ - 36;
    P.setPen(QPen(Qt::black, 1.5));
    P.drawLine(QPointF(36, lineY), QPointF(pageWidth_ - 36, lineY));
    P.setPen(QPen(Qt::black));
    QFont f("Arial");
    f.setPointSizeF(9);
    P.setFont(f);
    const QFontMetricsF m(f, printer_);
    const double baseline = pageHeight_ - 32 + m.ascent();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    P.drawText(QPointF(36, baseline), locale.toString(now.date(), QLocale::LongFormat) + "      " +
                                          locale.toString(now.time(), "hh:mm AP"));
    const QString page = QString("Page:  %1").arg(page_);
    P.drawText(QPointF(pageWidth_ - 36 - m.horizontalAdvance(page), baseline), page);
    // Counted here, so each page of each copy, including its last page, adds one.
    ++pagesPrinted_;
}

void frmPrint::PageBreakIfNeeded(QPainter &P, const QFont &Restore)
{
    // The page breaks once y_ passes 72 points above the bottom, which keeps the body clear of the
    // footer at 36. Header changes the painter's font, so the body font is set again from Restore.
    if (y_ <= pageHeight_ - 72)
        return;
    Footer(P);
    printer_->newPage();
    ++page_;
    Header(P);
    P.setFont(Restore);
}

bool frmPrint::PrintCopy(bool NewJob, bool LastCopy)
{
    if (NewJob) {
        // Points from the paper's edges, whatever the printer's margins.
        printer_->setResolution(72);
        printer_->setFullPage(true);
        painter_ = new QPainter;
        // If the printer can't be opened, the painter is freed and the copy fails, which ends
        // PrintAll.
        if (!painter_->begin(printer_)) {
            delete painter_;
            painter_ = nullptr;
            return false;
        }
    } else {
        // Later copies of a file job keep the same painter and start on a fresh page.
        printer_->newPage();
    }
    QPainter &P = *painter_;
    const QRectF area = printer_->paperRect(QPrinter::Point);
    pageWidth_ = area.width();
    pageHeight_ = area.height();
    // Page numbers restart at 1 for each copy, and any earlier Cancel is forgotten.
    page_ = 1;
    cancelled_ = false;
    Header(P);
    Progress(10);

    QFont title("Arial");
    title.setPointSizeF(BodyTitleSize);
    title.setBold(true);
    P.setFont(title);
    const QFontMetricsF tm(title, printer_);
    y_ += 10;
    const QString bodyTitle = L1(BodyTitle);
    P.drawText(QPointF((pageWidth_ - tm.horizontalAdvance(bodyTitle)) / 2, y_ + tm.ascent()), bodyTitle);
    // The title is centered across the whole paper width and followed by one blank title-height
    // line.
    y_ += tm.height() * 2;

    QFont body;
    // The requested font is tried, then Arial. If neither is listed, the third call sets the
    // requested name again, so the system's substitute for that name is used rather than the one
    // for Arial.
    if (!SelectPrinterFont(BodyFontName, BodySize, body) && !SelectPrinterFont("Arial", BodySize, body))
        SelectPrinterFont(BodyFontName, BodySize, body);
    QFont half = body;
    half.setPointSizeF(BodySize / 2);
    const QFontMetricsF bm(body, printer_);
    const QFontMetricsF hm(half, printer_);
    P.setFont(body);
    // LayoutBody lays out the body from the indent using the body font's widths; each result line
    // carries its source line (counted from 0, hence the +1 below) and a Continued flag for
    // wrapped parts.
    const auto lines = LayoutBody(Body, BodyIndent, BodyTab, pageWidth_ - BodyIndent,
                                  [&](const std::string &t) { return bm.horizontalAdvance(L1(t)); });
    const int total = lines.empty() ? 1 : lines.back().SourceLine + 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const PrintedLine &line = lines[i];
        if (line.Continued) {
            P.setFont(half);
            // A wrapped continuation gets a half-size ">>>" in the left margin; its right end lies
            // half the width of ">>>>>>" left of the indent.
            const double x = BodyIndent - hm.horizontalAdvance(">>>>>>") / 2 - hm.horizontalAdvance(">>>");
            P.drawText(QPointF(x, y_ + bm.ascent()), ">>>");
            P.setFont(body);
        }
        for (const PlacedPiece &piece : line.Pieces)
            P.drawText(QPointF(piece.X, y_ + bm.ascent()), L1(piece.Text));
        y_ += bm.height();
        const bool lastOfSource = i + 1 == lines.size() || lines[i + 1].SourceLine != line.SourceLine;
        // There is no break after the last line, so the closing footer lands on the page that
        // holds that line.
        if (i + 1 < lines.size())
            PageBreakIfNeeded(P, body);
        if (lastOfSource) {
            // Progress runs from 10 toward 95 over the source lines: with 40 of them, finishing
            // line index 19 gives 10 + 85 * 20 / 40 = 52.
            Progress(10 + 85 * (line.SourceLine + 1) / total);
            if (cancelled_) {
                // Cancel is acted on only after a whole source line: the job is aborted and the
                // painter is ended and freed.
                printer_->abort();
                P.end();
                delete painter_;
                painter_ = nullptr;
                return false;
            }
        }
    }
    Footer(P);
    Progress(100);
    // Only the last copy ends the painter, which finishes the job or the shared file.
    if (LastCopy) {
        P.end();
        delete painter_;
        painter_ = nullptr;
    }
    return true;
}
