/*
 * Drives a Character through its display bindings and checks what reaches the controls. The fakes
 * keep what is done to them: labels write to one shared journal, so order across labels can be
 * compared, while the picture and image boxes keep their own lists. Values are set first and
 * controls bound after. Labels are written when subPrint runs, whereas the HP meter is also
 * redrawn as HP changes. Tests that look at a single step empty the journal or the meter's list
 * just before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "character/character.h"
#include "common/common.h"
#include "support/fakes.h"

namespace marrowick {
namespace {

using testing::Clear;
using testing::FakeImageBox;
using testing::FakeLabel;
using testing::FakePictureBox;
using testing::Fill;
using testing::LabelJournal;
using testing::PictureOp;

// A character with every binding set to its own recording control.
struct Bound {
    // Declaration order matters: the character takes the random source and the labels take the
    // journal's address, so both come first. Members are destroyed in reverse, so the controls go
    // before the character, whose destructor must therefore not touch them.
    RandomSource random;
    Character c{random};
    LabelJournal journal;
    FakeLabel name{"Name", &journal}, level{"Level", &journal}, hpMax{"HpMax", &journal},
        hp{"Hp", &journal}, speed{"Speed", &journal}, attack{"Attack", &journal},
        deffence{"Deffence", &journal}, exp{"Exp", &journal}, expMax{"ExpMax", &journal},
        money{"Money", &journal};
    FakePictureBox meter{2655, 255};
    FakeImageBox looks{2595};

    Bound() {
        c.setName("オレ");
        c.setLevel(2);
        c.setHpMax(25);
        c.setHp(10);
        // Strength is what the Attack label shows: 10 here prints as "Attack=10".
        c.setStrength(10);
        c.setDeffence(6);
        c.setSpeed(-3);
        c.setExp("7");
        c.setExpMax("129");
        c.setMoney("-40");
        // Bound after setHp, which would draw on a bound meter; the meter's list is thus still
        // empty when a test starts.
        c.setHpMeter(&meter);
        c.setPrinterName(&name);
        c.setPrinterLevel(&level);
        c.setPrinterHpMax(&hpMax);
        c.setPrinterHp(&hp);
        c.setPrinterSpeed(&speed);
        c.setPrinterAttack(&attack);
        c.setPrinterDeffence(&deffence);
        c.setPrinterExp(&exp);
        c.setPrinterExpMax(&expMax);
        c.setPrinterMoney(&money);
        c.setPrinterLooks(&looks);
    }
};

TEST(Print, WritesEveryBoundLabelInOrderThenDrawsTheMeter) {
    Bound b;
    b.c.subPrint();
    EXPECT_EQ(
        b.journal.entries,
        (std::vector<std::string>{"Name=オレ", "Level=2", "HpMax=25", "Hp=10", "Speed=-3",
                                  "Attack=10", "Deffence=6", "Exp=7", "ExpMax=129", "Money=-40"}));
    // HP 10 of 25 on a width of 2655 gives 2655 * 10 / 25 = 1062: yellow up to there, dark red for
    // the rest.
    EXPECT_EQ(b.meter.ops, (std::vector<PictureOp>{Fill{0, 0, 1062, 255, kMeterYellow},
                                                   Fill{1062, 0, 2655, 255, kMeterDarkRed}}));
    EXPECT_TRUE(b.looks.loads.empty());
}

TEST(Print, WritesOnlyTheBoundLabels) {
    RandomSource random;
    Character c(random);
    c.subPrint();  // nothing bound: nothing to touch, HpMax 0 is never divided by

    LabelJournal journal;
    FakeLabel hp("Hp", &journal), money("Money", &journal);
    // HpMax is still 0, yet "Hp=4" is printed: setHp does not clamp to the maximum.
    c.setHp(4);
    c.setPrinterHp(&hp);
    c.setPrinterMoney(&money);
    c.subPrint();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"Hp=4", "Money=0"}));
}

TEST(Print, BindingReplacesWithoutTouchingEitherControl) {
    Bound b;
    FakeLabel other;
    b.c.setPrinterHp(&other);
    EXPECT_EQ(b.hp.writes, 0);
    EXPECT_EQ(other.writes, 0);
    b.c.subPrint();
    EXPECT_EQ(other.text(), "10");
    EXPECT_EQ(b.hp.writes, 0);
}

// A meter unbound (the simulator's enemy, one cleared after its battle) is drawn no more:
// HP written and the character printed leave it as it was, an HpMax of 0 included.
TEST(HpWrite, AnUnboundMeterIsDrawnNoMore) {
    Bound b;
    b.c.setHpMeter(nullptr);
    b.meter.ops.clear();
    b.c.setHp(3);
    b.c.setHpMax(0);
    b.c.subPrint();
    EXPECT_TRUE(b.meter.ops.empty());
    EXPECT_EQ(b.hp.text(), "3");
}

TEST(HpWrite, RedrawsTheMeterButNotTheLabel) {
    Bound b;
    b.meter.ops.clear();
    b.c.setHp(25);
    // Two fills even at full HP, where the dark red part has no width left.
    EXPECT_EQ(b.meter.ops.size(), 2u);
    EXPECT_EQ(b.hp.writes, 0);

    RandomSource random;
    Character unbound(random);
    unbound.setHp(5);  // no meter, HpMax 0: nothing drawn, nothing fails
}

TEST(AddHp, RedrawsTheMeterAfterClamping) {
    Bound b;
    b.meter.ops.clear();
    // 10 - 100 is clamped to 0, so the yellow fill has zero width and dark red covers all 2655.
    b.c.subAddHp(-100);
    EXPECT_EQ(b.meter.ops, (std::vector<PictureOp>{Fill{0, 0, 0, 255, kMeterYellow},
                                                   Fill{0, 0, 2655, 255, kMeterDarkRed}}));
}

TEST(LoadPicture, LoadsThePathUnchangedIntoTheBoundImage) {
    Bound b;
    EXPECT_EQ(b.c.fncLoadPicture("image\\me.gif"), 0);
    EXPECT_EQ(b.looks.loads, std::vector<std::string>{"image\\me.gif"});
    EXPECT_EQ(b.c.PrinterLooks(), &b.looks);

    RandomSource random;
    Character unbound(random);
    // With no image bound the result is still 0, so it does not tell whether a picture was loaded.
    EXPECT_EQ(unbound.fncLoadPicture("no/such/file.gif"), 0);
    EXPECT_EQ(unbound.PrinterLooks(), nullptr);
}

TEST(ClearParam, BlanksAndUnbindsEveryControlInOrder) {
    Bound b;
    b.c.subPrint();
    b.journal.entries.clear();
    b.meter.ops.clear();
    int deaths = 0;
    b.c.onDead([&] { ++deaths; });

    b.c.subClearParam();

    // Clear is the sole operation: resetting HP and HpMax to 0 must not draw on the meter as well.
    EXPECT_EQ(b.meter.ops, std::vector<PictureOp>{Clear{}});
    EXPECT_EQ(b.journal.entries,
              (std::vector<std::string>{"Hp=", "HpMax=", "Name=", "Deffence=", "Attack=", "Speed=",
                                        "Level=", "Money=", "Exp=", "ExpMax="}));
    EXPECT_FALSE(b.looks.picture.has_value());
    EXPECT_EQ(b.looks.clears, 1);
    EXPECT_EQ(b.c.PrinterLooks(), nullptr);
    EXPECT_EQ(b.c.Name(), "0");
    EXPECT_EQ(b.c.HpMax(), 0);
    EXPECT_EQ(b.c.Money(), "0");
    // HP brought to 0 by the reset does not count as a death, so the handler stays uncalled.
    EXPECT_EQ(deaths, 0);

    // The controls are free: later prints leave them alone.
    b.journal.entries.clear();
    b.c.subPrint();
    b.c.setHp(3);
    EXPECT_TRUE(b.journal.entries.empty());
    // The one operation is the earlier Clear; setHp added no fills.
    EXPECT_EQ(b.meter.ops.size(), 1u);
}

TEST(Destruction, LeavesTheControlsAsTheyWere) {
    LabelJournal journal;
    FakeLabel hp("Hp", &journal);
    // Label and meter are declared outside the block so that they outlive the character and can be
    // read afterwards.
    FakePictureBox meter(100, 10);
    {
        RandomSource random;
        auto c = std::make_unique<Character>(random);
        c->setHpMax(10);
        c->setHp(5);
        c->setPrinterHp(&hp);
        c->setHpMeter(&meter);
        c->subPrint();
    }
    EXPECT_EQ(hp.text(), "5");
    // Both fills come from subPrint; a third operation would mean that the destructor drew or
    // cleared.
    EXPECT_EQ(meter.ops.size(), 2u);
}

}  // namespace
}  // namespace marrowick
