// The text grid's printing, rules, word wrapping and page frame.
#include "reports/textgrid.h"

#include "platform/clock.h"
#include "reports/printer.h"
#include "util/strfmt.h"

#include <QString>

#include <algorithm>

namespace velt::reports {

namespace {

// One grid row in device pixels: 66 rows share the printable height, so a page 6600 pixels high
// gives 100 pixels a row.
double rowPx(const TPRINTER& job) { return job.NVERTRES() / 66.0; }
// Device x of grid column c (the print margin already added by the caller).
double colPx(const TPRINTER& job, double c) { return c * job.NHORZRES() / 80.0; }

// Puts single blanks only between items: {"A", "B"} gives "A B", and an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& texts)
{
    std::string s;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) s += ' ';
        s += texts[i];
    }
    return s;
}

// Strips only blanks, not tabs or line ends; an empty or all-blank text gives an empty string. For
// "  ab " a is 2 and the last non-blank is 3, so the length is 2.
std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Both conversions go through UTF-8, so a QString's size counts UTF-16 characters rather than the
// bytes of the std::string.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string u(const QString& s) { return s.toStdString(); }

} // namespace

void PRINTTXT(const std::vector<std::string>& texts, TPRINTER& job, const TFONT& font, const TxtOptions& o)
{
    TextGridState& g = textGrid();
    const bool newLine = !o.col;
    const bool continuation = o.col && *o.col == 0;
    const double column = o.col.value_or(0) + g.margin;
    const double r = rowPx(job);

    // A row of 0 means a fresh page, which starts two rows down; with the default advance of 1,
    // the first new line lands on row 3.
    if (g.row == 0) g.row = 2 * r;
    // Only a call without a column moves down, so several calls with columns build up one line.
    if (newLine) g.row += g.advance * r;
    // An empty list has still moved the row: that is the blank line.
    if (texts.empty()) return;

    std::string text = O2A(joined(texts));
    // The old background is kept so it can be put back at the end, because SETBKCOLOR changes it
    // for every later print of the job.
    const int oldBk = job.bkColor();
    const int bkMode = o.bkColor ? 2 : 1;
    if (o.bkColor) job.SETBKCOLOR(*o.bkColor);
    TPRINTER::SayOptions say{.color = o.color.value_or(0), .bkMode = bkMode};

    // With column 0 there is no SETPOS: the text goes on from where the previous UpdateCP
    // alignment left the device's current position.
    if (continuation) {
        job.SAY(std::nullopt, std::nullopt, text, font, say);
    } else {
        bool justified = false;
        if (o.right) {
            // Without a width, the text's length in characters counts as columns. Example: "12,50"
            // at column 10 with margin 5 has column 15 and w 5, so its right edge is grid column
            // 20.
            const double w = o.width.value_or(double(q(text).size()));
            job.SETPOS(g.row, colPx(job, column + w));
            job.SETTEXTALIGN(textalign::Right | textalign::UpdateCP);
        } else if (o.centre) {
            // With a width, the centre is column + width / 2; without one it is the middle of the
            // page, which ignores the margin.
            job.SETPOS(g.row, o.width ? colPx(job, column + *o.width / 2) : job.NHORZRES() / 2.0);
            job.SETTEXTALIGN(textalign::Center | textalign::UpdateCP);
        } else if (o.justify) {
            job.SETPOS(g.row, colPx(job, column));
            job.SETTEXTALIGN(textalign::Left | textalign::UpdateCP);
            text = trimmed(text);
            // A trimmed line ending in the marker (a paragraph's last line), or a line without
            // blanks, is left unjustified.
            if (!text.empty() && text.back() != kHardLineEnd && text.find(' ') != std::string::npos) {
                const double tw = job.GETTEXTWIDTH(text, font);
                // The pixels to spread are the box width minus the text width, or the room up to a
                // right margin as wide as the left one. A negative value becomes 0.
                const double extra = o.box ? colPx(job, *o.box) - tw
                                           : job.NHORZRES() - colPx(job, column + g.margin) - tw;
                job.SETTEXTJUSTIFICATION(std::max(0.0, extra));
                justified = true;
            }
        } else {
            job.SETPOS(g.row, colPx(job, column));
            job.SETTEXTALIGN(textalign::Left | textalign::UpdateCP);
        }
        // Without a box, SAY draws at the position set above; with a box, it gets the row, the
        // column and the box width in pixels explicitly.
        if (!o.box) {
            job.SAY(std::nullopt, std::nullopt, text, font, say);
        } else {
            say.width = colPx(job, *o.box);
            job.SAY(g.row, colPx(job, column), text, font, say);
        }
        // Justification is switched off again so it does not carry over to the next line.
        if (justified) job.SETTEXTJUSTIFICATION(0);
    }
    if (o.bkColor) job.SETBKCOLOR(oldBk);
}

