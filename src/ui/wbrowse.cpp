// TWBROWSE: binding, geometry, the row cache, moving the selection,
// STABILIZE, painting, mouse, wheel, keys and the scroll bar.
#include "ui/wbrowse.h"

#include "data/tables.h"
#include "ui/dialog.h"
#include "ui/gradient.h"
#include "ui/registry.h"
#include "ui/syscolor.h"
#include "ui/wbrowse_slot.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QHash>
#include <QScrollBar>
#include <QStaticText>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace velt {

namespace {
constexpr int kBorder = 2;      // the sunken edge around the client area
constexpr int kScrollRoom = 21; // kept at the right for the scroll bar

// Only spaces are stripped. An all-space string gives an empty one, and "  ab " gives "ab".
std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A negative colour means not set; for example, -1 takes the fallback.
int colourOr(int c, int fallback) { return c >= 0 ? c : fallback; }

// The list's scroll bar. Every row added at the till moves its thumb by a
// few pixels, and Qt repaints the whole bar for that: its tall dotted track
// is then filled in several threads, which cost more than the new row. Here
// a change of value, range or page repaints only the thumb as it was last
// painted, the thumb where it goes, and the two arrows (drawn otherwise at
// the ends); the track elsewhere looks the same.
class ThumbBar : public QScrollBar {
public:
    explicit ThumbBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        // When no thumb has been painted yet, or the orientation changes, the default handling
        // repaints the whole bar.
        if (change == SliderOrientationChange || painted_.isNull()) {
            QScrollBar::sliderChange(change);
            return;
        }
        // The area updated is the thumb as it was last painted together with the place where the
        // style now puts it.
        QRegion r(painted_);
        r += part(QStyle::SC_ScrollBarSlider);
        update(r);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QScrollBar::paintEvent(e);
        // The thumb is recorded after painting, so the next change knows which pixels to wipe.
        painted_ = part(QStyle::SC_ScrollBarSlider);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        // A resize moves every part of the bar, so the recorded thumb is dropped and the next
        // change repaints everything.
        painted_ = QRect();
        QScrollBar::resizeEvent(e);
    }

private:
    QRect part(QStyle::SubControl sc) const
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this);
    }
    QRect painted_; // the thumb as last painted (none yet: the whole bar)
};
} // namespace

// ---- the widget --------------------------------------------------------------

