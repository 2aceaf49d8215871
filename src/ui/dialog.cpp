// TDIALOG: lifecycle, keyboard, __VALID, ITEM, CTL, REFRESHALL, runEvent.
#include "ui/dialog.h"

#include "platform/qt/ownerwindow.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "ui/registry.h"
#include "ui/style.h"
#include "ui/syscolor.h"
#include "ui/typeahead.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace velt {

namespace {

// Dialogs currently shown, innermost last. innermost() reads the back, and runEvent hands it any
// exception an event leaves.
std::vector<TDIALOG*>& shownStack()
{
    static std::vector<TDIALOG*> s;
    return s;
}

// Removes by value from anywhere in the stack; a second call, or a dialog not on it, changes
// nothing.
void popShown(TDIALOG* d)
{
    auto& s = shownStack();
    s.erase(std::remove(s.begin(), s.end(), d), s.end());
}

// Optional hook that shown() runs after a dialog's first display.
std::function<void(TDIALOG&)>& shownHook()
{
    static std::function<void(TDIALOG&)> h;
    return h;
}

// Applied to x positions and widths (never to y or heights) when LRESIZE16 is set.
constexpr double kResize16 = 1.16668;

} // namespace

// ---- the native dialog -----------------------------------------------------

class VDialog : public QDialog {
public:
    VDialog(TDIALOG* d, QWidget* parent) : QDialog(parent), d_(d) {}
    void moveFocus(bool forward) { focusNextPrevChild(forward); }
    // Called by teardown, so events the widget still gets while its deletion is pending no longer
    // reach the TDIALOG.
    void dropOwner() { d_ = nullptr; }

    // Reject (Escape handled by Qt) and the window's close button both go through END(2), which
    // may be refused by BVALID; Qt never closes the dialog by itself.
    void reject() override
    {
        if (d_) runEvent([&] { d_->END(2); });
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (d_) runEvent([&] { d_->END(2); });
    }
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The hook runs once per widget even if it is shown again. The zero-delay timer puts it
        // after the show completes, and the QPointer skips it if the widget was deleted first.
        if (!announced_ && d_) {
            announced_ = true;
            QPointer<VDialog> self = this;
            QTimer::singleShot(0, this, [self] {
                if (self && self->d_) self->d_->shown();
            });
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QDialog::mousePressEvent(e);
        if (!d_) return;
        if (e->button() == Qt::LeftButton && d_->BLCLICKED) runEvent([&] { d_->BLCLICKED(*d_); });
        if (e->button() == Qt::RightButton && d_->BRCLICKED) runEvent([&] { d_->BRCLICKED(*d_); });
    }
    void moveEvent(QMoveEvent* e) override
    {
        QDialog::moveEvent(e);
        if (!d_) return;
        // Keeps the TWINDOW coordinates in step before BMOVED sees them.
        d_->syncGeometry();
        if (d_->BMOVED) runEvent([&] { d_->BMOVED(*d_); });
    }
    void paintEvent(QPaintEvent* e) override
    {
        QDialog::paintEvent(e);
        if (d_ && d_->BPAINTED) {
            QPainter p(this);
            runEvent([&] { d_->BPAINTED(p, *d_); });
        }
    }

private:
    TDIALOG* d_;
    bool announced_ = false;
};

