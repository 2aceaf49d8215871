// TPREVIEW and TMETAFILE: the preview window, its layout, paging, zoom and
// scrolling. Printing from the preview is in preview_print.cpp.
#include "reports/preview.h"

#include "platform/qt/printers.h"
#include "reports/pagefile.h"
#include "reports/printer.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"
#include "ui/errorsys.h"
#include "ui/msgbar.h"
#include "ui/registry.h"
#include "ui/syscolor.h"
#include "ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velt::reports {

namespace {

// A function-local static, so the hook set by setShownHook is created on first use and stays in
// force for every later preview until it is replaced; an empty function means no hook.
std::function<void(TPREVIEW&)>& shownHook()
{
    static std::function<void(TPREVIEW&)> h;
    return h;
}

// The dark grey behind the page (red, green and blue 86).
constexpr int kBackground = 5658198;

} // namespace

// ---- TMETAFILE --------------------------------------------------------------

class TMETAFILE::Widget : public QWidget {
public:
    // StrongFocus lets the page control take keyboard focus, so keys reach onKey. The opaque-paint
    // flag is set because render fills every pixel of the widget.
    Widget(TMETAFILE* m, QWidget* parent) : QWidget(parent), m_(m)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    TMETAFILE* m_;

    // Builds a white image the size of the widget, at least 1x1. It scales so that NWIDTH x
    // NHEIGHT printer pixels fill NPIXELWIDTH x NPIXELHEIGHT screen pixels, then shifts so that
    // (NXORIG, NYORIG) lands at the top-left. Example: NWIDTH 4960 shown in a 620-pixel-wide
    // widget gives a scale of 0.125. Nothing is painted while either page size is zero, which
    // avoids dividing by it.
    QImage render() const
    {
        QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
        img.fill(Qt::white);
        if (m_->NWIDTH > 0 && m_->NHEIGHT > 0) {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.scale(double(m_->NPIXELWIDTH) / m_->NWIDTH, double(m_->NPIXELHEIGHT) / m_->NHEIGHT);
            // The translate comes after the scale, so the origin is given in page pixels: NXORIG
            // 1000 at scale 0.125 shifts the drawing 125 screen pixels to the left.
            p.translate(-m_->NXORIG, -m_->NYORIG);
            platform::playPicture(p, m_->HMETA);
        }
        return img;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, render());
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // Keeps NPIXELWIDTH and NPIXELHEIGHT equal to the widget's real size, so the next render
        // fills it and ZOOM maps clicks with the current ratio.
        m_->NPIXELWIDTH = width();
        m_->NPIXELHEIGHT = height();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Qt keys are translated to vk codes and unmapped keys (0) are dropped. The event is
        // always accepted, so keys never pass on to the parent.
        int key = vk::fromQtKey(e->key());
        if (key && m_->onKey) m_->onKey(key);
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Only vertical wheel motion is passed on, and its sign decides the direction in CHKWHEEL.
        if (m_->onWheel && e->angleDelta().y() != 0) m_->onWheel(e->angleDelta().y());
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_->onClick) {
            QPoint pt = e->position().toPoint();
            // The callback takes the row first (y), then the column (x), both in widget pixels.
            m_->onClick(pt.y(), pt.x());
        }
        e->accept();
    }
};

// The origin starts at (0, 0) and the view covers the whole page (pageWidth x pageHeight printer
// pixels) until the preview changes it.
TMETAFILE::TMETAFILE(int top, int left, int width, int height, const std::string& file, QWidget* owner,
                     int pageWidth, int pageHeight)
    : NPIXELWIDTH(width), NPIXELHEIGHT(height), NWIDTH(pageWidth), NHEIGHT(pageHeight)
{
    HMETA = loadPageFile(file);
    // The widget is parented to owner, but it is deleted by this object's destructor; widget_ is a
    // QPointer, so it becomes null if Qt destroys the widget first along with owner.
    auto* w = new Widget(this, owner);
    w->setGeometry(left, top, width, height);
    w->show();
    widget_ = w;
}

// When Qt has already destroyed the widget, the QPointer yields null and the delete does nothing.
TMETAFILE::~TMETAFILE() { delete widget_.data(); }

