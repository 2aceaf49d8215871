// TREPORT: preparing a report, its record sources, the column layout and
// the printing walk. The line objects and groups are in report_line.cpp.
#include "reports/report.h"

#include "data/dictionary.h"
#include "data/tables.h"
#include "util/cp1252.h"
#include "util/errors.h"
#include "util/picture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace velt::reports {

LineBlock TEXT(const std::string& text)
{
    // The line argument is ignored, and each run gives the same fixed text.
    return [text](TRLINE&) { return Value(text); };
}

LineBlock FIELD(const std::string& name)
{
    // The field is read on each run, so it always follows the current record.
    return [name](TRLINE&) { return data::FIELDGET(name); };
}

// Builds an all-nines picture from the dictionary. Width 8 with 2 decimals gives 99999.99 (five
// nines, the point and two nines); no decimals gives width nines. Unknown tables, unknown fields
// and non-numeric fields throw.
std::string fieldPicture(const std::string& table, const std::string& field)
{
    const data::TableSpec* t = data::findTable(table);
    const data::FieldDef* f = t ? t->field(field) : nullptr;
    if (!f || f->type != 'N') throw reportError("Campo numerico sconosciuto: " + table + "->" + field);
    if (f->decimals == 0) return std::string(size_t(f->width), '9');
    return std::string(size_t(f->width - f->decimals - 1), '9') + "." + std::string(size_t(f->decimals), '9');
}

void addFieldColumns(TREPORT& report, const std::string& table, const std::vector<FieldColumn>& columns)
{
    const data::TableSpec* t = data::findTable(table);
    for (const FieldColumn& c : columns) {
        const data::FieldDef* f = t ? t->field(c.field) : nullptr;
        std::string picture = c.picture;
        // A column's own picture wins, and a numeric field without one gets fieldPicture's. An
        // unknown table or field still makes a column, with no picture.
        if (picture.empty() && f && f->type == 'N') picture = fieldPicture(table, c.field);
        report.ADDCOLUMN({.titles = {TEXT(c.title)}, .values = {FIELD(c.field)}, .pictures = {picture},
                          .width = c.width, .total = c.total, .align = c.align});
    }
}

int ALIGN(const std::string& word)
{
    // Any other word, including lower-case spellings, gives 1, which is left.
    if (word == "RIGHT") return 2;
    if (word == "CENTER") return 3;
    return 1;
}

// Without a device, the report creates and owns a job, and ACTIVATE ends it. A given device is
// only borrowed, and LPREVIEW is left unchanged. Fonts are bound before the margins, because those
// margins are measured with them.
TREPORT::TREPORT(const NewArgs& a) : LSUMMARY(a.summary)
{
    if (a.device) {
        ODEVICE = a.device;
    } else {
        own_ = std::make_unique<TPRINTER>(a.document, a.preview);
        ODEVICE = own_.get();
        LPREVIEW = a.preview;
    }
    ADJUSTFONT(a.fonts.empty() ? std::vector<RFONT>{RFONT{}} : a.fonts);

    // The table of the current slot in its active order.
    BREC = [](std::optional<long> to) -> long {
        if (!data::USED()) return 0;
        if (to) data::DBGOTO(uint32_t(*to));
        return data::DBEOF() ? 0 : long(data::RECNO());
    };
    BGOTOP = [] {
        if (data::USED()) data::DBGOTOP();
    };
    BSKIP = [](long n) -> long {
        if (!data::USED()) return 0;
        const long moved = data::DBSKIP(n);
        return data::DBEOF() ? 0 : moved;
    };

    // The top margin and line height are 1.1 heights of the first font. The left margin is two
    // widths of "B" and is taken off both sides of the line.
    NTOPMARGIN = 1.1 * AFONT[0].NHEIGHT;
    NLEFTMARGIN = 2 * GETTEXTWIDTH("B");
    NLINEHEIGHT = NTOPMARGIN;
    NLINEWIDTH = ODEVICE->NHORZRES() - 2 * NLEFTMARGIN;
    NROW = NTOPMARGIN;

    OHEADER = std::make_unique<TRLINE>(*this, TRLINE::NewArgs{.values = a.header, .width = 0, .align = a.headerAlign});
    OTITLE = std::make_unique<TRLINE>(*this, TRLINE::NewArgs{.values = a.title, .width = 0, .align = a.titleAlign});
    OFOOTER = std::make_unique<TRLINE>(
        *this, TRLINE::NewArgs{.values = a.footer, .width = 0, .align = a.footerAlign, .footer = true});
}