class TWBROWSE::Widget : public QWidget {
public:
    Widget(TWBROWSE* b, QWidget* parent) : QWidget(parent), b_(b)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The control is looked up through windowFromHandle at each event; when that gives no
    // TWBROWSE, the event is ignored.
    TWBROWSE* browse() const { return dynamic_cast<TWBROWSE*>(windowFromHandle(this)); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        if (TWBROWSE* b = browse()) {
            // The exposed area is no longer pending. invalidateChanged adds rows to unpainted_,
            // and repaintChanged forces whatever is left.
            b->unpainted_ -= e->region();
            runEvent([&] { b->paint(p, e->rect()); });
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
        TWBROWSE* b = browse();
        if (!b) return;
        // The position is moved inside the 2-pixel edge, into the client coordinates that rowAt
        // and colAt expect.
        QPoint at = e->position().toPoint() - QPoint(kBorder, kBorder);
        bool right = e->button() == Qt::RightButton;
        int flags = int(e->modifiers());
        runEvent([&] { b->mousePress(at.x(), at.y(), right, flags); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        TWBROWSE* b = browse();
        if (!b) return;
        QPoint at = e->position().toPoint() - QPoint(kBorder, kBorder);
        int flags = int(e->modifiers());
        runEvent([&] { b->mouseDouble(at.x(), at.y(), flags); });
    }
    void wheelEvent(QWheelEvent* e) override
    {
        TWBROWSE* b = browse();
        if (!b) return;
        // Wheel deltas add up and 120 units make one notch: two events of 60 give one notch, and a
        // delta of 200 gives one notch and keeps 80 for later.
        acc_ += e->angleDelta().y();
        int notches = acc_ / 120;
        acc_ -= notches * 120;
        bool middle = e->buttons() & Qt::MiddleButton;
        if (notches) runEvent([&] { b->wheel(notches, middle); });
        e->accept();
    }

private:
    TWBROWSE* b_;
    int acc_ = 0;
};

// ---- binding -------------------------------------------------------------------

TWBROWSE* TWBROWSE::REDEFINE(int id, LineBlock line, TDIALOG& dialog, const Args& a, std::source_location where)
{
    // The dialog's ACONTROLS keeps the shared pointer, and so the control; the caller gets a raw
    // pointer to it.
    auto b = std::shared_ptr<TWBROWSE>(new TWBROWSE());
    b->bind(dialog, id, where);
    b->BLINE = std::move(line);
    b->AHEADERS = a.headers;
    // No sizes means a single column of width 0, which firstShow treats as the filler.
    b->ACOLSIZES = a.sizes.empty() ? std::vector<int>{0} : a.sizes;
    b->AFIT = a.fit;
    b->BCHANGE = a.change;
    b->BLDBLCLICK = a.dblclick;
    b->BRCLICKED = a.rclicked;
    b->BLCLICKED = a.lclicked;
    b->OFONT = a.font ? a.font : std::make_shared<TFONT>("Segoe UI", 13);
    b->NCLRFORE = a.textColour;
    b->NCLRBACK = a.backColour;
    b->CMSG = a.message;
    b->CALIAS = a.alias.empty() ? data::ALIAS() : a.alias;
    b->BWHEN = a.when;
    b->BVALID = a.valid;
    b->AACTIONS = a.actions;
    dialog.ACONTROLS.push_back(b);
    return b.get();
}

namespace {
QStyle* classicStyle()
{
    static QStyle* s = [] {
        QStyle* st = QStyleFactory::create(QStringLiteral("Windows"));
        if (st) st->setParent(QCoreApplication::instance());
        return st;
    }();
    return s;
}
} // namespace

QWidget* TWBROWSE::createWidget(QWidget* parent, const TemplateItem&)
{
    auto* w = new Widget(this, parent);
    bar_ = new ThumbBar(w);
    bar_->setFocusPolicy(Qt::NoFocus);
    // The range stays 1..1 until updateScrollBar sets it from the number of keys.
    bar_->setRange(1, 1);
    // The classic bar, whose raised thumb stands out from its dotted track:
    // in the flat platform style the long thumb of a short list read as the
    // track, and the bar seemed to run upside down.
    bar_->setStyle(classicStyle());
    // Arrow and track clicks go through scrollAction. Dragging the thumb does nothing until it is
    // released, when THUMBPOS jumps there.
    QObject::connect(bar_, &QAbstractSlider::actionTriggered, w, [w](int action) {
        if (TWBROWSE* b = w->browse()) runEvent([&] { b->scrollAction(action, b->bar_->sliderPosition()); });
    });
    QObject::connect(bar_, &QAbstractSlider::sliderReleased, w, [w] {
        if (TWBROWSE* b = w->browse()) runEvent([&] { b->THUMBPOS(b->bar_->sliderPosition()); });
    });
    return w;
}

void TWBROWSE::classInit() { firstShow(); }

// ---- geometry --------------------------------------------------------------------

const TWBROWSE::CellFont& TWBROWSE::cellFont() const
{
    // The cached metrics are rebuilt when no height has been measured yet (a negative height) or
    // when any field of the font differs.
    const TFONT& f = OFONT ? *OFONT : TFONT("Segoe UI", 13);
    const TFONT& c = cellFont_.font;
    const bool same = cellFont_.height >= 0 && f.CFACENAME == c.CFACENAME && f.NHEIGHT == c.NHEIGHT &&
                      f.LBOLD == c.LBOLD && f.LITALIC == c.LITALIC && f.LCELLHEIGHT == c.LCELLHEIGHT &&
                      f.NWIDTH == c.NWIDTH && f.NESCAPEMENT == c.NESCAPEMENT;
    if (!same) {
        cellFont_.font = f;
        cellFont_.qfont = f.qfont();
        cellFont_.key = cellFont_.qfont.key();
        cellFont_.height = QFontMetrics(cellFont_.qfont).height();
    }
    return cellFont_;
}

int TWBROWSE::cellHeight() const { return cellFont().height; }

static int clientHeight(const QWidget* w) { return w ? std::max(0, w->height() - 2 * kBorder) : 0; }
static int clientWidth(const QWidget* w) { return w ? std::max(0, w->width() - 2 * kBorder) : 0; }

int TWBROWSE::visibleRows() const
{
    // The header takes h+2 pixels and each row h+1, its grid line included. Example: with h=16 and
    // a client height of 200, a header gives (200-18)/17 = 10 rows, and without one 200/17 = 11.
    int h = cellHeight(), H = clientHeight(HWND);
    int rows = hasHeader() ? (H - (h + 2)) / (h + 1) : H / (h + 1);
    return std::max(0, rows);
}

int TWBROWSE::rowTop(int k) const
{
    int h = cellHeight();
    // Example: with h=16 and a header, row 1 starts at 18 and row 3 at 18+2*17 = 52.
    return (hasHeader() ? h + 2 : 0) + (k - 1) * (h + 1);
}

// Columns are numbered from 1; a number out of range has width 0.
int TWBROWSE::colWidth(int c) const { return c >= 1 && size_t(c) <= ACOLSIZES.size() ? ACOLSIZES[size_t(c) - 1] : 0; }

int TWBROWSE::colLeft(int c) const
{
    // Columns start at x=1. With sizes {50,80}, column 3 starts at 131.
    int x = 1;
    for (int i = 1; i < c; ++i) x += colWidth(i);
    return x;
}

int TWBROWSE::drawnColumns() const
{
    // A column counts as drawn if it starts left of the room kept for the scroll bar, even if it
    // runs under it. Example: client width 300 gives a limit of 279; with sizes {200,100,50},
    // column 3 starts at 301 and only 2 are drawn.
    int limit = clientWidth(HWND) - kScrollRoom, x = 1, n = 0;
    for (size_t i = 0; i < ACOLSIZES.size(); ++i) {
        if (x >= limit) break;
        n = int(i) + 1;
        x += ACOLSIZES[i];
    }
    return n;
}

int TWBROWSE::rowAt(int y) const
{
    int top = rowTop(1), h = cellHeight();
    if (y < top) return 0;
    // Example: with h=16 and a header, y=40 gives (40-18)/17+1 = row 2. A row past the visible
    // ones gives 0.
    int k = (y - top) / (h + 1) + 1;
    return k <= visibleRows() ? k : 0;
}

int TWBROWSE::colAt(int x) const
{
    int n = drawnColumns();
    for (int c = 1; c <= n; ++c) {
        int l = colLeft(c), w = colWidth(c);
        // Columns 0 or 1 pixel wide are hidden: they are neither painted nor hit.
        if (w > 1 && x >= l && x < l + w) return c;
    }
    return 0;
}

// ---- first display ---------------------------------------------------------------------

void TWBROWSE::firstShow()
{
    // Runs only once, and only after the widget exists.
    if (shownOnce_ || !HWND) return;
    shownOnce_ = true;
    // Columns that must show their whole values; the list widens when they
    // do not fit in it.
    const int fillerLeast = fitColumns();
    {
        int columns = 0; // the filler counts 0 here
        for (int size : ACOLSIZES) columns += size;
        // Example: sizes {100,150,0} with a filler needing 60, and a client width of 300, leave
        // 279 pixels, so 31 are missing and the list widens by 31. This happens only when some
        // column is fitted.
        const int missing = columns + fillerLeast - (clientWidth(HWND) - kScrollRoom);
        if (missing > 0 && !AFIT.empty()) {
            widened_ = missing;
            HWND->resize(HWND->width() + missing, HWND->height());
        }
    }
    // The filler column: dropped when its header is empty (the header band
    // still runs across), else it takes what the other columns leave.
    if (!ACOLSIZES.empty() && ACOLSIZES.back() == 0) {
        size_t last = ACOLSIZES.size() - 1;
        // A header that is missing counts as empty.
        bool emptyHeader = last >= AHEADERS.size() || trimmed(AHEADERS[last]).empty();
        // A lone column is never dropped; it is sized instead.
        if (emptyHeader && ACOLSIZES.size() > 1) {
            ACOLSIZES.pop_back();
            if (AHEADERS.size() > ACOLSIZES.size()) AHEADERS.resize(ACOLSIZES.size());
        } else {
            int others = 0;
            for (size_t i = 0; i < last; ++i) others += ACOLSIZES[i];
            // Example: a client width of 400 and other columns of 250 leave the filler 400-21-250
            // = 129 pixels.
            ACOLSIZES.back() = std::max(0, clientWidth(HWND) - kScrollRoom - others);
        }
    }
    // Whole rows only.
    int h = cellHeight(), H = HWND->height();
    int needed = (h + 1) * visibleRows() + (hasHeader() ? h + 2 : 0) + 2 * kBorder;
    if (needed - H >= 4) needed -= h + 1;
    // Example: h=16 with a header and a height of 200 give 10 rows and needed = 170+18+4 = 192.
    // Since 8 pixels are left over, needed becomes 209 for one more row. A spare of under 4 pixels
    // is cut off instead.
    if (H - needed >= 4) needed += h + 1;
    HWND->resize(HWND->width() + 2, needed);
    syncGeometry();
    // The bar sits at the right inside the edge, over the full client height.
    bar_->setGeometry(HWND->width() - kBorder - bar_->sizeHint().width(), kBorder, bar_->sizeHint().width(),
                      clientHeight(HWND));
    // Fills the rows from the current record without taking the focus.
    STABILIZE(false);
}

int TWBROWSE::fitColumns()
{
    if (AFIT.empty()) return 0;
    const QFontMetrics fm(cellFont().qfont);
    // What a cell and its title leave around their text.
    constexpr int kRoom = 8;
    // The average width of a capital, rounded up; AFIT counts in capitals. Example: capitals
    // totalling 260 pixels give 10, so AFIT 8 needs 80+8 = 88 pixels unless the title is wider.
    const int capital = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) + 25) / 26;
    int fillerLeast = 0;
    for (size_t i = 0; i < ACOLSIZES.size() && i < AFIT.size(); ++i) {
        if (AFIT[i] <= 0) continue;
        int need = AFIT[i] * capital;
        if (i < AHEADERS.size()) need = std::max(need, fm.horizontalAdvance(QString::fromStdString(trimmed(AHEADERS[i]))));
        need += kRoom;
        // The filler's need is returned rather than stored, because firstShow gives the filler
        // whatever width is left afterwards.
        if (ACOLSIZES[i] == 0 && i + 1 == ACOLSIZES.size()) fillerLeast = need;
        else ACOLSIZES[i] = std::max(ACOLSIZES[i], need);
    }
    return fillerLeast;
}

// ---- the row cache ----------------------------------------------------------------------

void TWBROWSE::checkLength()
{
    uint64_t n = data::ORDKEYCOUNT();
    if (n == len_) return;
    len_ = n;
    // If the table shrank below the position, the record moves to the bottom. Example: n=5 with 10
    // visible rows puts the selection on row 5.
    if (uint64_t(pos_) > n) {
        data::DBGOBOTTOM();
        pos_ = int(n);
        NROWPOS = std::max(1, std::min(int(n), visibleRows()));
    }
    updateScrollBar();
}

void TWBROWSE::refill()
{
    // Cleared first, so a missing widget or a closed table leaves the list empty.
    rows_.clear();
    if (!HWND || !browseTableOpen(CALIAS)) return;
    InBrowseSlot in(CALIAS);
    checkLength();
    int R = visibleRows();
    ++refills_;
    if (len_ == 0 || R == 0 || data::DBEOF()) return;
    // The selected record is kept by its number: another terminal adding or
    // removing rows while the visible ones are read makes the walk back by
    // counting rows stop on another record, and the form would then change
    // that one.
    const uint32_t selected = data::RECNO();
    NROWPOS = std::clamp(NROWPOS, 1, R);
    // From the selected record back to the first visible one; near the top
    // of the table the selection comes up to the row it is really on.
    NROWPOS = 1 + int(-browseSkip(-(NROWPOS - 1)));
    int read = 0;
    for (;;) {
        rows_.push_back(BLINE ? BLINE(*this) : std::vector<std::string>{});
        ++lineCalls_;
        // Reading stops after R rows or at the last record.
        if (++read >= R || browseSkip(1) == 0) break;
    }
    // Walks back from the last row read to the selected one. Example: 10 rows read with NROWPOS 3
    // walk back 7.
    browseSkip(-(read - NROWPOS));
    // If the walk ended elsewhere or at end of file, the record is restored by its number.
    if (data::DBEOF() || data::RECNO() != selected) data::DBGOTO(selected);
}

void TWBROWSE::updateScrollBar()
{
    if (!bar_) return;
    QSignalBlocker quiet(bar_);
    // Capped to the int range of the slider; an empty table still gets the range 1..1.
    int n = int(std::min<uint64_t>(len_, uint64_t(INT32_MAX)));
    bar_->setRange(1, std::max(1, n));
    bar_->setPageStep(std::max(1, visibleRows()));
    bar_->setEnabled(n > 1);
    // Signals are blocked, so setting the value does not come back as a scroll action.
    bar_->setValue(std::max(1, pos_));
}

QRect TWBROWSE::rowRect(int k) const
{
    // The row stops at the scroll bar when the bar is shown, otherwise at the client's right edge.
    const int right = bar_ && bar_->isVisible() ? bar_->x() : kBorder + clientWidth(HWND);
    return QRect(kBorder, kBorder + rowTop(k), std::max(0, right - kBorder), cellHeight() + 1);
}

void TWBROWSE::invalidateChanged()
{
    if (!HWND) return;
    const int n = int(std::max(rows_.size(), shown_.size()));
    for (int k = 1; k <= n; ++k) {
        // A row is repainted when its cells or its selected state changed. Moving the selection
        // from row 3 to row 4 with the contents unchanged repaints those two rows only.
        const bool same = size_t(k) <= rows_.size() && size_t(k) <= shown_.size() &&
                          rows_[size_t(k) - 1] == shown_[size_t(k) - 1] && (k == NROWPOS) == (k == shownSel_);
        if (same) continue;
        HWND->update(rowRect(k));
        unpainted_ += rowRect(k);
    }
    // The snapshot of what is on screen, which the next comparison is made against.
    shown_ = rows_;
    shownSel_ = NROWPOS;
}

void TWBROWSE::changed()
{
    updateScrollBar();
    invalidateChanged();
    // BCHANGE runs after the repaint has been queued, with the record already on the new
    // selection.
    if (BCHANGE) BCHANGE(*this);
}

void TWBROWSE::REFRESH()
{
    refill();
    updateScrollBar();
    // The whole widget is repainted, so the snapshot is simply reset.
    shown_ = rows_;
    shownSel_ = NROWPOS;
    if (HWND) HWND->update();
}

void TWBROWSE::repaintChanged()
{
    // Forces at once the rows still pending, without waiting for the event loop.
    if (HWND && !unpainted_.isEmpty()) HWND->repaint(unpainted_);
}

// ---- moving the selection ------------------------------------------------------------------

void TWBROWSE::moveOne(int dir)
{
    if (!HWND || !browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        // At either end nothing moves and BCHANGE is not called.
        if (dir < 0 ? pos_ <= 1 : uint64_t(pos_) >= len_) return;
        // Nothing moves when the skip finds no record, whatever the count says.
        if (browseSkip(dir) == 0) return;
        pos_ += dir;
        int R = visibleRows();
        auto line = [&] {
            ++lineCalls_;
            return BLINE ? BLINE(*this) : std::vector<std::string>{};
        };
        if (dir < 0) {
            if (NROWPOS > 1) --NROWPOS;
            else {
                // One row comes in at the top, the rest scroll down.
                rows_.insert(rows_.begin(), line());
                // If a short list was not yet full, no row drops off the bottom.
                if (int(rows_.size()) > R) rows_.pop_back();
            }
        } else if (NROWPOS < int(rows_.size())) {
            ++NROWPOS;
        } else if (NROWPOS < R) {
            rows_.push_back(line());
            ++NROWPOS;
        } else {
            // Example: with 10 rows and the selection on row 10, going down drops the first row
            // and reads a new last one; the selection stays on row 10.
            rows_.erase(rows_.begin());
            rows_.push_back(line());
        }
    }
    changed();
}

void TWBROWSE::GOUP() { moveOne(-1); }
void TWBROWSE::GODOWN() { moveOne(+1); }

void TWBROWSE::PAGEUP()
{
    if (!HWND || !browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        int R = visibleRows();
        long moved = -browseSkip(-R);
        if (moved == 0) return;
        // A short move means the top was reached, so the first record is selected on row 1.
        // Example: pos 25 with R=10 moves 10 and gives pos 15.
        if (moved < R) {
            pos_ = 1;
            NROWPOS = 1;
        } else {
            pos_ -= R;
            // The selection cannot sit lower than the number of records above it.
            if (NROWPOS > pos_) NROWPOS = pos_;
        }
    }
    refill();
    changed();
}

void TWBROWSE::PAGEDOWN()
{
    if (!HWND || !browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        int R = visibleRows(), N = int(len_);
        long moved = browseSkip(R);
        if (moved == 0) return;
        if (moved < R) {
            // A short move means the end was reached, and the selection goes to the last row that
            // can be filled.
            pos_ += int(moved);
            NROWPOS = std::min(N, R);
        } else {
            pos_ += R;
            // Keeps rows from running past the end. Example: N=25, R=10, pos 12 on row 2 moves to
            // pos 22, and since only 3 records follow, the selection goes to row 7.
            if (R - NROWPOS > N - pos_) NROWPOS = R - (N - pos_);
        }
    }
    refill();
    changed();
}

void TWBROWSE::GOTOP()
{
    if (!HWND || !browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        // A probe: on the first record nothing happens; otherwise the move is made from the top
        // anyway.
        if (browseSkip(-1) == 0) return;
        pos_ = 1;
        data::DBGOTOP();
        NROWPOS = 1;
    }
    refill();
    changed();
}

void TWBROWSE::GOBOTTOM()
{
    if (!HWND || !browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        // On the last record nothing happens.
        if (browseSkip(1) == 0) return;
        pos_ = int(len_);
        data::DBGOBOTTOM();
        NROWPOS = std::min(int(len_), visibleRows());
    }
    refill();
    changed();
}

void TWBROWSE::THUMBPOS(int q)
{
    if (!HWND || !browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        int R = visibleRows(), N = int(len_);
        if (N == 0) return;
        // Example: N=100, R=10, row 5, q=98: only 2 records follow, so the selection goes to row
        // 8.
        q = std::clamp(q, 1, N);
        data::ORDKEYGOTO(uint64_t(q));
        pos_ = q;
        // All the records fit, or the thumb is near the top: the row equals the position.
        if (NROWPOS > q || N <= R) NROWPOS = q;
        else if (R - NROWPOS > N - q) NROWPOS = R - (N - q);
    }
    refill();
    changed();
}

void TWBROWSE::scrollAction(int action, int sliderValue)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: GOUP(); break;
    case QAbstractSlider::SliderSingleStepAdd: GODOWN(); break;
    case QAbstractSlider::SliderPageStepSub: PAGEUP(); break;
    case QAbstractSlider::SliderPageStepAdd: PAGEDOWN(); break;
    case QAbstractSlider::SliderToMinimum: GOTOP(); break;
    case QAbstractSlider::SliderToMaximum: GOBOTTOM(); break;
    case QAbstractSlider::SliderMove: return; // the thumb follows the mouse until released
    default: (void)sliderValue; break;
    }
    // The bar shows where the selection is, not where Qt would have gone.
    if (bar_) bar_->setSliderPosition(std::max(1, pos_));
}

