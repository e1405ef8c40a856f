/*
 * Stands in for the text box, labels, picture box and image box that the code under test writes
 * to, so that tests need no window. Calls are kept as plain values, counters or ordered lists,
 * which a test reads back directly.
 */
#pragma once
// Recording fakes of the view interfaces: each remembers what was done to it.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/views.h"

namespace marrowick::testing {

class FakeTextBox final : public TextBox {
  public:
    const std::string& text() const override { return text_; }
    void setText(std::string_view text) override {
        text_.assign(text);
        // Counts calls, not changes: writing the same text twice adds 2.
        ++writes;
    }
    int writes = 0;

  private:
    std::string text_;
};

// Labels that share one journal record the order in which they were written.
struct LabelJournal {
    std::vector<std::string> entries;  // "name=text"
};

class FakeLabel final : public Label {
  public:
    // Without a journal the label records only its own text and count. A given journal is not
    // owned and must outlive the label.
    explicit FakeLabel(std::string name = {}, LabelJournal* journal = nullptr)
        : name_(std::move(name)), journal_(journal) {}
    void setText(std::string_view text) override {
        text_.assign(text);
        ++writes;
        if (journal_ != nullptr) journal_->entries.push_back(name_ + "=" + text_);
    }
    const std::string& text() const { return text_; }
    int writes = 0;

  private:
    std::string name_;
    LabelJournal* journal_;
    std::string text_;
};

// Compared by exact float equality, so an expected rectangle must come from the same arithmetic as
// the drawn one.
struct Fill {
    float x1, y1, x2, y2;
    Rgb colour;
    friend bool operator==(const Fill&, const Fill&) = default;
};
struct Clear {
    friend bool operator==(const Clear&, const Clear&) = default;
};
using PictureOp = std::variant<Fill, Clear>;

class FakePictureBox final : public PictureBox {
  public:
    FakePictureBox(float width, float height) : width_(width), height_(height) {}
    float width() const override { return width_; }
    float height() const override { return height_; }
    void clear() override { ops.emplace_back(Clear{}); }
    void fillRect(float x1, float y1, float x2, float y2, Rgb colour) override {
        ops.emplace_back(Fill{x1, y1, x2, y2, colour});
    }
    void describe(std::string_view text) override { description = text; }
    std::vector<PictureOp> ops;
    std::string description;

  private:
    float width_;
    float height_;
};

// An image box whose loaded picture is `pictureHeight` twips high.
class FakeImageBox final : public ImageBox {
  public:
    explicit FakeImageBox(float pictureHeight = 0) : pictureHeight_(pictureHeight) {}
    // The height is 0 until the first load and then stays at pictureHeight, even after
    // clearPicture().
    void loadPicture(std::string_view path) override {
        loads.emplace_back(path);
        picture = std::string(path);
        height_ = pictureHeight_;
    }
    void clearPicture() override {
        picture.reset();
        ++clears;
    }
    float height() const override { return height_; }
    void setTop(float t) override { top = t; }

    std::vector<std::string> loads;
    std::optional<std::string> picture;
    int clears = 0;
    // Empty until setTop() is called, which tells "not moved" from "moved to 0".
    std::optional<float> top;

  private:
    float pictureHeight_;
    float height_ = 0;
};

}  // namespace marrowick::testing