TREPORT::~TREPORT() = default;

std::vector<LineBlock> TREPORT::STDHEADER(const std::string& title)
{
    // Two header lines: the standard header with this title, then a blank line below it.
    return {[title](TRLINE& l) { return Value(l.SAYHDR(title)); }, TEXT("")};
}

void TREPORT::ADJUSTFONT(const std::vector<RFONT>& fonts)
{
    AFONT.clear();
    for (const RFONT& f : fonts) {
        // Courier New prints larger than its size suggests next to the
        // proportional faces: it is reduced to keep the reports' lines alike.
        const double h = f.face.starts_with("Courier New") ? 0.779 * f.height : f.height;
        AFONT.push_back(BINDFONT(*ODEVICE, f.face, f.width, h, f.bold, f.italic));
    }
}

const TFONT& TREPORT::font(int index) const
{
    // Font indexes start at 1, and anything out of range falls back to the first font. Example:
    // with three fonts, 0 and 5 both give font 1.
    if (index < 1 || size_t(index) > AFONT.size()) return AFONT.front();
    return AFONT[size_t(index - 1)];
}

double TREPORT::GETTEXTWIDTH(const std::string& text, int font) const
{
    return ODEVICE->GETTEXTWIDTH(text, this->font(font));
}

TRLINE& TREPORT::ADDCOLUMN(const TRLINE::NewArgs& a)
{
    ACOLUMNS.push_back(std::make_unique<TRLINE>(*this, a));
    return *ACOLUMNS.back();
}

TRGROUP& TREPORT::ADDGROUP(std::function<Value()> group, std::function<std::string(TRGROUP&)> footer, std::function<int()> font,
                           bool eject)
{
    AGROUPS.push_back(std::make_unique<TRGROUP>(*this, std::move(group), std::move(footer), std::move(font), eject));
    return *AGROUPS.back();
}

// Replaces the table source with a counter NAT over 1 .. count, which is 0 when empty, so ACTIVATE
// prints no lines. BSKIP clamps, so at the end it reports 0 and the walk stops. Example: count 3,
// NAT 3, skip 1 gives to = 3 and moved = 0.
void TREPORT::SETARRAY(size_t count)
{
    const long n = long(count);
    NAT = n > 0 ? 1 : 0;
    BREC = [this](std::optional<long> to) {
        if (to) NAT = *to;
        return NAT;
    };
    BGOTOP = [this, n] { NAT = n > 0 ? 1 : 0; };
    BSKIP = [this, n](long by) -> long {
        if (n == 0) return 0;
        const long to = std::clamp(NAT + by, 1L, n);
        const long moved = to - NAT;
        NAT = to;
        return moved;
    };
}

void TREPORT::SETCOLTITFONT(int font)
{
    for (auto& c : ACOLUMNS)
        for (auto& f : c->ATITLEFONT) f = NumBlock(font);
}

// Lays the columns out from the left margin, one "B" apart. A column is as wide as its widest
// value counted in "B"s per UTF-8 character, or as its NWIDTHCHARS in "B"s, and is then widened to
// fit each title. NSIZE is cut at the line's right end, but col advances by the full width, so a
// later column can start past the end and get NSIZE 0.
void TREPORT::ADJCOLUMNS()
{
    const double b = GETTEXTWIDTH("B");
    const double right = NLEFTMARGIN + NLINEWIDTH;
    double col = NLEFTMARGIN;
    bool first = true;
    for (auto& c : ACOLUMNS) {
        double w = 0;
        if (!c->NWIDTHCHARS) {
            for (size_t i = 0; i < c->ALINE.size(); ++i)
                w = std::max(w, GETTEXTWIDTH(std::string(utf8Length(c->text(i)), 'B')));
        } else {
            int chars = *c->NWIDTHCHARS;
            // A date needs its eight characters whatever was asked.
            if (chars <= 7 && !c->ALINE.empty() && c->ALINE[0](*c).isDate()) chars = 8;
            w = GETTEXTWIDTH(std::string(size_t(std::max(chars, 0)), 'B'));
        }
        for (size_t i = 0; i < c->ATITLE.size(); ++i)
            w = std::max(w, ODEVICE->GETTEXTWIDTH(TRANSFORM(c->ATITLE[i](*c), {}), font(c->ATITLEFONT[i]())));
        if (!first) col += b;
        first = false;
        c->NCOL = col;
        // Example: right = 2400, col = 2200 and w = 300 give NSIZE 200.
        c->NSIZE = std::max(0.0, std::min(w, right - col));
        col += w;
    }
}