void TMETAFILE::SETFILE(const std::string& file)
{
    // The old picture is dropped before the new file is read. Nothing is repainted until DISPLAY
    // is called.
    HMETA = QPicture();
    HMETA = loadPageFile(file);
}

void TMETAFILE::DISPLAY()
{
    // repaint paints at once instead of queueing an update, so the new page or origin shows before
    // the call returns.
    if (widget_) widget_->repaint();
}

void TMETAFILE::move(int top, int left, int width, int height)
{
    // Sizes are clamped to at least 1, so render never scales to zero and ZOOM's ratios stay
    // finite.
    if (widget_) widget_->setGeometry(left, top, std::max(1, width), std::max(1, height));
    NPIXELWIDTH = std::max(1, width);
    NPIXELHEIGHT = std::max(1, height);
}

QImage TMETAFILE::grab() const
{
    // Returns a null image once the widget is gone.
    return widget_ ? static_cast<Widget*>(widget_.data())->render() : QImage();
}

// ---- the window ---------------------------------------------------------------

class TPREVIEW::Window : public TWINDOW {
public:
    Window(TPREVIEW* pv, const std::string& title)
    {
        installFontSubstitutions();
        CCAPTION = title;
        OICON = "ICONA";
        auto* mw = new Main(pv);
        // The window object survives being closed, so HWND stays usable until the preview itself
        // is torn down.
        mw->setAttribute(Qt::WA_DeleteOnClose, false);
        // Closing the preview never ends the program, whatever else is hidden.
        mw->setAttribute(Qt::WA_QuitOnClose, false);
        mw->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
        // Over any dialog the job's caller may have open.
        mw->setWindowModality(Qt::ApplicationModal);
        mw->setWindowIcon(QIcon(QStringLiteral(":/bitmaps/ICONA.png")));
        HWND = mw;
        registerWindow(mw, this);
        applyCaption();
        // The client area is filled with kBackground, so the margins around the page show grey;
        // auto-fill is needed for the palette colour to be painted at all.
        QWidget* client = CLIENTAREA(*this);
        QPalette pal = client->palette();
        pal.setColor(QPalette::Window, toQColor(kBackground));
        client->setPalette(pal);
        client->setAutoFillBackground(true);
    }

    class Main : public QMainWindow {
    public:
        explicit Main(TPREVIEW* pv) : pv_(pv) {}

    protected:
        // This is the close-box path. It does the same two steps as close(): restore the hidden
        // windows, then mark the preview closed so that run's event loop ends.
        void closeEvent(QCloseEvent* e) override
        {
            pv_->SHOWALL();
            pv_->markClosed();
            e->accept();
        }
        void resizeEvent(QResizeEvent* e) override
        {
            QMainWindow::resizeEvent(e);
            // The resize goes through guarded, so an exception closes the preview instead of
            // escaping the Qt event handler.
            pv_->guarded([this] { pv_->RESIZE(); });
        }

    private:
        TPREVIEW* pv_;
    };
};

// ---- TPREVIEW -----------------------------------------------------------------

void TPREVIEW::setShownHook(std::function<void(TPREVIEW&)> hook) { shownHook() = std::move(hook); }

// The preview lives on the stack. run blocks until it is closed, and the destructor then releases
// the page control and the window.
void TPREVIEW::NEW(TPRINTER& job, bool noPrint)
{
    TPREVIEW pv(job, noPrint);
    pv.run();
}

