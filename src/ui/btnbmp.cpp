// TBTNBMP: the painted bitmap button.
#include "ui/btnbmp.h"

#include "ui/bar.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/msgbar.h"
#include "ui/pointer.h"
#include "ui/registry.h"
#include "ui/syscolor.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velt {

namespace {
// Used for a button at rest; it matches the bar face.
constexpr int kFace = rgbColor(244, 244, 245);
// Used while the pointer is over the button or while it is pressed.
constexpr int kHover = rgbColor(145, 201, 247);
// The strip at the right of a popup button that holds the arrow. It widens the button through
// extraWidth, and a release inside it opens the menu instead of clicking.
constexpr int kArrowPart = 13;

// The bitmap as a disabled button shows it: grey, lightened, same mask.
QImage greyed(const QImage& src)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Maps grey 0..255 into 128..255: black becomes 128 and white becomes 128 + 127 = 255.
            // Alpha is kept, so the mask still applies.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return img;
}
} // namespace

class TBTNBMP::Widget : public QWidget {
public:
    Widget(TBTNBMP* b, QWidget* parent) : QWidget(parent), b_(b)
    {
        setFocusPolicy(Qt::NoFocus); // bar buttons are not tab stops
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true); // a pointer that rests on it lights it once it moves
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool hot = b_->LMOUSEOVER || b_->LPRESSED;
        p.fillRect(rect(), toQColor(hot ? kHover : kFace));
        const int w = width(), h = height();
        const Layout l = b_->layout(w, h);
        // The pressed look moves the content one pixel down and right, and only while the pointer
        // is still over the button, so dragging off makes it spring back.
        const int shift = b_->LPRESSED && b_->LMOUSEOVER ? 1 : 0;
        if (!b_->image_.isNull())
            p.drawImage(l.bitmapLeft + shift, l.bitmapTop + shift, isEnabled() ? b_->image_ : greyed(b_->image_));
        if (!b_->CCAPTION.empty()) {
            p.setFont(b_->captionFont().qfont());
            p.setPen(toQColor(isEnabled() ? GETSYSCOLOR(syscolor::BTNTEXT) : GETSYSCOLOR(syscolor::GRAYTEXT)));
            p.setBackgroundMode(Qt::TransparentMode);
            // The caption box leaves out the arrow part.
            QRect r(shift, l.captionTop + shift, w - b_->extraWidth(), l.captionBottom - l.captionTop);
            p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(b_->CCAPTION));
        }
        // The groove beside the arrow shows only on hover, while the downward triangle, seven
        // pixels wide, is always drawn. At width 43 the groove is at 30 and the tip is at x 37.
        if (b_->OPOPUP) {
            const int ax = w - kArrowPart;
            if (b_->LMOUSEOVER) {
                p.fillRect(ax, 2, 1, h - 4, toQColor(GETSYSCOLOR(syscolor::BTNSHADOW)));
                p.fillRect(ax + 1, 2, 1, h - 4, toQColor(GETSYSCOLOR(syscolor::BTNHIGHLIGHT)));
            }
            const int cx = ax + kArrowPart / 2 + 1, cy = h / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(toQColor(GETSYSCOLOR(syscolor::BTNTEXT)));
            const QPoint tri[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
            p.drawPolygon(tri, 3);
        }
    }
    void enterEvent(QEnterEvent* e) override
    {
        if (enteredByMoving(*e)) light();
    }
    // The mouse is over it: highlighted, and its message on the bar.
    void light()
    {
        if (!isEnabled()) return; // a disabled button (its window waits) stays plain
        b_->LMOUSEOVER = true;
        update();
        // The message goes to the bar's window for bar buttons, or to the button's own window
        // otherwise.
        if (TWINDOW* w = b_->messageWindow()) runEvent([w, this] { SETMSG(*w, b_->CMSG); });
    }
    void leaveEvent(QEvent*) override
    {
        b_->LMOUSEOVER = false;
        update();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A press only records the state; the action waits for the release.
        if (e->button() != Qt::LeftButton) return;
        b_->LPRESSED = true;
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // While not pressed, a move over the button lights it when no enter has lit it yet. While
        // pressed, it only tracks the pressed look.
        if (!b_->LPRESSED) {
            if (!b_->LMOUSEOVER && rect().contains(e->position().toPoint())) light();
            return;
        }
        const bool over = rect().contains(e->position().toPoint());
        if (over != b_->LMOUSEOVER) {
            b_->LMOUSEOVER = over;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !b_->LPRESSED) return;
        b_->LPRESSED = false;
        const QPoint at = e->position().toPoint();
        const bool over = rect().contains(at);
        b_->LMOUSEOVER = over;
        update();
        if (!over) return; // released elsewhere: nothing runs
        TBTNBMP* b = b_;
        // A release over the arrow part opens the menu at the button's bottom-left corner and does
        // not run CLICK.
        if (b->OPOPUP && b->OPOPUP->popup() && at.x() >= width() - kArrowPart) {
            QMenu* m = b->OPOPUP->popup();
            m->popup(mapToGlobal(QPoint(0, height())));
            return;
        }
        runEvent([b] { b->CLICK(); });
    }

private:
    TBTNBMP* b_;
};

// Looks up ":/bitmaps/<name>.png" in the Qt resources; an empty name gives a null image.
QImage TBTNBMP::loadBitmap(const std::string& resource)
{
    if (resource.empty()) return {};
    QImage img(QString(":/bitmaps/%1.png").arg(QString::fromStdString(resource)));
    return img;
}