void TREPORT::INITGROUPS()
{
    // Each group's value is read from the current record, so ACTIVATE calls this after BGOTOP.
    for (auto& g : AGROUPS) {
        g->CVALUE = g->BGROUP();
        g->holdsRecords = false;
    }
}

namespace {

// Texts compare over the length of the group's value: a value that begins
// with it belongs to the same group.
bool sameGroup(const Value& now, const Value& group)
{
    // Example: a group value of "AB" takes in "ABC" but not "AC".
    if (now.isText() && group.isText()) return now.text().starts_with(group.text());
    return now == group;
}

} // namespace

// For each group whose value changed, or every group when final, a rule and the group's footer are
// printed, but only if the group held records since its last change. Then the new value is taken.
// The result tells ACTIVATE whether a footer was printed, so it can avoid a second rule.
bool TREPORT::CHKGROUPS(bool final)
{
    bool closed = false;
    for (auto& g : AGROUPS) {
        const Value now = final ? Value() : g->BGROUP();
        // At the end every group still holding records is closed, also one
        // whose value is the blank value of the source's end.
        if (!final && sameGroup(now, g->CVALUE)) continue;
        if (g->holdsRecords) {
            if (!LSUMMARY) LINE();
            g->SAY(final);
            closed = true;
        }
        g->holdsRecords = false;
        if (!final) g->CVALUE = now;
    }
    return closed;
}

bool TREPORT::NEEDNEWPAGE() const
{
    // True when one more first-font line would reach into the footer area, which is the footer's
    // lines plus one, each a top margin tall. Example: with a resolution of 3300, a margin of 55,
    // one footer line and NROW 3150, a height of 50 gives 3200 > 3190, so a new page is needed.
    return NROW + AFONT[0].NHEIGHT > ODEVICE->NVERTRES() - NTOPMARGIN * double(OFOOTER->ALINE.size() + 1);
}

void TREPORT::newPage()
{
    // The footer goes on the page being closed, before the device ends it.
    OFOOTER->SAY(true);
    ODEVICE->ENDPAGE();
    ODEVICE->STARTPAGE();
}

void TREPORT::STARTLINE()
{
    // Unlike ENDPAGE, this breaks only when needed and runs no page callbacks.
    if (!NEEDNEWPAGE()) return;
    newPage();
    NROW = NTOPMARGIN;
    OHEADER->SAY(true);
    OTITLE->SAY(true);
    SAYTITLES();
}

void TREPORT::ENDPAGE(bool rule)
{
    // The closing rule is drawn at the current row before the page callbacks and the break.
    if (rule) LINE();
    if (BENDPAGE) BENDPAGE();
    newPage();
    if (BSTARTPAGE) BSTARTPAGE();
    NROW = NTOPMARGIN;
    OHEADER->SAY(true);
    OTITLE->SAY(true);
    SAYTITLES();
}

void TREPORT::SAYTITLES()
{
    size_t lines = 0;
    for (auto& c : ACOLUMNS) {
        c->SAYTITLE();
        lines = std::max(lines, c->ATITLE.size());
    }
    // Rows advance by the tallest column's title count.
    NROW += NLINEHEIGHT * double(lines);
    LINE();
}

void TREPORT::SAYDATA(const std::function<void()>& lineDone)
{
    size_t lines = 0;
    for (auto& c : ACOLUMNS) {
        c->SAY();
        lines = std::max(lines, c->ALINE.size());
    }
    NROW += NLINEHEIGHT * double(lines);
    // lineDone runs after the row advances and before the separator rule.
    if (lineDone) lineDone();
    if (LSEPARATOR) LINE();
}

void TREPORT::SAYTOTALS()
{
    // The totals stay on the page of their caption.
    STARTLINE();
    // The totals caption uses the first title font of the first column.
    const TFONT& f = ACOLUMNS.empty() ? font(1) : font(ACOLUMNS[0]->ATITLEFONT.front()());
    ODEVICE->SAY(NROW, NLEFTMARGIN, CGRANDTOTAL, f, {.width = NLINEWIDTH, .color = 0, .align = 0});
    for (auto& c : ACOLUMNS)
        if (c->LTOTAL) c->SAYTOTAL();
    NROW += NLINEHEIGHT;
}

