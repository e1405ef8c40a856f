// The game as a keyboard and a screen reader meet it.
#include <QAccessible>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "battle/hero.h"
#include "game/frm_main.h"
#include "music/fake_sequencer.h"
#include "simulator_window/frm_simulator.h"
#include "support/focus_ring_check.h"
#include "support/qt_fakes.h"
#include "support/tab_stops.h"
#include "widgets/accessibility.h"
#include "widgets/fonts.h"
#include "widgets/translations.h"

namespace marrowick {

namespace {

QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a == nullptr ? QString() : a->text(QAccessible::Name);
}

// Names each captioned control that a screen reader would not hear by its caption, or by
// what it does.
QStringList unnamed(const QWidget& window) {
    QStringList missing;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        // An arrow ("<", ">") is heard by what it changes, any other button by its caption.
        const QString name = accessibleName(b);
        const bool arrow = b->text() == "<" || b->text() == ">";
        if (arrow ? name.size() < 2 : name != b->text()) missing << b->objectName();
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        // A row of two values is heard as one by its first ("HP 20 / 20").
        const bool pair = l->objectName() == "lblHp(0)" || l->objectName() == "lblExp(0)";
        const QString name = accessibleName(l);
        if (!l->text().isEmpty() && (pair ? !name.contains(l->text()) : name != l->text()))
            missing << l->objectName();
    }
    return missing;
}

using testing::contrastRatio;

// How often each colour is drawn inside a control's border.
std::map<QRgb, int> coloursInside(QWidget* w) {
    const QImage image = w->grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            ++counts[image.pixel(x, y)];
    return counts;
}

// A control's fill as drawn: its commonest colour inside the border.
QColor groundOf(QWidget* w) {
    const std::map<QRgb, int> counts = coloursInside(w);
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// The contrast of a control's caption as drawn: the pixel that differs most from its fill.
double captionContrast(QWidget* w) {
    const std::map<QRgb, int> counts = coloursInside(w);
    const QColor background = groundOf(w);
    double best = 1;
    for (const auto& [rgb, n] : counts)
        best = std::max(best, contrastRatio(QColor(rgb), background));
    return best;
}

// The widgets the focus enters, by name, while it lives.
class FocusPath final : public QObject {
  public:
    explicit FocusPath(QStringList& path) : path_(path) { qApp->installEventFilter(this); }
    ~FocusPath() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && o->isWidgetType()) path_ << o->objectName();
        return false;
    }

  private:
    QStringList& path_;
};

// The known game of the Orca test: how it starts, and each key with what is heard after it.
struct KnownGame {
    std::uint64_t seed = 0;
    std::string hero;
    struct Key {
        int line;
        QString key;
        QStringList heard;
    };
    std::vector<Key> keys;
};

KnownGame readKnownGame() {
    KnownGame game;
    QFile file(QStringLiteral(MARROWICK_KNOWN_GAME));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return game;
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
        if (text.startsWith(QLatin1String("seed "))) {
            game.seed = text.mid(5).toULongLong();
        } else if (text.startsWith(QLatin1String("hero "))) {
            game.hero = text.mid(5).toStdString();
        } else {
            const QStringList parts = text.split(QStringLiteral(" : "));
            game.keys.push_back({line, parts[0], parts.value(1).split(QStringLiteral(" | "))});
        }
    }
    return game;
}