// Both kinds of rule sit one row below the current row. Without a column, the rule is 2 pixels
// lower and spans the page between equal margins: margin 5 on 8000 pixels runs from 500 to 7500.
void PRINTLINE(TPRINTER& job, std::optional<double> col, double length, const TPEN* pen)
{
    const TextGridState& g = textGrid();
    const double r = rowPx(job), y = g.row;
    if (!col) {
        job.LINE(y + r + 2, colPx(job, g.margin), y + r + 2, (1 - g.margin / 80.0) * job.NHORZRES(), pen);
        return;
    }
    job.LINE(y + r, colPx(job, *col + g.margin), y + r, colPx(job, *col + length + g.margin), pen);
}

// Runs from 2 pixels below the next row down to height rows further. With 100-pixel rows, current
// row 300 and height 3, it goes from 402 to 700.
void PRINTVLINE(TPRINTER& job, double col, double height, const TPEN* pen)
{
    const TextGridState& g = textGrid();
    const double r = rowPx(job), y = g.row, x = colPx(job, col + g.margin);
    job.LINE(y + r + 2, x, y + height * r + r, x, pen);
}

// The top edge is one row below the current row, like PRINTLINE's rule with a column; the bottom
// edge is height rows lower.
void PRINTBOX(TPRINTER& job, double col, double width, double height, const TPEN* pen)
{
    const TextGridState& g = textGrid();
    const double r = rowPx(job), y = g.row;
    job.BOX(y + r, colPx(job, col + g.margin), y + height * r + r, colPx(job, col + width + g.margin), pen);
}

// Works in device pixels, not rows, so a caller restores a position by passing back exactly what
// it read.
double SETPROW(std::optional<double> row)
{
    if (row) textGrid().row = *row;
    return textGrid().row;
}

int PFEED(std::optional<int> advance)
{
    if (advance) textGrid().advance = *advance;
    return textGrid().advance;
}

std::vector<std::string> AMEMOLINE(const std::string& text, std::optional<double> width, const TPRINTER& job,
                                   const TFONT& font)
{
    // The width in columns becomes pixels on colPx's 80-column scale; with margin 5 the default is
    // 70 columns.
    const double w = width.value_or(80 - 2 * textGrid().margin);
    const double limit = w * job.NHORZRES() / 80.0;
    const auto fits = [&](const QString& s) { return job.GETTEXTWIDTH(u(s), font) <= limit; };
    const QString t = q(O2A(text));
    const QString crlf = QStringLiteral("\r\n");
    const QChar marker(kHardLineEnd);
    std::vector<std::string> out;

    qsizetype pos = 0;
    while (pos < t.size()) {
        QString rest = t.mid(pos);
        while (!rest.isEmpty() && rest.back() == ' ') rest.chop(1);
        if (rest.isEmpty()) break; // only blanks left: no more lines
        // A line never reaches past the first CR LF, which is kept so the check below still finds
        // it.
        if (const qsizetype br = rest.indexOf(crlf); br >= 0) rest.truncate(br + 2);

        QString head = rest;
        if (!fits(rest)) {
            // Steps back 10 characters at a time until a prefix fits, then forward one at a time,
            // which keeps the number of width measurements small.
            qsizetype len = rest.size();
            while (len > 0 && !fits(rest.left(len))) len = std::max<qsizetype>(0, len - 10);
            while (len < rest.size() && fits(rest.left(len + 1))) ++len;
            // A character wider than the whole width still makes a line.
            head = rest.left(std::max<qsizetype>(len, 1));
        }

        // A break inside the head makes the line the text before the break plus the marker; the
        // scan resumes after the CR LF.
        if (const qsizetype br = head.indexOf(crlf); br >= 0) {
            out.push_back(u(head.left(br) + marker));
            pos += br + 2;
            continue;
        }
        pos += head.size();
        // The head ended at a word boundary (the text's end, or a blank follows), so it is kept
        // whole and that one blank is skipped.
        if (pos >= t.size() || t[pos] == ' ') {
            out.push_back(u(head));
            ++pos;
            continue;
        }
        if (const qsizetype blank = head.lastIndexOf(' '); blank >= 0) {
            out.push_back(u(head.left(blank)));
            // The head cut a word: the line ends before its last blank. pos - head.size() is where
            // the head began, so the scan resumes just after that blank.
            pos = pos - head.size() + blank + 1;
        } else {
            out.push_back(u(head)); // a word longer than the width is cut
        }
    }
    // The text's end closes a paragraph, so the last line gets the marker unless a CR LF already
    // gave it one.
    if (!out.empty() && (out.back().empty() || out.back().back() != kHardLineEnd)) out.back() += kHardLineEnd;
    return out;
}