void TREPORT::SAY(int column, const std::string& text, int fontIndex, int align)
{
    // Columns count from 1, and an out-of-range column prints nothing. Alignment codes follow
    // ALIGN: 2 is right, 3 is centred, and anything else is left up to the line's end.
    if (column < 1 || size_t(column) > ACOLUMNS.size()) return;
    const TRLINE& c = *ACOLUMNS[size_t(column - 1)];
    const int color = c.ACLRTEXT.empty() ? 0 : c.ACLRTEXT[0]();
    if (align == 2) {
        // An amount under a column ends at the column's right edge; it may
        // reach left beyond the column rather than lose its first digits.
        ODEVICE->SAY(NROW, NLEFTMARGIN, text, font(fontIndex),
                     {.width = c.NCOL + c.NSIZE - NLEFTMARGIN, .color = color, .align = 1});
    } else if (align == 3) {
        ODEVICE->SAY(NROW, c.NCOL, text, font(fontIndex), {.width = c.NSIZE, .color = color, .align = 2});
    } else {
        ODEVICE->SAY(NROW, c.NCOL, text, font(fontIndex),
                     {.width = NLINEWIDTH - c.NCOL + NLEFTMARGIN, .color = color, .align = 0});
    }
}

void TREPORT::LINE()
{
    // The rule sits a twelfth of a line height above the row, just above the next text.
    const double y = NROW - NLINEHEIGHT / 12;
    ODEVICE->LINE(y, NLEFTMARGIN, y, ODEVICE->NHORZRES() - NLEFTMARGIN);
}

void TREPORT::pumpEvents()
{
    // "Annulla" of the progress dialog is noticed here between records,
    // not only when a page starts.
    static QElapsedTimer since;
    // The timer is shared by every report, so events are processed at most once every 50 ms.
    if (!since.isValid() || since.elapsed() >= 50) {
        QCoreApplication::processEvents();
        since.restart();
    }
}

void TREPORT::ACTIVATE(const ActivateArgs& a)
{
    // The starting record is remembered and restored at the end. A 0 means an empty source: no
    // data rows print, but titles, totals and the footer still do.
    const long start = BREC(std::nullopt);
    BSTARTPAGE = a.startPage;
    BENDPAGE = a.endPage;
    BENDGROUP = a.endGroup;
    // Totals print only when there is a caption and at least one column keeps a total.
    LTOTAL = !CGRANDTOTAL.empty() && std::any_of(ACOLUMNS.begin(), ACOLUMNS.end(), [](auto& c) { return c->LTOTAL; });

    ADJCOLUMNS();
    ODEVICE->STARTPAGE();
    if (BSTARTPAGE) BSTARTPAGE();
    NROW = NTOPMARGIN;
    OHEADER->SAY(true);
    OTITLE->SAY(true);
    SAYTITLES();
    if (a.start) a.start();
    BGOTOP();
    INITGROUPS();

    if (start != 0) {
        while (!a.whileCond || a.whileCond()) {
            if (!a.forCond || a.forCond()) {
                const bool closed = CHKGROUPS();
                // After the group check, every group counts the record about to print, so its
                // footer will appear when its value changes.
                for (auto& g : AGROUPS) g->holdsRecords = true;
                // The page-break rule is skipped when a group footer has just printed, because
                // CHKGROUPS already drew a rule before it.
                if (NEEDNEWPAGE()) ENDPAGE(!closed);
                if (a.beforeLine) a.beforeLine();
                if (!LSUMMARY) SAYDATA(a.lineDone);
                if (a.afterLine) a.afterLine();
            }
            pumpEvents();
            // Cancelling from the progress dialog, or reaching the end of the source, stops the
            // walk.
            if (ODEVICE->LCANCEL || BSKIP(1) == 0) break;
        }
    }

    const bool closed = CHKGROUPS(true);
    if (!closed || LSUMMARY) LINE();
    if (LTOTAL) SAYTOTALS();
    if (a.end) a.end();
    OFOOTER->SAY(true);
    ODEVICE->ENDPAGE();
    // Goes back to the starting record; with SETARRAY it restores NAT.
    BREC(start);

    // Only a job the report created is ended here; a borrowed device is left to its caller.
    if (own_) ODEVICE->ENDPRINT();
}

} // namespace velt::reports