void TWBROWSE::STABILIZE(bool focus)
{
    if (!browseTableOpen(CALIAS)) return;
    {
        InBrowseSlot in(CALIAS);
        len_ = data::ORDKEYCOUNT();
        // A deleted record is left for the next one, and end of file falls back to the last
        // record.
        if (data::DELETED()) data::DBSKIP(1);
        if (data::DBEOF()) data::DBGOBOTTOM();
        int N = int(len_), R = visibleRows();
        // The position comes from the key number, at least 1, even in an empty table.
        pos_ = N == 0 ? 1 : std::max(1, int(data::ORDKEYNO()));
        if (N == 0) NROWPOS = 1;
        else if (NROWPOS > pos_) NROWPOS = pos_;
        else if (N < R) NROWPOS = pos_;
        else if (R - NROWPOS > N - pos_) NROWPOS = R - (N - pos_);
    }
    refill();
    changed();
    if (focus) SETFOCUS();
}

void STABILIZE(TWBROWSE& browse) { browse.STABILIZE(true); }

void TWBROWSE::SETFOCUS() { TCONTROL::SETFOCUS(); }

// ---- mouse, wheel, keys -----------------------------------------------------------------------

void TWBROWSE::selectRow(int k)
{
    if (k == NROWPOS) return;
    {
        InBrowseSlot in(CALIAS);
        // The skip may move fewer rows than asked; both the position and the row follow what it
        // actually moved.
        long moved = browseSkip(k - NROWPOS);
        pos_ += int(moved);
        NROWPOS += int(moved);
    }
    changed();
}

