#pragma once
// Two charts side by side, each taking half the width; narrower than a width set, as two
// tabs that each take the whole of it, so that no chart is drawn too narrow to read its
// ticks and legend.

#include <QHBoxLayout>
#include <QTabWidget>
#include <QWidget>
#include <array>

namespace marrowick::lab {

class HoverView;

class ChartPair final : public QWidget {
  public:
    // `narrowWidth`: below it, in pixels of this widget, the charts are tabs.
    explicit ChartPair(int narrowWidth, QWidget* parent = nullptr);

    // Shows `first` and `second`, named on their tabs by `firstName` and `secondName`, in place
    // of the charts shown before (which are deleted).
    void setCharts(HoverView* first, const QString& firstName, HoverView* second,
                   const QString& secondName);
    HoverView* first() const { return views_[0]; }
    HoverView* second() const { return views_[1]; }
    // The tabs, shown while narrow.
    QTabWidget* tabs() const { return tabs_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange();

    int narrowWidth_;
    QHBoxLayout* row_;
    QTabWidget* tabs_;
    std::array<HoverView*, 2> views_{};
    std::array<QString, 2> names_;
    bool narrow_ = false;
};

}  // namespace marrowick::lab