// Focus and keys of the controls of one dialog.
class DialogEvents : public QObject {
public:
    explicit DialogEvents(TDIALOG* d) : QObject(nullptr), d_(d) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* c = dynamic_cast<TCONTROL*>(windowFromHandle(static_cast<QWidget*>(o)));
        // Only widgets registered as controls of this very dialog are handled; everything else
        // goes on to Qt untouched.
        if (!c || c->dialog() != d_) return false;
        switch (e->type()) {
        case QEvent::FocusIn: {
            // Focus moving into a pop-up (such as a combo's open list) is not a focus change, and
            // a FocusIn for a control already focused is ignored.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason || c->LFOCUSED) return false;
            runEvent([&] {
                TCONTROL* old = d_->focusedControl();
                if (old == c) old = nullptr;
                // The old control's lostFocus runs before the new one's gotFocus, and each is told
                // of the other.
                if (old && old->LFOCUSED) old->lostFocus(c);
                c->gotFocus(old);
            });
            return false;
        }
        case QEvent::FocusOut: {
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason || !c->LFOCUSED) return false;
            // The other window is whatever holds the focus now, or none.
            runEvent([&] { c->lostFocus(windowOf(QApplication::focusWidget())); });
            return false;
        }
        case QEvent::ShortcutOverride: {
            // A plain character typed into an edit field is the field's, as
            // the field itself would answer, but without first matching it
            // against every standard key binding: a scanner types thirteen
            // of them for each code.
            auto& ke = *static_cast<QKeyEvent*>(e);
            auto* edit = qobject_cast<QLineEdit*>(o);
            const Qt::KeyboardModifiers m = ke.modifiers();
            // Qt's special keys are numbered from Key_Escape upwards, so only character keys pass.
            // Shift+a is taken by the field; Ctrl+a or Escape go the usual way.
            if (!edit || edit->isReadOnly() || ke.key() >= Qt::Key_Escape ||
                (m != Qt::NoModifier && m != Qt::ShiftModifier && m != Qt::KeypadModifier))
                return false;
            ke.accept();
            return true;
        }
        // A button's Alt mnemonic clicks it through CLICK; other shortcuts, such as label buddies,
        // are left to Qt.
        case QEvent::Shortcut:
            if (!qobject_cast<QAbstractButton*>(o)) return false;
            runEvent([&] { c->CLICK(); });
            return true;
        case QEvent::KeyPress:
            // A key that arrives while one of the dialog's own routines runs
            // (its wait or question processing events) waits its turn.
            if (d_->typeAhead_ && d_->typeAhead_->keep(*static_cast<QKeyEvent*>(e))) return true;
            return key(c, *static_cast<QKeyEvent*>(e));
        default: return false;
        }
    }

private:
    // Order: BKEYDOWN, then Tab to Qt, then Escape, then Enter according to the control's
    // enterKey(), then the class's filterKey.
    bool key(TCONTROL* c, QKeyEvent& ke)
    {
        // Keys without a code are recorded as 0.
        int key = vk::fromQtKey(ke.key());
        d_->setLastKey(key);
        if (c->BKEYDOWN) {
            bool handled = false;
            int flags = int(ke.modifiers());
            runEvent([&] { handled = c->BKEYDOWN(key, flags, *c); });
            // A hook that ended the dialog stops the key even when it returned false.
            if (handled || d_->ended()) return true;
        }
        // Tab and Shift+Tab: the window's focus chain (template order).
        if (ke.key() == Qt::Key_Tab || ke.key() == Qt::Key_Backtab) return false;
        // Shift still counts as plain; Ctrl or Alt with Escape or Enter go to filterKey.
        bool plain = !(ke.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (ke.key() == Qt::Key_Escape && plain) {
            runEvent([&] { d_->END(2); });
            return true;
        }
        if ((ke.key() == Qt::Key_Return || ke.key() == Qt::Key_Enter) && plain) {
            switch (c->enterKey()) {
            case TCONTROL::EnterKey::NextThenDefault:
                runEvent([&] {
                    // Moving the focus first makes the field lose it and write its value; the
                    // default button is then pressed unless it is this control or the move ended
                    // the dialog.
                    d_->focusNext(true);
                    TCONTROL* b = d_->defaultButton();
                    if (b && b != c && !d_->ended()) b->CLICK();
                });
                return true;
            case TCONTROL::EnterKey::Press: runEvent([&] { c->CLICK(); }); return true;
            case TCONTROL::EnterKey::DefaultOrNext:
                runEvent([&] {
                    if (TCONTROL* b = d_->defaultButton()) b->CLICK();
                    else d_->focusNext(true);
                });
                return true;
            // Own leaves Enter to the class's filterKey below.
            case TCONTROL::EnterKey::Own: break;
            }
        }
        bool consumed = false;
        runEvent([&] { consumed = c->filterKey(ke); });
        return consumed;
    }

    TDIALOG* d_;
};

