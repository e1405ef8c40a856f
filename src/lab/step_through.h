#pragma once
// One run stepped through, in the game's own words: the message box as the simulator window
// shows it after the step, both characters' numbers and HP meters as the windows draw them,
// and the way to the next step, battle or death, or into the simulator window itself. The
// run is played again from its seed to the step shown; nothing is stored step by step.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/battles.h"
#include "run/run.h"
#include "widgets/param_table.h"
#include "widgets/qt_views.h"

namespace marrowick {
class Narration;
namespace lab {

class StepThrough final : public QWidget {
    Q_OBJECT

  public:
    using Battles = std::shared_ptr<const std::vector<analysis::BattleRow>>;
    StepThrough(const RunSpec& spec, std::optional<std::uint64_t> seed, Battles battles,
                QWidget* parent = nullptr);
    ~StepThrough() override;

    // Shows the state after step `step` (clamped to the run), and says its narration.
    void showStep(long long step);
    long long step() const { return cursor_.step(); }
    void nextStep() { showStep(step() + 1); }
    void previousStep() { showStep(step() - 1); }
    // The first step of the next battle, or of the next battle the hero lost; none after
    // the last one leaves the step as it is, and says so.
    void nextBattle();
    void nextDeath();
    // What the message box shows.
    QString narration() const { return txtMes_->toPlainText(); }
    QString whereText() const { return where_->text(); }

    // The simulator window's command line that opens it at this step, paused.
    QStringList simulatorArguments() const;
    void openInSimulator();
    // How the simulator window is started: the program and its arguments; the default
    // starts this program again, detached. Tests put their own.
    static std::function<bool(const QStringList&)>& simulatorLauncher();

  signals:
    void stepShown(long long step);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildStage();
    void showCharacter(const CharacterStats& stats, ParamTable& table, QtPictureBox& meter);
    // The battle under way at `step`, or the next one after it; nullptr when none.
    const analysis::BattleRow* battleAt(long long step) const;
    void goToBattle(const std::function<bool(const analysis::BattleRow&)>& wanted,
                    const QString& noneText);

    RunCursor cursor_;
    std::optional<std::uint64_t> seed_;
    Battles battles_;
    QLabel* where_;
    QPlainTextEdit* txtMes_;
    std::unique_ptr<Form> stage_;
    ParamTable *heroTable_ = nullptr, *enemyTable_ = nullptr;
    std::unique_ptr<QtPictureBox> heroMeter_, enemyMeter_;
    Narration* voice_;
};

}  // namespace lab
}  // namespace marrowick
