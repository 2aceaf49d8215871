// TMSGBAR: the message bar with its indicator items.
#include "ui/msgbar.h"

#include "platform/clock.h"
#include "platform/keylocks.h"
#include "ui/bar.h"
#include "ui/dialog.h"
#include "ui/gradient.h"
#include "ui/pointer.h"
#include "ui/registry.h"
#include "ui/syscolor.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <cstdio>

namespace velt {

namespace {
// Pixels added to an item's measured text width.
constexpr int kItemPad = 12;
// Interval of the timer that polls the items' active state and repaints, which keeps the clock and
// the lock-key items current.
constexpr int kTimerMs = 200;

// The browse header's two bands.
const std::vector<GradientBand>& bands()
{
    // Each band covers half the height with its own start and end colour; the list is built once
    // and shared by every bar.
    static const std::vector<GradientBand> b = {
        {0.5, rgbColor(254, 254, 255), rgbColor(232, 236, 246)},
        {0.5, rgbColor(212, 219, 237), rgbColor(222, 227, 244)},
    };
    return b;
}
} // namespace

std::string msgBarDate() { return platform::clock().today().toText(false); }

std::string msgBarTime()
{
    // Whole seconds from the clock's hundredths; hours wrap at 24, so 90061 seconds shows as
    // 01:01:01.
    const long s = platform::clock().hundredths() / 100;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", (s / 3600) % 24, (s / 60) % 60, s % 60);
    return buf;
}

int TMSGITEM::colour() const
{
    // Active items use NCLRTEXT or the window text colour; inactive ones use NCLRDISABLED or the
    // system window colour.
    if (LACTIVE) return NCLRTEXT >= 0 ? NCLRTEXT : GETSYSCOLOR(syscolor::WINDOWTEXT);
    return NCLRDISABLED >= 0 ? NCLRDISABLED : GETSYSCOLOR(syscolor::WINDOW);
}

class TMSGBAR::Widget : public QWidget {
public:
    // The gradient paints every pixel, so Qt need not clear the widget before each paint.
    Widget(TMSGBAR* bar, QWidget* parent) : QWidget(parent), bar_(bar) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int w = width(), h = height();
        GRADIENTFILL(p, 0, 0, h, w, bands());
        p.setFont(bar_->OFONT->qfont());
        p.setBackgroundMode(Qt::TransparentMode);
        const int textColour = bar_->NCLRTEXT >= 0 ? bar_->NCLRTEXT : GETSYSCOLOR(syscolor::WINDOWTEXT);
        const auto lefts = bar_->itemLefts();
        // The message stops at the leftmost item, or runs the full width when there are no items.
        const int msgRight = lefts.empty() ? w : *std::min_element(lefts.begin(), lefts.end());
        p.setPen(toQColor(textColour));
        p.drawText(QRect(4, 0, msgRight - 4, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(bar_->shownMessage()));
        const QColor shadow = toQColor(GETSYSCOLOR(syscolor::BTNSHADOW));
        const QColor light = toQColor(GETSYSCOLOR(syscolor::BTNHIGHLIGHT));
        for (size_t i = 0; i < bar_->AITEMS.size(); ++i) {
            const TMSGITEM& it = *bar_->AITEMS[i];
            // lefts has one entry per item, in AITEMS order.
            const int x = lefts[i];
            // sunken separator: shadow, then highlight on its right
            p.fillRect(x, 2, 1, h - 4, shadow);
            p.fillRect(x + 1, 2, 1, h - 4, light);
            p.setPen(toQColor(it.colour()));
            // The item text starts 2 px past the separator's left edge, and its box is 2 px
            // narrower than the item.
            p.drawText(QRect(x + 2, 0, it.NWIDTH - 2, h), Qt::AlignCenter | Qt::TextSingleLine,
                       QString::fromStdString(it.text()));
        }
    }

private:
    TMSGBAR* bar_;
};

// Keeps the bar at the bottom; the mouse over the window's own area shows the
// window's CMSG.
class TMSGBAR::Watcher : public QObject {
public:
    Watcher(TMSGBAR* bar, QObject* parent) : QObject(parent), bar_(bar) {}
    // Installed on the client area: each resize re-places the bar, and a mouse that really moved
    // into the area shows the window's CMSG; returning false lets the area handle every event as
    // usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) bar_->ADJUST();
        else if (e->type() == QEvent::Enter && bar_->OWND && enteredByMoving(*static_cast<QEnterEvent*>(e))) {
            TWINDOW* w = bar_->OWND;
            runEvent([w] { velt::SETMSG(*w, w->CMSG); });
        }
        return false;
    }

private:
    TMSGBAR* bar_;
};

// Creates the bar and stores it in window.OMSGBAR, builds its widget only when the window already
// has one, then adds the lock-key, date and clock items in that order, so with all three the clock
// is rightmost.
std::shared_ptr<TMSGBAR> TMSGBAR::NEW(TWINDOW& window, std::string defaultMsg, bool clock, bool date,
                                      bool keyboard, std::shared_ptr<TFONT> font, int clrText, int clrPane)
{
    auto m = std::shared_ptr<TMSGBAR>(new TMSGBAR());
    m->OWND = &window;
    m->CMSGDEF = std::move(defaultMsg);
    // No font given: the system font at 12.
    m->OFONT = font ? std::move(font) : std::make_shared<TFONT>(GETSYSFONT(), 12);
    m->NCLRTEXT = clrText;
    m->NCLRPANE = clrPane;
    window.OMSGBAR = m;
    if (QWidget* area = window.HWND ? CLIENTAREA(window) : nullptr) {
        QWidget* w = new Widget(m.get(), area);
        m->HWND = w;
        registerWindow(w, m.get());
        // When the widget is destroyed by its parent first, the bar forgets it so later updates
        // skip it; comparing with w leaves a newer widget in place.
        QObject::connect(w, &QObject::destroyed, [raw = m.get(), w] {
            unregisterWindow(w);
            if (raw->HWND == w) raw->HWND = nullptr;
        });
        // The watcher is a child of the bar widget, so it is deleted with it.
        m->watcher_ = new Watcher(m.get(), w);
        area->installEventFilter(m->watcher_);
        // ADJUST before show, so the bar appears already at the bottom.
        m->ADJUST();
        w->show();
        w->raise();
    }
    if (keyboard) m->KEYBOARD();
    if (date) m->DATE();
    if (clock) m->CLOCK();
    return m;
}

