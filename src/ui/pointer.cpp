#include "ui/pointer.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <optional>

namespace velt {

namespace {

// Watches every mouse motion the program receives, in any of its windows
// (also menus and dialogs, through their native windows).
class MotionWatch : public QObject {
public:
    std::optional<QPointF> last;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) last = static_cast<QMouseEvent*>(e)->globalPosition();
        return false;
    }
};

MotionWatch* watch()
{
    static MotionWatch* w = nullptr;
    if (!w && QCoreApplication::instance()) {
        w = new MotionWatch;
        w->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
    }
    return w;
}

} // namespace

void watchPointer() { watch(); }

bool enteredByMoving(const QEnterEvent& e)
{
    MotionWatch* w = watch();
    return !w || !w->last || *w->last != e.globalPosition();
}

} // namespace velt
