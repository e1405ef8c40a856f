#include "simulator_window/frm_simulator.h"

#include <QApplication>
#include <QPixmap>
#include <vector>

#include "run/run.h"

namespace marrowick {

namespace {

using K = ControlKind;
using F = ControlFont;

constexpr int kRow0 = 360, kRowStep = 360;

constexpr ControlSpec configRow(int i) {
    // Rows of Frame2 ("環境設定"), one per entry 0 to 4.
    return {K::Label, "lblCfgCaption", i, kPanelEntries[i].caption, 120, kRow0 + kRowStep * i, 855,
            255,      "Frame2"};
}
constexpr ControlSpec arrow(std::string_view name, int i, std::string_view caption, int left,
                            int top, std::string_view frame, F font) {
    return {K::Button, name, i, caption, left, top, 255, 255, frame, font};
}
constexpr ControlSpec config(int i, int left, int top, int width, std::string_view frame) {
    return {K::Label, "lblConfig", i, "", left, top, width, 255, frame, F::Default, true, true};
}
constexpr ControlSpec tally(int i, int top) {
    return {K::Label, "lblParam", i, "0", 2880, top, 975, 255, {}, F::Default, true, true};
}

// The frames come first: the controls inside them are placed relative to them.
constexpr ControlSpec kLayout[] = {
    {K::Image, "imgLooks", 0, "", 120, 2280, 1755, 1875},
    {K::Label, "lblCaption", 0, "戦闘回数", 1920, 3120, 855, 255},
    tally(0, 3120),
    {K::Label, "lblCaption", 1, "宿泊回数", 1920, 3480, 855, 255},
    tally(1, 3480),
    {K::Label, "lblCaption", 2, "死亡回数", 1920, 3840, 855, 255},
    tally(2, 3840),
    {K::Frame, "Frame1", -1, "主人公の設定", 120, 4200, 3855, 1215},
    {K::Frame, "Frame2", -1, "環境設定", 4080, 240, 2055, 2295},
    {K::TextBox, "txtMes", -1, "", 4080, 2640, 2055, 1575},
    {K::Button, "cmdStart", -1, "開始", 4080, 4440, 975, 375},
    {K::Button, "CmdStop", -1, "停止", 5160, 4440, 975, 375},
    {K::Button, "cmdReset", -1, "リセット", 4080, 5040, 975, 375},
    {K::Button, "cmdEnd", -1, "終了", 5160, 5040, 975, 375},

    configRow(0),
    arrow("cmdCfgDown", 0, "<", 960, 360, "Frame2", F::ArrowP),
    config(0, 1200, 360, 495, "Frame2"),
    arrow("cmdCfgUp", 0, ">", 1680, 360, "Frame2", F::ArrowP),
    configRow(1),
    arrow("cmdCfgDown", 1, "<", 960, 720, "Frame2", F::ArrowP),
    config(1, 1200, 720, 495, "Frame2"),
    arrow("cmdCfgUp", 1, ">", 1680, 720, "Frame2", F::ArrowP),
    configRow(2),
    arrow("cmdCfgDown", 2, "<", 960, 1080, "Frame2", F::ArrowP),
    config(2, 1200, 1080, 495, "Frame2"),
    arrow("cmdCfgUp", 2, ">", 1680, 1080, "Frame2", F::ArrowP),
    configRow(3),
    arrow("cmdCfgDown", 3, "<", 960, 1440, "Frame2", F::ArrowP),
    config(3, 1200, 1440, 495, "Frame2"),
    arrow("cmdCfgUp", 3, ">", 1680, 1440, "Frame2", F::ArrowP),
    configRow(4),
    arrow("cmdCfgDown", 4, "<", 960, 1800, "Frame2", F::ArrowP),
    config(4, 1200, 1800, 495, "Frame2"),
    arrow("cmdCfgUp", 4, ">", 1680, 1800, "Frame2", F::ArrowP),

    {K::Label, "lblCaption", 3, "HPが", 120, 360, 375, 255, "Frame1"},
    arrow("cmdCfgDown", 5, "<", 600, 360, "Frame1", F::ArrowG),
    config(5, 840, 360, 255, "Frame1"),
    arrow("cmdCfgUp", 5, ">", 1080, 360, "Frame1", F::ArrowP),
    {K::Label, "lblCaption", 5, "％以下になったら宿泊", 1440, 360, 2175, 255, "Frame1"},
    {K::Label, "lblCaption", 4, "戦闘中にHPが", 120, 720, 1215, 255, "Frame1"},
    arrow("cmdCfgDown", 6, "<", 1200, 720, "Frame1", F::ArrowG),
    config(6, 1440, 720, 255, "Frame1"),
    arrow("cmdCfgUp", 6, ">", 1680, 720, "Frame1", F::ArrowP),
    {K::Label, "lblCaption", 6, "％以下になったら逃亡", 2040, 720, 1695, 255, "Frame1"},
};

template <std::size_t N, typename Lookup>
auto indexed(Lookup lookup) {
    std::array<decltype(lookup(0)), N> controls{};
    for (std::size_t i = 0; i < N; ++i)
        controls[i] = lookup(static_cast<int>(i));
    return controls;
}

}  // namespace

FrmSimulator::Controls::Controls(const Form& form)
    : cmdStart(form.button("cmdStart")),
      cmdStop(form.button("CmdStop")),
      cmdReset(form.button("cmdReset")),
      cmdEnd(form.button("cmdEnd")),
      cmdCfgDown(indexed<kPanelEntryCount>([&](int i) { return form.button("cmdCfgDown", i); })),
      cmdCfgUp(indexed<kPanelEntryCount>([&](int i) { return form.button("cmdCfgUp", i); })),
      lblConfig(indexed<kPanelEntryCount>([&](int i) { return form.label("lblConfig", i); })),
      lblParam(indexed<3>([&](int i) { return form.label("lblParam", i); })),
      txtMes(form.textBox("txtMes")),
      imgLooks0(form.label("imgLooks", 0)) {}

namespace {

// What each settings row changes, as its arrows' names say it.
constexpr std::array<const char*, kPanelEntryCount> kSettingNames{
    "速度", "敵の強さ", "経験値量", "金の量", "LVUP速度", "宿泊するHPの割合", "逃亡するHPの割合"};

}  // namespace

FrmSimulator::FrmSimulator(World& world, QWidget* parent)
    : GameWindow(parent),
      world_(world),
      form_(std::make_unique<Form>(this, kLayout)),
      ui_(*form_),
      paramTable_(new ParamTable(this, 120, 240)),
      txtMes_(ui_.txtMes),
      imgLooks0_(ui_.imgLooks0),
      panel_(world) {
    setObjectName(QStringLiteral("frmSimulator"));
    makeFixedWindow(this, 6300, 5625, QStringLiteral("Marrowick"));
    imgLooks0_.showStretched(QPixmap(QStringLiteral(":/marrowick/hero.gif")));
    ui_.imgLooks0->setAccessibleName(QStringLiteral("オレ"));
    ui_.txtMes->setAccessibleName(QStringLiteral("メッセージ"));
    // While the run goes on its lines are not read as they come, every step: the status
    // is said every few seconds instead, wherever the focus is.
    hushTextChanges(*ui_.txtMes, [this] { return timTurn_.isActive(); });

    for (int i = 0; i < 3; ++i) {
        lblParam_[i] = std::make_unique<QtLabel>(ui_.lblParam[i]);
    }
    for (int i = 0; i < kPanelEntryCount; ++i) {
        lblConfig_[i] = std::make_unique<QtLabel>(ui_.lblConfig[i]);
        panel_.bindLabel(i, lblConfig_[i].get());
        connect(ui_.cmdCfgDown[i], &QPushButton::clicked, this, [this, i] { cmdCfgDownClick(i); });
        connect(ui_.cmdCfgUp[i], &QPushButton::clicked, this, [this, i] { cmdCfgUpClick(i); });
        // "<" and ">" say nothing to a listener: each arrow is named by what it changes.
        ui_.cmdCfgDown[i]->setAccessibleName(QString::fromUtf8(kSettingNames[i]) + "を下げる");
        ui_.cmdCfgUp[i]->setAccessibleName(QString::fromUtf8(kSettingNames[i]) + "を上げる");
    }
    connect(ui_.cmdStart, &QPushButton::clicked, this, &FrmSimulator::cmdStartClick);
    connect(ui_.cmdStop, &QPushButton::clicked, this, &FrmSimulator::CmdStopClick);
    connect(ui_.cmdReset, &QPushButton::clicked, this, &FrmSimulator::cmdResetClick);
    connect(ui_.cmdEnd, &QPushButton::clicked, this, &FrmSimulator::cmdEndClick);
    // A coarse timer may run 5 % late: the pace keeps to its milliseconds.
    timTurn_.setTimerType(Qt::PreciseTimer);
    connect(&timTurn_, &QTimer::timeout, this, &FrmSimulator::timTurnTimer);
    status_.setInterval(kStatusInterval);
    connect(&status_, &QTimer::timeout, this, [this] { announce(*this, statusText()); });

    HeroDisplay hero = paramTable_->display();
    hero.imgLooks = &imgLooks0_;
    sim_ = std::make_unique<Simulation>(
        world_, panel_, txtMes_,
        std::array<Label*, 3>{lblParam_[0].get(), lblParam_[1].get(), lblParam_[2].get()}, hero);
    load();
    // The commands in their screen order, then the arrows row by row, then the message box.
    std::vector<QWidget*> order{ui_.cmdStart, ui_.cmdStop, ui_.cmdReset, ui_.cmdEnd};
    for (int i = 0; i < kPanelEntryCount; ++i) {
        order.push_back(ui_.cmdCfgDown[i]);
        order.push_back(ui_.cmdCfgUp[i]);
    }
    order.push_back(ui_.txtMes);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    ui_.cmdStart->setFocus(Qt::OtherFocusReason);
    labelRows();
}

// Each value is heard with its row's caption, and the down arrow with the value it moves.
void FrmSimulator::labelRows() {
    for (int i = 0; i < kPanelEntryCount; ++i) {
        QLabel* caption =
            i < 5 ? form_->label("lblCfgCaption", i) : form_->label("lblCaption", i - 2);
        labelValue(*caption, *ui_.lblConfig[i]);
        labelValue(*ui_.lblConfig[i], *ui_.cmdCfgDown[i]);
        describeArrows(i);
    }
    for (int i = 0; i < 3; ++i)
        labelValue(*form_->label("lblCaption", i), *ui_.lblParam[i]);
}

// Each arrow carries its setting's value, and a change is said as it is made.
void FrmSimulator::describeArrows(int index) {
    const QString value = ui_.lblConfig[index]->text();
    ui_.cmdCfgDown[index]->setAccessibleDescription(value);
    ui_.cmdCfgUp[index]->setAccessibleDescription(value);
}

void FrmSimulator::settingPressed(int index, bool paceChanged) {
    if (paceChanged) setIntervalFromPanel();
    describeArrows(index);
    announce(*this, settingText(index));
}

// A row's setting as heard after a press: "速度 6", and "速度 10、最大" at a bound, where
// the arrow that way no longer acts.
QString FrmSimulator::settingText(int index) const {
    const PanelEntry& entry = kPanelEntries[static_cast<std::size_t>(index)];
    const double value = panel_.value(index);
    QString said = QString::fromUtf8(kSettingNames[static_cast<std::size_t>(index)]) +
                   QLatin1Char(' ') + ui_.lblConfig[index]->text();
    if (value >= entry.upperGuard) said += QStringLiteral("、最大");
    if (value <= entry.lowerGuard) said += QStringLiteral("、最小");
    return said;
}

// What a listener hears every few seconds while the run goes on.
QString FrmSimulator::statusText() const {
    return QStringLiteral("戦闘回数 %1, 宿泊回数 %2, 死亡回数 %3, レベル %4")
        .arg(world_.intBattleCount)
        .arg(world_.intHotelCount)
        .arg(world_.intDeadCount)
        .arg(sim_->hero().Level());
}

FrmSimulator::~FrmSimulator() = default;

void FrmSimulator::load() {
    sim_->load();
    timTurn_.stop();
    setIntervalFromPanel();
}

void FrmSimulator::startAt(const PanelValues& settings, std::optional<std::uint64_t> seed,
                           long long step) {
    RunCursor cursor({settings, step}, seed);
    cursor.seek(step - 1);
    playLastStepOf(cursor);
}

void FrmSimulator::playLastStepOf(const RunCursor& cursor) {
    panel_.setValues(cursor.spec().settings);
    for (int i = 0; i < kPanelEntryCount; ++i)
        describeArrows(i);
    load();
    if (cursor.spec().steps <= 0) return;
    sim_->takeStateOf(cursor.sim());
    sim_->step();
}

void FrmSimulator::setIntervalFromPanel() {
    // QTimer::setInterval restarts a running timer: pressed again and again, the arrows
    // would hold the run back. The tick under way keeps its time; the new interval starts
    // with the next one (timTurnTimer).
    if (!timTurn_.isActive()) timTurn_.setInterval(panel_.intervalMs());
}

void FrmSimulator::cmdStartClick() {
    if (!timTurn_.isActive()) timTurn_.start();
    if (!status_.isActive()) status_.start();
    announce(*this, QStringLiteral("開始"));
}

void FrmSimulator::CmdStopClick() {
    timTurn_.stop();
    status_.stop();
    announce(*this, QStringLiteral("停止, ") + statusText());
}

void FrmSimulator::cmdResetClick() {
    sim_->reset();
    timTurn_.stop();
    status_.stop();
    setIntervalFromPanel();
    announce(*this, QStringLiteral("リセット, ") + statusText());
}

void FrmSimulator::cmdEndClick() {
    timTurn_.stop();
    status_.stop();
    QApplication::closeAllWindows();
    QApplication::quit();
}

void FrmSimulator::cmdCfgDownClick(int index) {
    settingPressed(index, panel_.cmdCfgDown(static_cast<Int16>(index)));
}

void FrmSimulator::cmdCfgUpClick(int index) {
    settingPressed(index, panel_.cmdCfgUp(static_cast<Int16>(index)));
}

void FrmSimulator::timTurnTimer() {
    if (const int interval = panel_.intervalMs(); timTurn_.interval() != interval)
        timTurn_.setInterval(interval);  // counted from this tick
    sim_->step();
}

}  // namespace marrowick
