/*
 * Turns a column of boxes into a sweep to play, and a sweep or a saved state back into the boxes.
 * Edits of the boxes end in changed(), on which the form shows the axes in use and works out its
 * estimate from spec() and a speed measured once at construction. The rules are held in rules_ and
 * go through setRules(), which keeps their boxes and their text in step. state() and setState()
 * are the one pair that reads and fills the form by key; save() and restore() only move that map
 * to and from the settings, without the rules. Wherever an axis is filled, its setting comes
 * before its numbers, because choosing a setting refits their ranges.
 */
#include "lab/settings_form.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/trajectory.h"
#include "common/duration.h"
#include "history/point_blob.h"
#include "lab/compact_combo.h"
#include "lab/lab_result.h"
#include "lab/sweep_job.h"

namespace marrowick {
namespace lab {

namespace {

QSpinBox* spin(int low, int high, int value) {
    auto* box = new QSpinBox();
    // The range goes first: a new box holds 0 to 99 and would clamp a larger value.
    box->setRange(low, high);
    box->setValue(value);
    box->setAccelerated(true);
    return box;
}

// A box of whole numbers from `low` to `high`, exact up to 2^53.
QDoubleSpinBox* wholeSpin(double low, double high, double value) {
    auto* box = new QDoubleSpinBox();
    box->setDecimals(0);
    box->setRange(low, high);
    box->setValue(value);
    box->setAccelerated(true);
    box->setGroupSeparatorShown(true);
    return box;
}

// A run option's box, with its declared range; one of doubles holds up to 2^53 exactly. The
// lab plays at least a step: a chart has nothing to draw before.
QDoubleSpinBox* runOptionSpin(analysis::RunOption option, double value) {
    const analysis::RunOptionInfo& info = analysis::runOption(option);
    // Up to here a double holds each whole number exactly, so a count or seed read back from the
    // box is the one typed.
    constexpr double kMostExact = 9007199254740991.0;  // 2^53 - 1
    // A sample interval of 0 stands for about 200 samples a run (the box's special value).
    const double least = option == analysis::RunOption::Steps         ? 1.0
                         : option == analysis::RunOption::SampleEvery ? 0.0
                                                                      : info.minimum;
    QDoubleSpinBox* box =
        wholeSpin(least, std::min(static_cast<double>(info.maximum), kMostExact), value);
    box->setToolTip(runOptionDescription(option));
    return box;
}

// The values from..to by step, when `values` is exactly that.
std::optional<std::array<int, 3>> asRange(const std::vector<int>& values) {
    // A single value counts as a range by 1: {7} gives 7, 7, 1. {2, 4, 6} gives 2, 6, 2, while {1,
    // 2, 4} gives nothing, as its second gap differs. The list must not be empty, since front()
    // and back() are read.
    const int step = values.size() > 1 ? values[1] - values[0] : 1;
    // Falling or repeated values make no range, as the form's step box starts at 1.
    if (step <= 0) return std::nullopt;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] - values[i - 1] != step) return std::nullopt;
    }
    return std::array<int, 3>{values.front(), values.back(), step};
}

QString duration(double seconds) {
    if (seconds < 1) return SettingsForm::tr("under a second");
    return SettingsForm::tr("about %1").arg(QString::fromStdString(durationText(seconds)));
}

// The state's key of the rules: kept for an undo, not saved for the next start.
const QString kRulesKey = QStringLiteral("rules");
// A sweep axis's setting or constant, by its name ("enemy_power", "level_up.hp_divisor"); and
// by its place in the list, as earlier builds saved it.
const QString kAxisKnob = QStringLiteral("knob");
// Where the form keeps its values in the lab's saved settings.
const QString kFormGroup = QStringLiteral("form/");
// The form's other saved values, each key spelled here alone.
const QString kRunsKey = QStringLiteral("runs");
const QString kStepsKey = QStringLiteral("steps");
const QString kSeedKey = QStringLiteral("seed");
const QString kSampleEveryKey = QStringLiteral("sampleEvery");
const QString kModeKey = QStringLiteral("mode");
const QString kAxisFromKey = QStringLiteral("from");
const QString kAxisToKey = QStringLiteral("to");
const QString kAxisStepKey = QStringLiteral("step");
// "axis0/": what sweep axis `a`'s keys start with.
QString axisKey(int a) {
    return QStringLiteral("axis%1/").arg(a);
}
const QString kAxisIndexOfOld = QStringLiteral("setting");

double secondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

// This machine's speed for one thread, from a short recorded run (a few milliseconds): the
// steps, then what a point costs beside them, its runs summed up and the point stored.
SettingsForm::Speed SettingsForm::measureSpeed() {
    constexpr long long kSteps = 50000;
    constexpr int kRuns = 4;
    Speed speed;
    QElapsedTimer timer;
    timer.start();
    const analysis::RunRecord run =
        analysis::recordRun({kDefaultPanelValues, kSteps}, 0, 0,
                            analysis::defaultSampleEvery(kSteps), nullptr, nullptr);
    // A timer that reads 0 leaves the speed at its initial value instead of dividing by zero.
    // 50000 steps in 5 ms would give 10 million steps a second.
    if (const double s = secondsOf(timer); s > 0) speed.stepsPerSecond = kSteps / s;
    timer.restart();
    // The one recorded run is copied four times, so summing is timed over several runs without
    // playing them. The copying falls within the timed span.
    const analysis::PointResult point =
        analysis::aggregate(0, kDefaultPanelValues, std::vector(kRuns, run), kSteps);
    speed.summingPerRun = secondsOf(timer) / kRuns;
    timer.restart();
    const std::string stored = history::encodePoint(point);
    // The encoding, and about as much again for the database to take it.
    speed.storingPerPoint = 2 * secondsOf(timer);
    return speed;
}

