#pragma once
// Widgets side by side at their preferred widths, left-aligned, the rest of the row empty.

#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

namespace marrowick::lab {

inline QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return box;
}

}  // namespace marrowick::lab
