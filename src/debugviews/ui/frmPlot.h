#pragma once
#include <QWidget>

#include <functional>
#include <vector>

class PlotSamples;
class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class QValueAxis;

// "Plot": one line per enabled numeric watch entry over a scrolling time axis.
// Pause holds the view while samples go on being kept; Resume catches up.
class frmPlot : public QWidget
{
  public:
    // Slots tells which watch slots are plotted, in list order.
    frmPlot(const PlotSamples &Samples, std::function<std::vector<int>()> Slots, QWidget *Parent = nullptr);

    // Redraws from the samples unless paused.
    void Refresh();
    bool Paused() const { return paused_; }
    void PauseClicked();
    // Asks for a file and writes the samples; Path given (tests) skips the dialog.
    void ExportClicked(const QString &Path = QString());

    QChart *Chart() const { return chart_; }
    // Seconds shown on the time axis.
    int SpanSeconds() const;

  private:
    const PlotSamples &samples_;
    std::function<std::vector<int>()> slots_;
    bool paused_ = false;
    QChart *chart_;
    QChartView *view_;
    QValueAxis *axisX_;
    QValueAxis *axisY_;
    QComboBox *cmbSpan_;
    QPushButton *cmdPause_, *cmdExport_;
};
