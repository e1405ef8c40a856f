#include "lab/settings_form.h"

#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/duration.h"
#include "lab/sweep_job.h"

namespace marrowick {
namespace lab {

namespace {

QSpinBox* spin(int low, int high, int value) {
    auto* box = new QSpinBox();
    box->setRange(low, high);
    box->setValue(value);
    box->setAccelerated(true);
    return box;
}

QString duration(double seconds) {
    if (seconds < 1) return SettingsForm::tr("under a second");
    return SettingsForm::tr("about %1").arg(QString::fromStdString(durationText(seconds)));
}

// This machine's speed for one thread, from a short recorded run (a few milliseconds).
double measureSpeed() {
    constexpr long long kSteps = 50000;
    QElapsedTimer timer;
    timer.start();
    analysis::recordRun({kDefaultPanelValues, kSteps}, 0, 0, 1000, nullptr, nullptr);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return seconds > 0 ? kSteps / seconds : 1e7;
}

}  // namespace

SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), stepsPerSecond_(measureSpeed()) {
    auto* settingsBox = new QGroupBox(tr("Settings"));
    auto* settingsLayout = new QFormLayout(settingsBox);
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const PanelEntry& e = kPanelEntries[i];
        settings_[i] = spin(e.minimum, e.maximum, e.initial);
        settings_[i]->setToolTip(settingDescription(i));
        settings_[i]->setAccessibleName(settingCaption(i));
        settingsLayout->addRow(settingCaption(i), settings_[i]);
    }