TMSGBAR::~TMSGBAR()
{
    // The timer has no parent, so the bar deletes it itself.
    if (timer_) {
        timer_->stop();
        delete timer_;
        timer_ = nullptr;
    }
    if (HWND) {
        QWidget* w = HWND;
        HWND = nullptr;
        // The destroyed handler is disconnected first, so deleting w does not call back into a bar
        // being destroyed.
        QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
        unregisterWindow(w);
        delete w;
    }
}

// Twice the font's NHEIGHT: 24 px with a font of height 12.
int TMSGBAR::height() const { return 2 * (OFONT ? OFONT->NHEIGHT : 12); }

int TMSGBAR::barWidth() const
{
    if (HWND) return HWND->width();
    // Without a widget the width comes from NLEFT and NRIGHT.
    return NRIGHT - NLEFT;
}

// Items are packed against the right edge, the last one rightmost. Example: width 400, widths 40
// and 60 give item 1 at 340 and item 0 at 300.
std::vector<int> TMSGBAR::itemLefts() const
{
    std::vector<int> out(AITEMS.size());
    int right = barWidth();
    for (size_t i = AITEMS.size(); i-- > 0;) {
        right -= AITEMS[i]->NWIDTH;
        out[i] = right;
    }
    return out;
}

TMSGITEM* TMSGBAR::ADDITEM(std::shared_ptr<TMSGITEM> item)
{
    item->OMSGBAR = this;
    // The active state is read at once, so the first paint does not wait for a tick.
    if (item->BACTIVE) item->LACTIVE = item->BACTIVE();
    if (item->NWIDTH <= 0)
        item->NWIDTH = QFontMetrics(OFONT->qfont()).horizontalAdvance(QString::fromStdString(item->text())) + kItemPad;
    AITEMS.push_back(item);
    // One timer per bar, started by the first item added.
    if (!timer_) {
        timer_ = new QTimer();
        timer_->setInterval(kTimerMs);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { runEvent([this] { TICK(); }); });
        timer_->start();
    }
    if (HWND) HWND->update();
    return item.get();
}

TMSGITEM* TMSGBAR::KEYBOARD()
{
    auto num = std::make_shared<TMSGITEM>();
    num->CTEXT = "Num";
    // The lock state is polled at each tick through BACTIVE.
    num->BACTIVE = [] { return platform::keyLocks().num; };
    ADDITEM(num);
    auto caps = std::make_shared<TMSGITEM>();
    caps->CTEXT = "Caps";
    caps->BACTIVE = [] { return platform::keyLocks().caps; };
    return ADDITEM(caps);
}

TMSGITEM* TMSGBAR::DATE()
{
    auto d = std::make_shared<TMSGITEM>();
    // Date and clock items have no BACTIVE, so TICK never changes their LACTIVE; the repaint after
    // each tick shows their current text.
    d->BTEXT = msgBarDate;
    return ADDITEM(d);
}

TMSGITEM* TMSGBAR::CLOCK()
{
    auto c = std::make_shared<TMSGITEM>();
    c->BTEXT = msgBarTime;
    return ADDITEM(c);
}

void TMSGBAR::TICK()
{
    // Only items with a BACTIVE are polled; the repaint then shows the new states and texts.
    for (auto& it : AITEMS)
        if (it->BACTIVE) it->LACTIVE = it->BACTIVE();
    if (HWND) HWND->update();
}

void TMSGBAR::SETMSG(const std::string& text)
{
    // The message is kept even without a widget, for paints made later.
    CMSG = text;
    if (HWND) HWND->update();
}

void TMSGBAR::ADJUST()
{
    if (!HWND) return;
    QWidget* area = HWND->parentWidget();
    if (!area) return;
    const int h = height();
    // One pixel past each side edge, so the bar's side borders fall outside the area, and as tall
    // as height().
    HWND->setGeometry(-1, area->height() - h, area->width() + 2, h);
    // Raised again so it stays above the area's other children.
    HWND->raise();
    syncGeometry();
}

// Unlike NEW, only the painting widget is made: no registration, watcher or placement.
QWidget* TMSGBAR::createWidget(QWidget* parent, const TemplateItem&) { return new Widget(this, parent); }

TMSGBAR* messageBarOf(TWINDOW& window)
{
    // Up through bars and controls to their window; a dialog has no message
    // bar, and its controls do not reach the one of the window under it.
    for (TWINDOW* w = &window; w; w = w->OWND) {
        // The nearest window with its own bar wins.
        if (w->OMSGBAR) return w->OMSGBAR.get();
        if (dynamic_cast<TDIALOG*>(w)) return nullptr;
    }
    return nullptr;
}

void SETMSG(TWINDOW& window, const std::string& text)
{
    // Without a reachable bar the text is dropped.
    if (TMSGBAR* m = messageBarOf(window)) m->SETMSG(text);
}

} // namespace velt