void TWBROWSE::mousePress(int x, int y, bool right, int flags)
{
    int k = rowAt(y), c = colAt(x);
    // Clicks on the header, empty rows or hidden columns are not on a record and call no block.
    bool onRecord = k >= 1 && c >= 1 && uint64_t(k) <= len_ && k <= int(rows_.size());
    // A right click takes the focus before its block runs, a left click after.
    if (right) SETFOCUS();
    if (onRecord && browseTableOpen(CALIAS)) {
        selectRow(k);
        const ClickBlock& cb = right ? BRCLICKED : BLCLICKED;
        if (cb) cb(*this, y, x, flags, k, c);
    }
    if (!right && HWND) SETFOCUS();
}

void TWBROWSE::mouseDouble(int x, int y, int flags)
{
    int k = rowAt(y), c = colAt(x);
    if (k < 1 || c < 1 || uint64_t(k) > len_ || k > int(rows_.size())) return;
    // Normally the first click of the pair has selected the row already.
    if (browseTableOpen(CALIAS)) selectRow(k);
    // The block gets y before x.
    if (BLDBLCLICK) BLDBLCLICK(y, x, flags, *this);
}

void TWBROWSE::wheel(int notches, bool middleHeld)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        // Wheel up (positive notches) moves up, one row per notch, or one page with the middle
        // button held.
        if (notches > 0) middleHeld ? PAGEUP() : GOUP();
        else middleHeld ? PAGEDOWN() : GODOWN();
    }
}