// Takes the top-left pixel as the colour key and compares RGB only; matching pixels become fully
// transparent. A null image stays null.
QImage TBTNBMP::transparentTopLeft(const QImage& src)
{
    if (src.isNull()) return {};
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = img.pixel(0, 0);
    // A drawing whose corner is already transparent carries its own mask:
    // keying on that corner's colour would punch out its black pixels too.
    if (qAlpha(key) < 255) return img;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return img;
}

void TBTNBMP::SETBITMAP(const std::string& resource)
{
    CRESNAME = resource;
    image_ = transparentTopLeft(loadBitmap(resource));
    if (HWND) HWND->update();
}

int TBTNBMP::extraWidth() const { return OPOPUP ? kArrowPart : 0; }

// Uses the button's own font, then the bar's font, then the system font at 12.
TFONT TBTNBMP::captionFont() const
{
    if (OFONT) return *OFONT;
    if (OBARPARENT && OBARPARENT->OFONT) return *OBARPARENT->OFONT;
    return TFONT(GETSYSFONT(), 12);
}

TWINDOW* TBTNBMP::messageWindow() const
{
    return OBARPARENT ? OBARPARENT->OWND : OWND;
}

// Example without a caption: width 43 with a popup, a 16x16 bitmap and height 30 give left
// (43-13-16)/2 = 7 and top 8. With a caption 15 high, top = trunc(7 - 6.82) = 0, and the caption
// runs from 14 to 30.
TBTNBMP::Layout TBTNBMP::layout(int width, int height) const
{
    Layout l{};
    const int bw = image_.width(), bh = image_.height();
    l.bitmapLeft = (width - extraWidth() - bw) / 2;
    if (CCAPTION.empty()) {
        l.bitmapTop = (height - bh) / 2 + 1;
        l.captionTop = l.captionBottom = height;
    } else {
        const int th = QFontMetrics(captionFont().qfont()).height();
        l.bitmapTop = int(std::trunc((height - bh) / 2.0 - th / 2.2));
        l.captionTop = height - th - 1;
        l.captionBottom = height;
    }
    return l;
}

void TBTNBMP::CLICK()
{
    // running_ blocks a re-entrant click; the Reset destructor clears it on any exit. A bar button
    // then re-evaluates its siblings' when blocks; any other button goes on to TCONTROL::CLICK.
    if (running_ || !whenAllows() || !LACTIVE) return;
    running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    if (BACTION) BACTION(*this);
    if (OBARPARENT) OBARPARENT->EVALWHENS();
    else TCONTROL::CLICK();
}

QWidget* TBTNBMP::makeWidget(QWidget* parent)
{
    auto* w = new Widget(this, parent);
    HWND = w;
    registerWindow(w, this);
    QObject::connect(w, &QObject::destroyed, [this, w] {
        unregisterWindow(w);
        if (HWND == w) HWND = nullptr;
    });
    w->setToolTip(QString::fromStdString(CTOOLTIP));
    w->setEnabled(LACTIVE);
    // Without a stored rectangle, the geometry is left to the bar's ADJUST.
    if (NRIGHT > NLEFT) w->setGeometry(NLEFT, NTOP, NRIGHT - NLEFT, NBOTTOM - NTOP);
    return w;
}

void TBTNBMP::applyCaption()
{
    if (HWND) HWND->update();
}

// Without a bar nothing is made and nullptr is returned. A resource name takes precedence over a
// file path. A false when block starts the button disabled. The bar owns the button, and the
// caller gets a raw pointer.
TBTNBMP* TBTNBMP::NEWBAR(const BarArgs& a)
{
    if (!a.bar) return nullptr;
    auto b = std::shared_ptr<TBTNBMP>(new TBTNBMP());
    b->CRESNAME = a.resource;
    b->CFILE = a.file;
    b->image_ = transparentTopLeft(!a.resource.empty() ? loadBitmap(a.resource) : QImage(QString::fromStdString(a.file)));
    b->BACTION = a.action;
    b->LGROUP = a.group;
    b->BWHEN = a.when;
    b->CTOOLTIP = a.tooltip;
    b->CCAPTION = a.caption;
    b->OFONT = a.font;
    b->OPOPUP = a.popup;
    b->NID = nextId();
    if (b->BWHEN && !b->BWHEN()) b->LACTIVE = false;
    TBTNBMP* raw = b.get();
    a.bar->ADD(std::move(b), a.position);
    return raw;
}

// Bound to a template id; the dialog's ACONTROLS owns the button, and its widget comes later from
// createWidget.
TBTNBMP* TBTNBMP::REDEFINE(int id, const std::string& resource, TDIALOG& dialog, Action action,
                           const std::string& tooltip, WhenBlock when, std::source_location where)
{
    auto b = std::shared_ptr<TBTNBMP>(new TBTNBMP());
    b->bind(dialog, id, where);
    b->CRESNAME = resource;
    b->image_ = transparentTopLeft(loadBitmap(resource));
    b->BACTION = std::move(action);
    b->CTOOLTIP = tooltip;
    b->BWHEN = std::move(when);
    dialog.ACONTROLS.push_back(b);
    return b.get();
}

QWidget* TBTNBMP::createWidget(QWidget* parent, const TemplateItem& item)
{
    // Without a resource of its own the button shows the one the template names.
    if (CRESNAME.empty() && !item.text.empty()) SETBITMAP(item.text);
    auto* w = new Widget(this, parent);
    w->setToolTip(QString::fromStdString(CTOOLTIP));
    return w;
}

} // namespace velt
