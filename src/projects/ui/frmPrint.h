#pragma once
#include <QDialog>

#include <string>

class QFont;
class QPainter;
class QPrinter;
class QProgressBar;
class QPushButton;

// The print run: a small modal window with a progress bar and Cancel that
// prints as soon as it is shown and closes itself when done. Coordinates are
// points. Each copy is its own print job.
class frmPrint : public QDialog
{
  public:
    explicit frmPrint(QPrinter *Printer, QWidget *Parent = nullptr);

    std::string ProgramTitle = "(not defined)";
    std::string BodyTitle = "(not defined)";
    double BodyTitleSize = 12;
    double BodyIndent = 72;
    double BodySize = 8;
    std::string BodyFontName = "Arial";
    std::string Body = "(not defined)";
    double BodyTab = 32;
    int Copies = 1;

    // Prints every copy now; false when cancelled or the printer failed.
    bool PrintAll();
    void Cancel() { cancelled_ = true; }
    int PagesPrinted() const { return pagesPrinted_; }
    // After the window was shown: every copy printed; the run was cancelled.
    bool Printed() const { return printed_; }
    bool Cancelled() const { return cancelled_; }

  protected:
    void showEvent(QShowEvent *Event) override;

  private:
    bool PrintCopy(bool NewJob, bool LastCopy);
    void Header(QPainter &P);
    void Footer(QPainter &P);
    void PageBreakIfNeeded(QPainter &P, const QFont &Restore);
    void Progress(int Percent);

    QPrinter *printer_;
    QProgressBar *pbPrinting_;
    QPushButton *cmdCancel_;
    bool cancelled_ = false;
    bool started_ = false;
    bool printed_ = false;
    int page_ = 1;
    int pagesPrinted_ = 0;
    double y_ = 0;
    double pageWidth_ = 0;
    double pageHeight_ = 0;
    QPainter *painter_ = nullptr;
};

// A font of the printer's font list: the name without regard to case, else
// the first whose name agrees with it over the shorter length; false when
// neither (the font is then the system's substitute for the name).
bool SelectPrinterFont(const std::string &Name, double Size, QFont &Font);
