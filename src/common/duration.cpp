#include "common/duration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marrowick {

std::string durationText(double seconds) {
    // Past a few years a figure says nothing more, and past 2^63 s it cannot be rounded.
    if (!(seconds < 1000.0 * 86400)) return "more than 999 days";
    const auto s = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    const long long days = s / 86400, hours = s / 3600 % 24, minutes = s / 60 % 60;
    char text[64];
    if (days > 0) {
        std::snprintf(text, sizeof text, "%lldd %lldh %02lldm %02llds", days, hours, minutes,
                      s % 60);
    } else if (hours > 0) {
        std::snprintf(text, sizeof text, "%lldh %02lldm %02llds", hours, minutes, s % 60);
    } else if (minutes > 0) {
        std::snprintf(text, sizeof text, "%lldm %02llds", minutes, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%llds", s);
    }
    return text;
}

}  // namespace marrowick
