#pragma once
// A list box as wide as a short item, so that the lab's controls fit a small screen (800 x
// 500 at a scale of 2); its open list still shows each item whole.

#include <QComboBox>

namespace marrowick {
namespace lab {

inline QComboBox* compactComboBox() {
    auto* box = new QComboBox();
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    return box;
}

}  // namespace lab
}  // namespace marrowick
