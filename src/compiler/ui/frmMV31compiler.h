#pragma once
#include "CompileProgress.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

// The compiler's progress window: shown while a compilation runs, with the
// phase in its caption, a progress bar and the counters of the passes.
class frmMV31compiler : public QDialog, public CompileProgress
{
public:
    explicit frmMV31compiler(QWidget *parent = nullptr);

    void Open() override;
    void Phase(const std::string &PhaseText, int Bar) override;
    void Counters(long Lines, long Errors, const std::string &SourceName) override;
    void Close() override;
    void Message(const std::string &Text) override;

private:
    void Repaint(bool Force = false);

    QProgressBar *prgBar_;
    QLabel *labSource_;
    QLabel *labLines_;
    QLabel *labErrors_;
    QLabel *labStatus_;
    QPushButton *cmdOK_;
    uint32_t lastPaint_ = 0;
};