TPREVIEW::TPREVIEW(TPRINTER& job, bool noPrint) : ODEVICE(&job)
{
    // This is the window to hide while the preview is open and to reactivate afterwards; the job's
    // window is used when no window is active.
    remembered_ = QApplication::activeWindow();
    if (!remembered_) remembered_ = job.HWND;
    counterFont_ = TFONT::fromPoints(GETSYSFONT(), 12);
    std::string title = job.CDOCUMENT;
    if (TWINDOW* main = TWINDOW::mainWindow()) title = main->CTITLE() + " - " + job.CDOCUMENT;
    wnd_ = std::make_unique<Window>(this, title);

    TMSGBAR::NEW(*wnd_, "Anteprima di stampa");
    std::shared_ptr<TBAR> bar = TBAR::NEW(*wnd_, 33, 33, "TOP");
    // Draws the page counter at x 340 with its top 10 pixels down the bar; CHECKKEY updates the
    // bar so the text follows NPAGE.
    bar->BPAINTED = [this](QPainter& p, TWINDOW&) {
        QFont f = counterFont_.qfont();
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(340, 10 + QFontMetricsF(f).ascent()), QString::fromStdString(counterText()));
    };
    struct Button {
        const char* bitmap;
        const char* tooltip;
        bool group;
        std::function<void()> action;
    };
    // The bitmap names are also the keys that clickButton looks buttons up by; group starts a new
    // group of buttons on the bar.
    std::vector<Button> buttons = {
        {"TOP", "Prima pagina", false, [this] { CHECKKEY(vk::Home); }},
        {"PREVIOUS", "Pagina precedente", false, [this] { CHECKKEY(vk::PageUp); }},
        {"NEXT", "Pagina successiva", false, [this] { CHECKKEY(vk::PageDown); }},
        {"BOTTOM", "Ultima pagina", false, [this] { CHECKKEY(vk::End); }},
        {"ZOOM", "Zoom", true, [this] { ZOOM(); }},
    };
    // noPrint removes only the print button; saving as PDF and mailing stay available.
    if (!noPrint) buttons.push_back({"PRINT", "Stampa documento", true, [this] { PRINT(); }});
    buttons.push_back({"SAVEPDF", "Salva come PDF", true, [this] { ODEVICE->SAVEPDF(std::nullopt, true, false); }});
    buttons.push_back({"SENDMAIL", "Invia PDF per email", false, [this] { ODEVICE->SAVEPDF(std::nullopt, true, true); }});
    buttons.push_back({"EXIT", "Esci dall'anteprima di stampa", true, [this] { close(); }});
    for (const Button& b : buttons) {
        // The action is copied into the button's callback, because the buttons vector is destroyed
        // when the constructor returns.
        auto action = b.action;
        TBTNBMP::NEWBAR({.resource = b.bitmap,
                         .action = [this, action](TBTNBMP&) { guarded(action); },
                         .group = b.group,
                         .bar = bar.get(),
                         .tooltip = b.tooltip});
    }

    QWidget* client = CLIENTAREA(*wnd_);
    OVSCROLL = new QScrollBar(Qt::Vertical, client);
    OHSCROLL = new QScrollBar(Qt::Horizontal, client);
    OVSCROLL->setFocusPolicy(Qt::NoFocus);
    OHSCROLL->setFocusPolicy(Qt::NoFocus);
    for (QScrollBar* sb : {OVSCROLL, OHSCROLL}) {
        const bool vertical = sb == OVSCROLL;
        QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, vertical](int action) {
            // SliderMove is left out here because sliderMoved handles dragging; steps and page
            // steps go to CHKSCROLL.
            if (action != QAbstractSlider::SliderMove) guarded([&] { CHKSCROLL(action, vertical); });
        });
        QObject::connect(sb, &QAbstractSlider::sliderMoved, sb, [this, vertical](int v) {
            guarded([&] {
                // A drag picks the page in whole-page mode and moves the origin when zoomed. A
                // horizontal drag in whole-page mode only refreshes. CHECKKEY(0) then clamps the
                // new value and redraws.
                if (vertical && !LZOOM) NPAGE = v;
                else if (vertical) OMETA->NYORIG = v;
                else if (LZOOM) OMETA->NXORIG = v;
                CHECKKEY(0);
            });
        });
    }
    OVSCROLL->setRange(1, pageCount());
    OVSCROLL->setPageStep(1);
    OHSCROLL->setPageStep(1);

    // The first page file is shown first, so AMETA must hold at least one page. 200x200 is a
    // placeholder size that RESIZE replaces.
    OMETA = std::make_unique<TMETAFILE>(0, 0, 200, 200, job.AMETA.front(), client, job.NHORZRES(), job.NVERTRES());
    OMETA->onKey = [this](int key) { guarded([&] { CHECKKEY(key, true); }); };
    OMETA->onWheel = [this](int delta) { guarded([&] { CHKWHEEL(delta); }); };
    OMETA->onClick = [this](int row, int col) { guarded([&] { ZOOM(row, col); }); };
    OMETA->widget()->setCursor(QCursor(QPixmap(QStringLiteral(":/cursors/ZOOM.png"))));
}

