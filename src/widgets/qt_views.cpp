#include "widgets/qt_views.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <set>

#include "common/file_read.h"
#include "widgets/accessibility.h"
#include "widgets/gif_check.h"
#include "widgets/twips.h"

#ifndef MARROWICK_DATA_DIR
#define MARROWICK_DATA_DIR "/usr/share/marrowick"
#endif

namespace marrowick {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The box shows line breaks; the rules write CR LF.
QString forDisplay(std::string_view text) {
    QString shown = fromUtf8(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// One warning line per path for the whole process, however often it is asked for.
void warnOnce(const QString& path, const QString& why) {
    static std::set<std::string> warned;
    if (!warned.insert(path.toStdString()).second) return;
    std::fprintf(stderr, "marrowick: cannot load picture \"%s\": %s\n", qUtf8Printable(path),
                 qUtf8Printable(why));
}

}  // namespace

void QtLabel::setText(std::string_view text) {
    const QString shown = fromUtf8(text);
    // A glyph's ink may reach a pixel past its advance.
    const int room = widget_->contentsRect().width() - 1;
    QFont font = designFont_;
    auto fits = [&] { return QFontMetrics(font).horizontalAdvance(shown) <= room; };
    if (!fits()) {
        for (int spacing = 99; spacing >= 90 && !fits(); --spacing)
            font.setLetterSpacing(QFont::PercentageSpacing, spacing);
        constexpr double kSmallest = 5.0;
        while (!fits() && font.pointSizeF() > kSmallest)
            font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    if (widget_->font() != font) widget_->setFont(font);
    widget_->setText(shown);
    if (shown_) shown_();
}

QtTextBox::QtTextBox(QPlainTextEdit* widget) : widget_(widget) {
    QObject::connect(widget_, &QPlainTextEdit::textChanged, widget_, [this] {
        if (writing_) return;
        // Typed by the user: keep the box's line breaks in the rules' form.
        QString typed = widget_->toPlainText();
        typed.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        text_ = typed.toStdString();
    });
}

void QtTextBox::setText(std::string_view text) {
    const bool extends = text.starts_with(text_) && !text_.empty();
    const std::string_view added = extends ? text.substr(text_.size()) : text;
    const QString heard = heard_ ? forDisplay(added).trimmed() : QString();
    text_.assign(text);
    writing_ = true;
    widget_->setPlainText(forDisplay(text));
    writing_ = false;
    if (!heard.isEmpty()) heard_(heard);
}

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    installAccessibility();
}

void PictureWidget::setMeterValue(int value, int maximum) {
    if (value == value_ && maximum == maximum_) return;
    // No event: a screen reader would hear a bare percentage, and a level-up's new maximum
    // as damage. The window announces the HP after each blow and the values of a level-up.
    value_ = value;
    maximum_ = maximum;
}

void PictureWidget::clearMeterValue() {
    setMeterValue(0, 0);
}

void PictureWidget::fitBacking() {
    const qreal dpr = devicePixelRatioF();
    const QSize devicePixels = (QSizeF(size()) * dpr).toSize();
    if (!backing_.isNull() && backing_.size() == devicePixels &&
        qFuzzyCompare(backing_.devicePixelRatio(), dpr)) {
        return;
    }
    QPixmap fresh(devicePixels.isEmpty() ? QSize(1, 1) : devicePixels);
    fresh.setDevicePixelRatio(dpr);
    fresh.fill(Qt::transparent);
    if (!backing_.isNull()) {
        QPainter p(&fresh);
        p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(size())), backing_,
                     QRectF(QPointF(0, 0), QSizeF(backing_.size())));
    }
    backing_ = fresh;
}

void PictureWidget::fill(const QRectF& rect, const QColor& colour) {
    fitBacking();
    QPainter p(&backing_);
    p.fillRect(rect.normalized(), colour);
    update();
}

void PictureWidget::erase() {
    fitBacking();
    backing_.fill(Qt::transparent);
    update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    fitBacking();
    QPainter p(this);
    p.drawPixmap(0, 0, backing_);
}

void PictureWidget::resizeEvent(QResizeEvent*) {
    fitBacking();
}

float QtPictureBox::width() const {
    return static_cast<float>(toTwips(widget_->width()));
}
float QtPictureBox::height() const {
    return static_cast<float>(toTwips(widget_->height()));
}

