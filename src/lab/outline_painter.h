#pragma once
// A paint device that passes everything drawn on it to another painter, with text turned
// into outlines first. An SVG drawn through it needs none of the chart's fonts where it is
// shown, and a line of mixed scripts stays one line, as the PNG has it.

#include <QPaintDevice>
#include <QPainter>
#include <memory>

namespace marrowick {
namespace lab {

class OutlineDevice final : public QPaintDevice {
  public:
    // `out` is begun on the real target, and outlives this device.
    explicit OutlineDevice(QPainter& out);
    ~OutlineDevice() override;
    QPaintEngine* paintEngine() const override;

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    class Engine;
    QPainter& out_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace lab
}  // namespace marrowick