    auto* runBox = new QGroupBox(tr("Runs"));
    auto* runLayout = new QFormLayout(runBox);
    runs_ = spin(1, 100000, 64);
    steps_ = spin(1, 1'000'000'000, 100000);
    steps_->setSingleStep(10000);
    seed_ = spin(0, 2'000'000'000, 0);
    sampleEvery_ = spin(0, 1'000'000'000, 0);
    sampleEvery_->setSpecialValueText(tr("about 200 a run"));
    runLayout->addRow(tr("Runs at each point"), runs_);
    runLayout->addRow(tr("Turn steps per run"), steps_);
    runLayout->addRow(tr("Seed of the first run"), seed_);
    runLayout->addRow(tr("A sample every (steps)"), sampleEvery_);

    auto* sweepBox = new QGroupBox(tr("Sweep"));
    auto* sweepLayout = new QVBoxLayout(sweepBox);
    mode_ = new QComboBox();
    mode_->addItems({tr("No sweep: one point"), tr("One setting"), tr("Two settings (a grid)")});
    sweepLayout->addWidget(mode_);
    for (int a = 0; a < 2; ++a) {
        auto* box = new QWidget();
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        AxisRow& r = axes_[a];
        r.setting = new QComboBox();
        for (int i = 0; i < kPanelEntryCount; ++i)
            r.setting->addItem(settingCaption(i), i);
        r.setting->setCurrentIndex(a == 0 ? kEntryEnemyPower : kEntryEscape);
        r.from = spin(1, 301, 1);
        r.to = spin(1, 301, 30);
        r.step = spin(1, 300, 1);
        fitToSetting(r);  // the setting was chosen before its handler below was there
        row->addWidget(r.setting, 1);
        row->addWidget(new QLabel(tr("from")));
        row->addWidget(r.from);
        row->addWidget(new QLabel(tr("to")));
        row->addWidget(r.to);
        row->addWidget(new QLabel(tr("by")));
        row->addWidget(r.step);
        axisBoxes_[a] = box;
        sweepLayout->addWidget(box);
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
    layout->addWidget(runBox);
    layout->addWidget(sweepBox);
    layout->addStretch();

    for (QSpinBox* s : settings_)
        connect(s, &QSpinBox::valueChanged, this, &SettingsForm::changed);
    for (QSpinBox* s : {runs_, steps_, seed_, sampleEvery_})
        connect(s, &QSpinBox::valueChanged, this, &SettingsForm::changed);
    for (const AxisRow& r : axes_) {
        for (QSpinBox* s : {r.from, r.to, r.step})
            connect(s, &QSpinBox::valueChanged, this, &SettingsForm::changed);
    }
    connect(mode_, &QComboBox::currentIndexChanged, this, &SettingsForm::changed);
    connect(this, &SettingsForm::changed, this, [this] {
        updateAxisRows();
        updateEstimate();
    });
    emit changed();
}

void SettingsForm::fitToSetting(AxisRow& r) {
    const PanelEntry& e = kPanelEntries[r.setting->currentData().toInt()];
    for (QSpinBox* s : {r.from, r.to})
        s->setRange(e.minimum, e.maximum);  // clamps the value into the setting's range
}

void SettingsForm::updateAxisRows() {
    for (int a = 0; a < 2; ++a)
        axisBoxes_[a]->setVisible(mode_->currentIndex() > a);
}

std::variant<analysis::SweepSpec, QString> SettingsForm::spec() const {
    analysis::SweepSpec spec;
    PanelValues values{};
    for (int i = 0; i < kPanelEntryCount; ++i)
        values[i] = settings_[i]->value();
    spec.grid = analysis::Grid::single(values);
    for (int a = 0; a < mode_->currentIndex(); ++a) {
        const AxisRow& r = axes_[a];
        const int entry = r.setting->currentData().toInt();
        if (a == 1 && entry == axes_[0].setting->currentData().toInt())
            return tr("The two axes of a grid must be two different settings.");
        const QString text = QStringLiteral("%1..%2:%3")
                                 .arg(r.from->value())
                                 .arg(r.to->value())
                                 .arg(r.step->value());
        auto axis = analysis::parseAxis(entry, text.toStdString());
        if (auto* why = std::get_if<std::string>(&axis))
            return tr("%1: %2").arg(settingCaption(entry), QString::fromStdString(*why));
        spec.grid.axes[entry] = std::get<std::vector<int>>(axis);
    }
    spec.runs = runs_->value();
    spec.steps = steps_->value();
    spec.seed = static_cast<std::uint64_t>(seed_->value());
    spec.sampleEvery = sampleEvery_->value();
    return spec;
}

void SettingsForm::setSpec(const analysis::SweepSpec& spec) {
    const std::vector<int> varying = spec.grid.varying();
    for (int i = 0; i < kPanelEntryCount; ++i)
        settings_[i]->setValue(spec.grid.axes[i].front());
    runs_->setValue(spec.runs);
    steps_->setValue(static_cast<int>(std::min<long long>(spec.steps, steps_->maximum())));
    seed_->setValue(static_cast<int>(spec.seed));
    sampleEvery_->setValue(static_cast<int>(spec.sampleEvery));
    mode_->setCurrentIndex(static_cast<int>(std::min<std::size_t>(varying.size(), 2)));
    for (std::size_t a = 0; a < varying.size() && a < 2; ++a) {
        const auto& values = spec.grid.axes[varying[a]];
        axes_[a].setting->setCurrentIndex(varying[a]);
        axes_[a].from->setValue(values.front());
        axes_[a].to->setValue(values.back());
        axes_[a].step->setValue(values.size() > 1 ? values[1] - values[0] : 1);
    }
}

void SettingsForm::updateEstimate() {
    const auto s = spec();
    if (const auto* why = std::get_if<QString>(&s)) {
        estimate_->setText(*why);
        return;
    }
    const auto& sweep = std::get<analysis::SweepSpec>(s);
    const double steps = static_cast<double>(sweep.grid.size()) * sweep.runs * sweep.steps;
    const long long points = sweep.grid.size();
    const QString pointsText = points == 1 ? tr("1 point") : tr("%1 points").arg(points);
    estimate_->setText(tr("%1 × %2 runs × %3 steps: %4 on %5 threads")
                           .arg(pointsText)
                           .arg(sweep.runs)
                           .arg(sweep.steps)
                           .arg(duration(steps / (stepsPerSecond_ * labThreads())))
                           .arg(labThreads()));
}

void SettingsForm::save(QSettings& s) const {
    for (int i = 0; i < kPanelEntryCount; ++i)
        s.setValue(QStringLiteral("form/") +
                       QString::fromUtf8(kPanelEntries[i].key.data(),
                                         static_cast<qsizetype>(kPanelEntries[i].key.size())),
                   settings_[i]->value());
    s.setValue(QStringLiteral("form/runs"), runs_->value());
    s.setValue(QStringLiteral("form/steps"), steps_->value());
    s.setValue(QStringLiteral("form/seed"), seed_->value());
    s.setValue(QStringLiteral("form/sampleEvery"), sampleEvery_->value());
    s.setValue(QStringLiteral("form/mode"), mode_->currentIndex());
    for (int a = 0; a < 2; ++a) {
        const QString key = QStringLiteral("form/axis%1/").arg(a);
        s.setValue(key + QStringLiteral("setting"), axes_[a].setting->currentIndex());
        s.setValue(key + QStringLiteral("from"), axes_[a].from->value());
        s.setValue(key + QStringLiteral("to"), axes_[a].to->value());
        s.setValue(key + QStringLiteral("step"), axes_[a].step->value());
    }
}

void SettingsForm::restore(const QSettings& s) {
    auto load = [&](QSpinBox* box, const QString& key) {
        box->setValue(s.value(key, box->value()).toInt());  // a spin box clamps to its range
    };
    for (int i = 0; i < kPanelEntryCount; ++i)
        load(settings_[i],
             QStringLiteral("form/") +
                 QString::fromUtf8(kPanelEntries[i].key.data(),
                                   static_cast<qsizetype>(kPanelEntries[i].key.size())));
    load(runs_, QStringLiteral("form/runs"));
    load(steps_, QStringLiteral("form/steps"));
    load(seed_, QStringLiteral("form/seed"));
    load(sampleEvery_, QStringLiteral("form/sampleEvery"));
    for (int a = 0; a < 2; ++a) {
        const QString key = QStringLiteral("form/axis%1/").arg(a);
        axes_[a].setting->setCurrentIndex(std::clamp(
            s.value(key + QStringLiteral("setting"), axes_[a].setting->currentIndex()).toInt(), 0,
            kPanelEntryCount - 1));
        load(axes_[a].from, key + QStringLiteral("from"));
        load(axes_[a].to, key + QStringLiteral("to"));
        load(axes_[a].step, key + QStringLiteral("step"));
    }
    mode_->setCurrentIndex(std::clamp(s.value(QStringLiteral("form/mode"), 0).toInt(), 0, 2));
}

}  // namespace lab
}  // namespace marrowick
