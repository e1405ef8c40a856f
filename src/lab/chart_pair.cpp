#include "lab/chart_pair.h"

#include <QVBoxLayout>

#include "lab/charts.h"

namespace marrowick::lab {

ChartPair::ChartPair(int narrowWidth, QWidget* parent)
    : QWidget(parent), narrowWidth_(narrowWidth), row_(new QHBoxLayout()), tabs_(new QTabWidget()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    row_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row_, 1);
    layout->addWidget(tabs_, 1);
    tabs_->hide();
}

void ChartPair::setCharts(HoverView* first, const QString& firstName, HoverView* second,
                          const QString& secondName) {
    tabs_->clear();
    for (HoverView* old : views_)
        delete old;  // not in an event of its own: the new charts take its place at once
    views_ = {first, second};
    names_ = {firstName, secondName};
    arrange();
}

void ChartPair::arrange() {
    narrow_ = width() < narrowWidth_;
    if (views_[0] == nullptr) return;
    tabs_->clear();  // the views stay, to be placed again
    for (int i = 0; i < 2; ++i) {
        if (narrow_) {
            tabs_->addTab(views_[i], names_[i]);
        } else {
            row_->addWidget(views_[i], 1);
        }
        views_[i]->show();
    }
    tabs_->setVisible(narrow_);
    // The row left empty takes no room from the tabs.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setStretch(0, narrow_ ? 0 : 1);
    layout->setStretch(1, narrow_ ? 1 : 0);
}

void ChartPair::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if ((width() < narrowWidth_) != narrow_) arrange();
}

}  // namespace marrowick::lab
