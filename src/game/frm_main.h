#pragma once
// frmMain: the game played by hand. A thin shell: its layout, the command modes, and the
// four commands, each driving the battle rules on the process's shared world.

#include <QWidget>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include "battle/battle.h"
#include "battle/hero.h"
#include "battle/world.h"
#include "character/character.h"
#include "music/midi_player.h"
#include "music/sequencer.h"
#include "widgets/accessibility.h"
#include "widgets/form.h"
#include "widgets/message_box.h"
#include "widgets/param_table.h"
#include "widgets/qt_views.h"

namespace marrowick {

class FrmMain final : public GameWindow, private EnemyDisplay {
  public:
    // The load step runs here, before the window is first shown. All references must
    // outlive the window.
    FrmMain(World& world, CommandSequencer& sequencer, MessageBoxes& messageBoxes,
            QWidget* parent = nullptr);
    ~FrmMain() override;

    // The commands, callable directly by tests.
    void cmdCallClick();
    void cmdAttackClick();
    void cmdEscapeClick();
    void cmdHotelClick();

    Character& hero() { return objChara_[0]; }
    Character& enemy() { return objChara_[1]; }
    Int16 intTurn() const { return intTurn_; }
    const Form& form() const { return *form_; }
    ParamTable& paramTable() { return *paramTable_; }
    MidiPlayer& midiPlayer() { return *ctlMidiPlayer_; }

    // The file the music is played from: the program's directory, as the layout names it,
    // or the installed data folder when the tune is not beside the program.
    static QString tuneFileName();

  private:
    // The controls the window touches, looked up once from the layout table.
    struct Controls {
        explicit Controls(const Form& form);
        QPushButton *cmdCall, *cmdHotel, *cmdNext, *cmdAttack, *cmdEscape;
        QGroupBox* fraLevelUp;
        std::array<QRadioButton*, 4> optLevelUp;
        QPlainTextEdit* txtMessage;
        std::array<QLabel*, 2> imgLooks;
        std::array<PictureWidget*, 2> pctLifeMeter;
    };

    PictureBox& enemyLifeMeter() override { return pctLifeMeter1_; }
    ImageBox& enemyLooks() override { return imgLooks1_; }

    void subSetMode(Int16 mode);
    // The keyboard's focus on the command a player presses next: 攻撃 in a battle, 呼び出し
    // (or 宿) between battles. Never 次のステージ or the message box by itself.
    void focusNextCommand();
    void setTabOrder();
    // Sets each widget's enabled state, the focus moving straight to the next command when
    // the one it is on is disabled.
    void setEnabledStates(std::initializer_list<std::pair<QWidget*, bool>> states);
    // What a listener hears beside the narration: a character's HP ("お前のHP 7/13"), the
    // hero's status (the S key), the values a level-up raised.
    static QString hpText(const Character& c);
    QString statusText();
    QString levelUpText();
    QString totalsText();
    void subSetTurn(Int16 turn);
    void subInitHero();
    void heroAttacks();
    void enemyAttacks();

    World& world_;
    MessageBoxes& messageBoxes_;
    std::unique_ptr<Form> form_;
    Controls ui_;
    ParamTable* paramTable_;
    QtTextBox txtMessage_;
    QtPictureBox pctLifeMeter0_, pctLifeMeter1_;
    QtImageBox imgLooks0_, imgLooks1_;
    MidiPlayer* ctlMidiPlayer_;
    std::array<Character, 2> objChara_;
    Int16 intTurn_ = 0;
};

}  // namespace marrowick