// Where each of `pieces` is found in `heard`, in order; the first not found, or an empty text.
QString firstUnheard(const QString& heard, const QStringList& pieces) {
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        from = heard.indexOf(piece, from);
        if (from < 0) return piece;
    }
    return {};
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<World> world;
    testing::RecordingSequencer sequencer;
    testing::RecordingBoxes boxes;
    std::unique_ptr<FrmMain> window;

    QWidget* focused() { return QApplication::focusWidget(); }
    // What the narration says once the event loop has turned.
    QString heard() {
        QApplication::processEvents();
        auto* voice = window->findChild<Narration*>();
        return voice == nullptr ? QString() : accessibleName(voice);
    }
    void key(Qt::Key k) { QTest::keyClick(focused(), k); }
    // Tabs until `target` has the focus; false when a whole round never reaches it.
    bool tabTo(QWidget* target) {
        for (int i = 0; i < 40 && focused() != target; ++i)
            key(Qt::Key_Tab);
        return focused() == target;
    }

  private slots:
    void initTestCase() { setupFonts(); }
    void init() {
        world = std::make_unique<World>();
        boxes.shown.clear();
        window = std::make_unique<FrmMain>(*world, sequencer, boxes);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() {
        window.reset();
        world.reset();
    }

    // The Orca test's known game, played here by the same keys without a screen reader: each
    // key leads to what the file says is heard after it. When the rules change, this names
    // the line of the file that no longer holds, in a second, where the Orca test would only
    // hear something else.
    void theOrcaTestsKnownGamePlaysAsWritten() {
        const KnownGame game = readKnownGame();
        QVERIFY(!game.keys.empty());
        window.reset();
        world = std::make_unique<World>(game.seed);
        window = std::make_unique<FrmMain>(*world, sequencer, boxes);
        QCOMPARE(QString::fromStdString(startHeroAt(window->hero(), game.hero)), QString());
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
            {QStringLiteral("s"), {Qt::Key_S, Qt::NoModifier}},
            {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
            {QStringLiteral("shift+Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
            {QStringLiteral("space"), {Qt::Key_Space, Qt::NoModifier}}};
        QString before = heard();
        for (const KnownGame::Key& k : game.keys) {
            // Return answers a message box, which the recording boxes have answered already.
            if (k.key != QLatin1String("Return")) {
                QVERIFY2(keys.contains(k.key), qPrintable(k.key));
                const auto& [key, modifiers] = keys.at(k.key);
                QTest::keyClick(focused(), key, modifiers);
            }
            const QString said = heard();
            const QString now = (said == before ? QString() : said) + '\n' +
                                boxes.shown.join('\n') + '\n' + boxes.heard.join('\n') + '\n' +
                                accessibleName(focused()) + QStringLiteral(" push button");
            before = said;
            boxes.shown.clear();
            boxes.heard.clear();
            const QString missing = firstUnheard(now, k.heard);
            QVERIFY2(missing.isEmpty(),
                     qPrintable(QStringLiteral("line %1 (%2): never heard \"%3\" in:\n%4")
                                    .arg(k.line)
                                    .arg(k.key, missing, now)));
        }
    }

    void everyCaptionedControlIsNamedForScreenReaders() {
        QVERIFY2(unnamed(*window).isEmpty(), qPrintable(unnamed(*window).join(", ")));
        FrmSimulator simulator(*world);
        QVERIFY2(unnamed(simulator).isEmpty(), qPrintable(unnamed(simulator).join(", ")));
        for (QWidget* w : std::initializer_list<QWidget*>{window.get(), &simulator})
            QVERIFY2(testing::unnamedTabStops(*w).isEmpty(),
                     qPrintable(testing::unnamedTabStops(*w).join(", ")));
        QCOMPARE(accessibleName(window->paramTable().valueLabel("lblHp")),
                 QStringLiteral("HP 20 / 20"));
        QCOMPARE(accessibleName(window->paramTable().valueLabel("lblExp")),
                 QStringLiteral("経験値 0 / 99"));
        window->hero().setHp(17);
        window->hero().subPrint();
        QCOMPARE(accessibleName(window->paramTable().valueLabel("lblHp")),
                 QStringLiteral("HP 17 / 20"));
    }

    // The focus is drawn as a ring two pixels deep or more, at 3:1 against what is there
    // without it, on every kind of control of the game's and the simulator's windows.
    void theFocusRingShowsOnEveryKindOfControl() {
        QWidget* call = window->form().button("cmdCall");
        QWidget* hotel = window->form().button("cmdHotel");
        const std::vector<QWidget*> game{hotel, window->form().option("optLevelUp", 1),
                                         window->form().textBox("txtMessage")};
        for (QWidget* control : game) {
            const int depth = testing::focusRingDepth(*window, *control, *call);
            QVERIFY2(depth >= 2, qPrintable(control->objectName() + ": " + QString::number(depth)));
        }
        FrmSimulator simulator(*world);
        simulator.show();
        QApplication::setActiveWindow(&simulator);
        QVERIFY(QTest::qWaitForWindowActive(&simulator));
        QWidget* start = simulator.form().button("cmdStart");
        const std::vector<QWidget*> controls{simulator.form().button("cmdCfgUp", 1),
                                             simulator.form().button("cmdReset"),
                                             simulator.form().textBox("txtMes")};
        for (QWidget* control : controls) {
            const int depth = testing::focusRingDepth(simulator, *control, *start);
            QVERIFY2(depth >= 2, qPrintable(control->objectName() + ": " + QString::number(depth)));
        }
    }

    // An option is met as the option it is, over the button as drawn.
    void theOptionsAreMetAsDrawn() {
        QAbstractButton* option = window->form().option("optLevelUp", 1);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(option);
        QCOMPARE(a->role(), QAccessible::RadioButton);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("筋力"));
        QCOMPARE(a->rect(), QRect(option->mapToGlobal(QPoint(0, 0)), option->size()));
        QVERIFY(!a->state().checked);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(option->isChecked() && a->state().checked);
    }

    // Whether the options can be changed or not, the chosen one reads at 4.5:1 or more.
    void theChosenOptionReadsInEveryState() {
        QAbstractButton* chosen = window->form().option("optLevelUp", 0);
        QVERIFY(chosen->isChecked());
        for (const bool enabled : {true, false}) {
            chosen->setEnabled(enabled);
            const double ratio = captionContrast(chosen);
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("enabled %1: %2:1").arg(enabled).arg(ratio)));
        }
    }

    // A disabled caption is the only sign of which commands can be used: 3:1 or more.
    void disabledCommandsReadAtThreeToOne() {
        for (const char* name : {"cmdAttack", "cmdEscape"}) {
            QWidget* button = window->form().button(name);
            QVERIFY(!button->isEnabled());
            const double ratio = captionContrast(button);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(ratio)));
        }
    }

    // An empty portrait is not in what a screen reader meets; the enemy's, once called, is.
    void anEmptyPortraitIsLeftOut() {
        QWidget* portrait = window->form().label("imgLooks", 1);
        auto heardInWindow = [&] {
            QAccessibleInterface* w = QAccessible::queryAccessibleInterface(window.get());
            return w->indexOfChild(QAccessible::queryAccessibleInterface(portrait)) >= 0;
        };
        QVERIFY(!heardInWindow());
        window->form().button("cmdCall")->click();
        QVERIFY(heardInWindow());
        QCOMPARE(accessibleName(portrait), QStringLiteral("お前"));
    }

    // The chosen option stands out from the others by its fill alone, at 3:1 or more, and
    // once locked it reads as locked: 3:1 from its open fill too, its caption at 4.5:1.
    void theChosenOptionStandsOutByItsFill() {
        QWidget* chosen = window->form().option("optLevelUp", 0);
        QWidget* other = window->form().option("optLevelUp", 1);
        const QColor open = groundOf(chosen);
        const double ratio = contrastRatio(open, groundOf(other));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1:1").arg(ratio)));
        window->form().button("cmdCall")->click();  // in battle the options are locked
        QVERIFY(!chosen->isEnabled());
        QVERIFY2(contrastRatio(groundOf(chosen), open) >= 3.0,
                 qPrintable(QStringLiteral("%1:1").arg(contrastRatio(groundOf(chosen), open))));
        QVERIFY(contrastRatio(groundOf(chosen), groundOf(other)) >= 3.0);
        QVERIFY(captionContrast(chosen) >= 4.5);
    }

    void metersDescribeTheHpTheyDraw() {
        QWidget* meter = window->form().picture("pctLifeMeter", 0);
        QCOMPARE(accessibleName(meter), QStringLiteral("オレのHP"));
        QCOMPARE(accessibleName(window->form().picture("pctLifeMeter", 1)),
                 QStringLiteral("お前のHP"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(meter);
        QCOMPARE(a->role(), QAccessible::ProgressBar);
        // Read by its numbers, never as a percentage, and offering nothing to do.
        QVERIFY(a->valueInterface() == nullptr);
        QVERIFY(a->state().readOnly);
        QVERIFY(a->actionInterface() == nullptr || a->actionInterface()->actionNames().isEmpty());
        QCOMPARE(meter->accessibleDescription(), QStringLiteral("HP 20 / 20"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("20 / 20"));
        window->hero().subAddHp(-8);
        QCOMPARE(meter->accessibleDescription(), QStringLiteral("HP 12 / 20"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("12 / 20"));
    }

    void tabVisitsOnlyTheEnabledCommands() {
        QWidget* call = window->form().button("cmdCall");
        QVERIFY(tabTo(call));
        std::set<QWidget*> visited;
        for (int i = 0; i < 30; ++i) {
            key(Qt::Key_Tab);
            visited.insert(focused());
        }
        QVERIFY(visited.count(window->form().button("cmdHotel")) == 1);
        QVERIFY(visited.count(window->form().button("cmdNext")) == 1);
        QVERIFY(visited.count(window->form().button("cmdAttack")) == 0);
        QVERIFY(visited.count(window->form().button("cmdEscape")) == 0);
    }

    // What a blow writes reaches a screen reader whole: the lines of one press are heard
    // together, as one notification, and the next press is heard on its own.
    void theNarrationCarriesEveryNewLine() {
        window->form().button("cmdCall")->click();
        // The attack button is heard by what it does: 攻撃, or on the enemy's move お前の番へ.
        QCOMPARE(heard(), QStringLiteral("お前が現れた。\n攻撃"));
        window->enemy().setHp(window->enemy().HpMax());  // whatever the blow, it survives
        window->form().button("cmdAttack")->click();
        const QString log = window->form().textBox("txtMessage")->toPlainText().trimmed();
        const QString enemyHp =
            QStringLiteral("お前のHP %1/%2").arg(window->enemy().Hp()).arg(window->enemy().HpMax());
        QCOMPARE(heard(), log + "\n" + enemyHp + "\nお前の番へ");
        QCOMPARE(window->form().button("cmdAttack")->text(), QStringLiteral(">>"));
        QCOMPARE(accessibleName(window->form().button("cmdAttack")), QStringLiteral("お前の番へ"));
        window->form().button("cmdAttack")->click();
        QVERIFY2(heard().contains(QStringLiteral("\nオレのHP ")), qPrintable(heard()));
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(window->findChild<Narration*>());
        QCOMPARE(a->role(), QAccessible::Notification);
    }

    // What the eye reads off the window beside the narration, heard when it matters.
    void aListenerHearsWhatTheWindowShows() {
        QTest::keyClick(window.get(), Qt::Key_S);
        QCOMPARE(heard(), QStringLiteral("レベル 1, HP 20/20, 経験値 0/99, 金 0"));
        window->form().button("cmdHotel")->click();
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("金が足りない！")});
        QCOMPARE(boxes.heard, QStringList{QStringLiteral("宿代 20, 金 0")});
        window->form().button("cmdCall")->click();
        heard();
        QTest::keyClick(window.get(), Qt::Key_S);
        QCOMPARE(heard(), QStringLiteral("レベル 1, HP 20/20, 経験値 0/99, 金 0, お前のHP %1/%1")
                              .arg(window->enemy().HpMax()));
        QCOMPARE(spokenForm(QStringLiteral("=== GAME OVER ===\nx = 1")),
                 QStringLiteral("GAME OVER\nx = 1"));
        // A level-up is heard with the values it raised, not as the meter's new maximum.
        window->hero().setExp("98");
        world->random.script({0.0f, 0.0f});
        window->enemy().setHp(1);
        window->form().button("cmdAttack")->click();
        const Character& h = window->hero();
        QCOMPARE(h.Level(), Int16{2});
        // Then the totals the victory brought the hero to.
        const QString afterWin = heard();
        QVERIFY2(
            afterWin.endsWith(QStringLiteral("レベル 2: HP %1, 筋力 %2, 打たれ強さ %3, 瞬発力 %4\n")
                                  .arg(h.HpMax())
                                  .arg(h.Strength())
                                  .arg(h.Deffence())
                                  .arg(h.Speed()) +
                              QStringLiteral("経験値 %1/%2, 金 %3")
                                  .arg(h.fncGetExp())
                                  .arg(h.fncGetExpMax())
                                  .arg(h.fncGetMoney())),
            qPrintable(afterWin));
        // In the message box S is typed, as the player may; Alt+S says the status there.
        QPlainTextEdit* box = window->form().textBox("txtMessage");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_S);
        QVERIFY(box->toPlainText().startsWith(QLatin1Char('s')));  // typed at the caret
        QCOMPARE(heard(), afterWin);
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        QVERIFY2(heard().startsWith(QStringLiteral("レベル 2, ")), qPrintable(heard()));
    }

    // The focus goes straight to the command pressed next: a screen reader reads every
    // control the focus passes on its way.
    void theFocusGoesStraightToTheNextCommand() {
        QStringList path;
        FocusPath recorder(path);
        QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));  // drawn from the start
        window->form().button("cmdCall")->click();
        QCOMPARE(path, QStringList{"cmdAttack"});
        QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));  // and after a move
        path.clear();
        world->random.script({0.0f});  // the escape fails: the enemy moves next
        window->form().button("cmdEscape")->setFocus();
        path.clear();
        window->form().button("cmdEscape")->click();
        if (window->intTurn() == 1) QCOMPARE(path, QStringList{"cmdAttack"});
    }

    void aWholeBattleIsPlayedWithTheKeyboardAlone() {
        QPushButton* attack = window->form().button("cmdAttack");
        QVERIFY(tabTo(window->form().button("cmdCall")));
        key(Qt::Key_Space);
        QCOMPARE(world->intBattleCount, Int16{1});
        QVERIFY(tabTo(attack));
        // Space and Enter alike press the focused command, the hero's blows and ">>" alike.
        for (int i = 0; i < 400 && attack->isEnabled(); ++i) {
            key(i % 2 == 0 ? Qt::Key_Space : Qt::Key_Return);
        }
        QVERIFY(!attack->isEnabled());
        const QString log = window->form().textBox("txtMessage")->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("を倒した。")) ||
                     log == QStringLiteral("=== GAME OVER ===\n"),
                 qPrintable(log));
        QVERIFY(window->form().button("cmdCall")->isEnabled());
    }

    // Space and Return alone play the game: the focus always waits on the command pressed
    // next, never on 次のステージ or in the message box, so the log holds only narration.
    // Battles against the weakest enemies reach victories and the inn (one Tab from
    // 呼び出し), then against the strongest GAME OVER.
    void wholeBattlesArePlayedWithSpaceAndReturn() {
        world->intEnemyPower = 1;
        QPlainTextEdit* log = window->form().textBox("txtMessage");
        QPushButton* call = window->form().button("cmdCall");
        QPushButton* attack = window->form().button("cmdAttack");
        QCOMPARE(focused(), call);
        int victories = 0, stays = 0;
        for (int battle = 0; battle < 60 && boxes.shown.empty(); ++battle) {
            key(battle % 2 == 0 ? Qt::Key_Space : Qt::Key_Return);
            QCOMPARE(focused(), attack);
            QCOMPARE(log->toPlainText(), QStringLiteral("お前が現れた。\n"));
            for (int i = 0; i < 400 && attack->isEnabled(); ++i) {
                key(i % 2 == 0 ? Qt::Key_Return : Qt::Key_Space);
                QVERIFY(focused() != log && focused() != window->form().button("cmdNext"));
                QVERIFY2(!log->toPlainText().contains(QStringLiteral("\n\n")),
                         qPrintable(log->toPlainText()));
            }
            if (!boxes.shown.empty()) break;
            QCOMPARE(focused(), call);
            victories += log->toPlainText().startsWith(QStringLiteral("お前を倒した。")) ? 1 : 0;
            if (stays == 0 && window->hero().fncGetMoney() > window->hero().HpMax()) {
                key(Qt::Key_Tab);
                QCOMPARE(focused(), window->form().button("cmdHotel"));
                key(Qt::Key_Return);
                QCOMPARE(log->toPlainText(), QStringLiteral("HPが回復した。\n"));
                ++stays;
                QTest::keyClick(focused(), Qt::Key_Backtab);
                QCOMPARE(focused(), call);
            }
            if (victories >= 3 && stays > 0) world->intEnemyPower = 30;
        }
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("Game Over")});
        QCOMPARE(log->toPlainText(), QStringLiteral("=== GAME OVER ===\n"));
        QCOMPARE(focused(), call);
        QVERIFY(victories > 0);
        QVERIFY(stays > 0);
    }

    void theTabOrderRunsThroughTheCommandsFirst() {
        QStringList order;
        QWidget* start = focused();
        for (int i = 0; i < 12; ++i) {
            order << focused()->objectName();
            key(Qt::Key_Tab);
            if (focused() == start) break;
        }
        QCOMPARE(order.mid(0, 4), (QStringList{"cmdCall", "cmdHotel", "cmdNext", "optLevelUp(0)"}));
        FrmSimulator simulator(*world);
        simulator.show();
        QApplication::setActiveWindow(&simulator);
        QVERIFY(QTest::qWaitForWindowActive(&simulator));
        QStringList simulatorOrder;
        for (int i = 0; i < 7; ++i) {
            simulatorOrder << focused()->objectName();
            key(Qt::Key_Tab);
        }
        QCOMPARE(simulatorOrder, (QStringList{"cmdStart", "CmdStop", "cmdReset", "cmdEnd",
                                              "cmdCfgDown(0)", "cmdCfgUp(0)", "cmdCfgDown(1)"}));
    }

    // Qt's own texts follow the user's language: a Japanese desktop shows 元に戻す.
    void qtsOwnTextsAreTranslated() {
        installTranslations(*QCoreApplication::instance(), QLocale(QLocale::Japanese));
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Undo"),
                 QStringLiteral("元に戻す(&U)"));
    }

    // Behind an open message box a command pressed through the accessibility interface, as a
    // screen reader presses it, does nothing.
    void noCommandRunsBehindAMessageBox() {
        QAbstractButton* call = window->form().button("cmdCall");
        const QString before = window->form().textBox("txtMessage")->toPlainText();
        bool pressed = false;
        QSignalSpy clicked(call, &QAbstractButton::clicked);
        QTimer::singleShot(50, [&] {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(call);
            if (a != nullptr && a->actionInterface() != nullptr) {
                a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                pressed = true;
            }
            // The press is an animated click: it lands a moment later.
            QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, 30000);
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Return);
        });
        QMessageBox::information(window.get(), QStringLiteral("Marrowick"),
                                 QStringLiteral("Game Over"));
        QVERIFY(pressed);
        QCOMPARE(window->form().textBox("txtMessage")->toPlainText(), before);
        QVERIFY(window->enemy().Hp() == 0);
        call->click();  // with the box gone, the same press calls an enemy
        QVERIFY(window->enemy().Hp() > 0);
    }

    // The box is read while open and closed with Enter; what was seen is checked once it
    // has closed, so that a failure cannot leave it open.
    void messageBoxesCloseWithEnter() {
        QtMessageBoxes real;
        struct Seen {
            QString title;
            QMessageBox::Icon icon = QMessageBox::Information;
            qsizetype buttons = 0;
            bool buttonIconless = false, windowIconless = false, modal = false;
            int width = 0, room = 0;
            QAccessible::Role role = QAccessible::NoRole;
        } seen;
        QTimer::singleShot(50, [&] {
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (message == nullptr) return;
            seen.title = message->windowTitle();
            seen.icon = message->icon();
            seen.buttons = message->buttons().size();
            seen.buttonIconless = message->buttons().front()->icon().isNull();
            seen.windowIconless = message->windowIcon().isNull() || message->iconPixmap().isNull();
            const QFontMetrics metrics(message->font());
            seen.width = message->width();
            seen.room = metrics.horizontalAdvance(seen.title) + 8 * metrics.height();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(message);
            seen.role = a->role();
            seen.modal = a->state().modal;
            QTest::keyClick(message, Qt::Key_Return);
        });
        QApplication::setApplicationName(QStringLiteral("Marrowick"));
        real.show(window.get(), QStringLiteral("Game Over"), QStringLiteral("unsaid"));
        QCOMPARE(seen.title, QStringLiteral("Marrowick"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.buttonIconless);
        QVERIFY(seen.windowIconless);
        // Wide enough for the caption beside a title bar's buttons.
        QVERIFY2(seen.width >= seen.room,
                 qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(seen.room)));
        QCOMPARE(seen.role, QAccessible::AlertMessage);
        QVERIFY(seen.modal);
    }
};

}  // namespace marrowick

QTEST_MAIN(marrowick::KeyboardTest)
#include "keyboard_test.moc"
