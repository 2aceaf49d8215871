// TRLINE and TRGROUP: a report's columns and blocks, and its groups.
#include "reports/report.h"

#include "platform/clock.h"
#include "util/picture.h"

#include <algorithm>

namespace velt::reports {

// Alignment is chosen by the type of a single value, evaluated once for the record current at
// construction: a number right-aligns and a date centres, overriding `align`. A width of 0 spans
// the full line from the left margin; otherwise NCOL and NSIZE stay 0 here.
TRLINE::TRLINE(TREPORT& report, const NewArgs& a)
    : ORPT(&report), ATITLE(a.titles), ALINE(a.values), LTOTAL(a.total), LFOOTER(a.footer), NWIDTHCHARS(a.width)
{
    // One value decides the alignment by its type for the current record.
    std::string word = a.align;
    if (ALINE.size() == 1) {
        const Value v = ALINE[0](*this);
        if (v.isNumber()) word = "RIGHT";
        else if (v.isDate()) word = "CENTER";
    }
    const size_t n = ALINE.size();
    APICTURE.assign(n, a.pictures.empty() ? std::string() : a.pictures.front());
    // Sized to the larger of values and titles, at least one, so AALIGN[i] exists for every title
    // line and AALIGN.front() for SAYTOTAL.
    AALIGN.assign(std::max({n, ATITLE.size(), size_t(1)}), ALIGN(word));
    ATITLEFONT.assign(ATITLE.size(), NumBlock(1));
    AFONT.assign(n, NumBlock(a.font));
    ACLRTEXT.assign(n, NumBlock(0));
    if (a.width && *a.width == 0) {
        NCOL = report.NLEFTMARGIN;
        NSIZE = report.NLINEWIDTH;
    }
}

namespace {

std::string written(const Value& v, const std::string& picture)
{
    // An empty date prints nothing instead of what its picture would give.
    if (v.isDate() && v.date().isEmpty()) return {};
    return TRANSFORM(v, picture);
}

} // namespace

std::string TRLINE::text(size_t i)
{
    return written(ALINE[i](*this), APICTURE[i]);
}

void TRLINE::SAYTITLE()
{
    if (NSIZE <= 0) return; // a column left of nothing past the margin
    TREPORT& r = *ORPT;
    for (size_t i = 0; i < ATITLE.size(); ++i)
        r.job().SAY(r.NROW + double(i) * r.NLINEHEIGHT, NCOL, TRANSFORM(ATITLE[i](*this), {}),
                    r.font(ATITLEFONT[i]()), {.width = NSIZE, .color = 0, .align = AALIGN[i] - 1});
}

void TRLINE::SAY(bool block)
{
    TREPORT& r = *ORPT;
    TPRINTER& job = r.job();
    if (block) {
        // A footer block is anchored to the page bottom by its line count: with 2 lines it starts
        // three top margins above NVERTRES. NROW ends one line below the block's last line.
        double row = LFOOTER ? job.NVERTRES() - r.NTOPMARGIN * double(ALINE.size() + 1) : r.NROW;
        for (size_t i = 0; i < ALINE.size(); ++i) {
            const std::string t = text(i);
            job.SAY(row, NCOL, t, r.font(AFONT[i]()), {.width = NSIZE, .color = ACLRTEXT[i](), .align = AALIGN[i] - 1});
            row += r.NLINEHEIGHT;
            r.NROW = row;
        }
        return;
    }
    for (size_t i = 0; i < ALINE.size(); ++i) {
        const Value v = ALINE[i](*this);
        // A column with no width still evaluates its values and adds to its total; only the
        // printing is skipped.
        if (NSIZE > 0)
            job.SAY(r.NROW + double(i) * r.NLINEHEIGHT, NCOL, written(v, APICTURE[i]), r.font(AFONT[i]()),
                    {.width = NSIZE, .color = ACLRTEXT[i](), .bkMode = 1, .align = AALIGN[i] - 1});
        if (i == 0 && LTOTAL) NTOTAL += v.number();
    }
}

void TRLINE::SAYTOTAL()
{
    if (NSIZE <= 0) return;
    TREPORT& r = *ORPT;
    // The total uses the first title's font, or font 1 without titles.
    const int f = ATITLEFONT.empty() ? 1 : ATITLEFONT.front()();
    r.job().SAY(r.NROW, NCOL, TRANSFORM(Value(NTOTAL), APICTURE.empty() ? std::string() : APICTURE.front()),
                r.font(f), {.width = NSIZE, .color = 0, .align = AALIGN.front() - 1});
}

std::string TRLINE::SAYHDR(const std::string& title)
{
    TREPORT& r = *ORPT;
    TPRINTER& job = r.job();
    const double y = LFOOTER ? job.NVERTRES() - 2 * r.NTOPMARGIN : r.NTOPMARGIN;
    const TFONT& f = r.font(1);
    const Date today = platform::clock().today();
    job.SAY(y, r.NLEFTMARGIN, title, f, {.width = r.NLINEWIDTH, .align = 0});
    // Eight spaces stand in for an empty date in the centred slot.
    job.SAY(y, r.NLEFTMARGIN, today.isEmpty() ? std::string(8, ' ') : today.toText(), f,
            {.width = r.NLINEWIDTH, .align = 2});
    job.SAY(y, r.NLEFTMARGIN, "PAG. " + std::to_string(job.NPAGE), f, {.width = r.NLINEWIDTH, .align = 1});
    return {};
}

TRGROUP::TRGROUP(TREPORT& report, std::function<Value()> group, std::function<std::string(TRGROUP&)> footer,
                 std::function<int()> font, bool eject)
    : ORPT(&report), BGROUP(std::move(group)), BFOOTER(std::move(footer)),
      BFONT(font ? std::move(font) : [] { return 1; }), LEJECT(eject)
{
}

void TRGROUP::SAY(bool final)
{
    TREPORT& r = *ORPT;
    if (BFOOTER) {
        // STARTLINE first, so a footer that no longer fits opens a new page.
        r.STARTLINE();
        r.job().SAY(r.NROW, r.NLEFTMARGIN, BFOOTER(*this), r.font(BFONT()), {.width = r.NLINEWIDTH, .align = 0});
    }
    if (r.BENDGROUP) r.BENDGROUP();
    if (BFOOTER) {
        // In summary mode only the final close moves past the footer line.
        if (!r.LSUMMARY || final) r.ENDLINE();
        // The spacing line is added only when it fits, so spacing alone never starts a page.
        if (!r.NEEDNEWPAGE()) {
            r.STARTLINE();
            r.ENDLINE();
        }
    }
    // Ejecting is skipped on the final close; the page ends without a rule.
    if (LEJECT && !final) r.ENDPAGE(false);
}

} // namespace velt::reports