// ---- runEvent ------------------------------------------------------------

void runEvent(const std::function<void()>& work)
{
    std::exception_ptr e;
    {
        // The scope closes before the exception is routed, so the running count is already down
        // when a dialog is aborted or the exception rethrown.
        EventScope running;
        e = guardEvent(work);
    }
    if (!e) return;
    // The innermost dialog keeps the exception and closes; its ACTIVATE rethrows it after exec
    // returns, passing it outwards dialog by dialog.
    if (TDIALOG* d = TDIALOG::innermost()) {
        d->abortWith(e);
        return;
    }
    if (TWINDOW* m = TWINDOW::mainWindow(); m && TWINDOW::mainLoopRunning()) {
        m->keepException(e);
        return;
    }
    std::rethrow_exception(e);
}

// ---- TDIALOG ---------------------------------------------------------------

TDIALOG::TDIALOG(const NewArgs& a)
{
    installFontSubstitutions();
    installToolkitStyle();
    NTOP = a.top; NLEFT = a.left; NBOTTOM = a.bottom; NRIGHT = a.right;
    // Width and height override right and bottom: top 10 with height 50 gives bottom 60.
    if (a.width) NRIGHT = NLEFT + a.width;
    if (a.height) NBOTTOM = NTOP + a.height;
    if (a.caption) {
        std::string c = *a.caption;
        while (!c.empty() && c.back() == ' ') c.pop_back();
        // captionArg_ marks an explicit caption, so build() does not replace it with the template
        // title. Trailing spaces are cut first.
        captionArg_ = c;
        CCAPTION = c;
    }
    CRESNAME = a.resName;
    style_ = a.style;
    // A negative argument selects the button face system colours.
    NCLRTEXT = a.clrText >= 0 ? a.clrText : GETSYSCOLOR(syscolor::BTNTEXT);
    NCLRPANE = a.clrPane >= 0 ? a.clrPane : GETSYSCOLOR(syscolor::BTNFACE);
    OWND = a.owner;
    OICON = a.icon;
    OFONT = a.font;
    resizable_ = a.resizable;
}

TDIALOG::TDIALOG(const std::string& caption, const std::string& resName, TWINDOW* owner)
    : TDIALOG(NewArgs{.caption = caption, .resName = resName, .owner = owner})
{
}

TDIALOG::~TDIALOG()
{
    teardown();
    // Also drops the dialog from the shown stack in case it is destroyed while still listed.
    popShown(this);
}

int TDIALOG::shownCount() { return int(shownStack().size()); }

TDIALOG* TDIALOG::innermost()
{
    auto& s = shownStack();
    return s.empty() ? nullptr : s.back();
}

void TDIALOG::setShownHook(std::function<void(TDIALOG&)> hook) { shownHook() = std::move(hook); }

QDialog* TDIALOG::qdialog() const { return static_cast<QDialog*>(HWND); }

void TDIALOG::applyCaption()
{
    if (HWND) HWND->setWindowTitle(QString::fromStdString(CCAPTION));
}

QRect TDIALOG::itemRect(const TemplateItem& it) const
{
    // Template items are in dialog units converted by units_; items of a dialog built in code are
    // already pixels. Width and height are at least 1.
    if (!templ_) return QRect(it.x, it.y, it.w, it.h); // built in code: pixels
    int x = units_.x(it.x), y = units_.y(it.y), w = units_.x(it.w), h = units_.y(it.h);
    if (LRESIZE16) {
        x = int(x * kResize16);
        w = int(w * kResize16);
    }
    return QRect(x, y, std::max(w, 1), std::max(h, 1));
}