bool TWBROWSE::filterKey(QKeyEvent& e)
{
    // Keys with Ctrl or Alt are left for the dialog.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (e.key()) {
    case Qt::Key_Home: GOTOP(); return true;
    case Qt::Key_End: GOBOTTOM(); return true;
    case Qt::Key_Up: GOUP(); return true;
    case Qt::Key_Down: GODOWN(); return true;
    case Qt::Key_PageUp: PAGEUP(); return true;
    case Qt::Key_PageDown: PAGEDOWN(); return true;
    case Qt::Key_Left:
    // Left and Right are swallowed without moving anything.
    case Qt::Key_Right: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (BLDBLCLICK) {
            // Enter acts as a double click at 0,0; with no double-click block it passes on.
            BLDBLCLICK(0, 0, 0, *this);
            return true;
        }
        return false;
    default: break;
    }
    QString t = e.text();
    // A single printable character goes to BKEYCHAR and is consumed even when no block is set.
    if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() != 127) {
        if (BKEYCHAR) BKEYCHAR(int(t[0].unicode()), int(e.modifiers()), *this);
        return true;
    }
    return false;
}

void TWBROWSE::gotFocus(TWINDOW* other)
{
    TCONTROL::gotFocus(other);
    // Everything is repainted, so the selection switches between its focus and no-focus colours.
    if (HWND) HWND->update();
}