TPREVIEW::~TPREVIEW()
{
    // The page control is released before the window, while its parent client area still exists.
    OMETA.reset();
    wnd_.reset();
}

// guardEvent returns any exception the work threw. Only the first one is kept, the preview closes,
// and run rethrows it after the job has been ended.
void TPREVIEW::guarded(const std::function<void()>& work)
{
    if (std::exception_ptr e = guardEvent(work)) {
        if (!pending_) pending_ = e;
        close();
    }
}

void TPREVIEW::run()
{
    QWidget* w = wnd_->HWND;
    w->showMaximized();
    // The first layout fixes the zoom scale: wait for the maximised size.
    QCoreApplication::processEvents();
    // Other windows are hidden only after the preview is on screen and has had its maximised size.
    HIDEALL();
    // RESIZE does nothing until this flag is set, so resize events during construction and showing
    // never lay out at a size the window has not yet reached.
    laidOut_ = true;
    guarded([this] { RESIZE(); });
    if (shownHook()) {
        auto hook = shownHook();
        // The hook is deferred with a zero-delay timer, so it runs inside loop.exec below; it is
        // skipped if the preview closed first.
        QTimer::singleShot(0, w, [this, hook] {
            if (closed_) return;
            if (std::exception_ptr e = guardEvent([&] { hook(*this); })) {
                if (!pending_) pending_ = e;
                close();
            }
        });
    }
    // quit() on a loop that is not yet running has no effect, so the loop is never entered when
    // the first layout or an earlier error has already closed the preview.
    if (!closed_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    // The order matters: the page control is released, the job is ended, the earlier window is
    // reactivated, and only then is a stored error rethrown, so the job ends even on error.
    OMETA.reset();
    ODEVICE->END();
    if (remembered_ && remembered_->isVisible()) remembered_->activateWindow();
    if (pending_) std::rethrow_exception(pending_);
}

void TPREVIEW::close()
{
    // Calling this more than once has no effect. Closing HWND runs closeEvent, which restores the
    // windows and marks the preview closed; the direct path covers a window that is gone or did
    // not run closeEvent.
    if (closed_) return;
    if (wnd_ && wnd_->HWND) wnd_->HWND->close();
    if (!closed_) {
        SHOWALL();
        markClosed();
    }
}

void TPREVIEW::markClosed()
{
    closed_ = true;
    // loop_ is set only while run's loop is executing, so quit is called only on a running loop.
    if (loop_) loop_->quit();
}

TWINDOW& TPREVIEW::window() const { return *wnd_; }

int TPREVIEW::pageCount() const { return int(ODEVICE->AMETA.size()); }

TBAR* TPREVIEW::bar() const { return wnd_->OBAR.get(); }

std::string TPREVIEW::counterText() const
{
    return "Pagina: " + std::to_string(NPAGE) + " di " + std::to_string(pageCount());
}

bool TPREVIEW::clickButton(const std::string& bitmap)
{
    // The first button whose resource name matches is clicked.
    for (TBTNBMP* b : bar()->buttons())
        if (b->CRESNAME == bitmap) {
            b->CLICK();
            return true;
        }
    return false;
}

void TPREVIEW::HIDEALL()
{
    hidden_.clear();
    // Walks from the remembered window to the top-level window of each parent in turn, stopping
    // when there is no parent or at the preview window itself.
    for (QWidget* w = remembered_; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == wnd_->HWND) break;
        Hidden h{w, false, w->pos()};
        if (qobject_cast<QDialog*>(w)) {
            // A dialog waiting in its own loop would end if hidden.
            w->move(-32000, -32000);
            h.moved = true;
        } else {
            w->hide();
        }
        hidden_.push_back(h);
    }
}