// Widgets are built first and connected last. The speed is measured in the initializer list, on
// the calling thread, before any box exists, so that the first estimate can already use it.
SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), speed_(measureSpeed()) {
    auto* settingsBox = new QGroupBox(tr("Settings"));
    auto* settingsLayout = new QFormLayout(settingsBox);
    settingsLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const PanelEntry& e = kPanelEntries[i];
        settings_[i] = spin(e.minimum, e.maximum, e.initial);
        settings_[i]->setToolTip(settingDescription(i));
        settings_[i]->setAccessibleName(settingCaption(i));
        settingsLayout->addRow(settingCaption(i), settings_[i]);
    }

    // This already emits changed() through setRules(). Nothing in the form listens yet, which
    // matters: updateEstimate() reads the run and axis boxes, and those are made further down.
    QGroupBox* rulesBox = makeRulesBox();

    auto* runBox = new QGroupBox(tr("Runs"));
    auto* runLayout = new QFormLayout(runBox);
    const analysis::RunOptionInfo& runs = analysis::runOption(analysis::RunOption::Runs);
    runs_ = spin(static_cast<int>(runs.minimum), static_cast<int>(runs.maximum), 64);
    runs_->setToolTip(runOptionDescription(analysis::RunOption::Runs));
    steps_ = runOptionSpin(analysis::RunOption::Steps, 100000);
    steps_->setSingleStep(10000);
    seed_ = runOptionSpin(analysis::RunOption::Seed, 0);
    sampleEvery_ = runOptionSpin(analysis::RunOption::SampleEvery, 0);
    sampleEvery_->setSpecialValueText(tr("about 200 a run"));
    runLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    runLayout->addRow(runOptionCaption(analysis::RunOption::Runs), runs_);
    runLayout->addRow(runOptionCaption(analysis::RunOption::Steps), steps_);
    runLayout->addRow(runOptionCaption(analysis::RunOption::Seed), seed_);
    runLayout->addRow(runOptionCaption(analysis::RunOption::SampleEvery), sampleEvery_);

    auto* sweepBox = new QGroupBox(tr("Sweep"));
    auto* sweepLayout = new QVBoxLayout(sweepBox);
    mode_ = compactComboBox();
    mode_->addItems({tr("No sweep: one point"), tr("One setting"), tr("Two settings (a grid)")});
    mode_->setAccessibleName(tr("Sweep"));
    sweepLayout->addWidget(mode_);
    // An axis in two lines, the setting over its range, so the form stays narrow.
    for (int a = 0; a < 2; ++a) {
        auto* box = new QWidget();
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout();
        AxisRow& r = axes_[a];
        r.setting = compactComboBox();
        for (int i = 0; i < kPanelEntryCount; ++i)
            r.setting->addItem(settingCaption(i), i);
        // Then the constants of the rules, each a knob past the settings.
        for (int k = kPanelEntryCount; k < analysis::kKnobCount; ++k)
            r.setting->addItem(knobCaption(k), k);
        // The items were added in knob order from 0, so here an entry's number is also its row.
        // The two axes start on different settings, as spec() refuses a grid over the same one
        // twice.
        r.setting->setCurrentIndex(a == 0 ? kEntryEnemyPower : kEntryEscape);
        // The ranges given here last only until fitToSetting() below puts the knob's own in their
        // place; the values 1, 30 and 1 stay where that range allows them.
        r.from = spin(1, 301, 1);
        r.to = spin(1, 301, 30);
        r.step = spin(1, 300, 1);
        fitToSetting(r);  // the setting was chosen before its handler below was there
        r.setting->setAccessibleName(tr("Setting swept, axis %1").arg(a + 1));
        lines->addWidget(r.setting);
        const QString words[] = {tr("from"), tr("to"), tr("by")};
        QSpinBox* boxes[] = {r.from, r.to, r.step};
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(words[i]);
            label->setBuddy(boxes[i]);
            boxes[i]->setAccessibleName(tr("Axis %1 %2").arg(a + 1).arg(words[i]));
            row->addWidget(label);
            row->addWidget(boxes[i], 1);
        }
        lines->addLayout(row);
        axisBoxes_[a] = box;
        sweepLayout->addWidget(box);
        // The emit is needed even though the number boxes report their own changes: when the new
        // setting's range leaves all three values alone, no box emits, yet the sweep is now over
        // another setting.
        connect(r.setting, &QComboBox::currentIndexChanged, this, [this, a] {
            fitToSetting(axes_[a]);
            emit changed();
        });
    }
    estimate_ = new QLabel();
    estimate_->setWordWrap(true);
    sweepLayout->addWidget(estimate_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsBox);
    layout->addWidget(rulesBox);
    layout->addWidget(runBox);
    layout->addWidget(sweepBox);
    layout->addStretch();

    for (QSpinBox* s : settings_)
        connect(s, &QSpinBox::valueChanged, this, &SettingsForm::changed);
    connect(runs_, &QSpinBox::valueChanged, this, &SettingsForm::changed);
    for (QDoubleSpinBox* s : {steps_, seed_, sampleEvery_})
        connect(s, &QDoubleSpinBox::valueChanged, this, &SettingsForm::changed);
    for (const AxisRow& r : axes_) {
        for (QSpinBox* s : {r.from, r.to, r.step})
            connect(s, &QSpinBox::valueChanged, this, &SettingsForm::changed);
    }
    connect(mode_, &QComboBox::currentIndexChanged, this, &SettingsForm::changed);
    // Connected only now that each widget the two updates read exists. Being connected in the
    // constructor, they run ahead of slots that a user of the form connects to changed() later.
    connect(this, &SettingsForm::changed, this, [this] {
        updateAxisRows();
        updateEstimate();
    });
    // Gives the axis rows their first visibility and the estimate its first text.
    emit changed();
}

void SettingsForm::fitToSetting(AxisRow& r) {
    const int knob = r.setting->currentData().toInt();
    for (QSpinBox* s : {r.from, r.to})  // clamps the value into the knob's range
        s->setRange(analysis::knobMinimum(knob), analysis::knobMaximum(knob));
    // The widest useful step goes from one end of the knob's range to the other: 1 to 50 allows
    // steps up to 49. A knob with a single value would give 0, so the limit is held at 1.
    r.step->setRange(1, std::max(1, analysis::knobMaximum(knob) - analysis::knobMinimum(knob)));
}