// Controls whose id no template item has are left out; when several controls share an id, only the
// first in ACONTROLS is listed.
std::vector<TCONTROL*> TDIALOG::templateOrder() const
{
    std::vector<TCONTROL*> out;
    if (templ_) {
        for (const TemplateItem& it : templ_->items)
            for (const auto& c : ACONTROLS)
                if (c->NID == it.id) {
                    out.push_back(c.get());
                    break;
                }
    } else {
        for (const auto& c : ACONTROLS) out.push_back(c.get());
    }
    return out;
}

TCONTROL* TDIALOG::defaultButton() const
{
    // The first template item flagged as default decides; null for a dialog built in code or when
    // no control is bound to that item.
    if (!templ_) return nullptr;
    for (const TemplateItem& it : templ_->items)
        if (it.defaultButton()) return ITEM(const_cast<TDIALOG&>(*this), it.id);
    return nullptr;
}

void TDIALOG::focusNext(bool forward)
{
    if (auto* v = dynamic_cast<VDialog*>(HWND)) v->moveFocus(forward);
}

void TDIALOG::evalWhens()
{
    // Iterates over a copy because a when callback may end controls and change ACONTROLS. Controls
    // without BWHEN keep their state.
    for (const auto& c : std::vector(ACONTROLS)) {
        if (!c->BWHEN) continue;
        if (c->BWHEN()) c->ENABLE();
        else c->DISABLE();
    }
}

void TDIALOG::ACTIVATE(const ActivateArgs& a)
{
    lastKey_ = 0;
    shownStack().push_back(this);
    // The guard pops only a modal dialog: a non-modal one stays listed until closeNow's deferred
    // teardown. The early exits below set LMODAL so the guard also pops a dialog that was never
    // shown.
    struct Unshow {
        TDIALOG* d;
        ~Unshow()
        {
            if (d->LMODAL) {
                popShown(d);
                d->LVISIBLE = false;
            }
        }
    } unshow{this};

    BLCLICKED = a.lClicked;
    BMOVED = a.moved;
    BPAINTED = a.painted;
    LCENTERED = a.centered;
    BVALID = a.valid;
    LMODAL = a.modal;
    BINIT = a.init;
    BRCLICKED = a.rClicked;
    BWHEN = a.when;
    LRESIZE16 = a.resize16;
    LCENTERINWND = a.centerInWnd;
    NRESULT = 0;
    LVISIBLE = true;
    ended_ = false;
    pending_ = nullptr;

    // A dialog whose when callback refuses is not built at all and ends with result 2.
    if (BWHEN && !BWHEN()) {
        NRESULT = 2;
        LMODAL = true; // not shown: leave the count now
        return;
    }

    try {
        build(a);
    } catch (...) {
        teardown();
        LMODAL = true;
        throw;
    }

    if (LMODAL) {
        // The owner is taken before teardown, which deletes the dialog widget.
        QPointer<QWidget> owner = qdialog()->parentWidget() ? qdialog()->parentWidget()->window() : nullptr;
        // exec is skipped when an init callback already ended the dialog or an exception is
        // pending.
        if (!ended_ && !pending_) {
            std::optional<TypeAheadKeeper> typeAhead;
            // The keeper exists only while exec runs; DialogEvents holds keys through typeAhead_
            // while it is set.
            if (LTYPEAHEAD) typeAhead.emplace(*this);
            typeAhead_ = typeAhead ? &*typeAhead : nullptr;
            inExec_ = true;
            qdialog()->exec();
            inExec_ = false;
            typeAhead_ = nullptr;
        }
        teardown();
        // The window under the dialog takes the keyboard again, as the user
        // expects, also where no window manager hands the activation back.
        if (owner && owner->isVisible() && QApplication::activeWindow() != owner) owner->activateWindow();
        // Rethrown only after teardown and reactivating the owner, so each enclosing ACTIVATE
        // cleans up in turn as the exception passes.
        if (pending_) {
            auto e = pending_;
            pending_ = nullptr;
            std::rethrow_exception(e);
        }
    } else if (!ended_) {
        // A non-modal dialog returns at once and stays on the shown stack.
        qdialog()->show();
    }
}

