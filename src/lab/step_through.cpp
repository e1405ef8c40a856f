/*
 * Shows one run at a chosen step and moves it from step to step. The constructor builds the
 * widgets and fills in no step, so the owner calls showStep() first. The buttons, the arrow keys
 * and the battle jumps all end in showStep(), which seeks the cursor and redraws the tables,
 * meters, message box and position line from the cursor's simulation, then speaks and emits
 * stepShown. The cursor holds the current step; the battle list is read only to find battles and
 * name them.
 */
#include "lab/step_through.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProcess>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/runs.h"
#include "widgets/accessibility.h"
#include "widgets/twips.h"

namespace marrowick {
namespace lab {

namespace {

using K = ControlKind;

// The stage: each character's table with its HP meter under it, as the game window lays
// them out, and a caption naming whose they are.
constexpr int kTableTop = 360, kMeterTop = kTableTop + 2055 + 120;
// Index 0 is the hero's column and 1 the enemy's; the pictures are looked up later by the same
// name and index. The left edges 120 and 3360 are repeated where the two tables are made, so a
// column moved here must be moved there too.
constexpr ControlSpec kStage[] = {
    {K::Label, "lblWho", 0, "オレ", 120, 60, 3015, 255},
    {K::Label, "lblWho", 1, "お前", 3360, 60, 3015, 255},
    {K::Picture, "pctLifeMeter", 0, "", 120, kMeterTop, 3015, 255},
    {K::Picture, "pctLifeMeter", 1, "", 3360, kMeterTop, 3015, 255},
};
// The far edge of the second column and of the meters, plus a margin of 120: 3360 + 3015 + 120 =
// 6495 wide, and 2535 + 255 + 120 = 2910 high.
constexpr int kStageWidth = 3360 + 3015 + 120, kStageHeight = kMeterTop + 255 + 120;

}  // namespace

// `battles` may be null: the view then names no battle, and the battle buttons answer that there
// is none. The list is shared, so it stays alive as long as this view does.
StepThrough::StepThrough(const RunSpec& spec, std::optional<std::uint64_t> seed, Battles battles,
                         QWidget* parent)
    : QWidget(parent),
      cursor_(spec, seed),
      seed_(seed),
      battles_(std::move(battles)),
      where_(new QLabel()),
      txtMes_(new QPlainTextEdit()),
      voice_(new Narration(this)) {
    setObjectName(QStringLiteral("stepView"));
    txtMes_->setReadOnly(true);
    txtMes_->setAccessibleName(QStringLiteral("メッセージ"));
    txtMes_->setMinimumWidth(px(2055));
    where_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    auto* previous = new QPushButton(tr("◀ &Previous step"));
    auto* next = new QPushButton(tr("&Next step ▶"));
    auto* battle = new QPushButton(tr("Next &battle"));
    auto* death = new QPushButton(tr("Next &death"));
    auto* simulator = new QPushButton(tr("Open in the si&mulator window"));
    simulator->setObjectName(QStringLiteral("openInSimulator"));
    connect(previous, &QPushButton::clicked, this, &StepThrough::previousStep);
    connect(next, &QPushButton::clicked, this, &StepThrough::nextStep);
    connect(battle, &QPushButton::clicked, this, &StepThrough::nextBattle);
    connect(death, &QPushButton::clicked, this, &StepThrough::nextDeath);
    connect(simulator, &QPushButton::clicked, this, &StepThrough::openInSimulator);
    auto* stage = new QWidget();
    stage->setFixedSize(px(kStageWidth), px(kStageHeight));
    // The form makes the labels and pictures on the stage, so it has to exist before the meters
    // below can take their pictures from it.
    stage_ = std::make_unique<Form>(stage, kStage);
    heroTable_ = new ParamTable(stage, 120, kTableTop);
    enemyTable_ = new ParamTable(stage, 3360, kTableTop);
    heroTable_->setAccessibleName(QStringLiteral("オレ"));
    enemyTable_->setAccessibleName(QStringLiteral("お前"));
    heroMeter_ = std::make_unique<QtPictureBox>(stage_->picture("pctLifeMeter", 0));
    enemyMeter_ = std::make_unique<QtPictureBox>(stage_->picture("pctLifeMeter", 1));
    stage_->picture("pctLifeMeter", 0)->setAccessibleName(QStringLiteral("オレのHP"));
    stage_->picture("pctLifeMeter", 1)->setAccessibleName(QStringLiteral("お前のHP"));

    auto* buttons = new QHBoxLayout();
    for (QPushButton* b : {previous, next, battle, death, simulator}) {
        buttons->addWidget(b);
        b->installEventFilter(this);
    }
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout();
    middle->addWidget(stage, 0, Qt::AlignTop);
    middle->addWidget(txtMes_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where_);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    setFocusProxy(next);  // into the view is onto its next step
    // Tab order can only be set between widgets of one window, so these calls come after the
    // layouts have made the buttons and the message box children of this view.
    setTabOrder(previous, next);
    setTabOrder(next, battle);
    setTabOrder(battle, death);
    setTabOrder(death, simulator);
    setTabOrder(simulator, txtMes_);
}

StepThrough::~StepThrough() = default;

// The arrows step wherever the focus is in the view, but in the message box, which keeps
// them for reading its lines. A button would move the focus with them instead.
bool StepThrough::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the arrow from the button. An arrow pressed with a modifier, like any
    // other key, goes on to the button as usual.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Right) {
            nextStep();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Left) {
            previousStep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StepThrough::showCharacter(const CharacterStats& stats, ParamTable& table,
                                QtPictureBox& meter) {
    // The game's own printing: a character bound to the table's labels and the meter.
    RandomSource unused;
    Character shown(unused);
    // The numbers are copied into a temporary character, so the run's own characters are never
    // bound to the widgets and printing cannot disturb the run.
    shown.restoreStats(stats);
    HeroDisplay d = table.display();
    // The table's display has no say over this view's meter, so it is put into the local copy
    // before binding; subPrint() then has both to draw on.
    d.hpMeter = &meter;
    bindDisplay(shown, d);
    shown.subPrint();
}

// The step is read back from the cursor after the seek and not taken from the argument, which may
// lie outside the run, as when nextStep() is pressed on the last step.
void StepThrough::showStep(long long step) {
    cursor_.seek(step);
    const Simulation& sim = cursor_.sim();
    showCharacter(sim.hero().stats(), *heroTable_, *heroMeter_);
    showCharacter(sim.enemy().stats(), *enemyTable_, *enemyMeter_);
    QString text = QString::fromStdString(cursor_.txtMes());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtMes_->setPlainText(text);
    const analysis::BattleRow* battle = battleAt(cursor_.step());
    // battleAt() also returns a battle still to come. With battles at steps 10 to 14 and 20 to 25,
    // step 16 finds the second, but 20 > 16, so the line shows the step alone.
    const bool inBattle = battle != nullptr && battle->firstStep <= cursor_.step();
    where_->setText(inBattle ? tr("Step %1 of %2, battle %3 (steps %4 to %5)")
                                   .arg(cursor_.step())
                                   .arg(cursor_.spec().steps)
                                   .arg(battle->battle)
                                   .arg(battle->firstStep)
                                   .arg(battle->lastStep)
                             : tr("Step %1 of %2").arg(cursor_.step()).arg(cursor_.spec().steps));
    // Heard as the game window is heard: the narration, then the HP it leaves.
    const auto hp = [](const Character& c) {
        return QStringLiteral("%1のHP %2/%3")
            .arg(QString::fromStdString(c.Name()))
            .arg(c.Hp())
            .arg(c.HpMax());
    };
    QString said = tr("Step %1").arg(cursor_.step()) + QLatin1Char('\n');
    if (!text.trimmed().isEmpty()) said += spokenForm(text.trimmed()) + QLatin1Char('\n');
    said += hp(sim.hero());
    // An enemy whose maximum HP is 0 is left out of what is spoken.
    if (sim.enemy().HpMax() > 0) said += QStringLiteral(", ") + hp(sim.enemy());
    voice_->say(said);
    // Emitted last, so a slot that reads step(), narration() or whereText() gets the new step's
    // values.
    emit stepShown(cursor_.step());
}

// Finds the first battle whose last step is not before `step`, by binary search, so the rows must
// be in order of lastStep. For battles at 10 to 14 and 20 to 25, step 14 gives the first and step
// 15 the second. The pointer is into the shared list.
const analysis::BattleRow* StepThrough::battleAt(long long step) const {
    if (!battles_) return nullptr;
    const auto found =
        std::lower_bound(battles_->begin(), battles_->end(), step,
                         [](const analysis::BattleRow& b, long long s) { return b.lastStep < s; });
    return found == battles_->end() ? nullptr : &*found;
}

void StepThrough::goToBattle(const std::function<bool(const analysis::BattleRow&)>& wanted,
                             const QString& noneText) {
    if (battles_) {
        for (const analysis::BattleRow& b : *battles_) {
            // Strictly later: from the first step of a battle, or from inside it, the search goes
            // on to a following one and doesn't stay where it is.
            if (b.firstStep > step() && wanted(b)) {
                showStep(b.firstStep);
                return;
            }
        }
    }
    voice_->say(noneText);
    // Only the part before the first dash is kept, so pressing the button again replaces the
    // notice and doesn't add a second one.
    where_->setText(where_->text().section(QStringLiteral(" — "), 0, 0) + QStringLiteral(" — ") +
                    noneText);
}

void StepThrough::nextBattle() {
    goToBattle([](const analysis::BattleRow&) { return true; }, tr("no battle after this step"));
}

void StepThrough::nextDeath() {
    goToBattle([](const analysis::BattleRow& b) { return b.end == analysis::BattleEnd::Killed; },
               tr("no death after this step"));
}

// For seed 7 at step 120 the list begins --simulator --seed 7 --at-step 120, followed by a --set
// pair for each panel setting and a --rule pair for each rule assignment. Without a seed, --seed
// is left out.
QStringList StepThrough::simulatorArguments() const {
    QStringList args{QStringLiteral("--simulator")};
    if (seed_) args << QStringLiteral("--seed") << QString::number(*seed_);
    args << QStringLiteral("--at-step") << QString::number(step());
    const PanelValues& settings = cursor_.spec().settings;
    for (int i = 0; i < kPanelEntryCount; ++i) {
        // "enemy-power=28": the option's name without its "--".
        const QString key = QString::fromStdString(settingName(i));
        args << QStringLiteral("--set") << key + QLatin1Char('=') + QString::number(settings[i]);
    }
    // The rules the run was played by, which the simulator window plays it by again.
    for (const std::string& assignment : ruleAssignments(cursor_.spec().rules))
        args << QStringLiteral("--rule") << QString::fromStdString(assignment);
    return args;
}

// The function is made on the first call and returned by reference, so assigning to the result
// replaces the launcher for every view in the process.
std::function<bool(const QStringList&)>& StepThrough::simulatorLauncher() {
    static std::function<bool(const QStringList&)> launch = [](const QStringList& args) {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
    };
    return launch;
}

void StepThrough::openInSimulator() {
    const bool started = simulatorLauncher()(simulatorArguments());
    voice_->say(started ? tr("The simulator window opens at step %1, paused").arg(step())
                        : tr("The simulator window could not be started"));
    // The failure takes the place of the whole position line until the next showStep() writes it
    // again; on success the line is left alone.
    if (!started) where_->setText(tr("The simulator window could not be started"));
}

}  // namespace lab
}  // namespace marrowick
