/*
 * Repeats everything painted on a paint device on a second painter that is already active. A
 * QPainter on the device hands its work to the device's engine, which first copies the changed
 * state across and then makes the same drawing call there, while questions of size and resolution
 * go to the second painter's own device. The second painter learns pen, clip and transform from
 * these updates alone, so nothing else should alter its state while drawing goes on.
 */
#include "lab/outline_painter.h"

#include <QPaintEngine>
#include <QPainterPath>

namespace marrowick {
namespace lab {

// Every call but text goes through as it came. Text is left to QPaintEngine's own
// drawTextItem, which fills the glyphs' outlines as paths through this engine's drawPath.
class OutlineDevice::Engine final : public QPaintEngine {
  public:
    // With all features claimed, QPainter does not break gradients, transforms or opacity down
    // into simpler calls before they get here.
    explicit Engine(QPainter& out) : QPaintEngine(QPaintEngine::AllFeatures), out_(out) {}

    // `out_` was begun by its owner, so nothing is opened or closed here: ending the painter on
    // this device leaves `out_` active.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Copies only what is marked dirty; `out_` still holds the rest from earlier updates.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen) out_.setPen(s.pen());
        if (f & DirtyBrush) out_.setBrush(s.brush());
        if (f & DirtyBrushOrigin) out_.setBrushOrigin(s.brushOrigin());
        if (f & DirtyFont) out_.setFont(s.font());
        if (f & DirtyBackground) out_.setBackground(s.backgroundBrush());
        if (f & DirtyBackgroundMode) out_.setBackgroundMode(s.backgroundMode());
        // Before the clips: QPainter reads a clip in the coordinates in force when it is set.
        if (f & DirtyTransform) out_.setTransform(s.transform());
        if (f & DirtyClipRegion) out_.setClipRegion(s.clipRegion(), s.clipOperation());
        if (f & DirtyClipPath) out_.setClipPath(s.clipPath(), s.clipOperation());
        // After the clips: setting a region or a path turns clipping on, which would undo a
        // switch-off copied earlier.
        if (f & DirtyClipEnabled) out_.setClipping(s.isClipEnabled());
        if (f & DirtyHints) out_.setRenderHints(s.renderHints());
        if (f & DirtyCompositionMode) out_.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity) out_.setOpacity(s.opacity());
    }

    void drawPath(const QPainterPath& path) override { out_.drawPath(path); }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        out_.drawPixmap(r, pixmap, source);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        out_.drawImage(r, image, source, flags);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& at) override {
        out_.drawTiledPixmap(r, pixmap, at);
    }
    void drawLines(const QLineF* lines, int count) override { out_.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { out_.drawRects(rects, count); }
    void drawEllipse(const QRectF& r) override { out_.drawEllipse(r); }
    void drawPoints(const QPointF* points, int count) override { out_.drawPoints(points, count); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        switch (mode) {
            case OddEvenMode:
                out_.drawPolygon(points, count, Qt::OddEvenFill);
                break;
            case WindingMode:
                out_.drawPolygon(points, count, Qt::WindingFill);
                break;
            case ConvexMode:
                out_.drawConvexPolygon(points, count);
                break;
            // A polyline stays open and unfilled; the other modes close the shape and fill it.
            case PolylineMode:
                out_.drawPolyline(points, count);
                break;
        }
    }

  private:
    QPainter& out_;
};

OutlineDevice::OutlineDevice(QPainter& out) : out_(out), engine_(std::make_unique<Engine>(out)) {}

// Defined here, where Engine is a complete type, as the unique_ptr needs to delete it.
OutlineDevice::~OutlineDevice() = default;

QPaintEngine* OutlineDevice::paintEngine() const {
    return engine_.get();
}

// Answers with the real target's figures, so sizes and fonts given in points come out as they
// would there. `out_` must be active, since a painter that is not has a null device().
int OutlineDevice::metric(PaintDeviceMetric m) const {
    const QPaintDevice& d = *out_.device();
    switch (m) {
        case PdmWidth:
            return d.width();
        case PdmHeight:
            return d.height();
        case PdmWidthMM:
            return d.widthMM();
        case PdmHeightMM:
            return d.heightMM();
        case PdmNumColors:
            return d.colorCount();
        case PdmDepth:
            return d.depth();
        case PdmDpiX:
            return d.logicalDpiX();
        case PdmDpiY:
            return d.logicalDpiY();
        case PdmPhysicalDpiX:
            return d.physicalDpiX();
        case PdmPhysicalDpiY:
            return d.physicalDpiY();
        case PdmDevicePixelRatio:
            // The whole-number ratio drops the fraction, 1.5 becoming 1; the scaled one below
            // keeps it.
            return static_cast<int>(d.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(d.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace lab
}  // namespace marrowick
