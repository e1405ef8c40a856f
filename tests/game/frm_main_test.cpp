/*
 * Drives the main window through rounds of play and checks what the player sees against the
 * counters and state behind it. Tests start from a fresh World with a window built on it, and
 * script the random draws just before the action that uses them, so a blow, a miss or an escape
 * comes out as planned. Commands go in through click handlers or buttons; results are read back
 * from the log, the value labels, the meter pixels and the recorded message boxes and music
 * commands. Further tests cover layout, captions, scaling and picture lookup.
 */
#include "game/frm_main.h"

#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "music/fake_sequencer.h"
#include "support/qt_fakes.h"
#include "widgets/fit_check.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"

namespace marrowick {

namespace {

// Eleven growth draws of 0: a level-1 enemy of HpMax 27, Strength, Deffence and Speed 3.
// The hero hits it when the draw is at least 0.25 and deals 6 at a damage draw of 0.5; it
// always hits the hero, for 1 when its second damage draw is at least 0.5, else 0.
const std::vector<float> kWeakEnemy(11, 0.0f);

}  // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once at the start,
// then init before and cleanup after each test. The plain private methods further up are helpers
// and are not run by themselves.
class FrmMainTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<World> worldPtr;
    testing::RecordingSequencer sequencer;
    testing::RecordingBoxes boxes;
    // Built on the three members above, so it is declared last: members are destroyed in reverse
    // order, and the window must go before what it was given by reference.
    std::unique_ptr<FrmMain> window;

    World& world() { return *worldPtr; }
    QPushButton* button(const char* name) { return window->form().button(name); }
    // toPlainText separates lines with a single "\n", so the expected logs here have no "\r".
    QString log() { return window->form().textBox("txtMessage")->toPlainText(); }
    QString value(const char* name) { return window->paramTable().valueLabel(name)->text(); }
    // Index 0 is the hero's side and 1 the enemy's, for the portraits, meters and paired labels
    // alike.
    QLabel* image(int i) { return window->form().label("imgLooks", i); }
    void script(std::vector<float> draws) { world().random.script(std::move(draws)); }
    // Starts a battle against the weak enemy. The eleven draws go into its growth, so a test
    // scripts its own draws only after this call.
    void call() {
        script(kWeakEnemy);
        window->cmdCallClick();
    }
    // A failed QVERIFY returns from this helper only; the calling test carries on with the failure
    // recorded.
    void checkBetweenBattles() {
        QVERIFY(button("cmdCall")->isEnabled());
        QVERIFY(button("cmdHotel")->isEnabled());
        QVERIFY(button("cmdNext")->isEnabled());
        QVERIFY(!button("cmdAttack")->isEnabled());
        QVERIFY(!button("cmdEscape")->isEnabled());
        // A disabled frame disables the options inside it, so both levels are checked: the frame
        // first, then each of the four options.
        QVERIFY(window->form().frame("fraLevelUp")->isEnabled());
        for (int i = 0; i < 4; ++i)
            QVERIFY(window->form().option("optLevelUp", i)->isEnabled());
    }
    // The enemy-side labels and both names stay empty always; the portrait between battles.
    void checkEnemySideEmpty(bool betweenBattles = true) {
        for (const char* name : {"lblHp", "lblAttack", "lblDeffence", "lblSpeed"}) {
            QCOMPARE(window->form().label(name, 1)->text(), QString());
        }
        QCOMPARE(window->form().label("lblName", 0)->text(), QString());
        QCOMPARE(window->form().label("lblName", 1)->text(), QString());
        if (betweenBattles) QVERIFY(image(1)->pixmap().isNull());
    }
    // The colour of the meter's backing pixmap at a share of its width.
    QColor meterAt(int i, double share) {
        // The image is measured in device pixels, so a share finds the same spot at any scale.
        // Using width - 1 keeps a share of 1 on the last column. Yellow at 0.99 means a
        // practically full meter; dark red there means some HP is lost.
        const QImage picture = window->form().picture("pctLifeMeter", i)->backing().toImage();
        return picture.pixelColor(static_cast<int>(share * (picture.width() - 1)),
                                  picture.height() / 2);
    }

