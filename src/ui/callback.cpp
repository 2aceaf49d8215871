// Callback helpers and key codes.
#include "ui/callback.h"

#include <QCoreApplication>
#include <QTimer>
#include <Qt>

#include <deque>

namespace velt {

// Returns a closure that holds a reference to var, so var must outlive every copy of the returned
// SetGet; a call with a value stores it first and then returns the stored value.
SetGet bindVar(Value& var)
{
    return [&var](std::optional<Value> v) {
        if (v) var = *v;
        return var;
    };
}

namespace {
// How many EventScope objects are alive now; work queued by whenNoEventRuns runs only while this
// is zero.
int g_running = 0;
std::deque<std::function<void()>>& deferred()
{
    static std::deque<std::function<void()>> d;
    return d;
}

// The count is checked again before each item, so if one piece of work leaves an event running,
// the rest stays queued for the timer posted when that event's scope ends.
void runDeferred()
{
    // Checked again on the loop's turn: a callback may have started since.
    if (g_running > 0) return;
    while (!deferred().empty() && g_running == 0) {
        auto work = std::move(deferred().front());
        deferred().pop_front();
        work();
    }
}

// Each call posts its own zero-delay timer, so several calls before the loop turns post several
// timers; the later ones find the queue already drained and do nothing.
void scheduleDeferred()
{
    if (deferred().empty() || !QCoreApplication::instance()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), runDeferred);
}
} // namespace

int eventsRunning() { return g_running; }

void whenNoEventRuns(std::function<void()> work)
{
    deferred().push_back(std::move(work));
    if (g_running == 0) scheduleDeferred();
}

EventScope::EventScope() { ++g_running; }

// Only the outermost scope schedules the queue: going from 2 to 1 does nothing, going from 1 to 0
// posts the timer.
EventScope::~EventScope()
{
    if (--g_running == 0) scheduleDeferred();
}

// Ranges map by offset: Qt::Key_C gives 'C', Qt::Key_7 gives '7', Qt::Key_F3 gives F1 + 2, which
// is F3 (0x72).
int vk::fromQtKey(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return Back;
    case Qt::Key_Tab: case Qt::Key_Backtab: return Tab;
    case Qt::Key_Return: case Qt::Key_Enter: return Return;
    case Qt::Key_Shift: return Shift;
    case Qt::Key_Control: return Control;
    // Alt is reported as Menu, the code the forms' key tables use for it.
    case Qt::Key_Alt: return Menu;
    case Qt::Key_Escape: return Escape;
    case Qt::Key_Space: return Space;
    case Qt::Key_PageUp: return PageUp;
    case Qt::Key_PageDown: return PageDown;
    case Qt::Key_End: return End;
    case Qt::Key_Home: return Home;
    case Qt::Key_Left: return Left;
    case Qt::Key_Up: return Up;
    case Qt::Key_Right: return Right;
    case Qt::Key_Down: return Down;
    case Qt::Key_Insert: return Insert;
    case Qt::Key_Delete: return Delete;
    default: return 0;
    }
}

} // namespace velt
