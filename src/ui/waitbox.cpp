#include "ui/waitbox.h"

#include "platform/qt/ownerwindow.h"
#include "ui/font.h"
#include "ui/lockeddialog.h"
#include "ui/popmsg.h"
#include "ui/printbox.h"
#include "ui/typeahead.h"
#include "util/errors.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace velt {

struct TMSGBOX::Guard {
    QPointer<QWidget> w;
};

namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Its own type, so that a wait box is told from other boxes the user cannot close.
class WaitDialog : public LockedDialog {};

QFont boxFont()
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(15);
    return f;
}

struct TextSize {
    int width; // widest line in pixels
    int lines;
};

// An empty text counts as one line 100 pixels wide.
TextSize measure(const QString& text, const QFontMetrics& fm)
{
    if (text.isEmpty()) return {100, 1};
    const QStringList lines = text.split('\n');
    int w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return {w, int(lines.size())};
}

void centre(QWidget* w)
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    QRect r = s->availableGeometry();
    w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
}

QDialog* newDialog(const QString& title)
{
    auto* d = new WaitDialog;
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setWindowTitle(title);
    d->setModal(false);
    d->setCursor(Qt::WaitCursor);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    return d;
}

// Only a window this box disabled is enabled again when it closes: one that
// an outer wait disabled stays so until that wait ends.
QWidget* rememberActive()
{
    QWidget* w = workingWindow();
    if (!w || !w->isEnabled()) return nullptr;
    w->setEnabled(false);
    return w;
}

// The caller goes on with its work without returning to the event loop, so
// the box is drawn here, as soon as the window system shows it: otherwise it
// stays an empty frame for the whole operation.
void paintNow(QWidget* d)
{
    QWindow* win = d->windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (win && !win->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    d->repaint();
}

// Kept above the window it disables, without being its child: a child would
// be disabled with it. Placed before it is shown, so the window manager maps
// it where it stays.
void showOver(QDialog* d, QWidget* owner)
{
    d->winId();
    if (owner && owner->windowHandle() && d->windowHandle())
        d->windowHandle()->setTransientParent(owner->windowHandle());
    centre(d);
    d->show();
    paintNow(d);
}

} // namespace

QWidget* workingWindow()
{
    // Between one wait box and the next (a table wait replaces the box of
    // the operation) the activation may still be on the box just closed, or
    // on nothing while the window manager hands it back: the window the
    // user works in is then the innermost modal one, else the main window.
    QWidget* a = QApplication::activeWindow();
    if (a && a->isVisible() && !dynamic_cast<WaitDialog*>(a)) return a;
    return platform::ownerWhileNoneActive();
}

TMSGBOX::TMSGBOX(const std::string& text, const std::string& title, std::optional<int> min, std::optional<int> max)
    : window_(new Guard{rememberActive()}), text_(text)
{
    dlg_ = newDialog(q(title));
    QFont f = boxFont();
    dlg_->setFont(f);
    QFontMetrics fm(f);
    const QString shown = q(popMsgText(text));
    TextSize ts = measure(shown, fm);
    if (min) {
        ts.lines += 1;
        ts.width += 5;
    }
    const int h = fm.height();

    auto* icon = new QLabel(dlg_);
    icon->setPixmap(dlg_->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setGeometry(8, 8, 32, 32);

    label_ = new QLabel(shown, dlg_);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setGeometry(65, 25, ts.width + 20, ts.lines * h);

    if (min) {
        bar_ = new QProgressBar(dlg_);
        bar_->setRange(*min, max.value_or(*min));
        bar_->setValue(*min);
        bar_->setTextVisible(false);
    }
    layoutPlain(ts.width + 110, (ts.lines + 5) * h);
    keys_ = catchKeysDuringWait(dlg_);
    showOver(dlg_, window_->w ? window_->w.data() : workingWindow());
}

TMSGBOX::TMSGBOX(PrintBox) : window_(new Guard{rememberActive()}), print_(true)
{
    dlg_ = newDialog(QStringLiteral("Attendere"));
    try {
        PrintBoxParts parts = buildPrintBox(dlg_);
        label_ = parts.counter;
        parts.cancel->hide(); // the print box offers no way to cancel
    } catch (...) {
        if (window_->w) window_->w->setEnabled(true);
        delete window_;
        delete dlg_;
        throw;
    }
    dlg_->setFixedSize(dlg_->width(), dlg_->height() - 33);
    keys_ = catchKeysDuringWait(dlg_);
    showOver(dlg_, window_->w ? window_->w.data() : workingWindow());
}

TMSGBOX::~TMSGBOX()
{
    // keys_ goes last: what is typed up to the events processed here is
    // still kept for the window that was waiting.
    QPointer<QWidget> owner = window_->w;
    delete window_;
    if (owner) owner->setEnabled(true);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    static_cast<WaitDialog*>(dlg_)->allowClose = true;
    dlg_->close();
    delete dlg_;
    // The next message box is modal to the active window: give it back.
    if (owner && owner->isVisible()) owner->activateWindow();
}

QWidget* TMSGBOX::disabledWindow() const { return window_->w.data(); }

// The sizes are those of the box's own area; a window manager's frame, where
// there is one, comes around it.
void TMSGBOX::layoutPlain(int width, int height)
{
    dlg_->setFixedSize(width, height);
    if (bar_) bar_->setGeometry(15, height - 73, width - 45, 20);
}

void TMSGBOX::setText(const std::string& text)
{
    if (print_) return;
    QFontMetrics fm(dlg_->font());
    const QString oldShown = label_->text();
    const QString shown = q(popMsgText(text));
    text_ = text;
    label_->setText(shown);
    TextSize before = measure(oldShown, fm), after = measure(shown, fm);
    // The height stays, unless the new text has more lines than the label
    // holds: those would be cut off.
    int height = dlg_->height();
    int labelH = label_->height();
    if (after.lines * fm.height() > labelH) {
        height += after.lines * fm.height() - labelH;
        labelH = after.lines * fm.height();
    }
    if (after.width != before.width || height != dlg_->height()) {
        int width = after.width != before.width ? after.width + 108 : dlg_->width();
        label_->setGeometry(65, 25, width - 88, labelH);
        layoutPlain(width, height);
        centre(dlg_);
        paintNow(dlg_);
    }
    dlg_->repaint();
}

void TMSGBOX::setPos(int pos)
{
    if (bar_) bar_->setValue(pos);
}

void TMSGBOX::nextPage()
{
    if (!print_) return;
    ++npag_;
    label_->setText(QString::number(npag_));
    label_->repaint();
}

} // namespace velt
