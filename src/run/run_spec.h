#pragma once
// What one headless run is asked to play: the settings panel's seven values and a number of
// turn steps.

#include "simulator/settings_panel.h"

namespace marrowick {

struct RunSpec {
    PanelValues settings = kDefaultPanelValues;  // each within its entry's range
    long long steps = 10000;                     // >= 0
};

}  // namespace marrowick