void TWBROWSE::lostFocus(TWINDOW* other)
{
    TCONTROL::lostFocus(other);
    if (HWND) HWND->update();
}

// ---- painting ----------------------------------------------------------------------------------

void TWBROWSE::paintHeader(QPainter& p)
{
    int h = cellHeight(), W = clientWidth(HWND);
    // The gradient covers the header band, h+1 pixels high, across the full width.
    GRADIENTFILL(p, 0, 0, h + 1, W,
                 {{0.5, rgbColor(254, 254, 255), rgbColor(232, 236, 246)},
                  {0.5, rgbColor(212, 219, 237), rgbColor(222, 227, 244)}});
    QColor dark = toQColor(GETSYSCOLOR(syscolor::BTNSHADOW));
    QColor light = toQColor(GETSYSCOLOR(syscolor::BTNHIGHLIGHT));
    QColor text = toQColor(colourOr(NCLRHEADER, GETSYSCOLOR(syscolor::BTNTEXT)));
    int n = drawnColumns();
    for (int c = 1; c <= n; ++c) {
        int l = colLeft(c), w = colWidth(c);
        if (w <= 1) continue;
        // The frame starts one pixel left, over the grid line the cells draw.
        QRect cell(l - 1, 0, w, h + 1);
        // Dark outline, a raised frame inside it.
        p.setPen(dark);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        QRect in = cell.adjusted(1, 1, -2, -2);
        p.setPen(light);
        p.drawLine(in.topLeft(), in.topRight());
        p.drawLine(in.topLeft(), in.bottomLeft());
        p.setPen(dark);
        p.drawLine(in.bottomLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomRight());
        if (size_t(c) > AHEADERS.size()) continue;
        Justify j = size_t(c) <= AJUSTIFY.size() ? AJUSTIFY[size_t(c) - 1] : Justify::Left;
        Qt::Alignment a = j == Justify::Center ? Qt::AlignHCenter : j == Justify::Right ? Qt::AlignRight : Qt::AlignLeft;
        const QString title = QString::fromStdString(trimmed(AHEADERS[size_t(c) - 1]));
        const QRect room(l + 2, 0, w - 6, h);
        // A title wider than its column keeps its beginning in view.
        if (p.fontMetrics().horizontalAdvance(title) > room.width()) a = Qt::AlignLeft;
        p.setPen(text);
        p.drawText(room, int(a | Qt::AlignVCenter) | Qt::TextSingleLine, title);
    }
}

