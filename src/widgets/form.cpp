#include "widgets/form.h"

#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "widgets/accessibility.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"

namespace marrowick {

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void applyFont(QWidget* w, ControlFont font) {
    switch (font) {
        case ControlFont::Default:
            break;
        case ControlFont::Value:
            w->setFont(layoutFont(kMsPGothic, 9.75));
            break;
        case ControlFont::ArrowP:
            w->setFont(layoutFont(kMsPGothic, 9, true));
            break;
        case ControlFont::ArrowG:
            w->setFont(layoutFont(kMsGothic, 9, true));
            break;
    }
}

QLabel* makeLabel(QWidget* parent, const ControlSpec& s) {
    auto* label = new QLabel(qs(s.caption), parent);
    label->setAlignment((s.rightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setIndent(0);
    if (s.border) {
        // A value field: opaque, so that one drawn over a neighbour's edge hides it.
        label->setAutoFillBackground(true);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    }
    return label;
}

QPlainTextEdit* makeTextBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(true);
    return box;
}

// An option drawn as a button: checkable and exclusive within its frame like any option,
// drawn as the style draws a push button, caption centred. The chosen one is filled near
// black with a white caption; while the options are locked it is a mid grey with a black
// caption. Each fill is at 3:1 or more against the other and against the others' light
// fill, and each caption at 4.5:1 on its fill. Nothing but the focus is drawn as a ring.
class OptionButton final : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

    static constexpr QRgb kChosenFill = 0x202020, kChosenLockedFill = 0x808080;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = text();
        option.features = QStyleOptionButton::None;
        option.state |= QStyle::State_Raised | QStyle::State_Off;
        const bool chosen = isChecked() || isDown();
        if (chosen) {
            drawChosen(painter);
        } else {
            painter.drawControl(QStyle::CE_PushButton, option);
        }
    }
    // The whole button answers a click, not only a radio mark's area.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    void drawChosen(QStylePainter& painter) {
        const QRect face = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(face, QColor::fromRgb(isEnabled() ? kChosenFill : kChosenLockedFill));
        painter.setPen(QColor(Qt::black));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(QColor(isEnabled() ? Qt::white : Qt::black));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(3, 3, -3, -3);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

QRadioButton* makeOption(QWidget* parent, const ControlSpec& s) {
    // Marked before its caption is set: the caption's accessibility event fixes which
    // interface the option is met by.
    auto* option = new OptionButton(parent);
    markAsOptionButton(*option);
    option->setText(qs(s.caption));
    return option;
}

// The layouts were measured for the Windows faces; where the Japanese face that stands in
// for them draws a caption wider, the label grows away from its aligned edge rather than
// clip the caption.
void fitToCaption(QLabel& label) {
    // A glyph's ink may reach a pixel past its advance.
    constexpr int kInkSlack = 1;
    const int needed = label.fontMetrics().horizontalAdvance(label.text()) + kInkSlack;
    const int extra = needed - label.contentsRect().width();
    if (extra <= 0) return;
    QRect g = label.geometry();
    if (label.alignment() & Qt::AlignRight) {
        g.setLeft(g.left() - extra);
    } else {
        g.setRight(g.right() + extra);
    }
    label.setGeometry(g);
}

// Whether `w` hides what is drawn beneath it: any control but a plain caption.
bool covers(const QWidget& w) {
    const auto* label = qobject_cast<const QLabel*>(&w);
    return label == nullptr || label->autoFillBackground();
}

// The room a caption has from its label's aligned edge to the nearest control of the same
// parent that stands in its line; INT_MAX when none does. Siblings are drawn over a label.
int roomBeside(const QLabel& label) {
    const QRect box = label.geometry();
    const bool fromRight = (label.alignment() & Qt::AlignRight) != 0;
    int room = std::numeric_limits<int>::max();
    for (const QObject* child : label.parent()->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w == nullptr || w == &label || !covers(*w)) continue;
        const QRect g = w->geometry();
        if (g.bottom() < box.top() || g.top() > box.bottom()) continue;
        if (!fromRight && g.left() > box.left()) room = std::min(room, g.left() - box.left());
        if (fromRight && g.right() < box.right()) room = std::min(room, box.right() - g.right());
    }
    return room;
}

// Where the Japanese face would run a caption under its neighbour, its letters are set a
// little closer, never below 90 % of their spacing.
void keepClearOfNeighbours(QLabel& label) {
    constexpr int kTightest = 90;
    const int room = roomBeside(label);
    QFont font = label.font();
    auto tooWide = [&] { return QFontMetrics(font).horizontalAdvance(label.text()) > room; };
    if (!tooWide()) return;  // the label keeps following its window's font
    for (int spacing = 99; spacing >= kTightest && tooWide(); --spacing)
        font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    label.setFont(font);
}