void TDIALOG::build(const ActivateArgs&)
{
    // Owner. Where it is the active window: right after a dialog closes,
    // when none is active yet, the one the activation is on its way back to.
    QWidget* parent = nullptr;
    // Owner order: the bound owner's window; else, with another dialog shown or the main loop
    // running, the platform's owner window; else the main window.
    if (OWND && OWND->HWND) parent = OWND->HWND->window();
    else if (shownStack().size() > 1 || TWINDOW::mainLoopRunning()) parent = platform::ownerWindow();
    else if (TWINDOW* m = TWINDOW::mainWindow()) parent = m->HWND;
    // The chosen owner is the dialog's owner from now on (messages of its
    // controls go to the owner's message bar).
    if (!OWND && parent) OWND = windowOf(parent);

    // Template.
    if (!CRESNAME.empty()) {
        // A template that cannot be loaded ends the program via formDefinitionError.
        templ_ = loadTemplate(CRESNAME);
        if (!templ_) formDefinitionError("Resource not found: " + CRESNAME);
    }

    // Every control must find its item, checked in binding order.
    if (templ_)
        for (const auto& c : ACONTROLS)
            if (!templ_->item(c->NID))
                formDefinitionError("Id not found: " + std::to_string(c->NID) + ";Function: " +
                                    routineName(c->boundAt()) + "  Line: " + std::to_string(c->boundAt().line()));

    auto* dlg = new VDialog(this, parent);
    // Deletion is left to teardown's deleteLater.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (resizable_) flags |= Qt::WindowMinMaxButtonsHint;
    // A dialog built in code with a style that has no caption is a borderless
    // pop-up (the browse's cell editor).
    if (!templ_ && style_ && !(*style_ & 0x00C00000u)) flags = Qt::Dialog | Qt::FramelessWindowHint;
    dlg->setWindowFlags(flags);
    HWND = dlg;
    // Maps the widget to this dialog for windowFromHandle and windowOf.
    registerWindow(dlg, this);
    auto* events = new DialogEvents(this);
    // Parented to the dialog, so the filter is deleted with it.
    events->setParent(dlg);

    // 6.1 font
    TFONT f = OFONT ? *OFONT
                    : (templ_ ? TFONT::fromPoints(templ_->fontFace, templ_->fontPoints) : TFONT(GETSYSFONT(), 12));
    QFont qf = f.qfont();
    dlg->setFont(qf);
    // Dialog units are derived from the font actually set, so every itemRect follows it.
    units_ = dialogUnits(qf);
    if (NCLRPANE >= 0 || NCLRTEXT >= 0) {
        QPalette pal = dlg->palette();
        if (NCLRPANE >= 0) pal.setColor(QPalette::Window, toQColor(NCLRPANE));
        if (NCLRTEXT >= 0) pal.setColor(QPalette::WindowText, toQColor(NCLRTEXT));
        dlg->setPalette(pal);
    }

    // 6.2 widgets, created in template order so that Tab follows it.
    std::deque<TemplateItem> codeItems;
    std::vector<std::pair<TCONTROL*, const TemplateItem*>> bound;
    std::vector<std::pair<const TemplateItem*, QWidget*>> created;
    // Every template item gets a widget, bound or not. Unbound ones are kept in plain_, and all
    // are created in template order.
    if (templ_) {
        for (const TemplateItem& it : templ_->items) {
            TCONTROL* c = ITEM(*this, it.id);
            QWidget* w = c ? c->createWidget(dlg, it) : makeItemWidget(dlg, it);
            w->setGeometry(itemRect(it));
            if (c) c->attached(&it, w);
            else plain_.emplace_back(it, w);
            created.emplace_back(&it, w);
        }
    } else {
        for (const auto& c : ACONTROLS) {
            // A dialog built in code gets an item per control from its pixel coordinates. The
            // deque keeps earlier item pointers valid as more are added.
            TemplateItem it;
            it.id = c->NID;
            it.x = c->NLEFT; it.y = c->NTOP; it.w = c->NRIGHT - c->NLEFT; it.h = c->NBOTTOM - c->NTOP;
            it.style = tplstyle::Visible | tplstyle::Child | tplstyle::TabStop;
            codeItems.push_back(it);
            const TemplateItem* ip = &codeItems.back();
            QWidget* w = c->createWidget(dlg, *ip);
            w->setGeometry(itemRect(*ip));
            c->attached(nullptr, w);
            created.emplace_back(ip, w);
        }
    }
    // A label's mnemonic moves the focus to the control that follows it.
    for (size_t i = 0; i < created.size(); ++i)
        if (auto* l = qobject_cast<QLabel*>(created[i].second))
            for (size_t j = i + 1; j < created.size(); ++j)
                if (created[j].second->focusPolicy() != Qt::NoFocus) {
                    l->setBuddy(created[j].second);
                    break;
                }

    // On a copy of ACONTROLS: font, enabled state and the event filter are set before classInit,
    // and each control's BINIT runs after its own classInit.
    for (const auto& c : std::vector(ACONTROLS)) {
        if (!c->HWND) continue;
        if (c->OFONT) c->HWND->setFont(c->OFONT->qfont());
        c->HWND->setEnabled(c->LACTIVE);
        c->HWND->installEventFilter(events);
        c->classInit();
        if (c->BINIT) c->BINIT(*c);
    }

    // 6.3 size, widened for the forms.
    int w, h;
    if (templ_) {
        w = units_.x(templ_->w);
        h = units_.y(templ_->h);
        if (LRESIZE16) w = int(w * kResize16);
    } else {
        w = NRIGHT - NLEFT;
        h = NBOTTOM - NTOP;
    }
    // Controls that widened themselves in classInit make the dialog wider by the same total.
    w += spreadAroundWidened(created);
    if (resizable_) dlg->resize(w, h);
    else dlg->setFixedSize(w, h);

    // 6.4 position
    if (LCENTERED) centre();
    else if (templ_) {
        // Template coordinates are relative to the owner window's top-left, or to the screen
        // origin without one.
        QPoint origin = parent ? parent->window()->geometry().topLeft() : QPoint(0, 0);
        dlg->move(origin + QPoint(units_.x(templ_->x), units_.y(templ_->y)));
    } else {
        dlg->move(NLEFT, NTOP);
    }
    syncGeometry();

    // 6.5 caption
    if (!captionArg_ && templ_) CCAPTION = templ_->title;
    applyCaption();

    // 6.6 init, 6.7 when callbacks, 6.8 first focus
    Value init;
    // The dialog's BINIT may end the dialog; then neither the when callbacks nor the first focus
    // are run.
    if (BINIT) init = BINIT(*this);
    if (ended_ || pending_) return;
    evalWhens();
    // Only a logical false skips the first focus; a callback returning nothing gives nil and does
    // not. The first created widget that is a tab stop, enabled and focusable gets the focus.
    if (!(init.isLogical() && !init.logical())) {
        for (const auto& [it, wgt] : created) {
            if (!(it->style & tplstyle::TabStop) || !wgt->isEnabled() || wgt->focusPolicy() == Qt::NoFocus) continue;
            if (auto* c = dynamic_cast<TCONTROL*>(windowFromHandle(wgt))) c->takeFocus();
            else wgt->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// Example: a control at left 100, width 200, grew by 50. A control at left 200 moves min(50,
// 50*100/200) = 25; one at left 300 or beyond moves 50; one starting left of it and reaching its
// right edge widens by 50.
int TDIALOG::spreadAroundWidened(const std::vector<std::pair<const TemplateItem*, QWidget*>>& created)
{
    int added = 0;
    for (const auto& [item, widget] : created) {
        auto* c = dynamic_cast<TCONTROL*>(windowFromHandle(widget));
        const int grew = c ? c->widenedBy() : 0;
        if (grew <= 0) continue;
        const QRect was = itemRect(*item);
        for (const auto& [otherItem, other] : created) {
            if (other == widget) continue;
            const QRect r = other->geometry();
            if (r.left() < was.left()) {
                // A line or frame across the whole width follows it.
                if (r.right() >= was.right()) other->resize(r.width() + grew, r.height());
                continue;
            }
            // The controls on its side keep their place relative to it: at
            // its right edge they move as far as it grew.
            const int by = std::min(grew, grew * (r.left() - was.left()) / std::max(1, was.width()));
            other->move(r.left() + by, r.top());
        }
        added += grew;
    }
    return added;
}

void TDIALOG::centre()
{
    QWidget* dlg = HWND;
    QRect area;
    QWidget* owner = nullptr;
    // Centres in the owner's frame, or the main window's, only when LCENTERINWND is set; otherwise
    // in the primary screen's available area.
    if (LCENTERINWND) {
        owner = OWND && OWND->HWND ? OWND->HWND->window()
                                   : (TWINDOW::mainWindow() ? TWINDOW::mainWindow()->HWND : nullptr);
    }
    if (owner) area = owner->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    QRect r(QPoint(0, 0), dlg->size());
    r.moveCenter(area.center());
    dlg->move(r.topLeft());
}

void TDIALOG::shown()
{
    // Skipped when the dialog ended or was torn down before the timer fired.
    if (shownHook() && HWND && !ended_) shownHook()(*this);
}

// Ends without asking BVALID. Inside exec it ends the loop; a non-modal dialog is hidden and torn
// down on the next turn; otherwise the widget is only hidden.
void TDIALOG::closeNow(int result)
{
    NRESULT = result;
    ended_ = true;
    if (!HWND) return;
    if (inExec_) qdialog()->done(result);
    else if (!LMODAL) {
        // A non-modal dialog goes away once the event that ended it is over.
        HWND->hide();
        QPointer<QWidget> w = HWND;
        QTimer::singleShot(0, w, [this] { teardown(); popShown(this); LVISIBLE = false; });
    } else {
        HWND->hide();
    }
}

// A second END returns true and does nothing. For a non-modal dialog, BVALID runs on the next turn
// and the result is always true. A modal dialog stays open and gets false when BVALID refuses.
bool TDIALOG::END(int result)
{
    if (ended_) return true;
    if (!LMODAL && HWND) {
        QTimer::singleShot(0, HWND, [this, result] {
            if (ended_) return;
            bool ok = true;
            runEvent([&] { ok = !BVALID || BVALID(*this); });
            if (ok) closeNow(result);
        });
        return true;
    }
    if (BVALID && !BVALID(*this)) return false;
    closeNow(result);
    // Lets Qt process the close before END returns to its caller.
    QCoreApplication::processEvents();
    return true;
}

void TDIALOG::abortWith(std::exception_ptr e)
{
    // Only the first exception is kept; later ones are dropped, and the dialog closes with 2
    // without BVALID.
    if (!pending_) pending_ = e;
    if (!ended_) closeNow(2);
}

void TDIALOG::forceEnd()
{
    if (!ended_) closeNow(2);
}

void TDIALOG::markUnder(TCONTROL& c)
{
    clearMark();
    if (!HWND || !c.HWND) return;
    QRect g = c.HWND->geometry();
    auto* m = new QWidget(HWND);
    m->setAutoFillBackground(true);
    QPalette pal = m->palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    m->setPalette(pal);
    // A 2-pixel red bar just below the control's widget, one pixel narrower. The immediate repaint
    // shows it before the message that follows runs its own loop.
    m->setGeometry(g.left(), g.top() + g.height(), std::max(g.width() - 1, 1), 2);
    m->show();
    m->raise();
    mark_ = m;
    HWND->repaint();
}

void TDIALOG::clearMark()
{
    if (!mark_) return;
    QRect r = mark_->geometry();
    delete mark_;
    mark_ = nullptr;
    // Repaints the bar's old area, one pixel wider, so no trace is left.
    if (HWND) HWND->repaint(r.adjusted(0, 0, 1, 0));
}

// Can be called repeatedly. Controls are detached first; HWND is cleared and unregistered before
// the widget's deferred deletion, so nothing finds the dying widget through this dialog.
void TDIALOG::teardown()
{
    for (const auto& c : ACONTROLS) c->detached();
    for (auto& [it, w] : plain_) (void)it, (void)w;
    plain_.clear();
    mark_ = nullptr;
    focused_ = nullptr;
    if (!HWND) return;
    QWidget* w = HWND;
    HWND = nullptr;
    unregisterWindow(w);
    if (auto* v = dynamic_cast<VDialog*>(w)) v->dropOwner();
    w->hide();
    w->deleteLater();
}

// ---- __VALID ---------------------------------------------------------------

bool __VALID(TDIALOG& d, bool ask)
{
    const Value& cargo = d.CARGO;
    // CARGO nil or 2 takes the cancel path; any other value takes the confirm checks.
    // CONFIRMBUTTON sets 1, CANCELBUTTON 2.
    if (cargo.isNil() || (cargo.isNumber() && cargo.number() == 2)) {
        if (!ask || !d.LMODIFY) return true;
        TCONTROL* had = d.focusedControl();
        // Only a modified form asks. A logical true answer lets it close; otherwise the focus
        // returns to the control that had it.
        if (POPMSG("Annullo le modifiche?", 5).logical()) return true;
        if (had && had->HWND) had->takeFocus();
        return false;
    }
    // Cleared here, so the next END without a button setting it takes the cancel path.
    d.CARGO = Value();
    // The focused control loses the focus first, so its last edit is written before it is checked.
    if (TCONTROL* f = d.focusedControl(); f && f->LFOCUSED) f->lostFocus(nullptr);
    // Checks run in ACONTROLS order and stop at the first failure. beforeCheck runs even for
    // controls their when callback disables, and the class check comes before the control's own
    // valid callback.
    for (const auto& c : std::vector(d.ACONTROLS)) {
        if (c->isLabel()) continue;
        c->beforeCheck();
        if (!c->whenAllows()) continue;
        std::optional<std::string> msg = c->checkFailure();
        if (!msg && c->CARGO && !c->CARGO(*c)) msg = "Campo non valido.";
        if (!msg) continue;
        // The mark stays only while the message is shown; then the focus moves to the failing
        // control.
        d.markUnder(*c);
        POPMSG(*msg, 1, "Attenzione");
        d.clearMark();
        c->takeFocus();
        return false;
    }
    return true;
}

// ---- helpers -----------------------------------------------------------------

TCONTROL* ITEM(TDIALOG& d, int id)
{
    // The first control with the id in ACONTROLS, or null.
    for (const auto& c : d.ACONTROLS)
        if (c->NID == id) return c.get();
    return nullptr;
}

TCONTROL* CTL(TDIALOG& d, int index)
{
    // index is a 1-based position in ACONTROLS.
    if (index < 1 || size_t(index) > d.ACONTROLS.size()) return nullptr;
    return d.ACONTROLS[size_t(index) - 1].get();
}

TCONTROL* CTL(TDIALOG& d, const std::string& key)
{
    for (const auto& c : d.ACONTROLS)
        if (!c->CVARNAME.empty() && c->CVARNAME.compare(0, key.size(), key) == 0) return c.get();
    return nullptr;
}

void REFRESHALL(TDIALOG& d)
{
    // Blocks re-entry from refresh callbacks; the Reset guard clears the flag even when a refresh
    // throws.
    static bool running = false;
    if (running) return;
    running = true;
    struct Reset {
        ~Reset() { running = false; }
    } reset;
    for (const auto& c : std::vector(d.ACONTROLS))
        if (c->BSETGET) c->refreshIfStale();
}

} // namespace velt
