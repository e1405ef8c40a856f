#pragma once
// What matters most: the settings screened for one metric by the analysis layer's Morris
// effects, off the window's thread, and drawn as a tornado chart (each setting at its
// minimum and maximum around the base point) and a mu*-sigma scatter.

#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>

#include "analysis/reports.h"
#include "lab/chart_pair.h"
#include "lab/metric_choice.h"

class QChart;
class QHBoxLayout;

namespace marrowick {
class Narration;
namespace lab {

class HoverView;

class WhatMatters final : public QWidget {
    Q_OBJECT

  public:
    // The base point, its rules and the runs.
    struct Base {
        PanelValues settings;
        int runs;
        long long steps;
        std::uint64_t seed;
        Rules rules;
    };
    // `source` gives the base at each press of Screen: the lab's form, as it stands then.
    explicit WhatMatters(std::function<Base()> source, QWidget* parent = nullptr);
    ~WhatMatters() override;

    // Screens the metric chosen; `screened` follows on the window's thread.
    void screen();
    bool running() const { return watcher_.isRunning(); }
    QComboBox* metric() const { return choice_.metric; }
    QComboBox* level() const { return choice_.level; }
    QSpinBox* trajectories() const { return trajectories_; }
    const analysis::Sensitivity& result() const { return result_; }
    QChart* tornado() const;
    QChart* scatter() const;
    // The spec the controls choose, and the one shown.
    analysis::SensitivitySpec spec() const;
    const analysis::SensitivitySpec& shownSpec() const { return shown_; }
    // A screening stored before, shown as it was.
    void showReport(const analysis::SensitivityReport& report);
    // What is shown, as the history keeps it.
    std::string document() const;

    enum Chart { kTornado, kScatter };
    // Writes a chart shown to `path` at `size` pixels, PNG or SVG by its suffix, whole or
    // not at all; why it could not, or "".
    QString exportChart(Chart chart, const QString& path, QSize size);
    // Writes the numbers shown to `path` as CSV, a row per setting; why it could not, or "".
    QString exportData(const QString& path);
    QPushButton* exportButton() const { return export_; }
    // The charts narrower than this (the window about 1100 pixels) are tabs of one view
    // rather than side by side: their titles and labels read whole.
    static constexpr int kNarrowWidth = 760;
    QTabWidget* chartTabs() const { return charts_->tabs(); }

  signals:
    // A screening of this window's ended and is shown.
    void screened();

  private:
    void draw();

    QString notesText() const;
    // Asks where, then exports; a failure is said in a message box.
    void exportAs(Chart chart, const QString& filter, const QString& suffix);
    void exportDataAs();
    QString defaultFileName(const QString& what, const QString& suffix) const;

    std::function<Base()> source_;
    MetricChoice choice_;
    QSpinBox* trajectories_;
    QPushButton* run_;
    QPushButton* export_;
    QProgressBar* bar_;
    QLabel* summary_;
    ChartPair* charts_;
    Narration* voice_;
    QString finding_;  // what the tornado shows first, as said when a screening ends
    std::atomic<long long> progress_{0};
    long long total_ = 1;  // the steps the screening running plays
    std::atomic<bool> cancel_{false};
    QTimer progressTimer_;
    QFutureWatcher<analysis::Sensitivity> watcher_;
    analysis::Sensitivity result_;
    analysis::SensitivitySpec shown_;
};

}  // namespace lab
}  // namespace marrowick