// In a plain window Qt presses a focused button with Space only; the game's commands take
// Enter as well, so that the whole game is played from the keyboard.
class EnterPresses final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr || !button->isEnabled()) return false;
        button->click();
        return true;
    }
};

}  // namespace

Form::Form(QWidget* window, std::span<const ControlSpec> specs)
    : enterPresses_(new EnterPresses(window)) {
    std::vector<QLabel*> captions;
    for (const ControlSpec& spec : specs) {
        QWidget* parent = spec.parent.empty() ? window : frame(spec.parent);
        QWidget* w = create(parent, spec);
        w->setObjectName(qs(spec.name) +
                         (spec.index >= 0 ? QStringLiteral("(%1)").arg(spec.index) : QString()));
        w->setGeometry(twipsRect(spec.left, spec.top, spec.width, spec.height));
        applyFont(w, spec.font);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(enterPresses_);
        }
        if (spec.kind == ControlKind::Label && !spec.border) {
            fitToCaption(*static_cast<QLabel*>(w));
            captions.push_back(static_cast<QLabel*>(w));
        }
        controls_[{std::string(spec.name), spec.index}] = w;
    }
    for (QLabel* caption : captions)
        keepClearOfNeighbours(*caption);
}

QWidget* Form::create(QWidget* parent, const ControlSpec& s) {
    switch (s.kind) {
        case ControlKind::Label:
            return makeLabel(parent, s);
        case ControlKind::Button:
            return new QPushButton(qs(s.caption), parent);
        case ControlKind::Frame:
            return new QGroupBox(qs(s.caption), parent);
        case ControlKind::TextBox:
            return makeTextBox(parent);
        case ControlKind::Picture: {
            auto* picture = new PictureWidget(parent);
            picture->setAccessibleName(QStringLiteral("HP"));
            return picture;
        }
        case ControlKind::Image: {
            auto* image = new QLabel(parent);
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return image;
        }
        case ControlKind::Option:
            return makeOption(parent, s);
    }
    throw std::logic_error("unknown control kind");
}

QWidget* Form::widget(std::string_view name, int index) const {
    auto found = controls_.find(std::pair{std::string(name), index});
    if (found == controls_.end()) {
        throw std::out_of_range("no control " + std::string(name) + "(" + std::to_string(index) +
                                ")");
    }
    return found->second;
}

namespace {
template <typename T>
T* as(QWidget* w) {
    auto* typed = qobject_cast<T*>(w);
    if (typed == nullptr) throw std::logic_error("control of another kind");
    return typed;
}
}  // namespace

QLabel* Form::label(std::string_view name, int index) const {
    return as<QLabel>(widget(name, index));
}
QPushButton* Form::button(std::string_view name, int index) const {
    return as<QPushButton>(widget(name, index));
}
QGroupBox* Form::frame(std::string_view name, int index) const {
    return as<QGroupBox>(widget(name, index));
}
QPlainTextEdit* Form::textBox(std::string_view name, int index) const {
    return as<QPlainTextEdit>(widget(name, index));
}
PictureWidget* Form::picture(std::string_view name, int index) const {
    auto* p = dynamic_cast<PictureWidget*>(widget(name, index));
    if (p == nullptr) throw std::logic_error("control of another kind");
    return p;
}
QRadioButton* Form::option(std::string_view name, int index) const {
    return as<QRadioButton>(widget(name, index));
}

void makeFixedWindow(QWidget* window, int clientWidthTwips, int clientHeightTwips,
                     const QString& caption) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(px(clientWidthTwips), px(clientHeightTwips));
    window->setWindowTitle(caption);
    window->setWindowIcon(QIcon(QStringLiteral(":/marrowick/icon.gif")));
}

namespace {

// The frame is not known before the window manager adds it: room for a title bar and borders.
QSize withFrame(const QWidget& window) {
    constexpr int kTitleAllowance = 40, kBorderAllowance = 8;
    return window.size() + QSize(kBorderAllowance, kTitleAllowance);
}

}  // namespace

double fitScale(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return 1.0;
    const QSize available = screen->availableGeometry().size();
    const QSize needed = withFrame(window);
    const double scale = std::min({1.0, double(available.width()) / needed.width(),
                                   double(available.height()) / needed.height()});
    return scale;
}

void placeOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    const QSize needed = withFrame(window);
    if (needed.width() <= available.width() && needed.height() <= available.height()) return;
    window.move(available.topLeft());
}

}  // namespace marrowick
