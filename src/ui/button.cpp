// TBUTTON.
#include "ui/button.h"

#include "ui/dialog.h"
#include "ui/registry.h"

#include <QKeyEvent>
#include <QPushButton>

namespace velt {

// The dialog owns the button. Without a caption, the template's text is used.
TBUTTON* TBUTTON::REDEFINE(int id, Action action, TDIALOG& dialog, const std::string& message, WhenBlock when,
                           ValidBlock valid, std::optional<std::string> caption, bool cancel,
                           std::source_location where)
{
    auto b = std::shared_ptr<TBUTTON>(new TBUTTON());
    b->bind(dialog, id, where);
    b->BACTION = std::move(action);
    b->CMSG = message;
    b->BWHEN = std::move(when);
    b->BVALID = std::move(valid);
    if (caption) b->CCAPTION = *caption;
    b->LCANCEL = cancel;
    dialog.ACONTROLS.push_back(b);
    return b.get();
}

QWidget* TBUTTON::createWidget(QWidget* parent, const TemplateItem& item)
{
    QWidget* w = makeItemWidget(parent, item);
    // A caption given in code replaces the template's text; otherwise the template text is copied
    // into CCAPTION, so applyCaption has something to set.
    if (CCAPTION.empty()) CCAPTION = item.text;
    else if (auto* pb = qobject_cast<QAbstractButton*>(w)) pb->setText(QString::fromStdString(CCAPTION));
    if (auto* pb = qobject_cast<QAbstractButton*>(w)) {
        QObject::connect(pb, &QAbstractButton::clicked, pb, [pb] {
            // The widget may outlive its object for a moment after the dialog ended.
            if (auto* self = dynamic_cast<TBUTTON*>(windowFromHandle(pb))) runEvent([self] { self->CLICK(); });
        });
    }
    return w;
}

void TBUTTON::applyCaption()
{
    if (auto* pb = qobject_cast<QAbstractButton*>(HWND)) pb->setText(QString::fromStdString(CCAPTION));
}

void TBUTTON::CLICK()
{
    if (running_) return;
    if (!whenAllows()) return;
    running_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};
    TDIALOG* d = dialog();
    // Focus moves to an enabled button before its action runs, if it does not already have it.
    if (HWND && d && d->focusedControl() != this && HWND->isEnabled()) takeFocus();
    if (BACTION) BACTION(*this);
    // A cancel button, or a dialog that has ended, skips re-evaluating the when blocks.
    if (!LCANCEL && d && !d->ended()) d->evalWhens();
}

bool TBUTTON::filterKey(QKeyEvent& e)
{
    TDIALOG* d = dialog();
    // With Ctrl or Alt held, keys pass through. Up and Left move focus backwards; Down and Right
    // move it forwards.
    if (!d || (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    switch (e.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: d->focusNext(false); return true;
    case Qt::Key_Down:
    case Qt::Key_Right: d->focusNext(true); return true;
    default: return false;
    }
}

// The before block runs first; then CARGO is set to 1 and the dialog ends with 1, which is what
// callers check in NRESULT.
TBUTTON* CONFIRMBUTTON(int id, TDIALOG& dialog, std::function<void()> before, std::source_location where)
{
    return TBUTTON::REDEFINE(
        id,
        [&dialog, before = std::move(before)](TBUTTON&) {
            if (before) before();
            dialog.CARGO = 1;
            dialog.END(1);
        },
        dialog, {}, {}, {}, std::nullopt, false, where);
}

// Marked as cancel, so CLICK skips the when blocks. CARGO becomes 2 and END gets no value.
TBUTTON* CANCELBUTTON(int id, TDIALOG& dialog, std::function<void()> before, std::source_location where)
{
    return TBUTTON::REDEFINE(
        id,
        [&dialog, before = std::move(before)](TBUTTON&) {
            if (before) before();
            dialog.CARGO = 2;
            dialog.END();
        },
        dialog, {}, {}, {}, std::nullopt, true, where);
}

SearchEnd ACTIVATESEARCH(TDIALOG& dialog)
{
    bool all = false;
    CONFIRMBUTTON(201, dialog);
    CANCELBUTTON(202, dialog);
    // Id 203 is a second cancel that also sets all. It is checked before NRESULT, so it wins over
    // the cancelled result.
    CANCELBUTTON(203, dialog, [&] { all = true; });
    dialog.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dialog, false); }, .resize16 = true});
    if (all) return SearchEnd::All;
    return dialog.NRESULT == 1 ? SearchEnd::Confirmed : SearchEnd::Cancelled;
}

} // namespace velt
