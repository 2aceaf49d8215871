#pragma once
// Activation as X11 gives it: after a window closes, none may be active
// until the window manager hands the activation back.
namespace velt::test {

// Shows a window, lets it take the activation and closes it, so that no
// window is active afterwards (the offscreen platform does not pass the
// activation on by itself). Returns whether none is active.
bool leaveNoWindowActive();

} // namespace velt::test