void QtPictureBox::clear() {
    widget_->erase();
    widget_->setAccessibleDescription({});
    widget_->clearMeterValue();
}

void QtPictureBox::describe(std::string_view text) {
    widget_->setAccessibleDescription(fromUtf8(text));
}

void QtPictureBox::showValue(int value, int maximum) {
    widget_->setMeterValue(value, maximum);
}

void QtPictureBox::fillRect(float x1, float y1, float x2, float y2, Rgb colour) {
    widget_->fill(QRectF(QPointF(pxF(x1), pxF(y1)), QPointF(pxF(x2), pxF(y2))),
                  QColor(colour.red, colour.green, colour.blue));
}

QString dataDirectory() {
    const QString chosen = qEnvironmentVariable("MARROWICK_DATA_DIR");
    return chosen.isEmpty() ? QStringLiteral(MARROWICK_DATA_DIR) : chosen;
}

QStringList pictureFallbacks() {
    return {QCoreApplication::applicationDirPath(), dataDirectory()};
}

QString resolvePicturePath(std::string_view path, const QStringList& fallbacks) {
    QString given = fromUtf8(path);
    given.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The first place where the name stands, whatever it names there: the loader then says
    // what it found instead of a picture, rather than a place where nothing was.
    auto there = [](const QString& path) {
        return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    };
    if (QFileInfo(given).isAbsolute() || there(given)) return given;
    for (const QString& dir : fallbacks) {
        const QString candidate = QDir(dir).filePath(given);
        if (there(candidate)) return candidate;
    }
    return given;
}

namespace {

// Far above any portrait; a picture file or picture beyond them is not decoded at all.
constexpr std::size_t kLargestPictureFile = 4 << 20;
constexpr int kLargestSide = 2048;
// What one picture may cost once scaled to the screen's device pixels (4 bytes a pixel).
constexpr double kLargestPixmapBytes = 64.0 * (1 << 20);

// Reads a complete GIF picture of a portrait's size; a null image and the reason otherwise.
QImage readGif(const QString& file, qreal dpr, QString& why) {
    std::string reason;
    const auto bytes =
        readSmallFile(QFile::encodeName(file).toStdString(), kLargestPictureFile, reason);
    GifExtent extent;
    if (bytes && !isCompleteGif(*bytes, &reason, &extent)) reason.insert(0, "is damaged: ");
    if (!bytes || !reason.empty()) {
        why = QString::fromStdString(reason);
        return {};
    }
    const double pixmapBytes = 4.0 * extent.width * extent.height * dpr * dpr;
    if (extent.width > kLargestSide || extent.height > kLargestSide ||
        pixmapBytes > kLargestPixmapBytes) {
        why = QStringLiteral("is %1×%2 pixels, more than the %3×%3 a portrait may have")
                  .arg(extent.width)
                  .arg(extent.height)
                  .arg(kLargestSide);
        return {};
    }
    QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                    static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    QImage image;
    if (!reader.read(&image)) why = QStringLiteral("cannot be decoded: ") + reader.errorString();
    return image;
}

}  // namespace

void QtImageBox::loadPicture(std::string_view path) {
    const QString file = resolvePicturePath(path, pictureFallbacks());
    const qreal dpr = widget_->devicePixelRatioF();
    QString why;
    const QImage image = readGif(file, dpr, why);
    if (image.isNull()) {
        warnOnce(file, why);
        widget_->clear();
        return;
    }
    widget_->setScaledContents(false);
    // Pixel art: scaled to the screen's device pixels without smoothing, so that its
    // blocks stay sharp at any device pixel ratio.
    QPixmap sharp = QPixmap::fromImage(image.scaled((QSizeF(image.size()) * dpr).toSize(),
                                                    Qt::IgnoreAspectRatio, Qt::FastTransformation));
    sharp.setDevicePixelRatio(dpr);
    widget_->setPixmap(sharp);
    widget_->resize(image.size());
}

void QtImageBox::clearPicture() {
    widget_->clear();
}

float QtImageBox::height() const {
    return static_cast<float>(toTwips(widget_->height()));
}

void QtImageBox::setTop(float top) {
    widget_->move(widget_->x(), static_cast<int>(std::lround(pxF(top))));
}

void QtImageBox::showStretched(const QPixmap& picture) {
    widget_->setScaledContents(true);
    widget_->setPixmap(picture);
}

}  // namespace marrowick
