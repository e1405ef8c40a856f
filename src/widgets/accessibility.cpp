#include "widgets/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "widgets/focus_ring.h"
#include "widgets/message_box.h"
#include "widgets/param_table.h"
#include "widgets/qt_views.h"

namespace marrowick {

namespace {

const char* const kSilent = "marrowickSilent";
const char* const kOptionButton = "marrowickOptionButton";
const char* const kChart = "marrowickChart";

bool isOptionButton(const QWidget& w) {
    return w.property(kOptionButton).toBool();
}

// Says nothing a listener needs: marked so, or a label with neither text nor picture (an
// empty portrait is not heard by its name).
bool isSilent(const QWidget& w) {
    if (w.property(kSilent).toBool()) return true;
    const auto* label = qobject_cast<const QLabel*>(&w);
    return label != nullptr && label->text().isEmpty() && label->pixmap().isNull();
}

// A widget whose accessible children are its child widgets that say something.
class PrunedAccessible : public QAccessibleWidget {
  public:
    PrunedAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return static_cast<int>(heard().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = heard();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(heard().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> heard() const {
        QList<QWidget*> children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && !w->isWindow() && !isSilent(*w)) children << w;
        }
        return children;
    }
};

// The narration's voice: a notification named by the latest lines.
class NarrationAccessible final : public QAccessibleWidget {
  public:
    explicit NarrationAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

// A meter as a screen reader meets it: a progress bar read by its numbers, "HP 7 / 13", in
// its description and value text. It offers no value interface: over AT-SPI that reads as a
// bare percentage, and it brings increase and decrease actions that a meter cannot honour.
class MeterAccessible final : public QAccessibleWidget {
  public:
    explicit MeterAccessible(PictureWidget* meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        const auto* meter = static_cast<const PictureWidget*>(widget());
        return QStringLiteral("%1 / %2").arg(meter->meterValue()).arg(meter->meterMaximum());
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

// An option drawn as a button, met as the option it is (checked or not, pressed to choose),
// over the whole button as drawn: Qt's own interface would report only the area of a radio
// mark and its caption, which this button does not draw.
class OptionAccessible final : public QAccessibleWidget {
  public:
    explicit OptionAccessible(QRadioButton* option)
        : QAccessibleWidget(option, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return option()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = option()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (option()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && option()->isEnabled()) {
            option()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

  private:
    QRadioButton* option() const { return static_cast<QRadioButton*>(widget()); }
};

// A message box as a screen reader meets it: an alert, modal, named by its caption and read
// by its message. Qt's own interface for message boxes says nothing of the modality.
class AlertAccessible final : public QAccessibleWidget {
  public:
    explicit AlertAccessible(QMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
            case QAccessible::Name:
                return box->windowTitle();
            // The message itself is read from the box's label: given here as well it would
            // be heard twice. The description says what the message leaves unsaid.
            case QAccessible::Description:
                return box->accessibleDescription();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

// What a list box chooses, as its own name or its label says it, without "&" or a colon.
QString whatItChooses(const QComboBox& box) {
    QString what = box.accessibleName();
    if (what.isEmpty()) {
        for (const QLabel* label : box.window()->findChildren<QLabel*>())
            if (label->buddy() == &box) what = label->text();
    }
    what.remove(QLatin1Char('&'));
    while (what.endsWith(QLatin1Char(':')) || what.endsWith(QChar(0xff1a)))
        what.chop(1);
    return what.trimmed();
}

// A list box as a reader meets it: named by what it chooses and what it holds now ("Chart of:
// レベル"). Qt's own interface names it by its item alone on Linux, and a reader then says
// neither its label nor, on arriving, anything but the item. A change made by the arrow keys
// on the closed list is said, which a name-change event would not be.
class ChoiceAccessible final : public QAccessibleWidget {
  public:
    explicit ChoiceAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
            if (box->hasFocus() && !box->view()->isVisible())
                announce(*box->window(), box->currentText());
        });
    }
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Value) return box->currentText();
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString what = whatItChooses(*box);
        return what.isEmpty() ? box->currentText()
                              : what + QStringLiteral(": ") + box->currentText();
    }
};

// A chart as a reader meets it: a chart, named and described as it is, with nothing inside.
// A graphics view would be met as two nested "layered panes", the name said after them.
class ChartAccessible final : public QAccessibleWidget {
  public:
    explicit ChartAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Chart) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// Every accessible interface of the project's own, by the class it serves.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String(GameWindow::staticMetaObject.className()))
        return new PrunedAccessible(w, QAccessible::Window);
    if (className == QLatin1String(ParamTable::staticMetaObject.className()))
        return new PrunedAccessible(w, QAccessible::Grouping);
    if (className == QLatin1String(Narration::staticMetaObject.className()))
        return new NarrationAccessible(w);
    if (className == QLatin1String(PictureWidget::staticMetaObject.className()))
        return new MeterAccessible(static_cast<PictureWidget*>(w));
    if (className == QLatin1String(AlertBox::staticMetaObject.className()))
        return new AlertAccessible(static_cast<AlertBox*>(w));
    if (w->property(kChart).toBool()) return new ChartAccessible(w);
    if (className == QLatin1String("QComboBox"))
        return new ChoiceAccessible(static_cast<QComboBox*>(w));
    if (className == QLatin1String("QRadioButton") && isOptionButton(*w))
        return new OptionAccessible(static_cast<QRadioButton*>(w));
    return nullptr;
}

}  // namespace

GameWindow::GameWindow(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    installFocusRing();
    // Qt draws the focus only while the last move of it came from Tab: a player who plays by
    // Space and Enter alone, the focus moved for them to the next command, would never see
    // where it is. The mark is set again after every move, before the control is repainted.
    setAttribute(Qt::WA_KeyboardFocusChange);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now->window() == this) setAttribute(Qt::WA_KeyboardFocusChange);
    });
    // Greyed captions are the only sign of which commands can be used: the style's own grey
    // reads at about 1.6:1 on a button.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, kDisabledText);
    setPalette(p);
}

