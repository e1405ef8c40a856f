#pragma once
// A span of time as the command line, its progress bar and the lab write it.

#include <string>

namespace marrowick {

// `seconds` (>= 0) rounded to the nearest second: "45s", "3m 05s", "2h 46m 40s",
// "2d 7h 33m 20s"; from 1000 days on, "more than 999 days".
std::string durationText(double seconds);

}  // namespace marrowick
