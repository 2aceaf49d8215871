#pragma once
// Whether the mouse entering a window is the user moving onto it. When a
// menu or a dialog closes, the window system tells the window found under
// the still pointer that the mouse entered it: that is not a move, and must
// neither clear the message bar (the description of the menu item just
// chosen stays) nor light up a bar button that happened to lie under the
// menu item.
class QEnterEvent;

namespace velt {

// Starts watching the mouse motions (the main window does, when made).
void watchPointer();

// True unless the pointer is where the last mouse motion seen by the
// program left it.
bool enteredByMoving(const QEnterEvent& e);

} // namespace velt
