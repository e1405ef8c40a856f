#include "game/frm_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <vector>

#include "battle/messages.h"
#include "common/common.h"
#include "widgets/twips.h"

namespace marrowick {

namespace {

using K = ControlKind;
using F = ControlFont;

constexpr ControlSpec enemyValue(std::string_view name, int top) {
    return {K::Label, name, 1, "", 240, top, 615, 255, {}, F::Value, false, true};
}

constexpr ControlSpec kLayout[] = {
    {K::Button, "cmdCall", -1, "呼び出し", 6840, 840, 1215, 495},
    {K::Button, "cmdHotel", -1, "宿", 6840, 1440, 1215, 495},
    {K::Button, "cmdNext", -1, "次のステージ", 8280, 480, 1215, 495},
    {K::Button, "cmdAttack", -1, "攻撃", 8280, 1080, 1215, 495},
    {K::Button, "cmdEscape", -1, "退避", 8280, 1680, 1215, 495},
    {K::Frame, "fraLevelUp", -1, "強化する能力", 6840, 2160, 1335, 1935},
    {K::Option, "optLevelUp", 0, "持久力", 120, 360, 1095, 375, "fraLevelUp"},
    {K::Option, "optLevelUp", 1, "筋力", 120, 720, 1095, 375, "fraLevelUp"},
    {K::Option, "optLevelUp", 2, "打たれ強さ", 120, 1080, 1095, 375, "fraLevelUp"},
    {K::Option, "optLevelUp", 3, "瞬発力", 120, 1440, 1095, 375, "fraLevelUp"},
    {K::TextBox, "txtMessage", -1, "", 6720, 4200, 2775, 1695},
    {K::Image, "imgLooks", 0, "", 3600, 2760, 2595, 2595},
    {K::Label, "lblName", 0, "", 3600, 5400, 2295, 255},
    {K::Picture, "pctLifeMeter", 0, "", 3600, 5640, 2655, 255},
    enemyValue("lblHp", 240),
    enemyValue("lblAttack", 480),
    enemyValue("lblDeffence", 720),
    enemyValue("lblSpeed", 960),
    {K::Image, "imgLooks", 1, "", 120, 2640, 2655, 2655},
    {K::Label, "lblName", 1, "", 120, 5400, 2295, 255},
    {K::Picture, "pctLifeMeter", 1, "", 120, 5640, 2655, 255},
};

// The game's own balance, set by its load step; the simulator's panel has its own.
constexpr Int16 kGameEnemyPower = 17;
constexpr Int16 kGameExpRate = 5;
constexpr Int16 kGameMoneyRate = 11;
constexpr Int16 kGameLvUpSpeed = 130;

constexpr Int16 kInBattle = 1;
constexpr Int16 kBetweenBattles = 2;

}  // namespace

QString FrmMain::tuneFileName() {
    const QString relative = QStringLiteral("\\sounds\\sample.mid");
    const QString besideProgram = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(besideProgram + QStringLiteral("/sounds/sample.mid")) ||
        !QFileInfo::exists(dataDirectory() + QStringLiteral("/sounds/sample.mid"))) {
        return besideProgram + relative;
    }
    return dataDirectory() + relative;
}

FrmMain::Controls::Controls(const Form& form)
    : cmdCall(form.button("cmdCall")),
      cmdHotel(form.button("cmdHotel")),
      cmdNext(form.button("cmdNext")),
      cmdAttack(form.button("cmdAttack")),
      cmdEscape(form.button("cmdEscape")),
      fraLevelUp(form.frame("fraLevelUp")),
      optLevelUp{form.option("optLevelUp", 0), form.option("optLevelUp", 1),
                 form.option("optLevelUp", 2), form.option("optLevelUp", 3)},
      txtMessage(form.textBox("txtMessage")),
      imgLooks{form.label("imgLooks", 0), form.label("imgLooks", 1)},
      pctLifeMeter{form.picture("pctLifeMeter", 0), form.picture("pctLifeMeter", 1)} {}