void SettingsForm::updateAxisRows() {
    // The mode's index is the number of axes in use: 0 hides both rows, 1 shows the first, 2 shows
    // both. The items of the mode list must keep that order, as spec() counts by it too.
    for (int a = 0; a < 2; ++a)
        axisBoxes_[a]->setVisible(mode_->currentIndex() > a);
}

// Gives the sweep the form describes, or the sentence to show when it describes none. It changes
// nothing in the form, so the estimate can call it on each edit.
std::variant<analysis::SweepSpec, QString> SettingsForm::spec() const {
    analysis::SweepSpec spec;
    spec.rules = rules_;
    PanelValues values{};
    for (int i = 0; i < kPanelEntryCount; ++i)
        values[i] = settings_[i]->value();
    // Starts as one point with each setting at its box's value. An axis then replaces the value of
    // the setting it sweeps, so that setting's own box has no say in the sweep.
    spec.grid = analysis::Grid::single(values);
    for (int a = 0; a < mode_->currentIndex(); ++a) {
        const AxisRow& r = axes_[a];
        const int entry = r.setting->currentData().toInt();
        if (a == 1 && entry == axes_[0].setting->currentData().toInt())
            return tr("The two axes of a grid must be two different settings.");
        // The range is written out as text, such as 1..30:1, and read by parseAxis(), so its
        // checks and its reasons serve the form as well. A reason comes back with the knob's
        // caption in front.
        const QString text = QStringLiteral("%1..%2:%3")
                                 .arg(r.from->value())
                                 .arg(r.to->value())
                                 .arg(r.step->value());
        auto axis = analysis::parseAxis(entry, text.toStdString());
        if (auto* why = std::get_if<std::string>(&axis))
            return tr("%1: %2").arg(knobCaption(entry), QString::fromStdString(*why));
        auto& values = std::get<std::vector<int>>(axis);
        // Three cases. A panel setting has its slot in the grid and takes the values there, be it
        // one or many. A constant of the rules with several values becomes an axis of its own. A
        // constant with one value, as from 5 to 5, is written into the rules, so it adds no axis.
        if (!analysis::isRuleKnob(entry)) {
            spec.grid.axes[entry] = std::move(values);
        } else if (values.size() == 1) {
            spec.rules.*analysis::ruleOfKnob(entry).value = values.front();  // set, not swept
        } else {
            spec.grid.ruleAxes.push_back({entry, std::move(values)});
        }
    }
    // Sorted by knob, so two constants with the same ranges give the same grid whichever axis each
    // was chosen on.
    std::sort(spec.grid.ruleAxes.begin(), spec.grid.ruleAxes.end(),
              [](const auto& x, const auto& y) { return x.knob < y.knob; });
    spec.runs = runs_->value();
    spec.steps = std::llround(steps_->value());
    spec.seed = static_cast<std::uint64_t>(std::llround(seed_->value()));
    // A 0 is passed on as it is, as the wish for the automatic interval.
    spec.sampleEvery = std::llround(sampleEvery_->value());
    return spec;
}

