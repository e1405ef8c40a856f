#pragma once
// Qt implementations of the view interfaces the rules write to. Each adapter points at a
// widget that its window owns (through Qt's parent chain) and must not outlive it.

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "toolkit/views.h"

namespace marrowick {

class QtLabel final : public Label {
  public:
    // The label's font as it is now is the one its texts are drawn in when they fit.
    explicit QtLabel(QLabel* widget) : widget_(widget), designFont_(widget->font()) {}
    // Shows `text` whole: a text wider than the label is set a little closer, down to 90 %
    // of its spacing, then in a smaller size; never clipped. A text that fits takes the
    // label's own font again.
    void setText(std::string_view text) override;
    QLabel* widget() const { return widget_; }
    // `shown` is called after each text is shown.
    void onShown(std::function<void()> shown) { shown_ = std::move(shown); }

  private:
    QLabel* widget_;
    QFont designFont_;
    std::function<void()> shown_;
};

// A multi-line text box that the user may type into. The rules' CR LF line endings are kept
// exactly in text(); the widget shows them as line breaks.
class QtTextBox final : public TextBox {
  public:
    explicit QtTextBox(QPlainTextEdit* widget);
    const std::string& text() const override { return text_; }
    void setText(std::string_view text) override;
    QPlainTextEdit* widget() const { return widget_; }
    // `heard` is given the lines each write adds (all of them when a write replaces the
    // text), as they are shown.
    void onNewLines(std::function<void(const QString&)> heard) { heard_ = std::move(heard); }

  private:
    QPlainTextEdit* widget_;
    std::string text_;
    bool writing_ = false;
    std::function<void(const QString&)> heard_;
};

// A widget that keeps what is drawn on it in a backing pixmap at the screen's device pixel
// ratio and shows it at every repaint.
class PictureWidget final : public QWidget {
    Q_OBJECT

  public:
    explicit PictureWidget(QWidget* parent);
    // The windows draw their meters in pictures: assistive technology meets each as a
    // progress bar read by the value it shows, 0 to `maximum` (0 of 0 while it shows none).
    void setMeterValue(int value, int maximum);
    void clearMeterValue();
    int meterValue() const { return value_; }
    int meterMaximum() const { return maximum_; }
    // Draws onto the backing pixmap; `rect` in logical pixels.
    void fill(const QRectF& rect, const QColor& colour);
    void erase();
    const QPixmap& backing() const { return backing_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Makes the backing pixmap match the widget's size and device pixel ratio, keeping
    // what was drawn.
    void fitBacking();
    QPixmap backing_;
    int value_ = 0;
    int maximum_ = 0;
};

// The picture box of the rules: coordinates in twips, the box's own size in twips.
class QtPictureBox final : public PictureBox {
  public:
    explicit QtPictureBox(PictureWidget* widget) : widget_(widget) {}
    float width() const override;
    float height() const override;
    void clear() override;
    void fillRect(float x1, float y1, float x2, float y2, Rgb colour) override;
    void describe(std::string_view text) override;
    void showValue(int value, int maximum) override;
    PictureWidget* widget() const { return widget_; }

  private:
    PictureWidget* widget_;
};

// Where a picture file named by the rules is looked for, in order: the path as given
// (relative to the current directory), then under each of `fallbacks`. "\" separators
// become "/". Gives the first place where the name exists, whatever it names there (a file,
// a folder, a FIFO...), or the path as given.
QString resolvePicturePath(std::string_view path, const QStringList& fallbacks);

// The installed data folder ($MARROWICK_DATA_DIR when set): share/marrowick.
QString dataDirectory();
// Beside the program, then the installed data folder.
QStringList pictureFallbacks();

// An image box that takes the size of the picture loaded into it, or shows a built-in
// picture stretched to its fixed size. A picture that cannot be loaded leaves it empty and
// writes one warning line on standard error (once per path).
class QtImageBox final : public ImageBox {
  public:
    explicit QtImageBox(QLabel* widget) : widget_(widget) {}
    void loadPicture(std::string_view path) override;
    void clearPicture() override;
    float height() const override;
    void setTop(float top) override;
    // Shows `picture` scaled to the widget's current size.
    void showStretched(const QPixmap& picture);
    QLabel* widget() const { return widget_; }

  private:
    QLabel* widget_;
};

}  // namespace marrowick
