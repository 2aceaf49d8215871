/*
 * Holds back the keys that reach a typed-ahead dialog while it cannot take them, and replays them
 * later in the order they were typed. While a wait box is open, a KeyCatcher installed on the
 * whole application swallows key events meant for the box or for a disabled window, and stores
 * each press that has text or is Enter in the platform queue. TypeAheadKeeper switches that queue
 * on for as long as it lives, and its keep() diverts the keys that arrive while the dialog's own
 * routines run. Its Timer polls every 25 ms; once the dialog can take input again, it sends each
 * stored key to the focused widget as a press and then a release.
 */
#include "ui/typeahead.h"

#include "platform/typeahead.h"
#include "ui/callback.h"
#include "ui/dialog.h"
#include "ui/waitbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velt {

namespace {

platform::TypedKey typedKey(const QKeyEvent& k)
{
    const QByteArray text = k.text().toUtf8();
    // The key and the modifiers are stored as plain ints and the text as UTF-8 bytes; giveBack
    // rebuilds the Qt types from them.
    return {k.key(), int(k.modifiers()), std::string(text.constData(), size_t(text.size()))};
}

class KeyCatcher : public QObject {
public:
    explicit KeyCatcher(QWidget* box) : box_(box) { QApplication::instance()->installEventFilter(this); }
    ~KeyCatcher() override
    {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        QWidget* top = w->window();
        // Keys for the box itself, or for a window a wait has disabled
        // (they would be dropped there).
        if (top != box_ && top->isEnabled()) return false;
        if (t == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Only presses that have text, and Return or Enter, are stored; releases and bare
            // modifier or navigation keys are swallowed and lost.
            if (!k->text().isEmpty() || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                platform::keepTypedKey(typedKey(*k));
        }
        return true;
    }

private:
    QPointer<QWidget> box_;
};

} // namespace

class TypeAheadKeeper::Timer : public QTimer {
public:
    // base_ is the event-loop depth when the dialog started; keys are given back only at that
    // depth, so they stay kept while a nested loop such as a question runs.
    Timer(TDIALOG& d) : d_(d), base_(eventsRunning())
    {
        setInterval(25);
        connect(this, &QTimer::timeout, this, [this] { giveBack(); });
        start();
    }
    int base() const { return base_; }
    const QKeyEvent* giving() const { return giving_; }

private:
    bool takesInput() const
    {
        QWidget* w = d_.HWND;
        return w && TDIALOG::innermost() == &d_ && !d_.ended() && w->isEnabled() && w->isVisible() &&
               !waitBox() && eventsRunning() == base_ &&
               (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == w);
    }
    void giveBack()
    {
        // One key at a time, checked each time: a key given back may start
        // a wait or a question, behind which later keys are kept again.
        while (platform::typedKeysPending() && takesInput()) {
            std::optional<platform::TypedKey> k = platform::takeTypedKey();
            // Keys typed into a scripted box carry only their text.
            int key = k->key;
            // Example: a scripted key with key 0 and text "7" becomes Qt::Key_7; other text-only
            // keys are sent with key 0.
            if (!key && k->text == "\r") key = Qt::Key_Return;
            else if (!key && k->text.size() == 1 && k->text[0] >= '0' && k->text[0] <= '9')
                key = Qt::Key_0 + (k->text[0] - '0');
            const QString text = QString::fromUtf8(k->text.data(), qsizetype(k->text.size()));
            const auto mods = Qt::KeyboardModifiers(k->modifiers);
            QWidget* target = d_.HWND->focusWidget() ? d_.HWND->focusWidget() : d_.HWND;
            QKeyEvent press(QEvent::KeyPress, key, mods, text);
            // giving_ marks this event, so that keep() lets the replayed key through instead of
            // storing it again.
            giving_ = &press;
            QApplication::sendEvent(target, &press);
            giving_ = nullptr;
            // If handling the press left the dialog with no widget, replay stops and no release is
            // sent.
            if (!d_.HWND) return;
            QKeyEvent release(QEvent::KeyRelease, key, mods, text);
            // The press may have moved the focus, so the release goes to the widget focused now.
            QWidget* now = d_.HWND->focusWidget() ? d_.HWND->focusWidget() : d_.HWND;
            QApplication::sendEvent(now, &release);
        }
    }

    TDIALOG& d_;
    int base_;
    const QKeyEvent* giving_ = nullptr;
};

bool TypeAheadKeeper::keep(const QKeyEvent& k)
{
    if (&k == timer_->giving()) return false;
    // Idle, with nothing kept before it: the key acts at once.
    if (eventsRunning() == timer_->base() && !platform::typedKeysPending()) return false;
    // Keys with no text, other than Enter, act at once even while busy; only typed characters and
    // Enter wait.
    if (k.text().isEmpty() && k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter) return false;
    platform::keepTypedKey(typedKey(k));
    return true;
}

TypeAheadKeeper::TypeAheadKeeper(TDIALOG& dialog)
{
    platform::wantTypeAhead(true);
    timer_ = std::make_unique<Timer>(dialog);
}

TypeAheadKeeper::~TypeAheadKeeper()
{
    // The timer is destroyed first, so no tick can replay keys after type-ahead has been switched
    // off.
    timer_.reset();
    platform::wantTypeAhead(false);
}

std::unique_ptr<QObject> catchKeysDuringWait(QWidget* box)
{
    // The caller gets nullptr and nothing is installed when no dialog keeps typed-ahead keys.
    if (!platform::typeAheadWanted()) return nullptr;
    return std::make_unique<KeyCatcher>(box);
}

} // namespace velt