// What the rules change, then each constant with its range and meaning, shown on asking: a
// row for each, which the form's settings need not stand behind.
QGroupBox* SettingsForm::makeRulesBox() {
    auto* box = new QGroupBox(tr("Rules"));
    auto* layout = new QVBoxLayout(box);
    rulesShown_ = new QLabel();
    rulesShown_->setWordWrap(true);
    rulesShown_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(rulesShown_);
    showRules_ = new QCheckBox(tr("Show the constants"));
    showRules_->setToolTip(tr("Every constant of the rules, each within its range"));
    layout->addWidget(showRules_);
    auto* constants = new QWidget();
    auto* rows = new QFormLayout(constants);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setRowWrapPolicy(QFormLayout::WrapAllRows);
    for (std::size_t i = 0; i < kRuleTable.size(); ++i) {
        const RuleInfo& r = kRuleTable[i];
        QSpinBox* spinBox = spin(r.minimum, r.maximum, kDefaultRules.*r.value);
        spinBox->setToolTip(ruleDescription(r));
        spinBox->setAccessibleName(ruleCaption(r));
        spinBox->setAccessibleDescription(ruleDescription(r));
        rows->addRow(ruleCaption(r), spinBox);
        ruleBoxes_[i] = spinBox;
        // The reference points into kRuleTable and not at a copy local to the loop, so the handler
        // can go on using it after this method returns.
        connect(spinBox, &QSpinBox::valueChanged, this, [this, &r](int value) {
            if (rules_.*r.value == value) return;
            // Edits a copy and hands it to setRules() rather than writing to rules_ directly, so
            // that the text above the boxes and changed() follow a single edit as they do a whole
            // new set.
            Rules changed = rules_;
            changed.*r.value = value;
            setRules(changed);
        });
    }
    // Hidden to match the box above, which starts unchecked; the connection below acts only when
    // it is toggled.
    constants->hide();
    layout->addWidget(constants);
    connect(showRules_, &QCheckBox::toggled, constants, &QWidget::setVisible);
    setRules(kDefaultRules);
    return box;
}

// The one place that assigns rules_. It sets the rules first, then makes the boxes and the text
// follow, and emits changed() once at the end, even when the rules given equal the old ones.
void SettingsForm::setRules(const Rules& rules) {
    rules_ = rules;
    for (std::size_t i = 0; i < kRuleTable.size(); ++i) {
        // With its signals blocked a box only displays here: its handler cannot call back into
        // this method while other boxes still show the old rules.
        const QSignalBlocker quiet(ruleBoxes_[i]);
        ruleBoxes_[i]->setValue(rules.*kRuleTable[i].value);
    }
    rulesShown_->setText(rules == kDefaultRules ? tr("the game's own")
                                                : QString::fromStdString(rulesText(rules)));
    // Set anew each time, because the name holds the text just changed.
    rulesShown_->setAccessibleName(tr("Rules: %1").arg(rulesShown_->text()));
    emit changed();
}

// Fills the form from a sweep and returns what it could not take over, joined by semicolons, or an
// empty string when all of it fitted. The form is filled as nearly as it can be in either case, so
// a caller that needs an exact copy must look at the returned text.
QString SettingsForm::setSpec(const analysis::SweepSpec& spec) {
    QStringList lost;
    setRules(spec.rules);
    const std::vector<int> varying = spec.grid.varyingKnobs();
    // A swept setting leaves its first value in its own box. Each axis of the grid must therefore
    // hold at least one value.
    for (int i = 0; i < kPanelEntryCount; ++i)
        settings_[i]->setValue(spec.grid.axes[i].front());
    runs_->setValue(spec.runs);
    auto put = [&](QDoubleSpinBox* box, double value, const QString& what) {
        // Compared before the box is set, since setValue() clamps without a word: a seed of 2^60
        // would simply turn into the box's maximum.
        if (value > box->maximum())
            lost << tr("%1 %2 is more than the form holds (%3)")
                        .arg(what)
                        .arg(value, 0, 'f', 0)
                        .arg(box->maximum(), 0, 'f', 0);
        box->setValue(value);
    };
    put(steps_, static_cast<double>(spec.steps), tr("steps"));
    put(seed_, static_cast<double>(spec.seed), tr("seed"));
    // A stored sweep keeps the interval it played with; the one it chose by itself is
    // copied as that choice, so a new length of run chooses again.
    const bool chosen = spec.sampleEvery == analysis::defaultSampleEvery(spec.steps);
    put(sampleEvery_, chosen ? 0.0 : static_cast<double>(spec.sampleEvery), tr("sample interval"));
    // A sweep over three knobs still puts the form in grid mode, and the loop below reports the
    // third.
    mode_->setCurrentIndex(static_cast<int>(std::min<std::size_t>(varying.size(), 2)));
    for (std::size_t a = 0; a < varying.size(); ++a) {
        const auto& values = spec.grid.valuesOf(varying[a]);
        if (a >= 2) {
            // The knob left out stays at one value: a setting at the first of its axis, set above,
            // and a constant at what the sweep's rules hold.
            lost << tr("the axis over %1, as the form sweeps two settings at most")
                        .arg(knobCaption(varying[a]));
            continue;
        }
        // Before from, to and by: the change of setting refits their ranges, and the numbers of
        // the new knob might be clamped to the old one's limits.
        axes_[a].setting->setCurrentIndex(axes_[a].setting->findData(varying[a]));
        const auto range = asRange(values);
        if (!range) {
            QStringList list;
            for (int v : values)
                list << QString::number(v);
            lost << tr("%1 takes %2, which is no even range from, to and by")
                        .arg(knobCaption(varying[a]), list.join(QStringLiteral(", ")));
        }
        // An uneven list is shown by its ends with a step of 1. {1, 2, 4} becomes 1 to 4 by 1,
        // which would also play 3, and the returned text names the values it stood for.
        axes_[a].from->setValue(values.front());
        axes_[a].to->setValue(values.back());
        axes_[a].step->setValue(range ? (*range)[2] : 1);
    }
    return lost.join(QStringLiteral("; "));
}

