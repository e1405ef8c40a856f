/*
 * Checks the exact command text that MidiPlayer sends, blanks included, by giving it a recording
 * sequencer and comparing the lists afterwards. Each test declares the sequencer before the
 * player, because the player's destructor still sends a stop command to it. Where a timer tick
 * matters, a test calls timCheckerTimer directly, and seq.playing tells the player whether the
 * tune has ended.
 */
#include "music/midi_player.h"

#include <QtTest>

#include "music/fake_sequencer.h"

namespace marrowick {

using testing::RecordingSequencer;
using testing::SentCommand;
using Commands = std::vector<std::string>;

class MidiPlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void playWithANameOpensRewindsAndPlaysWithExactBuffers() {
        RecordingSequencer seq;
        MidiPlayer player(seq);
        QVERIFY(!player.timChecker().isActive());
        QCOMPARE(player.timChecker().interval(), 1000);
        player.PlayMidi("  /opt/game dir/sounds/sample.mid ");
        QCOMPARE(player.MidiFileName(), std::string("/opt/game dir/sounds/sample.mid"));
        // The outer blanks of the name are gone, but the one inside the path stays. The trailing
        // blank of "play midi " counts in the comparison.
        const std::vector<SentCommand> expected{
            {"open /opt/game dir/sounds/sample.mid type sequencer alias midi", false, 0},
            {"seek midi to 0", true, 15},
            {"play midi ", false, 0}};
        QVERIFY(seq.sent == expected);
        for (auto callback : seq.callbacks)
            QCOMPARE(callback, std::uintptr_t{0});
        QVERIFY(!player.timChecker().isActive());
    }

    void emptyNamePlaysOnlyAndBlankNameOpensWithTwoBlanks() {
        RecordingSequencer seq;
        MidiPlayer player(seq);
        player.PlayMidi("");
        QVERIFY(seq.commands() == Commands{"play midi "});
        // Three blanks are not an empty name, so the open and seek are sent; the name trims to
        // nothing, which leaves the two blanks around it side by side.
        player.PlayMidi("   ");
        QCOMPARE(player.MidiFileName(), std::string());
        QVERIFY((seq.commands() == Commands{"play midi ", "open  type sequencer alias midi",
                                            "seek midi to 0", "play midi "}));
    }

    void secondNameOpensAgainUnderTheSameAliasIgnoringFailures() {
        RecordingSequencer seq;
        // Each command now returns an error code, and the expected list shows the player going on
        // to the next one regardless, with no stop or close between the two tunes.
        seq.failEverything = true;
        MidiPlayer player(seq);
        player.PlayMidi("a.mid");
        player.PlayMidi("b.mid");
        QVERIFY((seq.commands() ==
                 Commands{"open a.mid type sequencer alias midi", "seek midi to 0", "play midi ",
                          "open b.mid type sequencer alias midi", "seek midi to 0", "play midi "}));
        QCOMPARE(player.MidiFileName(), std::string("b.mid"));
    }

    void writingTheNameSendsNothing() {
        RecordingSequencer seq;
        MidiPlayer player(seq);
        player.setMidiFileName("x.mid");
        QVERIFY(seq.sent.empty());
        player.PlayMidi("");
        QVERIFY(seq.commands() == Commands{"play midi "});
    }

    void stopSwitchesTheTimerOffFirstAndDestructionStopsOnce() {
        RecordingSequencer seq;
        {
            MidiPlayer player(seq);
            player.setPlayLoop(true);
            player.PlayMidi("a.mid");
            QVERIFY(player.timChecker().isActive());
            player.StopMidi();
            QVERIFY(!player.timChecker().isActive());
            // Dropping the earlier commands leaves just what the destructor sends at the end of
            // this block; seq lives outside it so that the list can still be read.
            seq.sent.clear();
        }
        QVERIFY(seq.commands() == Commands{"stop midi "});
    }

    void savedSettingsDecideLooping_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("loops");
        QTest::newRow("absent") << false << "" << false;
        QTest::newRow("True") << true << "True" << true;
        QTest::newRow("false") << true << "false" << false;
        QTest::newRow("-1") << true << "-1" << true;
        QTest::newRow("0") << true << "0" << false;
        QTest::newRow("garbage") << true << "maybe" << false;
    }
    void savedSettingsDecideLooping() {
        QFETCH(bool, present);
        QFETCH(QString, value);
        QFETCH(bool, loops);
        RecordingSequencer seq;
        MidiPlayer player(seq);
        PropertyBag bag;
        // The absent row tests a missing key, which is a different case from a key with an empty
        // value.
        if (present) bag["PlayLoop"] = value.toStdString();
        player.ReadProperties(bag);
        QCOMPARE(player.PlayLoop(), loops);
        player.PlayMidi("a.mid");
        QCOMPARE(player.timChecker().isActive(), loops);
    }

    void watchRestartsAnEndedTuneAndLeavesAPlayingOne() {
        RecordingSequencer seq;
        MidiPlayer player(seq);
        player.setPlayLoop(true);
        player.PlayMidi("a.mid");
        seq.sent.clear();
        seq.playing = true;
        player.timCheckerTimer();
        QVERIFY(seq.sent == (std::vector<SentCommand>{{"status midi mode", true, 260}}));
        seq.sent.clear();
        // With the tune ended, the same tick goes on to stop, rewind and play. No open is sent,
        // and the timer stays on to catch the next end.
        seq.playing = false;
        player.timCheckerTimer();
        QVERIFY((seq.commands() ==
                 Commands{"status midi mode", "stop midi ", "seek midi to 0", "play midi "}));
        QVERIFY(player.timChecker().isActive());
    }

    void loopWrittenFalseStopsAtTheNextRestart() {
        RecordingSequencer seq;
        MidiPlayer player(seq);
        player.setPlayLoop(true);
        player.PlayMidi("a.mid");
        player.setPlayLoop(false);
        QVERIFY(player.timChecker().isActive());  // not at once
        // seq.playing is false here, so this tick finds the tune ended: it plays once more, and
        // the timer goes off with that restart.
        player.timCheckerTimer();
        QVERIFY(!player.timChecker().isActive());
        QCOMPARE(seq.commands().back(), std::string("play midi "));
    }

    void theWatchTimerTicksOnItsOwn() {
        RecordingSequencer seq;
        MidiPlayer player(seq);
        player.setPlayLoop(true);
        player.PlayMidi("a.mid");
        seq.sent.clear();
        // The macro runs the event loop while it waits, which the timer needs in order to fire;
        // 3000 ms leaves room for a first tick at about 1000.
        QTRY_VERIFY_WITH_TIMEOUT(!seq.sent.empty(), 3000);
        QCOMPARE(seq.sent.front().command, std::string("status midi mode"));
    }
};

}  // namespace marrowick

QTEST_MAIN(marrowick::MidiPlayerTest)
#include "midi_player_test.moc"
