/*
 * Shows the watch samples as one chart line per plotted slot, over a time axis measured in seconds
 * before now. Refresh reads the slot list from the callback and reuses or creates a line series
 * per slot, tagged with a Slot property. It fills each series from the samples inside the chosen
 * span and rescales the Y axis. Series for slots no longer plotted are deleted. Pause stops
 * Refresh from redrawing, and Export writes the samples as CSV.
 */
#include "frmPlot.h"

#include "PlotSamples.h"
#include "SaveFileChoice.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

frmPlot::frmPlot(const PlotSamples &Samples, std::function<std::vector<int>()> Slots, QWidget *Parent)
    : QWidget(Parent), samples_(Samples), slots_(std::move(Slots))
{
    setObjectName("frmPlot");
    setWindowTitle("Plot");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 320);

    chart_ = new QChart;
    chart_->setObjectName("chtPlot");
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    // Seconds before now: the axis scrolls with the time.
    axisX_ = new QValueAxis;
    axisX_->setLabelFormat("%.0f s");
    axisX_->setTickCount(7);
    axisY_ = new QValueAxis;
    axisY_->setLabelFormat("%.6g");
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    view_ = new QChartView(chart_, this);
    view_->setObjectName("picPlot");
    view_->setRenderHint(QPainter::Antialiasing);

    cmbSpan_ = new QComboBox(this);
    cmbSpan_->setObjectName("cmbSpan");
    // The item data holds seconds. Spans of two minutes or more are labelled in minutes, and index
    // 1 selects 60 s.
    for (int s : {30, 60, 120, 300, 600})
        cmbSpan_->addItem(s < 120 ? QString("%1 s").arg(s) : QString("%1 min").arg(s / 60), s);
    cmbSpan_->setCurrentIndex(1);
    // A new span redraws once even while paused; the pause flag is then restored so the view stays
    // held.
    connect(cmbSpan_, &QComboBox::currentIndexChanged, this, [this] {
        const bool held = paused_;
        paused_ = false;
        Refresh();
        paused_ = held;
    });
    cmdPause_ = new QPushButton("Pause", this);
    cmdPause_->setObjectName("cmdPause");
    cmdExport_ = new QPushButton("Export CSV...", this);
    cmdExport_->setObjectName("cmdExport");
    connect(cmdPause_, &QPushButton::clicked, this, [this] { PauseClicked(); });
    connect(cmdExport_, &QPushButton::clicked, this, [this] { ExportClicked(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel("Show:", this));
    buttons->addWidget(cmbSpan_);
    buttons->addStretch(1);
    buttons->addWidget(cmdPause_);
    buttons->addWidget(cmdExport_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
}

int frmPlot::SpanSeconds() const { return cmbSpan_->currentData().toInt(); }

void frmPlot::PauseClicked()
{
    paused_ = !paused_;
    cmdPause_->setText(paused_ ? "Resume" : "Pause");
    if (!paused_)
        Refresh();
}

void frmPlot::Refresh()
{
    if (paused_)
        return;
    const long long now = QDateTime::currentMSecsSinceEpoch();
    const long long from = now - SpanSeconds() * 1000LL;
    // Without a callback nothing is plotted, and every existing series is removed.
    const std::vector<int> plotted = slots_ ? slots_() : std::vector<int>{};

    // One line per plotted slot that has numeric samples; the others go.
    QList<QAbstractSeries *> old = chart_->series();
    double low = INFINITY, high = -INFINITY;
    for (int slot : plotted) {
        const PlotSamples::Series *s = samples_.Find(slot);
        if (!s || s->Samples.empty())
            continue;
        QLineSeries *line = nullptr;
        for (QAbstractSeries *a : old)
            if (a->property("Slot").toInt() == slot)
                line = static_cast<QLineSeries *>(a);
        if (line) {
            old.removeOne(line);
        } else {
            line = new QLineSeries;
            line->setProperty("Slot", slot);
            chart_->addSeries(line);
            line->attachAxis(axisX_);
            line->attachAxis(axisY_);
        }
        line->setName(QString::fromLatin1(s->Name));
        QList<QPointF> points;
        // This relies on samples being ordered by Ms; lower_bound finds the first sample at or
        // after from. With a 60 s span and now at 100000 ms, from is 40000, and a sample at 70000
        // ms is drawn at x = -30.
        auto first = std::lower_bound(s->Samples.begin(), s->Samples.end(), from,
                                      [](const PlotSamples::Sample &x, long long t) { return x.Ms < t; });
        for (auto it = first; it != s->Samples.end(); ++it) {
            points.append(QPointF((it->Ms - now) / 1000.0, it->Value));
            low = std::min(low, it->Value);
            high = std::max(high, it->Value);
        }
        line->replace(points);
    }
    // Series left in old belong to slots that are no longer plotted or have no samples; they are
    // detached and freed.
    for (QAbstractSeries *a : old) {
        chart_->removeSeries(a);
        delete a;
    }
    axisX_->setRange(-SpanSeconds(), 0);
    // low stays infinite when no slot had a sample in range, and the Y axis then keeps its
    // previous range.
    if (std::isfinite(low)) {
        // The range is padded by 5% of the spread, or for a flat line by 5% of its size but at
        // least 1. Values 2..12 give 1.5..12.5 and a constant 0 gives -1..1, before nice numbers
        // round them.
        const double pad = high > low ? (high - low) * 0.05 : std::max(std::fabs(high) * 0.05, 1.0);
        axisY_->setRange(low - pad, high + pad);
        axisY_->applyNiceNumbers();
    }
}

void frmPlot::ExportClicked(const QString &Path)
{
    QString path = Path;
    if (path.isEmpty())
        path = AskSavePath(this, "Export CSV", "watch.csv", "CSV Files (*.csv);;All Files (*)");
    if (path.isEmpty())
        return;
    const std::string error = samples_.SaveCsv(path.toLatin1().toStdString());
    if (!error.empty())
        QMessageBox::warning(this, "Export CSV", "Unable to write " + path + ":\n" + QString::fromLatin1(error));
    else
        ConfirmSaved("CSV exported to", path);
}
