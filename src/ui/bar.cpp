// TBAR: layout and painting of the button bar.
#include "ui/bar.h"

#include "ui/btnbmp.h"
#include "ui/msgbar.h"
#include "ui/pointer.h"
#include "ui/registry.h"
#include "ui/syscolor.h"

#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace velt {

namespace {
// The strip's face colour; it has the same value as the bitmap buttons' resting face, so a button
// at rest blends into the strip.
constexpr int kBarFace = rgbColor(244, 244, 245);
}

// The painted strip.
class TBAR::Widget : public QWidget {
public:
    // Opaque painting is declared because paintEvent fills the whole rectangle first, so Qt need
    // not clear the background before it.
    Widget(TBAR* bar, QWidget* parent) : QWidget(parent), bar_(bar) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), toQColor(kBarFace));
        const QColor shadow = toQColor(GETSYSCOLOR(syscolor::BTNSHADOW));
        const QColor light = toQColor(GETSYSCOLOR(syscolor::BTNHIGHLIGHT));
        const auto btns = bar_->buttons();
        // Every button that starts a group, except the first, gets a groove four pixels before its
        // offset: a shadow line, then a light line beside it. The groove runs across the bar from
        // 2 to thickness minus 3; a thickness of 30 gives lines from 2 to 27, 26 pixels long.
        for (size_t i = 1; i < btns.size(); ++i) {
            if (!btns[i]->LGROUP) continue;
            const int at = bar_->buttonOffset(i) - 4;
            const int from = 2, to = bar_->thickness() - 3;
            if (bar_->vertical()) {
                p.fillRect(from, at, to - from + 1, 1, shadow);
                p.fillRect(from, at + 1, to - from + 1, 1, light);
            } else {
                p.fillRect(at, from, 1, to - from + 1, shadow);
                p.fillRect(at + 1, from, 1, to - from + 1, light);
            }
        }
        // The bar's own paint block runs last, through runEvent, with the same painter, so
        // whatever it draws lies over the face and the grooves.
        if (bar_->BPAINTED) {
            TBAR* b = bar_;
            runEvent([&] { b->BPAINTED(p, *b); });
        }
    }
    void enterEvent(QEnterEvent* e) override
    {
        // An enter that enteredByMoving rejects leaves the message bar alone; otherwise the bar's
        // window shows its own CMSG.
        if (!enteredByMoving(*e)) return;
        if (TWINDOW* w = bar_->OWND) runEvent([w] { SETMSG(*w, w->CMSG); });
    }

private:
    TBAR* bar_;
};

// Follows the client area's size.
class TBAR::Watcher : public QObject {
public:
    Watcher(TBAR* bar, QObject* parent) : QObject(parent), bar_(bar) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Installed on the client area: every resize or layout request of the area lays the bar
        // out again. Returning false lets the area still handle the event.
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) bar_->ADJUST();
        return false;
    }

private:
    TBAR* bar_;
};

// Gives the parent for bars. A plain widget window is its own area. A QMainWindow gets a central
// widget, created on the first call, and every later call returns that same widget.
QWidget* CLIENTAREA(TWINDOW& window)
{
    QWidget* w = window.HWND;
    auto* mw = qobject_cast<QMainWindow*>(w);
    if (!mw) return w;
    if (!mw->centralWidget()) {
        auto* c = new QWidget(mw);
        // The area between the bars shows the window's background colour.
        if (window.NCLRPANE >= 0) {
            QPalette pal = c->palette();
            pal.setColor(QPalette::Window, toQColor(window.NCLRPANE));
            c->setPalette(pal);
            c->setAutoFillBackground(true);
        }
        mw->setCentralWidget(c);
    }
    return mw->centralWidget();
}

// ADJUST uses this to place a side or top bar at y 0 under a menu, or at -1 without one.
bool hasMenuBar(const TWINDOW& window)
{
    if (window.OMENU) return true;
    auto* mw = qobject_cast<QMainWindow*>(window.HWND);
    return mw && mw->menuWidget();
}

// An empty mode becomes TOP, and a negative barHeight takes the button height. The bar is stored
// as the window's OBAR. A window without a handle gets no strip, and ADJUST then returns at once.
std::shared_ptr<TBAR> TBAR::NEW(TWINDOW& window, int width, int height, std::string mode, std::string cursor,
                                bool border, int barHeight)
{
    auto b = std::shared_ptr<TBAR>(new TBAR());
    b->OWND = &window;
    b->NBTNWIDTH = width;
    b->NBTNHEIGHT = height;
    b->CMODE = mode.empty() ? "TOP" : mode;
    b->CCURSOR = std::move(cursor);
    b->LBORDER = border;
    b->NBARHEIGHT = barHeight < 0 ? height : barHeight;
    b->OFONT = std::make_shared<TFONT>(GETSYSFONT(), 12);
    window.OBAR = b;
    if (QWidget* area = window.HWND ? CLIENTAREA(window) : nullptr) {
        QWidget* w = new Widget(b.get(), area);
        b->HWND = w;
        registerWindow(w, b.get());
        // When Qt deletes the strip, the handle is cleared so that ADJUST and the destructor never
        // touch a dead widget. The HWND == w check skips the reset when HWND already holds another
        // widget.
        QObject::connect(w, &QObject::destroyed, [raw = b.get(), w] {
            unregisterWindow(w);
            if (raw->HWND == w) raw->HWND = nullptr;
        });
        // The watcher is a child of the strip and dies with it, and Qt drops the event filter of a
        // deleted object.
        b->watcher_ = new Watcher(b.get(), w);
        area->installEventFilter(b->watcher_);
        b->ADJUST();
        w->show();
        w->raise();
    }
    return b;
}