FrmMain::FrmMain(World& world, CommandSequencer& sequencer, MessageBoxes& messageBoxes,
                 QWidget* parent)
    : GameWindow(parent),
      world_(world),
      messageBoxes_(messageBoxes),
      form_(std::make_unique<Form>(this, kLayout)),
      ui_(*form_),
      paramTable_(new ParamTable(this, 3600, 120)),
      txtMessage_(ui_.txtMessage),
      pctLifeMeter0_(ui_.pctLifeMeter[0]),
      pctLifeMeter1_(ui_.pctLifeMeter[1]),
      imgLooks0_(ui_.imgLooks[0]),
      imgLooks1_(ui_.imgLooks[1]),
      ctlMidiPlayer_(new MidiPlayer(sequencer, this)),
      objChara_{Character(world.random), Character(world.random)} {
    setObjectName(QStringLiteral("frmMain"));
    makeFixedWindow(this, 9675, 6015, QStringLiteral("タイトル不明"));
    ctlMidiPlayer_->setObjectName(QStringLiteral("ctlMidiPlayer"));
    markAsSilent(*ctlMidiPlayer_);  // it draws nothing and has nothing to say
    txtMessage_.onNewLines([this](const QString& lines) { announce(*this, spokenForm(lines)); });
    // S speaks what the parameter table and the meters show, and draws nothing. In the
    // message box, where the player may type and S writes an "s", Alt+S says it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_S), QKeySequence(Qt::ALT | Qt::Key_S)}) {
        auto* status = new QShortcut(key, this);
        connect(status, &QShortcut::activated, this, [this] { announce(*this, statusText()); });
    }
    ctlMidiPlayer_->setGeometry(twipsRect(1200, 240, 615, 495));
    ctlMidiPlayer_->ReadProperties({});  // its saved settings hold no "PlayLoop"
    ui_.imgLooks[0]->setPixmap(QPixmap(QStringLiteral(":/marrowick/hero.gif")));
    ui_.optLevelUp[0]->setChecked(true);
    ui_.imgLooks[0]->setAccessibleName(QStringLiteral("オレ"));
    ui_.imgLooks[1]->setAccessibleName(QStringLiteral("お前"));
    ui_.pctLifeMeter[0]->setAccessibleName(QStringLiteral("オレのHP"));
    ui_.pctLifeMeter[1]->setAccessibleName(QStringLiteral("お前のHP"));
    ui_.txtMessage->setAccessibleName(QStringLiteral("メッセージ"));
    ui_.txtMessage->setAccessibleDescription(QStringLiteral("Alt+S で状態"));

    // A command waits for any open message box to be answered. Modality already keeps the
    // mouse and the keyboard away; a press through the accessibility bus, or a click from
    // code, reaches the button all the same and would play behind the box.
    const auto command = [this](QPushButton* button, void (FrmMain::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] {
            if (QApplication::activeModalWidget() == nullptr) (this->*handler)();
        });
    };
    command(ui_.cmdCall, &FrmMain::cmdCallClick);
    command(ui_.cmdAttack, &FrmMain::cmdAttackClick);
    command(ui_.cmdEscape, &FrmMain::cmdEscapeClick);
    command(ui_.cmdHotel, &FrmMain::cmdHotelClick);

    // The load step.
    world_.intSimMode = 0;
    intTurn_ = 0;
    world_.zeroTallies();
    subInitHero();
    subSetMode(kBetweenBattles);
    world_.intEnemyPower = kGameEnemyPower;
    world_.intExpRate = kGameExpRate;
    world_.intMoneyRate = kGameMoneyRate;
    world_.intLvUpSpeed = kGameLvUpSpeed;
    setTabOrder();
    focusNextCommand();
    ctlMidiPlayer_->PlayMidi(tuneFileName().toStdString());
}