Narration::Narration(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    setObjectName(QStringLiteral("narration"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    // What happened is heard before where the focus went: Qt tells of the focus right after
    // this signal, so lines waiting for the end of the loop's turn are spoken first.
    connect(qApp, &QApplication::focusChanged, this, &Narration::flush);
}

void Narration::startProgress() {
    lastProgress_.start();
}

void Narration::sayProgress(const QString& lines) {
    if (lastProgress_.isValid() && lastProgress_.elapsed() < kProgressEveryMs) return;
    lastProgress_.start();
    say(lines);
}

void Narration::flush() {
    // Within the gap the notice before is still to be read: it is not replaced early.
    if (lastSpoken_.isValid() && lastSpoken_.elapsed() < minimumGapMs_) return;
    if (!pending_.isEmpty()) speak();
}

void Narration::say(const QString& lines) {
    if (pending_.isEmpty()) {
        const qint64 since = lastSpoken_.isValid() ? lastSpoken_.elapsed() : minimumGapMs_;
        QTimer::singleShot(static_cast<int>(std::max<qint64>(0, minimumGapMs_ - since)), this,
                           &Narration::speak);
    }
    if (!pending_.isEmpty()) pending_ += QLatin1Char('\n');
    pending_ += lines;
}

void Narration::speak() {
    if (pending_.isEmpty()) return;  // flushed since it was asked for
    lastSpoken_.start();
    setAccessibleName(std::exchange(pending_, QString()));
    // A notification that shows is spoken at once, wherever the focus is.
    speaking_ = true;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    speaking_ = false;
}

namespace {

// The text boxes whose changes a reader is not told of while their condition holds.
struct Hushed {
    QPointer<QWidget> box;
    std::function<bool()> quiet;
};

std::vector<Hushed>& hushed() {
    static std::vector<Hushed> boxes;
    return boxes;
}

// The object of the last focus event a reader was told of.
QPointer<QObject>& lastFocusTold() {
    static QPointer<QObject> focused;
    return focused;
}

// A caret or selection event of a control taking the focus, sent before its focus event: Qt
// sends it from the focus-in itself, and a reader that meets it first takes the control for
// one already presented, then says nothing on the focus event ("Search", heard as silence).
bool comesBeforeItsFocus(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::TextCaretMoved &&
        event.type() != QAccessible::TextSelectionChanged)
        return false;
    auto* w = qobject_cast<QWidget*>(event.object());
    return w != nullptr && w->hasFocus() && lastFocusTold() != w;
}

bool isHushed(const QAccessibleEvent& event) {
    if (comesBeforeItsFocus(event)) return true;
    // A narration shown with its window (a tab page shown again) has nothing new to say: a
    // reader would say an empty notice, or the last one again.
    if (event.type() == QAccessible::ObjectShow)
        if (const auto* voice = qobject_cast<const Narration*>(event.object()))
            return !voice->speaking();
    switch (event.type()) {
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
        case QAccessible::ValueChanged:
            break;
        default:
            return false;
    }
    for (const Hushed& h : hushed())
        if (h.box != nullptr && h.box == event.object() && h.quiet()) return true;
    return false;
}

QAccessible::UpdateHandler previousHandler = nullptr;

// Passes every accessibility event on to where it went before, but the hushed changes.
void passUnhushed(QAccessibleEvent* event) {
    if (isHushed(*event)) return;
    if (event->type() == QAccessible::Focus) lastFocusTold() = event->object();
    if (previousHandler != nullptr) {
        previousHandler(event);
        return;
    }
    // Qt's own bridge is reached only with no handler installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passUnhushed);
}

}  // namespace

void hushTextChanges(QWidget& box, std::function<bool()> quiet) {
    installAccessibility();
    std::erase_if(hushed(), [](const Hushed& h) { return h.box == nullptr; });
    hushed().push_back({&box, std::move(quiet)});
}

void hushProgress(QWidget& bar) {
    hushTextChanges(bar, [] { return true; });
}

bool readerIsToldOf(const QAccessibleEvent& event) {
    return !isHushed(event);
}

void installAccessibility() {
    static const bool installed =
        (QAccessible::installFactory(factory),
         previousHandler = QAccessible::installUpdateHandler(passUnhushed), true);
    (void)installed;
}

void markAsSilent(QWidget& widget) {
    widget.setProperty(kSilent, true);
}

void labelValue(QLabel& caption, QWidget& value) {
    caption.setBuddy(&value);
}

void markAsChart(QWidget& chart) {
    chart.setProperty(kChart, true);
}

void markAsOptionButton(QWidget& option) {
    option.setProperty(kOptionButton, true);
}

void renameAloud(GameWindow& window, QWidget& widget, const QString& name) {
    if (widget.accessibleName() == name) return;
    widget.setAccessibleName(name);
    announce(window, name);
}

QString spokenForm(const QString& lines) {
    QStringList said = lines.split(QLatin1Char('\n'));
    for (QString& line : said) {
        static const QRegularExpression decoration(QStringLiteral("^=+\\s*(.*?)\\s*=+$"));
        if (const QRegularExpressionMatch m = decoration.match(line); m.hasMatch())
            line = m.captured(1);
    }
    return said.join(QLatin1Char('\n'));
}

void flushNarration(QWidget& window) {
    if (auto* voice = window.findChild<Narration*>(QString(), Qt::FindDirectChildrenOnly))
        voice->flush();
}

Narration& narrationOf(QWidget& window) {
    auto* voice = window.findChild<Narration*>(QString(), Qt::FindDirectChildrenOnly);
    if (voice == nullptr) {
        voice = new Narration(&window);
        // Outside the game's windows, where each notice follows a key, work may end a few
        // milliseconds after it starts: its notices are spaced for a reader to read each.
        if (qobject_cast<GameWindow*>(&window) == nullptr)
            voice->setMinimumGap(Narration::kReaderGapMs);
        voice->show();
    }
    return *voice;
}

void announce(QWidget& window, const QString& lines) {
    narrationOf(window).say(lines);
}

}  // namespace marrowick
