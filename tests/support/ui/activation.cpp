/*
 * Recreates the X11 state after a window closes: a throwaway window is shown and activated, then
 * destroyed, and the function reports whether no window is left active.
 */
#include "support/ui/activation.h"

#include <QApplication>
#include <QWidget>

namespace velt::test {

bool leaveNoWindowActive()
{
    {
        QWidget passing;
        passing.show();
        QApplication::setActiveWindow(&passing);
        for (int i = 0; i < 100 && QApplication::activeWindow() != &passing; ++i) QApplication::processEvents();
    }
    QApplication::processEvents();
    return QApplication::activeWindow() == nullptr;
}

} // namespace velt::test
