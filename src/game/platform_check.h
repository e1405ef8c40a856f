#pragma once
// Whether a window can open at all, asked before QApplication: Qt ends the program with an
// abort and lines of its own when its platform plugin is missing or cannot connect.

#include <string>

namespace marrowick {

// Why no window can open here, in a few words for one line; "" when one can. The platforms
// checked are those Qt would try, in its order: QT_QPA_PLATFORM's list, else xcb (after
// wayland in a Wayland session). Each must be installed, and xcb and wayland must reach
// their display server.
std::string whyNoWindowCanOpen();

}  // namespace marrowick