// HWND is cleared and the destroyed handlers are disconnected before the delete, so the lambdas do
// not run while the object is being torn down. The button widgets are children of the strip and
// die with it, so their handles are cleared here as well.
TBAR::~TBAR()
{
    if (HWND) {
        QWidget* w = HWND;
        HWND = nullptr;
        QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
        unregisterWindow(w);
        for (TBTNBMP* btn : buttons())
            if (btn->HWND) {
                QObject::disconnect(btn->HWND, &QObject::destroyed, nullptr, nullptr);
                unregisterWindow(btn->HWND);
                btn->HWND = nullptr;
            }
        delete w;
    }
}

// Only bitmap buttons, in ACONTROLS order; index i in paintEvent, buttonOffset and ADJUST refers
// to this list.
std::vector<TBTNBMP*> TBAR::buttons() const
{
    std::vector<TBTNBMP*> out;
    for (const auto& c : ACONTROLS)
        if (auto* b = dynamic_cast<TBTNBMP*>(c.get())) out.push_back(b);
    return out;
}

// Adds the step of each earlier button, plus NGROUPSEP for each group start after the first.
// Example, horizontal with NBTNWIDTH 30 and NGROUPSEP 8, button 1 a popup (13 extra) and button 2
// a group start: offset(2) = 30 + 43 + 8 = 81. The vertical step ignores the extra width.
int TBAR::buttonOffset(size_t i) const
{
    const auto btns = buttons();
    int at = 0;
    for (size_t k = 0; k < btns.size() && k <= i; ++k) {
        if (k > 0) at += (vertical() ? NBTNHEIGHT : NBTNWIDTH + btns[k - 1]->extraWidth());
        if (k > 0 && btns[k]->LGROUP) at += NGROUPSEP;
    }
    return at;
}

// Position is 1-based: 1 inserts at the front, while 0, a negative value or one past the size
// appends. NGROUPS is recounted every time. A widget is made only if the strip already exists.
void TBAR::ADD(std::shared_ptr<TBTNBMP> btn, int position)
{
    btn->OWND = this;
    btn->OBARPARENT = this;
    auto at = ACONTROLS.end();
    if (position > 0 && size_t(position) <= ACONTROLS.size()) at = ACONTROLS.begin() + (position - 1);
    TBTNBMP* raw = btn.get();
    ACONTROLS.insert(at, std::move(btn));
    NGROUPS = int(std::count_if(ACONTROLS.begin(), ACONTROLS.end(), [](const auto& c) {
        auto* b = dynamic_cast<TBTNBMP*>(c.get());
        return b && b->LGROUP;
    }));
    if (HWND) {
        QWidget* w = raw->makeWidget(HWND);
        w->show();
    }
    ADJUST();
}

void TBAR::DEL(TBTNBMP* btn)
{
    auto it = std::find_if(ACONTROLS.begin(), ACONTROLS.end(), [btn](const auto& c) { return c.get() == btn; });
    if (it == ACONTROLS.end()) return;
    // Holding a copy keeps the button alive until DEL returns, even when ACONTROLS held the last
    // reference.
    std::shared_ptr<TCONTROL> keep = *it;
    ACONTROLS.erase(it);
    if (QWidget* w = btn->HWND) {
        btn->HWND = nullptr;
        QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
        unregisterWindow(w);
        // deleteLater defers the deletion to the event loop, so the widget survives the rest of
        // any event it is handling.
        w->deleteLater();
    }
    ADJUST();
}

// Example: a BOTTOM bar on an 800x600 area with thickness 30 and a 20-pixel message bar gets
// QRect(-1, 550, 803, 30). The x of -1 and the extra width push the bar's edges just past the
// area.
void TBAR::ADJUST()
{
    if (!HWND || !OWND) return;
    QWidget* area = HWND->parentWidget();
    if (!area) return;
    const int cw = area->width(), ch = area->height();
    const int top = hasMenuBar(*OWND) ? 0 : -1;
    const int t = thickness();
    int below = 0; // a bottom bar stands on the message bar
    if (OWND->OMSGBAR) below = OWND->OMSGBAR->height();
    QRect r;
    if (CMODE == "BOTTOM") r = QRect(-1, ch - below - t, cw + 3, t);
    else if (CMODE == "LEFT") r = QRect(-1, top, t, ch - top - below);
    else if (CMODE == "RIGHT") r = QRect(cw - t + 1, top, t, ch - top - below);
    else r = QRect(-1, top, cw + 3, t);
    HWND->setGeometry(r);
    syncGeometry();
    const auto btns = buttons();
    for (size_t i = 0; i < btns.size(); ++i) {
        TBTNBMP* b = btns[i];
        const int at = buttonOffset(i);
        // Each button is one pixel larger than the step between offsets, so neighbours overlap by
        // a pixel.
        const int w = NBTNWIDTH + 1 + b->extraWidth(), h = NBTNHEIGHT + 1;
        if (vertical()) b->MOVE(at, -1, w, h);
        else b->MOVE(-1, at, w, h);
    }
    HWND->update();
}

// A button without a when block keeps whatever state it has.
void TBAR::EVALWHENS()
{
    for (TBTNBMP* b : buttons())
        if (b->BWHEN) b->BWHEN() ? b->ENABLE() : b->DISABLE();
}

QWidget* TBAR::createWidget(QWidget* parent, const TemplateItem&)
{
    // A bar is made by NEW on its window, not from a template: an empty strip.
    return new Widget(this, parent);
}

} // namespace velt
