#pragma once
// What a screen reader meets in the windows, beyond what Qt gives each widget by itself:
// each window exposed as a window, the controls that show nothing (an empty label, a
// separator, a control with nothing to draw) left out of the tree, and a line of narration
// announced when it is written.

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>

class QAccessibleEvent;
class QLabel;

namespace marrowick {

// The captions of disabled controls in the game's windows: 4.5:1 against the buttons' and
// the window's light grey, where the style's own grey gives 1.6:1.
inline const QColor kDisabledText{0x6d, 0x6d, 0x6d};

// The base of the game's windows: a class of its own, so that a screen reader meets each
// as a window (frame) whose tree leaves out the controls that show nothing. The keyboard's
// focus is drawn from the start, not only after a first Tab, and disabled captions are
// drawn at 3:1 or more against their ground.
class GameWindow : public QWidget {
    Q_OBJECT

  public:
    explicit GameWindow(QWidget* parent = nullptr);
};

// Where a window's narration is heard: a notification, drawn nowhere, named by the latest
// lines. The lines said during one turn of the event loop are heard together, as one
// notice: a reader fetches the name when it hears of the notice, and would otherwise find
// only the last of them.
class Narration final : public QWidget {
    Q_OBJECT

  public:
    explicit Narration(QWidget* parent);
    void say(const QString& lines);
    // Speaks the lines said so far now, rather than at the end of the loop's turn.
    void flush();
    // Work under way: `lines` are said when the last progress said is kProgressEveryMs old,
    // or none was since startProgress. A listener hears how far it is, not every tick.
    void sayProgress(const QString& lines);
    void startProgress();
    static constexpr int kProgressEveryMs = 10'000;
    // A reader reads a notice's words when it comes to the event, which may be later than
    // the next notice (more than half a second on a busy machine): lines said within `ms` of
    // the last notice wait until then, joined, even across a focus move.
    // Work that ends a few milliseconds after its start is heard start and end alike.
    void setMinimumGap(int ms) { minimumGapMs_ = ms; }
    // Whether a notice is being handed to the reader now.
    bool speaking() const { return speaking_; }
    static constexpr int kReaderGapMs = 1500;  // about a voice's time for a short notice

  private:
    void speak();
    QString pending_;
    QElapsedTimer lastProgress_;
    QElapsedTimer lastSpoken_;
    int minimumGapMs_ = 0;
    bool speaking_ = false;
};

// Installs the project's accessible interfaces (the windows, the narration, the meters, the
// message boxes); any number of calls, after QApplication. The classes they serve call it.
void installAccessibility();

// `widget` says nothing a listener needs (a separator, a control with nothing to draw): it
// is left out of the accessibility tree.
void markAsSilent(QWidget& widget);

// A screen reader reads `value` together with the caption before it: the value is labelled
// by the caption.
void labelValue(QLabel& caption, QWidget& value);

// Speaks `lines` through a screen reader as a notification of `window`, whatever has the
// focus.
void announce(QWidget& window, const QString& lines);
// The narration of `window`, made the first time it is asked for: one for each window, so
// that a reader meets a single voice there.
Narration& narrationOf(QWidget& window);

// Speaks now what `window`'s narration holds, before something that takes a reader's
// attention elsewhere (a message box): a reader drops the notices of a window it has left.
void flushNarration(QWidget& window);

// While `quiet()` holds, a reader is not told of the changes to `box`'s text or value: a box
// written to many times a second would be read line by line, over everything else, while the
// focus rests on it, and a progress bar's every step floods a reader, which then drops the
// notices that say how far the work is.
void hushTextChanges(QWidget& box, std::function<bool()> quiet);
// A progress bar whose steps a reader is never told of: the narration says the progress.
void hushProgress(QWidget& bar);
// Whether a reader is told of `event`: false for the changes hushed now.
bool readerIsToldOf(const QAccessibleEvent& event);

// The narration as it is said rather than shown: a line's decoration of "=" is left out
// ("=== GAME OVER ===" is heard "GAME OVER"); every other line as it stands.
QString spokenForm(const QString& lines);

// Gives `widget` the accessible name `name`, and speaks it through `window`'s narration when
// it changed. A screen reader is told the new name in words that way: the name-change event
// Qt sends carries the object instead of the name, and Orca cannot read it.
void renameAloud(GameWindow& window, QWidget& widget, const QString& name);

// `chart` draws a chart: a reader meets it as one, by its name and description, and not as
// the views it is drawn in. Marked before it is first shown.
void markAsChart(QWidget& chart);

// `option` is an option drawn as a button: a screen reader meets it as an option, over the
// whole of the button as drawn.
void markAsOptionButton(QWidget& option);

}  // namespace marrowick
