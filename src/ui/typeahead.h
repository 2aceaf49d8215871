#pragma once
// The toolkit's side of the typed-ahead keys (platform/typeahead.h): a
// dialog that keeps them (the sales counter) gets back, in order, what was
// typed while a wait disabled it or a question stood over it, as soon as it
// takes input again: it is the innermost window, enabled, with no wait box
// open and none of its callbacks running.
#include <memory>

class QKeyEvent;
class QObject;
class QWidget;

namespace velt {

class TDIALOG;

// Lives while the dialog's event loop runs (TDIALOG::ACTIVATE with
// LTYPEAHEAD): keys are kept meanwhile and given back to the dialog's focus.
class TypeAheadKeeper {
public:
    explicit TypeAheadKeeper(TDIALOG& dialog);
    ~TypeAheadKeeper();
    TypeAheadKeeper(const TypeAheadKeeper&) = delete;
    TypeAheadKeeper& operator=(const TypeAheadKeeper&) = delete;

    // Keeps a key that reaches the dialog while one of its own routines is
    // running (a wait or a question processes events): true when kept. Keys
    // also wait behind keys kept earlier, so the order stays.
    bool keep(const QKeyEvent& k);

private:
    class Timer;
    std::unique_ptr<Timer> timer_;
};

// Keeps the keys typed while a wait box is open into the box or into a
// window it disabled (installed by the wait box for as long as it is open,
// when some window keeps typed-ahead keys). Removed when destroyed.
std::unique_ptr<QObject> catchKeysDuringWait(QWidget* box);

} // namespace velt
