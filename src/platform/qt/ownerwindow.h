#pragma once
// Which window a box or dialog opened now belongs to. Qt under X11 learns
// that a window is active only when the window manager says so, some time
// after the window under a closed dialog was asked to take the activation
// back; a box opened in that moment would find no active window and float
// apart from the program (not kept over it, not given back the keyboard
// when it closes).
#include <QWidget>

namespace velt::platform {

// The active window, or ownerWhileNoneActive().
QWidget* ownerWindow();

// The innermost modal window, else the program's main window (its first
// visible top-level main window); nullptr when none is shown.
QWidget* ownerWhileNoneActive();

} // namespace velt::platform