// A cell's text, placed as drawText in `room` with the alignment and
// vertical centring would place it, from a cache of laid-out texts: the rows
// of a list come back at every repaint, and laying their texts out again each
// time was most of the cost of a repaint. Clipped to the room only when it
// does not fit.
static void drawCellText(QPainter& p, const QString& fontKey, int lineHeight, const QRect& room, Qt::Alignment a,
                         const QString& text)
{
    if (text.isEmpty()) return;
    static QHash<QString, QStaticText> cache;
    // Font key and text are joined by char 1. When the cache reaches 8192 entries it is emptied
    // completely.
    const QString key = fontKey + QChar(1) + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 8192) cache.clear();
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), p.font());
        it = cache.insert(key, st);
    }
    const qreal w = it->size().width();
    qreal x = room.left();
    if (a & Qt::AlignRight) x = room.left() + room.width() - w;
    else if (a & Qt::AlignHCenter) x = room.left() + (room.width() - w) / 2;
    // Centred vertically by line height, not by the text's own size.
    const qreal y = room.top() + (room.height() - lineHeight) / 2.0;
    // The clip is set only when the text would spill, and restored right after.
    const bool fits = w <= room.width() && lineHeight <= room.height();
    if (!fits) {
        p.save();
        p.setClipRect(room, Qt::IntersectClip);
    }
    p.drawStaticText(QPointF(x, y), *it);
    if (!fits) p.restore();
}

