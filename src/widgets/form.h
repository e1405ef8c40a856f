#pragma once
// Builds a window's fixed layout from a table of its controls, as the layouts give them in
// twips, and keeps the controls by name and index for the window to take up.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "widgets/qt_views.h"

namespace marrowick {

enum class ControlKind { Label, Button, Frame, TextBox, Picture, Image, Option };

enum class ControlFont {
    Default,  // the window's default font
    Value,    // "ＭＳ Ｐゴシック" 9.75 pt, the value labels
    ArrowP,   // "ＭＳ Ｐゴシック" 9 pt bold
    ArrowG,   // "ＭＳ ゴシック" 9 pt bold
};

struct ControlSpec {
    ControlKind kind;
    std::string_view name;
    int index;  // -1 for a control that is not part of an array
    std::string_view caption;
    int left, top, width, height;  // twips, relative to `parent`
    std::string_view parent = {};  // a frame's name ("" for the window itself)
    ControlFont font = ControlFont::Default;
    bool border = false;      // labels: a single border
    bool rightAlign = false;  // labels: right-aligned text
};

class Form {
  public:
    // Creates every control of `specs`, in order, on `window` or on a frame made earlier.
    Form(QWidget* window, std::span<const ControlSpec> specs);

    QWidget* widget(std::string_view name, int index = -1) const;
    QLabel* label(std::string_view name, int index = -1) const;
    QPushButton* button(std::string_view name, int index = -1) const;
    QGroupBox* frame(std::string_view name, int index = -1) const;
    QPlainTextEdit* textBox(std::string_view name, int index = -1) const;
    PictureWidget* picture(std::string_view name, int index = -1) const;
    QRadioButton* option(std::string_view name, int index = -1) const;

  private:
    QWidget* create(QWidget* parent, const ControlSpec& spec);
    QObject* enterPresses_;  // owned by the window
    std::map<std::pair<std::string, int>, QWidget*, std::less<>> controls_;
};

// Fixed size, a title and a close button only: no minimise, no maximise, no resizing.
void makeFixedWindow(QWidget* window, int clientWidthTwips, int clientHeightTwips,
                     const QString& caption);

// Before a fixed window is first shown: on a screen too small for it, it opens at the
// top-left of the screen's available area rather than partly off-screen. Its size stays.
void placeOnScreen(QWidget& window);

// How much smaller the whole interface must be drawn for `window`, with the frame a window
// manager adds, to fit its screen's available area: 1 where it fits, else below 1. A fixed
// window's layout is in twips, so only the scale can make it fit (at a scale of 2 the game
// window is 1290 pixels wide, and a 1280-pixel screen would cut it).
double fitScale(const QWidget& window);

}  // namespace marrowick