void TPREVIEW::SHOWALL()
{
    // Restores in reverse order, so the outermost owner returns first. Entries whose widget was
    // destroyed in the meantime are null through the QPointer and are skipped.
    for (auto it = hidden_.rbegin(); it != hidden_.rend(); ++it) {
        if (!it->w) continue;
        if (it->moved) it->w->move(it->pos);
        else it->w->show();
    }
    hidden_.clear();
}

// ---- layout ------------------------------------------------------------------

void TPREVIEW::RESIZE()
{
    // Nothing is laid out before run allows it, after the page control is released, or while the
    // window is minimised.
    if (!laidOut_ || !OMETA || !wnd_->HWND || wnd_->HWND->isMinimized()) return;
    QWidget* client = CLIENTAREA(*wnd_);
    const double horz = ODEVICE->NHORZRES(), vert = ODEVICE->NVERTRES();
    if (horz <= 0 || vert <= 0) return;
    // The page's width-to-height ratio, e.g. 4960 / 7016 ≈ 0.707 for a portrait page.
    const double ratio = horz / vert;
    const int sb = client->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int top = bar() ? bar()->thickness() - 1 : 0;
    const int msgH = wnd_->OMSGBAR ? wnd_->OMSGBAR->height() : 0;
    // W is the client width less the vertical bar and a 2-pixel margin on each side. H takes off
    // the bar, the message bar, and the horizontal bar when zoomed (otherwise 1 pixel).
    const int W = client->width() - sb - 4;
    int H = client->height() - top - msgH - (LZOOM ? sb : 1);
    // The zoom scale comes from the width of the maximised window: under a
    // window manager the window reaches that size only a moment after it is
    // shown, so the width is taken at every layout until the first zoom.
    if (NMAXWIDTH == 0 || !scaleFixed_) NMAXWIDTH = std::max(1, W);
    TMETAFILE& m = *OMETA;
    // Whole-page mode is also used when zoomed with no height left. The horizontal bar is parked
    // off-screen and hidden.
    if (!LZOOM || H <= 0) {
        OVSCROLL->setGeometry(W + 4, top, sb, std::max(1, H));
        OHSCROLL->setGeometry(-1000, -1000, 10, sb);
        OHSCROLL->hide();
        m.NWIDTH = int(horz);
        m.NHEIGHT = int(vert);
        m.NXORIG = m.NYORIG = 0;
        // The page is fitted and centred. Example: W 1000, H 700, ratio 0.707 gives 1000/700 ≥
        // 0.707, so the height limits: width int(700 × 0.707) = 494, left 2 + int((1000 −
        // 494.9)/2) = 254. Otherwise the width limits and the page is centred vertically.
        if (H > 0 && double(W) / H >= ratio) {
            const int w = int(H * ratio);
            m.move(top, 2 + int((W - H * ratio) / 2), w, H);
        } else {
            const int h = int(std::lround(W / ratio));
            m.move(top + int((H - W / ratio) / 2), 2, W, h);
        }
    } else {
        // Two more pixels are taken off the height for the horizontal bar.
        H -= 2;
        OVSCROLL->setGeometry(W + 4, top, sb, H);
        OHSCROLL->setGeometry(2, top + H, W, sb);
        OHSCROLL->show();
        // The view shows horz/NMAXWIDTH printer pixels per screen pixel, so at the maximised width
        // the whole page width fits. Example: horz 4960, NMAXWIDTH 1200, W 1200, H 700 gives w
        // 4960 and h round(700 × 4960 / 1200) = 2893.
        double w = std::round(W * horz / NMAXWIDTH), h = std::round(H * horz / NMAXWIDTH);
        if (horz > vert) {
            // A page wider than tall gets a view 1.4 times smaller, so it is magnified more: 4960
            // becomes 3543.
            w = std::round(w / 1.4);
            h = std::round(h / 1.4);
        }
        m.NWIDTH = int(w);
        m.NHEIGHT = int(h);
        m.move(top, 2, W, H);
        // The origin is clamped so the view never runs past the right or bottom edge; it is 0 when
        // the view is larger than the page.
        m.NXORIG = std::clamp(m.NXORIG, 0, std::max(0, int(horz) - m.NWIDTH));
        m.NYORIG = std::clamp(m.NYORIG, 0, std::max(0, int(vert) - m.NHEIGHT));
    }
    OVSCROLL->show();
    syncScrollBars();
    // Focus goes back to the page control so the keys keep reaching onKey.
    m.widget()->setFocus(Qt::OtherFocusReason);
    m.DISPLAY();
}