std::string MEMOADJ(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // The marker goes before the CR and the pair is kept: "a\r\nb" becomes "a", marker, CR LF,
        // "b", marker.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') out += kHardLineEnd;
        out += text[i];
    }
    // An empty text gives just the marker.
    if (out.empty() || out.back() != kHardLineEnd) out += kHardLineEnd;
    return out;
}

// Prints with margin 1 near the top of the page, then puts back the caller's margin and row, so
// the header never moves the body's position.
void TPRINTER::SAYHEADER(const std::optional<std::string>& title, const TFONT& font)
{
    // Returns at once when HDC is unset or LCANCEL is set.
    if (!HDC || LCANCEL) return;
    TextGridState& g = textGrid();
    const int margin = g.margin;
    const double row = g.row;
    g.margin = 1;
    // Just above 0, so the fresh-page rule does not apply: the new line is row 1.
    constexpr double kTop = 0.01;
    if (title) {
        g.row = kTop;
        PRINTTXT(*title, *this, font);
        const double titleRow = g.row;
        const Date today = platform::clock().today();
        const std::string date = today.isEmpty() ? std::string(8, ' ') : today.toText();
        // The date stands mid-page, unless a long title (the sales summary's
        // with its period) reaches it there: then two blanks after the title,
        // where both read.
        const double titleEnd = colPx(*this, g.margin) + GETTEXTWIDTH(rtrimmed(*title) + "  ", font);
        if (titleEnd > (NHORZRES() - GETTEXTWIDTH(date, font)) / 2) {
            g.row = titleRow;
            // The title's row is restored so the date stays on the title's line. Its column is
            // converted back from pixels (titleEnd × 80 / NHORZRES) minus the margin that PRINTTXT
            // adds again.
            PRINTTXT(date, *this, font, {.col = titleEnd * 80 / NHORZRES() - g.margin});
        } else {
            g.row = kTop;
            PRINTTXT(date, *this, font, {.centre = true});
        }
    }
    g.row = kTop;
    // On margin 1, a width of 78 makes the page number end at grid column 79 of 80.
    PRINTTXT("PAG. " + std::to_string(NPAGE), *this, font, {.right = true, .width = 78});
    g.margin = margin;
    g.row = row;
}

void TPRINTER::SAYFOOTER(const TFONT& font)
{
    if (!HDC || LCANCEL) return;
    TextGridState& g = textGrid();
    const double row = g.row;
    // With an advance of 1, PRINTTXT's new line moves from 63 rows down to row 64; the caller's
    // row is restored afterwards.
    g.row = 63 * rowPx(*this);
    PRINTTXT("- " + std::to_string(NPAGE) + " -", *this, font, {.centre = true});
    g.row = row;
}

// Moves the row up by that many rows; BACK(1) followed by a new line prints on the same row again.
void TPRINTER::BACK(double rows) { textGrid().row -= rows * rowPx(*this); }

} // namespace velt::reports