  private slots:
    // Fonts are set up before any window exists, since captions and labels are measured with them.
    void initTestCase() { setupFonts(); }
    void init() {
        // The World comes first because the window reads its rules while being built, for instance
        // for the hero's starting HP.
        worldPtr = std::make_unique<World>();
        // Building the window already sends the music commands, so both recorders are emptied
        // before it; otherwise the last test's entries would mix with this one's.
        sequencer.sent.clear();
        boxes.shown.clear();
        window = std::make_unique<FrmMain>(world(), sequencer, boxes);
    }
    void cleanup() {
        // The window goes first, as it still refers to the World.
        window.reset();
        worldPtr.reset();
    }

    void startShowsTheHeroAnEmptyLogAndTheBetweenBattleCommands() {
        QCOMPARE(window->windowTitle(), QStringLiteral("タイトル不明"));
        QCOMPARE(window->size(), QSize(645, 401));
        testing::checkStartingHero(window->paramTable());
        // The check above is a function of its own, so its failure does not leave this test;
        // without this line the rest would run on a wrong hero.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(log(), QString());
        checkEnemySideEmpty();
        checkBetweenBattles();
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral("攻撃"));
        QVERIFY(window->form().option("optLevelUp", 0)->isChecked());
        QCOMPARE(world().intSimMode, Int16{0});
        QCOMPARE(world().intEnemyPower, Int16{17});
        QCOMPARE(world().intLvUpSpeed, Int16{130});
        QCOMPARE(meterAt(0, 0.99), QColor(255, 255, 0));
    }

    // The window plays the rules its World holds: a designer's file starts the hero as it
    // says, and the inn charges as it says.
    void aDesignersRulesStartTheHeroAndPriceTheInn() {
        // The window from init has already made its hero by the default rules, so it is dropped
        // and built again after the rules are changed.
        window.reset();
        worldPtr = std::make_unique<World>();
        world().rules.heroStartHpMax = 40;
        world().rules.innPricePercent = 50;
        window = std::make_unique<FrmMain>(world(), sequencer, boxes);
        QCOMPARE(value("lblHpMax"), QStringLiteral("40"));
        QCOMPARE(value("lblHp"), QStringLiteral("40"));
        window->hero().setMoney("100");
        window->hero().setHp(10);
        // The price is 50 percent of HpMax 40, which is 20: money goes from 100 to 80, and HP from
        // 10 to the full 40.
        button("cmdHotel")->click();
        QCOMPARE(window->hero().Money(), std::string("80"));
        QCOMPARE(window->hero().Hp(), Int16{40});
    }

    // The level-up options are drawn as push buttons: the caption's ink where a push
    // button of the same size puts it (centred, nothing of a radio mark beside it), and the
    // chosen one pressed in.
    void theLevelUpOptionsLookLikeButtonsThatStayDown() {
        window->show();
        // The box around the dark pixels of an image, its frame left out.
        auto ink = [](const QImage& image) {
            // The grabbed image is in device pixels, so the three-pixel frame grows with the scale
            // and is rounded up to leave none of it inside.
            const int inset = qCeil(3 * image.devicePixelRatio());
            QRect box;
            for (int y = inset; y < image.height() - inset; ++y) {
                for (int x = inset; x < image.width() - inset; ++x) {
                    // A null QRect united with a pixel is just that pixel, so the box grows from
                    // the first dark one found. An image without dark pixels gives a null box.
                    if (image.pixelColor(x, y).lightness() < 110) box |= QRect(x, y, 1, 1);
                }
            }
            return box;
        };
        for (int i = 0; i < 4; ++i) {
            QRadioButton* option = window->form().option("optLevelUp", i);
            // The twin has the option's text, font and size, so the caption's place can differ
            // only by how the two are drawn.
            QPushButton twin(option->text());
            twin.setFont(option->font());
            twin.resize(option->size());
            // Options are exclusive: another one chosen leaves this one raised.
            window->form().option("optLevelUp", (i + 1) % 4)->setChecked(true);
            QVERIFY(!option->isChecked());
            const QImage raised = option->grab().toImage();
            const QRect drawn = ink(raised), expected = ink(twin.grab().toImage());
            // Only the left and right edges are compared, with one device pixel of slack for
            // rounding. A radio mark beside the caption would move the left edge well past that.
            QVERIFY2(std::abs(drawn.left() - expected.left()) <= 1 &&
                         std::abs(drawn.right() - expected.right()) <= 1,
                     qPrintable(QStringLiteral("%1: caption at %2..%3, a button's at %4..%5")
                                    .arg(option->text())
                                    .arg(drawn.left())
                                    .arg(drawn.right())
                                    .arg(expected.left())
                                    .arg(expected.right())));
            option->setChecked(true);
            // Same widget, same size, only the checked state changed: any difference between the
            // images comes from the pressed look.
            QVERIFY(option->grab().toImage() != raised);
        }
    }

    // Every value of the hero's table shows whole, its minus sign included, at any scale.
    void everyValueLabelDrawsTheWholeRange() {
        window->show();
        // The labels are passed as a list so the helper can report every clipped one, and the
        // message then names them all.
        const HeroDisplay d = window->paramTable().display();
        const QStringList faults =
            testing::clippedValues({d.lblLevel, d.lblHpMax, d.lblHp, d.lblAttack, d.lblDeffence,
                                    d.lblSpeed, d.lblExp, d.lblExpMax, d.lblMoney});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The window takes its controls up by name once, as it is built: a name or a kind the
    // layout table does not have throws there rather than at the first command.
    void aMisspeltControlFailsAtItsLookup() {
        // Option indices run from 0 to 3, so 4 is as unknown as a misspelt name. cmdCall does
        // exist, but as a push button, so asking for it as a label is an error of kind.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, window->form().button("cmdCal"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, window->form().option("optLevelUp", 4));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, window->form().label("cmdCall"));
    }

    // On a screen too small for it (the offscreen screen is 800 × 600, the window at scale 2
    // is not), the window opens at the available area's top-left; otherwise where it was.
    void theWindowOpensWhereItFitsTheScreen() {
        const QRect available = window->screen()->availableGeometry();
        // Moved away from the corner first, so that staying put and being moved to the top-left
        // give different positions.
        window->move(available.topLeft() + QPoint(300, 200));
        const QPoint before = window->pos();
        placeOnScreen(*window);
        // The height needs 40 pixels to spare beyond the window's own, so a window exactly as high
        // as the area counts as too big.
        const bool fits =
            window->width() <= available.width() && window->height() + 40 <= available.height();
        QCOMPARE(window->pos(), fits ? before : available.topLeft());
        // At 15 twips to the pixel these are 645 by 401, the size checked at the start: placing
        // the window must not resize it.
        QCOMPARE(window->size(), QSize(px(9675), px(6015)));
    }

    void theTuneIsOpenedFromTheProgramsDirectoryAndPlayedOnce() {
        const std::string expected =
            (QCoreApplication::applicationDirPath() + QStringLiteral("\\sounds\\sample.mid"))
                .toStdString();
        // The commands were sent while init built the window, so nothing is triggered here. The
        // outer parentheses keep the commas of the braced list from splitting the macro's
        // argument.
        QVERIFY((sequencer.commands() ==
                 std::vector<std::string>{"open " + expected + " type sequencer alias midi",
                                          "seek midi to 0", "play midi "}));
        // With looping off, no timer is left running to start the tune again.
        QVERIFY(!window->midiPlayer().timChecker().isActive());
        QVERIFY(!window->midiPlayer().PlayLoop());
    }

    void portraitsStandOnTheSameLine() {
        // 5280 twips is 352 pixels: the hero's 173-pixel picture starts at 179.
        QCOMPARE(image(0)->height(), 173);
        QCOMPARE(image(0)->y(), 352 - 173);
        QCOMPARE(image(0)->x(), 240);
        // The enemy has a portrait only during a battle. Its bottom edge must meet the same 352
        // line, whatever the picture's height.
        call();
        QVERIFY(!image(1)->pixmap().isNull());
        QCOMPARE(image(1)->y() + image(1)->height(), 352);
        QCOMPARE(image(1)->x(), 8);
    }

    void theFirstCallBringsALevelOneEnemy() {
        call();
        QCOMPARE(log(), QStringLiteral("お前が現れた。\n"));
        QCOMPARE(world().intBattleCount, Int16{1});
        QCOMPARE(window->enemy().Level(), Int16{1});
        QCOMPARE(meterAt(1, 0.99), QColor(255, 255, 0));
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral("攻撃"));
        QVERIFY(button("cmdAttack")->isEnabled());
        QVERIFY(button("cmdEscape")->isEnabled());
        QVERIFY(!button("cmdCall")->isEnabled());
        QVERIFY(!button("cmdHotel")->isEnabled());
        QVERIFY(!window->form().frame("fraLevelUp")->isEnabled());
        // Only the labels are checked as empty here, since the enemy's portrait is showing during
        // the battle.
        checkEnemySideEmpty(false);
    }

    void aBlowThatDoesNotKillHandsTheMoveToTheEnemy() {
        call();
        // The first draw hits, being at least 0.25, and the second deals 6, so the enemy goes from
        // 27 to 21.
        script({0.5f, 0.5f});
        window->cmdAttackClick();
        QCOMPARE(log(), QStringLiteral("オレの攻撃！\nお前に 6ポイントのダメージ！\n"));
        QCOMPARE(window->enemy().Hp(), Int16{21});
        // 21 of 27 fills about 78 percent of the meter, so the pixel at 99 percent lies in the
        // lost part.
        QCOMPARE(meterAt(1, 0.99), QColor(136, 0, 0));
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral(">>"));
        QVERIFY(button("cmdAttack")->isEnabled());
        QVERIFY(!button("cmdEscape")->isEnabled());

        // The enemy's blow takes three draws: hit, damage, then the second damage draw, where 0.9
        // gives the 1 point that brings the hero from 20 to 19. The same button now plays the
        // enemy's move.
        script({0.5f, 0.5f, 0.9f});
        button("cmdAttack")->click();
        QCOMPARE(log(), QStringLiteral("お前の攻撃！\nオレに 1ポイントのダメージ！\n"));
        QCOMPARE(value("lblHp"), QStringLiteral("19"));
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral("攻撃"));
        QVERIFY(button("cmdEscape")->isEnabled());
        QCOMPARE(window->intTurn(), Int16{0});
    }

    void victoryOverALevelOneEnemyPaysAndEndsTheBattle() {
        call();
        // The blow deals 6, so with 3 HP left the enemy dies at once and the turn never passes to
        // it.
        window->enemy().setHp(3);
        script({0.5f, 0.5f});
        window->cmdAttackClick();
        QCOMPARE(log(), QStringLiteral("お前を倒した。\n経験値5と金11をゲット。\n"));
        QCOMPARE(value("lblMoney"), QStringLiteral("11"));
        QCOMPARE(value("lblExp"), QStringLiteral("5"));
        QCOMPARE(world().intWinCount, Int16{1});
        checkEnemySideEmpty();
        // Alpha 0 tells a cleared meter from one drawn in dark red for 0 HP.
        QCOMPARE(meterAt(1, 0.5).alpha(), 0);  // the meter shows its background again
        checkBetweenBattles();
        QCOMPARE(window->intTurn(), Int16{0});
    }

    void victoryWithALevelUpSaysSoAndShowsTheNewStats() {
        // 95 plus the 5 earned makes 100, enough for level 2. The experience then reads 0 and the
        // next goal is 129.
        window->hero().setExp("95");
        window->form().option("optLevelUp", 3)->setChecked(true);  // read by no rule
        call();
        window->enemy().setHp(3);
        script({0.5f, 0.5f});
        window->cmdAttackClick();
        QCOMPARE(log(),
                 QStringLiteral("お前を倒した。\n経験値5と金11をゲット。\nオレはレベルアップ！\n"));
        QCOMPARE(value("lblLevel"), QStringLiteral("2"));
        QCOMPARE(value("lblHpMax"), QStringLiteral("25"));
        QCOMPARE(value("lblAttack"), QStringLiteral("10"));
        QCOMPARE(value("lblDeffence"), QStringLiteral("6"));
        QCOMPARE(value("lblSpeed"), QStringLiteral("6"));
        QCOMPARE(value("lblExp"), QStringLiteral("0"));
        QCOMPARE(value("lblExpMax"), QStringLiteral("129"));
    }

    void defeatShowsGameOverOnceAndStartsANewHero() {
        window->hero().setMoney("40");
        call();
        // A miss takes a single draw: 0.1 is below 0.25, so no damage draw follows.
        script({0.1f});
        window->cmdAttackClick();  // a miss: the enemy moves
        // The enemy's blow deals 1 with these draws, just enough to kill at 1 HP.
        window->hero().setHp(1);
        script({0.5f, 0.5f, 0.9f});
        window->cmdAttackClick();
        QCOMPARE(log(), QStringLiteral("=== GAME OVER ===\n"));
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("Game Over")});
        QCOMPARE(world().intDeadCount, Int16{1});
        checkEnemySideEmpty();
        QCOMPARE(value("lblLevel"), QStringLiteral("1"));
        QCOMPARE(value("lblMoney"), QStringLiteral("0"));
        QCOMPARE(value("lblHp"), QStringLiteral("20"));
        QCOMPARE(world().intBattleCount, Int16{1});  // tallies are not reset
        checkBetweenBattles();
        // The caption still shows the enemy's move after a defeat, with the button disabled; the
        // next call puts it back, as the last lines check.
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral(">>"));
        call();
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral("攻撃"));
    }

    void escapesCountWhetherTheyFailOrSucceed() {
        call();
        // 8 * 0.1 is 0.8, below 5, so the escape fails and the enemy gets its move; 8 * 0.9 is 7.2
        // and succeeds.
        script({0.1f});  // speed 5 against 3 escapes when 8r >= 5
        window->cmdEscapeClick();
        QCOMPARE(log(), QStringLiteral("オレは逃げ出した…\n…逃げられない！\n"));
        QCOMPARE(world().intEscapeCount, Int16{1});
        QCOMPARE(button("cmdAttack")->text(), QStringLiteral(">>"));
        QVERIFY(!button("cmdEscape")->isEnabled());
        // The second damage draw of 0.1 is under 0.5, so the enemy hits for 0 and the hero can try
        // again.
        script({0.5f, 0.5f, 0.1f});
        window->cmdAttackClick();
        script({0.9f});
        window->cmdEscapeClick();
        QCOMPARE(log(), QStringLiteral("オレは逃げ出した…\n…上手く逃げのびた。\n"));
        QCOMPARE(world().intEscapeCount, Int16{2});
        checkEnemySideEmpty();
        checkBetweenBattles();
        QCOMPARE(value("lblMoney"), QStringLiteral("0"));
    }

    void theInnWithoutMoneyOnlySaysSo() {
        // Text the game never writes shows that a refusal leaves the log alone. The new hero has
        // no money, so none has to be set.
        window->form().textBox("txtMessage")->setPlainText(QStringLiteral("typed by hand"));
        window->hero().setHp(5);
        window->cmdHotelClick();
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("金が足りない！")});
        QCOMPARE(log(), QStringLiteral("typed by hand"));
        QCOMPARE(window->hero().Hp(), Int16{5});
        QCOMPARE(world().intHotelCount, Int16{0});
    }

    void theInnHealsForHpMax() {
        window->hero().setMoney("30");
        window->hero().setHp(5);
        window->cmdHotelClick();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(log(), QStringLiteral("HPが回復した。\n"));
        // The default price equals HpMax, 20, so 30 leaves 10, even though only 15 points were
        // missing.
        QCOMPARE(value("lblMoney"), QStringLiteral("10"));
        QCOMPARE(value("lblHp"), QStringLiteral("20"));
        QCOMPARE(world().intHotelCount, Int16{1});
    }

    void nextStageDoesNothing() {
        call();
        const QString before = log();
        button("cmdNext")->click();
        QCOMPARE(log(), before);
        // cmdCall still disabled and the count still 1 show that the battle goes on.
        QVERIFY(!button("cmdCall")->isEnabled());
        QCOMPARE(world().intBattleCount, Int16{1});
    }

    void picturesAreFoundInTheCurrentFolderThenBesideTheProgramThenTheDataFolder() {
        QTemporaryDir cwd, beside, data;
        for (const QTemporaryDir* d : {&cwd, &beside, &data})
            QDir(d->path()).mkpath("image");
        auto touch = [](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        // The file is added from the last place searched to the first, so each new copy must win
        // over those already there.
        touch(data.filePath("image/me.gif"));
        const QStringList fallbacks{beside.path(), data.path()};
        const QString previous = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        QCOMPARE(resolvePicturePath("image\\me.gif", fallbacks), data.filePath("image/me.gif"));
        touch(beside.filePath("image/me.gif"));
        QCOMPARE(resolvePicturePath("image\\me.gif", fallbacks), beside.filePath("image/me.gif"));
        touch(cwd.filePath("image/me.gif"));
        // A hit in the current folder comes back as a relative path with forward slashes. So does
        // a name found nowhere, which leaves the failure to whoever loads it.
        QCOMPARE(resolvePicturePath("image\\me.gif", fallbacks), QStringLiteral("image/me.gif"));
        QCOMPARE(resolvePicturePath("image\\none.gif", fallbacks),
                 QStringLiteral("image/none.gif"));
        // The current folder belongs to the whole process; left changed, it would alter the
        // picture lookup of later tests.
        QDir::setCurrent(previous);
    }

    void aBrokenPortraitLeavesTheBoxEmptyAndTheGameGoesOn() {
        QTemporaryDir cwd;
        QDir(cwd.path()).mkpath("image");
        QFile good(QCoreApplication::applicationDirPath() + "/image/me.gif");
        QVERIFY(good.open(QIODevice::ReadOnly));
        QFile cut(cwd.filePath("image/me.gif"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // The first 900 bytes keep the GIF header but not the whole picture, while enemy.gif is no
        // picture at all: two different ways for loading to fail.
        cut.write(good.readAll().left(900));
        cut.close();
        QFile text(cwd.filePath("image/enemy.gif"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
        text.close();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        window.reset();
        // The hero's portrait is loaded as the window is built, so a new window is needed after
        // the change of folder. The good copy beside the program is not used, since the broken one
        // is found first.
        window = std::make_unique<FrmMain>(world(), sequencer, boxes);
        QVERIFY(image(0)->pixmap().isNull());
        call();
        QVERIFY(image(1)->pixmap().isNull());
        QCOMPARE(log(), QStringLiteral("お前が現れた。\n"));
        QDir::setCurrent(previous);
    }

    void metersAreDrawnAtTheFullDeviceResolution() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        call();
        PictureWidget* meter = window->form().picture("pctLifeMeter", 1);
        // With the variable set, the ratio is checked against it; otherwise the test only asks
        // that the backing pixmap agrees with the widget.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            QCOMPARE(meter->devicePixelRatioF(),
                     qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        }
        const QPixmap& backing = meter->backing();
        QCOMPARE(backing.devicePixelRatio(), meter->devicePixelRatioF());
        // A fractional scale is applied to the size first and rounded once, so the backing has
        // whole device pixels.
        QCOMPARE(backing.size(), (QSizeF(meter->size()) * meter->devicePixelRatioF()).toSize());
        // The last device pixel column is as yellow as the first: no blurred edge.
        const QImage pixels = backing.toImage();
        QCOMPARE(pixels.pixelColor(pixels.width() - 1, 0), QColor(255, 255, 0));
        QCOMPARE(pixels.pixelColor(0, pixels.height() - 1), QColor(255, 255, 0));
    }

    void everyCaptionFits() {
        const QStringList faults = testing::captionFaults(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

}  // namespace marrowick

// Creates the application object that widgets need before running the slots. The moc file included
// below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(marrowick::FrmMainTest)
#include "frm_main_test.moc"
