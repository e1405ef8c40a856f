#pragma once
// The keyboard's focus as everyone can see it, drawn the same way in every window of the
// program: a ring kFocusRingWidth pixels wide just outside the control that has the focus, in
// kFocusRingColour, at 3.5:1 or more against whatever it is drawn over: 4.6:1 on white, 4:1 on
// the windows' grey, 3.5:1 on the chosen option's near black, 4.5:1 on black. A control's own
// focus marks (a style's one-pixel outline, a dotted cell) stay as they are; the selection of
// a list keeps its colours while its window is not the active one.

#include <QColor>

namespace marrowick {

inline const QColor kFocusRingColour{0x2f, 0x74, 0xd0};
inline constexpr int kFocusRingWidth = 2;  // pixels

// Draws the ring from now on, in every window; any number of calls, after QApplication.
void installFocusRing();

}  // namespace marrowick