QString SettingsForm::tooManyPoints(long long points) {
    // The limit itself is still allowed; one point more gives the reason.
    if (points <= kMostPoints) return {};
    return tr("%1 points are more than the %2 the lab keeps at once; marrowick-sim sweep runs "
              "larger grids")
        .arg(points)
        .arg(kMostPoints);
}

void SettingsForm::updateEstimate() {
    const auto s = spec();
    if (const auto* why = std::get_if<QString>(&s)) {
        // When the form describes no sweep, the reason takes the estimate's place.
        estimate_->setText(*why);
        return;
    }
    const auto& sweep = std::get<analysis::SweepSpec>(s);
    const long long points = sweep.grid.size();
    const double threads = labThreads();
    // The runs and their summing on every thread; the storing on one, point after point.
    const double seconds =
        static_cast<double>(points) * sweep.runs *
            (static_cast<double>(sweep.steps) / speed_.stepsPerSecond + speed_.summingPerRun) /
            threads +
        static_cast<double>(points) * speed_.storingPerPoint;
    const QString pointsText = points == 1 ? tr("1 point") : tr("%1 points").arg(points);
    QString text = tr("%1 × %2 runs × %3 steps: %4 on %5 threads")
                       .arg(pointsText)
                       .arg(sweep.runs)
                       .arg(sweep.steps)
                       .arg(duration(seconds))
                       .arg(labThreads());
    // Said before Run, where it would be refused.
    if (const QString why = tooManyPoints(points); !why.isEmpty())
        text = tr("%1. %2", "the estimate, then why Run would refuse it").arg(text, why);
    estimate_->setText(text);
}

// The form as a map from key to value. Its keys also tell restore() what to look for, so a value
// added here is saved and read without a change there; only setState() must learn to load it.
QVariantMap SettingsForm::state() const {
    QVariantMap m;
    for (int i = 0; i < kPanelEntryCount; ++i)
        m[settingKey(i)] = settings_[i]->value();
    m[kRunsKey] = runs_->value();
    m[kStepsKey] = steps_->value();
    m[kSeedKey] = seed_->value();
    m[kSampleEveryKey] = sampleEvery_->value();
    m[kModeKey] = mode_->currentIndex();
    for (int a = 0; a < 2; ++a) {
        const QString key = axisKey(a);
        // By name: a setting or constant added to the list moves no saved axis.
        m[key + kAxisKnob] =
            QString::fromStdString(analysis::knobKey(axes_[a].setting->currentData().toInt()));
        m[key + kAxisFromKey] = axes_[a].from->value();
        m[key + kAxisToKey] = axes_[a].to->value();
        m[key + kAxisStepKey] = axes_[a].step->value();
    }
    // The constants go by their place in kRuleTable, without names, so the list fits only a table
    // of the same length and order.
    QVariantList rules;
    for (const RuleInfo& r : kRuleTable)
        rules << rules_.*r.value;
    m[kRulesKey] = rules;
    return m;
}

