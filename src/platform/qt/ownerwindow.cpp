/*
 * Picks the parent for dialogs: the visible active window, else a visible modal widget, else the
 * first visible main window, else null.
 */
#include "platform/qt/ownerwindow.h"

#include <QApplication>
#include <QMainWindow>

namespace velt::platform {

QWidget* ownerWindow()
{
    QWidget* a = QApplication::activeWindow();
    return a && a->isVisible() ? a : ownerWhileNoneActive();
}

QWidget* ownerWhileNoneActive()
{
    if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) return m;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

} // namespace velt::platform