void FrmMain::setTabOrder() {
    // The commands in their screen order, column by column, then the level-up options,
    // then the message box.
    std::vector<QWidget*> order{ui_.cmdCall, ui_.cmdHotel, ui_.cmdNext, ui_.cmdAttack,
                                ui_.cmdEscape};
    order.insert(order.end(), ui_.optLevelUp.begin(), ui_.optLevelUp.end());
    order.push_back(ui_.txtMessage);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void FrmMain::focusNextCommand() {
    for (QPushButton* next : {ui_.cmdAttack, ui_.cmdCall, ui_.cmdHotel}) {
        if (next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void FrmMain::setEnabledStates(std::initializer_list<std::pair<QWidget*, bool>> states) {
    // What becomes enabled first, so that the focus can go straight to the next command
    // before the one it is on is disabled: Qt would pass it along the Tab chain, and a
    // screen reader would read every control on the way.
    for (const auto& [widget, enabled] : states)
        if (enabled) widget->setEnabled(true);
    for (const auto& [widget, enabled] : states) {
        if (enabled) continue;
        const bool focused = widget->hasFocus();
        if (focused) widget->clearFocus();  // or Qt would pass it on along the Tab chain
        widget->setEnabled(false);
        if (focused) focusNextCommand();
    }
}

QString FrmMain::hpText(const Character& c) {
    return QStringLiteral("%1のHP %2/%3")
        .arg(QString::fromStdString(c.Name()))
        .arg(c.Hp())
        .arg(c.HpMax());
}

QString FrmMain::statusText() {
    const Character& h = hero();
    QString status = QStringLiteral("レベル %1, HP %2/%3, 経験値 %4/%5, 金 %6")
                         .arg(h.Level())
                         .arg(h.Hp())
                         .arg(h.HpMax())
                         .arg(h.fncGetExp())
                         .arg(h.fncGetExpMax())
                         .arg(h.fncGetMoney());
    if (enemy().Hp() > 0) status += QStringLiteral(", ") + hpText(enemy());
    return status;
}

FrmMain::~FrmMain() = default;

void FrmMain::subSetMode(Int16 mode) {
    if (mode != kInBattle && mode != kBetweenBattles) return;
    const bool between = mode == kBetweenBattles;
    setEnabledStates({{ui_.cmdCall, between},
                      {ui_.cmdAttack, !between},
                      {ui_.cmdEscape, !between},
                      {ui_.cmdHotel, between},
                      {ui_.fraLevelUp, between},
                      {ui_.optLevelUp[0], between},
                      {ui_.optLevelUp[1], between},
                      {ui_.optLevelUp[2], between},
                      {ui_.optLevelUp[3], between}});
}

void FrmMain::subSetTurn(Int16 turn) {
    intTurn_ = turn;
    const bool enemysMove = turn == 1;
    setEnabledStates({{ui_.cmdEscape, !enemysMove}});
    ui_.cmdAttack->setText(enemysMove ? QStringLiteral(">>") : QStringLiteral("攻撃"));
    // ">>" says nothing to a listener: the button is heard by what it does.
    renameAloud(*this, *ui_.cmdAttack,
                enemysMove ? QStringLiteral("お前の番へ") : QStringLiteral("攻撃"));
}

void FrmMain::subInitHero() {
    HeroDisplay display = paramTable_->display();
    display.hpMeter = &pctLifeMeter0_;
    display.imgLooks = &imgLooks0_;
    marrowick::subInitHero(world_, hero(), display);
}

void FrmMain::cmdCallClick() {
    subSetMode(kInBattle);
    marrowick::subCallEnemy(world_, hero(), enemy(), txtMessage_, this);
    subSetTurn(0);
    focusNextCommand();
}

void FrmMain::cmdAttackClick() {
    if (intTurn_ == 0) {
        heroAttacks();
    } else {
        enemyAttacks();
    }
    focusNextCommand();
}

void FrmMain::heroAttacks() {
    const bool dead = fncAttack(hero(), enemy(), txtMessage_);
    announce(*this, hpText(enemy()));
    if (!dead) {
        subSetTurn(1);
        return;
    }
    const Int16 level = hero().Level();
    subWinBattle(world_, hero(), enemy(), txtMessage_, &world_.intWinCount);
    if (hero().Level() != level) announce(*this, levelUpText());
    announce(*this, totalsText());
    subSetMode(kBetweenBattles);
}

// The values a level-up raised, as the parameter table now shows them.
QString FrmMain::levelUpText() {
    const Character& h = hero();
    return QStringLiteral("レベル %1: HP %2, 筋力 %3, 打たれ強さ %4, 瞬発力 %5")
        .arg(h.Level())
        .arg(h.HpMax())
        .arg(h.Strength())
        .arg(h.Deffence())
        .arg(h.Speed());
}

// What a victory brought to: the experience and the money as the table now shows them.
QString FrmMain::totalsText() {
    const Character& h = hero();
    return QStringLiteral("経験値 %1/%2, 金 %3")
        .arg(h.fncGetExp())
        .arg(h.fncGetExpMax())
        .arg(h.fncGetMoney());
}

void FrmMain::enemyAttacks() {
    const bool dead = fncAttack(enemy(), hero(), txtMessage_);
    announce(*this, hpText(hero()));
    if (!dead) {
        subSetTurn(0);
        return;
    }
    subLoseBattle(world_, enemy(), txtMessage_, [this] {
        messageBoxes_.show(this, QStringLiteral("Game Over"),
                           QStringLiteral("オレはレベル 1, 金 0 からやり直す"));
    });
    subInitHero();
    subSetMode(kBetweenBattles);
}

void FrmMain::cmdEscapeClick() {
    if (subTryEscape(world_, hero(), enemy(), txtMessage_)) {
        subSetTurn(1);
    } else {
        subSetMode(kBetweenBattles);
    }
    focusNextCommand();
}

void FrmMain::cmdHotelClick() {
    if (fncHotel(world_, hero(), txtMessage_)) {
        messageBoxes_.show(
            this, QStringLiteral("金が足りない！"),
            QStringLiteral("宿代 %1, 金 %2").arg(hero().HpMax()).arg(hero().fncGetMoney()));
    }
}

}  // namespace marrowick