void TWBROWSE::paint(QPainter& p, const QRect& exposed)
{
    QWidget* w = HWND;
    if (!w) return;
    // Only the rows in the exposed part are drawn: a new row at the till
    // repaints that row and the one selected before, not the whole list.
    const QRect inClient = exposed.translated(-kBorder, -kBorder);
    int back = colourOr(NCLRBACK, GETSYSBGCOLOR(syscolor::WINDOW));
    int fore = colourOr(NCLRFORE, GETSYSCOLOR(syscolor::WINDOWTEXT));
    // Sunken edge.
    p.fillRect(exposed & w->rect(), toQColor(back));
    p.setPen(toQColor(GETSYSCOLOR(syscolor::BTNSHADOW)));
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    p.setPen(toQColor(GETSYSCOLOR(syscolor::DKSHADOW3D)));
    p.drawLine(1, 1, w->width() - 2, 1);
    p.drawLine(1, 1, 1, w->height() - 2);
    p.translate(kBorder, kBorder);
    p.setClipRect(0, 0, clientWidth(w), clientHeight(w));
    const CellFont& font = cellFont();
    p.setFont(font.qfont);
    int h = cellHeight(), n = drawnColumns();
    // The header is drawn only when the exposed area reaches it.
    if (hasHeader() && inClient.top() <= h) paintHeader(p);

    const int lineHeight = font.height;
    QColor grid = toQColor(GETSYSCOLOR(syscolor::BTNSHADOW));
    bool focus = LFOCUSED;
    int selFore = focus ? colourOr(NCLRFOREFOCUS, GETSYSCOLOR(syscolor::HIGHLIGHTTEXT))
                        : colourOr(NCLRFORENOFOCUS, GETSYSCOLOR(syscolor::HIGHLIGHTTEXT));
    int selBack = focus ? colourOr(NCLRBACKFOCUS, GETSYSCOLOR(syscolor::HIGHLIGHT))
                        : colourOr(NCLRBACKNOFOCUS, rgbColor(128, 128, 128));
    for (int k = 1; k <= int(rows_.size()); ++k) {
        const auto& cells = rows_[size_t(k) - 1];
        int top = rowTop(k), bottom = top + h; // the row's last pixel line is its grid line
        // Rows entirely outside the exposed area are skipped.
        if (bottom < inClient.top() || top > inClient.bottom()) continue;
        bool sel = k == NROWPOS;
        int lastRight = -1;
        for (int c = 1; c <= n; ++c) {
            int l = colLeft(c), cw = colWidth(c);
            if (cw <= 1) continue;
            int r = l + cw;
            if (sel) p.fillRect(QRect(l - 1, top, cw, h), toQColor(selBack));
            std::string s = size_t(c) <= cells.size() ? cells[size_t(c) - 1] : std::string();
            Justify j = size_t(c) <= AJUSTIFY.size() ? AJUSTIFY[size_t(c) - 1] : Justify::Left;
            Qt::Alignment a = Qt::AlignLeft;
            if (j != Justify::Left) {
                // Right- and centre-justified cells are trimmed first, so padding spaces do not
                // shift them.
                s = trimmed(s);
                a = j == Justify::Right ? Qt::AlignRight : Qt::AlignHCenter;
            }
            p.setPen(toQColor(sel ? selFore : fore));
            // The text room leaves a pixel at the top and left and 3 at the right, above the grid
            // line.
            drawCellText(p, font.key, lineHeight, QRect(QPoint(l + 1, top + 1), QPoint(r - 3, bottom)), a,
                         QString::fromStdString(s));
            p.setPen(grid);
            // Each cell draws its left and bottom grid lines, two pixels left of its start.
            p.drawLine(l - 2, top, l - 2, bottom);
            p.drawLine(l - 2, bottom, r - 2, bottom);
            lastRight = r;
        }
        if (lastRight >= 0) {
            p.setPen(grid);
            // The right edge of the last drawn column closes the row.
            p.drawLine(lastRight - 2, top, lastRight - 2, bottom);
        }
    }
}

} // namespace velt
