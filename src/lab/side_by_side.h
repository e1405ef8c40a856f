#pragma once
// Widgets in a row where the width holds them all at their preferred widths, one under
// another where it does not: the A and B point choosers take two rows on a wide window,
// not four, and a narrow one still shows them whole.

#include <QBoxLayout>
#include <QResizeEvent>
#include <QWidget>

namespace marrowick::lab {

class SideBySide final : public QWidget {
  public:
    explicit SideBySide(QWidget* parent = nullptr)
        : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
        layout_->setContentsMargins(0, 0, 0, 0);
    }

    void add(QWidget* widget) { layout_->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignTop); }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange();
    }
    // A chooser shown or hidden changes the width the row needs.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) arrange();
        return QWidget::event(event);
    }

  private:
    void arrange() {
        int needed = 0;
        for (int i = 0; i < layout_->count(); ++i) {
            const QWidget* w = layout_->itemAt(i)->widget();
            if (w != nullptr && !w->isHidden())
                needed += w->sizeHint().width() + layout_->spacing();
        }
        const auto want = needed <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (layout_->direction() != want) layout_->setDirection(want);
    }

    QBoxLayout* layout_;
};

}  // namespace marrowick::lab
