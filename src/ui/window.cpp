// TWINDOW: common operations and the main window.
#include "ui/window.h"

#include "ui/bar.h"
#include "ui/control.h"
#include "ui/menu.h"
#include "ui/msgbar.h"
#include "ui/pointer.h"
#include "ui/registry.h"
#include "ui/style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

namespace velt {

namespace {

// The most recently constructed TWINDOW, cleared only by that window's destructor; mainWindow()
// returns it. g_mainLoop is true while an ACTIVATE loop runs, and nested loops save and restore
// it.
TWINDOW* g_main = nullptr;
bool g_mainLoop = false;

// The main window's widget: closing asks BVALID through the event wrapper.
class VMainWindow : public QMainWindow {
public:
    explicit VMainWindow(TWINDOW* w) : w_(w) {}

protected:
    // If several closes arrive while a command runs, closeDeferred_ lets only one retry be queued.
    // The QPointer skips the retry if the widget is gone by then. The flag is reset before
    // close(), so a close that is deferred again can queue a new retry.
    void closeEvent(QCloseEvent* e) override
    {
        // A command is running (a wait, a question, the event loop of one of
        // its windows): the window, its menu and its bar are still in use
        // below on the stack. The close is done once the command is over.
        if (eventsRunning() > 0) {
            e->ignore();
            if (!closeDeferred_) {
                closeDeferred_ = true;
                QPointer<QWidget> self = this;
                whenNoEventRuns([self] {
                    if (!self) return;
                    static_cast<VMainWindow*>(self.data())->closeDeferred_ = false;
                    self->close();
                });
            }
            return;
        }
        // ok starts true, so a window without BVALID always closes. The check runs through
        // runEvent, so it counts as a running event while it decides.
        bool ok = true;
        runEvent([&] { ok = !w_->BVALID || w_->BVALID(*w_); });
        if (ok) e->accept(); else e->ignore();
    }
    void moveEvent(QMoveEvent* e) override
    {
        // The base handler runs first, then the N* fields are refreshed, so BMOVED and BRESIZED
        // already read the new edges.
        QMainWindow::moveEvent(e);
        w_->syncGeometry();
        if (w_->BMOVED) runEvent([&] { w_->BMOVED(*w_); });
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMainWindow::resizeEvent(e);
        w_->syncGeometry();
        if (w_->BRESIZED) runEvent([&] { w_->BRESIZED(*w_); });
    }

private:
    TWINDOW* w_;
    bool closeDeferred_ = false;
};

} // namespace

TWINDOW::TWINDOW(const NewArgs& a)
{
    // Fonts, toolkit style and pointer watching are installed before the first widget is created.
    installFontSubstitutions();
    installToolkitStyle();
    watchPointer();
    NTOP = a.top; NLEFT = a.left; NBOTTOM = a.bottom; NRIGHT = a.right;
    CCAPTION = a.title;
    OMENU = a.menu;
    OICON = a.icon;
    NCLRTEXT = a.clrText;
    NCLRPANE = a.clrPane;
    auto* mw = new VMainWindow(this);
    // An accepted close deletes the widget. Its destroyed signal is what ends the loop in
    // ACTIVATE.
    mw->setAttribute(Qt::WA_DeleteOnClose);
    // The stored edges become a width and a height. For example, left 10 and right 650 give a
    // width of 640.
    mw->setGeometry(NLEFT, NTOP, NRIGHT - NLEFT, NBOTTOM - NTOP);
    // The flags start as a bare Qt::Window. Each title, system-menu, minimise or maximise hint is
    // added only when NewArgs asks for it.
    Qt::WindowFlags f = Qt::Window;
    if (a.caption) f |= Qt::WindowTitleHint;
    if (a.sysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (a.minBox) f |= Qt::WindowMinimizeButtonHint;
    if (a.maxBox) f |= Qt::WindowMaximizeButtonHint;
    mw->setWindowFlags(f);
    HWND = mw;
    registerWindow(mw, this);
    applyCaption();
    // When the widget dies by any path, it is unregistered and HWND is nulled, so later calls on
    // this window see no widget.
    QObject::connect(mw, &QObject::destroyed, [this, mw] {
        unregisterWindow(mw);
        if (HWND == mw) HWND = nullptr;
    });
    // Each new TWINDOW replaces the previous one as the main window.
    g_main = this;
    // The window's furniture: menu bar, icon, message bar (the bars' classes).
    if (OMENU) OMENU->ACTIVATE(*this);
    if (!OICON.empty()) mw->setWindowIcon(QIcon(QString(":/bitmaps/%1.png").arg(QString::fromStdString(OICON))));
    if (a.messageBar) TMSGBAR::NEW(*this, "", true, true, true);
}

TWINDOW::~TWINDOW()
{
    if (g_main == this) g_main = nullptr;
    // The widget is deleted only while it is still registered to this object. The destroyed
    // handler captures this, so it is disconnected before the delete to keep it from running on a
    // dying object.
    if (HWND && HWND->isWindow() && windowFromHandle(HWND) == this) {
        // Only the main window owns a top-level widget here; dialogs and
        // controls clear HWND before they go.
        QWidget* w = HWND;
        HWND = nullptr;
        unregisterWindow(w);
        QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
        delete w;
    }
}

TWINDOW* TWINDOW::mainWindow() { return g_main; }
bool TWINDOW::mainLoopRunning() { return g_mainLoop; }

void TWINDOW::keepException(std::exception_ptr e)
{
    // Only the first exception is kept; later ones are dropped. deleteLater destroys the widget
    // after the current event, which ends the loop without asking BVALID.
    if (!pending_) pending_ = e;
    // The window goes without asking BVALID; its destruction ends the loop.
    if (HWND) HWND->deleteLater();
}

void TWINDOW::ACTIVATE(const ActivateArgs& a)
{
    BVALID = a.valid;
    // The loop walks a copy of ACONTROLS, so a BWHEN, ENABLE or DISABLE call that changes the list
    // cannot break the iteration.
    for (auto& c : std::vector(ACONTROLS))
        if (c->BWHEN) c->BWHEN() ? c->ENABLE() : c->DISABLE();
    if (OBAR) OBAR->EVALWHENS();
    // A QPointer is used because init, or the show calls, may already have destroyed the widget.
    QPointer<QWidget> w = HWND;
    if (!w) return;
    if (a.show == "MAXIMIZED") w->showMaximized();
    else if (a.show == "ICONIZED") w->showMinimized();
    else if (a.show != "HIDDEN") w->show();
    LVISIBLE = a.show != "HIDDEN";
    if (a.init) a.init(*this);
    // The loop runs only while the widget lives and no exception is pending. It quits on the
    // widget's destroyed signal, and the flag of an outer loop is restored afterwards.
    if (w && !pending_) {
        QEventLoop loop;
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        bool outer = g_mainLoop;
        g_mainLoop = true;
        loop.exec();
        g_mainLoop = outer;
    }
    LVISIBLE = false;
    // The kept exception is cleared before it is rethrown, so a later ACTIVATE does not rethrow it
    // again.
    if (pending_) {
        auto e = pending_;
        pending_ = nullptr;
        std::rethrow_exception(e);
    }
}

// BVALID can refuse the close, and a running command can defer it. The result is true only when
// the widget is gone or hidden, and false when it is still shown.
bool TWINDOW::END()
{
    if (!HWND) return true;
    QPointer<QWidget> w = HWND;
    w->close();
    return w.isNull() || !w->isVisible();
}

void TWINDOW::REFRESH()
{
    if (HWND) HWND->update();
}

void TWINDOW::SETFOCUS()
{
    if (HWND) HWND->setFocus(Qt::OtherFocusReason);
}

void TWINDOW::ENABLE()
{
    LACTIVE = true;
    if (HWND) HWND->setEnabled(true);
}

void TWINDOW::DISABLE()
{
    LACTIVE = false;
    if (HWND) HWND->setEnabled(false);
}

void TWINDOW::SHOW()
{
    LVISIBLE = true;
    if (HWND) HWND->show();
}

void TWINDOW::HIDE()
{
    LVISIBLE = false;
    if (HWND) HWND->hide();
}

void TWINDOW::MOVE(int top, int left, int width, int height)
{
    // The fields hold edges, not sizes: top 100 with height 400 gives NBOTTOM 500.
    NTOP = top; NLEFT = left; NBOTTOM = top + height; NRIGHT = left + width;
    if (HWND) HWND->setGeometry(left, top, width, height);
}

void TWINDOW::SETSIZE(int width, int height)
{
    // The top-left corner is kept; only the bottom and right edges move.
    NBOTTOM = NTOP + height; NRIGHT = NLEFT + width;
    if (HWND) HWND->resize(width, height);
}

void TWINDOW::CENTER()
{
    if (!HWND) return;
    QRect area;
    // A child widget is centred in its parent's rectangle, and a top-level widget in the primary
    // screen's available area. The frame geometry is used, so the title bar is counted in the
    // centring.
    if (QWidget* p = HWND->isWindow() ? nullptr : HWND->parentWidget()) area = p->rect();
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    QRect r = HWND->frameGeometry();
    r.moveCenter(area.center());
    HWND->move(r.topLeft());
    syncGeometry();
}

std::string TWINDOW::CTITLE() const { return CCAPTION; }

void TWINDOW::CTITLE(const std::string& text)
{
    CCAPTION = text;
    applyCaption();
}

void TWINDOW::applyCaption()
{
    // Only top-level widgets get a window title; for other widgets CCAPTION is only stored.
    if (HWND && HWND->isWindow()) HWND->setWindowTitle(QString::fromStdString(CCAPTION));
}

void TWINDOW::syncGeometry()
{
    if (!HWND) return;
    QRect g = HWND->geometry();
    // NBOTTOM is top plus height, not QRect::bottom(). For example, top 100 and height 400 give
    // 500, while g.bottom() would give 499.
    NTOP = g.top(); NLEFT = g.left(); NBOTTOM = g.top() + g.height(); NRIGHT = g.left() + g.width();
}

} // namespace velt