void TPREVIEW::syncScrollBars()
{
    const int horz = ODEVICE->NHORZRES(), vert = ODEVICE->NVERTRES();
    // Signals are blocked so that setting ranges and positions sends nothing back into the
    // handlers connected in the constructor.
    QSignalBlocker bv(OVSCROLL), bh(OHSCROLL);
    if (!LZOOM) {
        OVSCROLL->setRange(1, std::max(1, pageCount()));
        OVSCROLL->setValue(NPAGE);
        OVSCROLL->setSliderPosition(NPAGE);
    } else {
        // Zoomed, the bars' maxima are the largest origins the clamping in CHECKKEY allows (page
        // size less view size, at least 1).
        OVSCROLL->setRange(1, std::max(1, vert - OMETA->NHEIGHT));
        OVSCROLL->setValue(OMETA->NYORIG);
        OVSCROLL->setSliderPosition(OMETA->NYORIG);
        OHSCROLL->setRange(1, std::max(1, horz - OMETA->NWIDTH));
        OHSCROLL->setValue(OMETA->NXORIG);
        OHSCROLL->setSliderPosition(OMETA->NXORIG);
    }
    OVSCROLL->setPageStep(1);
    OHSCROLL->setPageStep(1);
}

// NPAGE is 1-based. at() throws when it is out of range, and guarded turns that into closing the
// preview.
void TPREVIEW::reload() { OMETA->SETFILE(ODEVICE->AMETA.at(size_t(NPAGE - 1))); }

// ---- keys, scroll bars, wheel, zoom ------------------------------------------

void TPREVIEW::CHECKKEY(int key, bool fromMeta)
{
    TMETAFILE& m = *OMETA;
    const int pages = pageCount();
    const int maxX = std::max(0, ODEVICE->NHORZRES() - m.NWIDTH);
    const int maxY = std::max(0, ODEVICE->NVERTRES() - m.NHEIGHT);
    bool handled = false, pageChanged = false;
    auto gotoPage = [&](int p) {
        // A target outside 1..pages or equal to NPAGE is ignored, so Home on page 1 does nothing
        // and nothing is repainted. A real change scrolls back to the top of the page.
        if (p < 1 || p > pages || p == NPAGE) return;
        NPAGE = p;
        m.NYORIG = 0;
        handled = pageChanged = true;
    };
    auto moveY = [&](int y) {
        y = std::clamp(y, 0, maxY);
        if (y == m.NYORIG) return;
        m.NYORIG = y;
        handled = true;
    };
    auto moveX = [&](int x) {
        x = std::clamp(x, 0, maxX);
        if (x == m.NXORIG) return;
        m.NXORIG = x;
        handled = true;
    };
    switch (key) {
    // Home and End scroll to the top or bottom only when zoomed and the key came from the page
    // control; from the bar buttons they always change page.
    case vk::Home: LZOOM && fromMeta ? moveY(0) : gotoPage(1); break;
    case vk::End: LZOOM && fromMeta ? moveY(maxY) : gotoPage(pages); break;
    case vk::PageUp: gotoPage(NPAGE - 1); break;
    case vk::PageDown: gotoPage(NPAGE + 1); break;
    // Up and Down scroll by 100 printer pixels when zoomed and turn the page otherwise.
    case vk::Up: LZOOM ? moveY(m.NYORIG - 100) : gotoPage(NPAGE - 1); break;
    case vk::Down: LZOOM ? moveY(m.NYORIG + 100) : gotoPage(NPAGE + 1); break;
    case vk::Left:
        if (LZOOM) moveX(m.NXORIG - 100);
        break;
    case vk::Right:
        if (LZOOM) moveX(m.NXORIG + 100);
        break;
    // Key 0 clamps values set from outside (a drag, a 10-page jump, ZOOM) and always redraws.
    // Example: NPAGE 13 with 5 pages becomes 5.
    case 0:
        if (!LZOOM) {
            NPAGE = std::clamp(NPAGE, 1, std::max(1, pages));
        } else {
            m.NXORIG = std::clamp(m.NXORIG, 0, maxX);
            m.NYORIG = std::clamp(m.NYORIG, 0, maxY);
        }
        handled = true;
        break;
    default: break;
    }
    if (!handled) return;
    // The page file is reloaded only when the page changed or on a refresh in whole-page mode;
    // zoomed scrolling repaints the same picture at a new origin.
    if (pageChanged || (key == 0 && !LZOOM)) reload();
    // The bar is updated so its counter shows the new NPAGE.
    if (bar() && bar()->HWND) bar()->HWND->update();
    m.DISPLAY();
    m.widget()->setFocus(Qt::OtherFocusReason);
    syncScrollBars();
}