// Signals are not blocked, so changed() is emitted along the way, while part of the form still
// holds its old values. A listener must bear such mixed states; the last change leaves the
// estimate right.
void SettingsForm::setState(const QVariantMap& m) {
    auto load = [&](auto* box, const QString& key) { loadValue(*box, m.value(key)); };
    for (int i = 0; i < kPanelEntryCount; ++i)
        load(settings_[i], settingKey(i));
    load(runs_, kRunsKey);
    load(steps_, kStepsKey);
    load(seed_, kSeedKey);
    load(sampleEvery_, kSampleEveryKey);
    for (int a = 0; a < 2; ++a) {
        const QString key = axisKey(a);
        const int named =
            analysis::knobNamed(m.value(key + kAxisKnob).toString().toStdString(), true);
        // The setting comes before the three numbers, whose ranges it refits. A name found in the
        // list wins over an old index; with neither, the axis keeps the setting it has.
        if (const int at = axes_[a].setting->findData(named); named >= 0 && at >= 0) {
            axes_[a].setting->setCurrentIndex(at);
        } else if (m.contains(key + kAxisIndexOfOld)) {
            // A form saved by an earlier build, which kept the list's index: read once, and
            // saved by name from then on.
            axes_[a].setting->setCurrentIndex(std::clamp(m.value(key + kAxisIndexOfOld).toInt(), 0,
                                                         axes_[a].setting->count() - 1));
        }
        load(axes_[a].from, key + kAxisFromKey);
        load(axes_[a].to, key + kAxisToKey);
        load(axes_[a].step, key + kAxisStepKey);
    }
    // A map without a mode turns the sweep off, and a number outside the list is brought to its
    // nearest end: 7 becomes 2.
    mode_->setCurrentIndex(std::clamp(m.value(kModeKey, 0).toInt(), 0, 2));
    const QVariantList rules = m.value(kRulesKey).toList();
    // A map without rules gives an empty list and leaves the rules as they are, which is the case
    // for each map from restore(). A list of another length is passed over whole, as its places
    // would no longer match the constants.
    if (static_cast<std::size_t>(rules.size()) == kRuleTable.size()) {
        Rules back;
        for (std::size_t i = 0; i < kRuleTable.size(); ++i) {
            const RuleInfo& r = kRuleTable[i];
            back.*r.value =
                std::clamp(rules[static_cast<qsizetype>(i)].toInt(), r.minimum, r.maximum);
        }
        setRules(back);
    }
}

void SettingsForm::save(QSettings& s) const {
    const QVariantMap m = state();
    for (auto it = m.begin(); it != m.end(); ++it) {
        // The rules are left out, so a new form starts with the game's own, whatever was set when
        // the last one was saved.
        if (it.key() != kRulesKey) s.setValue(kFormGroup + it.key(), it.value());
    }
    // The axis was just saved by name, so the index goes; left behind, it could still be picked up
    // if the name were ever not found.
    for (int a = 0; a < 2; ++a)
        s.remove(kFormGroup + axisKey(a) + kAxisIndexOfOld);
}

void SettingsForm::restore(const QSettings& s) {
    QVariantMap m;
    QStringList keys = state().keys();
    // state() does not write these, so they are added by hand to be read from older settings.
    for (int a = 0; a < 2; ++a)
        keys << axisKey(a) + kAxisIndexOfOld;
    // Keys that were never saved stay out of the map instead of going in as empty values, because
    // setState() asks whether the old index is there at all.
    for (const QString& key : keys)
        if (key != kRulesKey && s.contains(kFormGroup + key)) m[key] = s.value(kFormGroup + key);
    setState(m);
}

}  // namespace lab
}  // namespace marrowick
