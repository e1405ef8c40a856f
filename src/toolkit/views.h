#pragma once
// The few operations the rules ask of a screen. No toolkit types leak in here: the rules
// link no GUI library, and tests substitute recording fakes. Texts are UTF-8.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace marrowick {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A multi-line text box: the rules only read and replace its whole text.
class TextBox {
  public:
    virtual ~TextBox() = default;
    virtual const std::string& text() const = 0;
    virtual void setText(std::string_view text) = 0;
    // Sets the whole text, in one assignment, to the current text (when keepCurrent) or
    // nothing, followed by every piece and then `tail`. The default builds the new text and
    // calls setText; a box that owns its text may instead extend it in place.
    virtual void writeText(bool keepCurrent, std::initializer_list<std::string_view> pieces,
                           std::string_view tail);
    // False for a box that throws every text away: the rules may then skip composing one.
    virtual bool keepsText() const { return true; }
};

// A label: the rules only set its text.
class Label {
  public:
    virtual ~Label() = default;
    virtual void setText(std::string_view text) = 0;
};

// A picture box whose drawing persists until cleared. Coordinates are in the box's own
// units (twips in the windows), the same units as width() and height().
class PictureBox {
  public:
    virtual ~PictureBox() = default;
    virtual float width() const = 0;
    virtual float height() const = 0;
    // Erases every drawing: the box shows its background again.
    virtual void clear() = 0;
    // Fills the axis-aligned rectangle with corners (x1, y1) and (x2, y2). The corners may
    // come in any order and may lie outside the box.
    virtual void fillRect(float x1, float y1, float x2, float y2, Rgb colour) = 0;
    // What the drawing shows, in words, for assistive technology ("HP 12 / 20").
    virtual void describe(std::string_view /*text*/) {}
    // The same as a value between 0 and `maximum`, for a box drawn as a meter.
    virtual void showValue(int /*value*/, int /*maximum*/) {}
};

// An image box that takes the size of the picture loaded into it.
class ImageBox {
  public:
    virtual ~ImageBox() = default;
    // Loads a GIF picture; `path` is passed on as the caller gave it.
    virtual void loadPicture(std::string_view path) = 0;
    // Shows no picture.
    virtual void clearPicture() = 0;
    // Height and top edge in the window's units (twips).
    virtual float height() const = 0;
    virtual void setTop(float top) = 0;
};

// Plain in-memory text box and label, for windowless use (the headless runner).
// Both keep their buffer from one text to the next, so that a long run does not allocate.
class MemoryTextBox final : public TextBox {
  public:
    const std::string& text() const override { return text_; }
    void setText(std::string_view text) override { text_.assign(text); }
    void writeText(bool keepCurrent, std::initializer_list<std::string_view> pieces,
                   std::string_view tail) override;

  private:
    std::string text_;
};

// A text box whose texts nobody reads: the headless runner's when it writes no trace. The
// rules only ever append to or replace the message text, so dropping it changes no outcome.
class DiscardingTextBox final : public TextBox {
  public:
    const std::string& text() const override { return empty_; }
    void setText(std::string_view /*text*/) override {}
    void writeText(bool /*keepCurrent*/, std::initializer_list<std::string_view> /*pieces*/,
                   std::string_view /*tail*/) override {}
    bool keepsText() const override { return false; }

  private:
    std::string empty_;
};

class MemoryLabel final : public Label {
  public:
    const std::string& text() const { return text_; }
    void setText(std::string_view text) override;

  private:
    std::string text_;
};

}  // namespace marrowick