void TPREVIEW::CHKSCROLL(int action, bool vertical)
{
    using A = QAbstractSlider;
    // back means a step towards the start, page means a page step. Any other action, such as
    // jumping to the minimum, is ignored.
    const bool back = action == A::SliderSingleStepSub || action == A::SliderPageStepSub;
    const bool page = action == A::SliderPageStepSub || action == A::SliderPageStepAdd;
    if (action != A::SliderSingleStepSub && action != A::SliderSingleStepAdd && !page) return;
    if (!vertical) {
        CHECKKEY(back ? vk::Left : vk::Right);
    } else if (LZOOM) {
        CHECKKEY(back ? vk::Up : vk::Down);
    } else if (page) {
        // A page step in whole-page mode jumps 10 pages, and CHECKKEY(0) clamps the result: page 3
        // of 8 plus 10 gives 13, shown as 8.
        NPAGE += back ? -10 : 10;
        CHECKKEY(0);
    } else {
        CHECKKEY(back ? vk::PageUp : vk::PageDown);
    }
    syncScrollBars();
}

void TPREVIEW::CHKWHEEL(int delta)
{
    // A positive delta (wheel turned away from the user) goes up or to the previous page.
    if (delta > 0) CHECKKEY(LZOOM ? vk::Up : vk::PageUp);
    else CHECKKEY(LZOOM ? vk::Down : vk::PageDown);
}

void TPREVIEW::ZOOM(std::optional<int> row, std::optional<int> col)
{
    TMETAFILE& m = *OMETA;
    // Printer pixels per widget pixel are taken before the toggle, so a click in the whole-page
    // view maps to page coordinates. Example: NWIDTH 4960 over 496 pixels gives hr 10, so a click
    // at column 248 means x 2480.
    const double hr = double(m.NWIDTH) / std::max(1, m.NPIXELWIDTH);
    const double vr = double(m.NHEIGHT) / std::max(1, m.NPIXELHEIGHT);
    // From the first zoom on, RESIZE stops updating NMAXWIDTH, so the zoom scale stays fixed.
    scaleFixed_ = true;
    LZOOM = !LZOOM;
    RESIZE();
    if (LZOOM && row && col) {
        // The new view is centred on the clicked point (x 2480 less half the view's width);
        // CHECKKEY(0) then clamps the origin into the page.
        m.NYORIG = int(*row * vr - m.NHEIGHT / 2.0);
        m.NXORIG = int(*col * hr - m.NWIDTH / 2.0);
    } else {
        // Zooming out, or the Zoom button without a click, starts from the top-left corner.
        m.NXORIG = m.NYORIG = 0;
    }
    CHECKKEY(0);
    // The arrow cursor shows while zoomed, and the zoom cursor while the whole page is shown.
    if (LZOOM) m.widget()->setCursor(Qt::ArrowCursor);
    else m.widget()->setCursor(QCursor(QPixmap(QStringLiteral(":/cursors/ZOOM.png"))));
}

} // namespace velt::reports
