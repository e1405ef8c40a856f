#pragma once
// frmSimulator: the simulator window. A thin shell around the shared turn step: its widgets,
// its settings panel's arrows and its pace timer timTurn, one turn step per tick.

#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "battle/world.h"
#include "run/run.h"
#include "simulator/settings_panel.h"
#include "simulator/simulation.h"
#include "widgets/accessibility.h"
#include "widgets/form.h"
#include "widgets/param_table.h"
#include "widgets/qt_views.h"

namespace marrowick {

class FrmSimulator final : public GameWindow {
  public:
    // `world` is the process's shared state and must outlive the window. The load step runs
    // here, before the window is first shown.
    explicit FrmSimulator(World& world, QWidget* parent = nullptr);
    ~FrmSimulator() override;

    // Stands after step `step` of the run from `seed` with `settings` (each within its
    // entry's range), paused: the panel shows the settings, the message box and the tallies
    // what that step left, and 開始 goes on from there. The steps before are played
    // headless at full speed. The window's world must start from `seed` too.
    void startAt(const PanelValues& settings, std::optional<std::uint64_t> seed, long long step);
    // The same, from a cursor of that run standing one step before its spec's last (or at
    // the load step of a run of no steps): that last step is played here.
    void playLastStepOf(const RunCursor& cursor);

    // The events of the window, callable directly by tests.
    void cmdStartClick();
    void CmdStopClick();
    void cmdResetClick();
    void cmdEndClick();
    void labelRows();
    void describeArrows(int index);
    // After a press of a row's arrow: the pace when it changed, and the row's value as heard.
    void settingPressed(int index, bool paceChanged);
    QString settingText(int index) const;
    QString statusText() const;
    void cmdCfgDownClick(int index);
    void cmdCfgUpClick(int index);
    void timTurnTimer();

    Simulation& simulation() { return *sim_; }
    const SettingsPanel& panel() const { return panel_; }
    const QTimer& timTurn() const { return timTurn_; }
    const Form& form() const { return *form_; }
    ParamTable& paramTable() { return *paramTable_; }

  private:
    // The controls the window touches, looked up once from the layout table.
    struct Controls {
        explicit Controls(const Form& form);
        QPushButton *cmdStart, *cmdStop, *cmdReset, *cmdEnd;
        std::array<QPushButton*, kPanelEntryCount> cmdCfgDown, cmdCfgUp;
        std::array<QLabel*, kPanelEntryCount> lblConfig;
        std::array<QLabel*, 3> lblParam;
        QPlainTextEdit* txtMes;
        QLabel* imgLooks0;
    };

    void load();
    void setIntervalFromPanel();

    World& world_;
    std::unique_ptr<Form> form_;
    Controls ui_;
    ParamTable* paramTable_;
    QtTextBox txtMes_;
    std::array<std::unique_ptr<QtLabel>, 3> lblParam_;
    std::array<std::unique_ptr<QtLabel>, kPanelEntryCount> lblConfig_;
    QtImageBox imgLooks0_;
    SettingsPanel panel_;
    std::unique_ptr<Simulation> sim_;
    QTimer timTurn_;
    // A listener hears the run's status this often while it goes on, never every step.
    static constexpr std::chrono::seconds kStatusInterval{5};
    QTimer status_;
};

}  // namespace marrowick
