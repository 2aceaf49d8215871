/*
 * Dates are kept as a Julian day number, where 0 stands for the empty date. A date is built from
 * day, month and year only after validYMD accepts them. Dates convert to and from "dd/mm/yy" or
 * "dd/mm/yyyy" text, and to and from eight-digit yyyymmdd text. Two-digit years are resolved
 * through a process-wide epoch year.
 */
#include "util/date.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace velt {
namespace {
std::atomic<int> g_epoch{1980};

// A worked example: 1 January 2000 gives a=1, yy=6799, mm=10, then 1+306+2481635+1699-67+16-32045
// = 2451545. January and February count as months 10 and 11 of the previous year, so the leap day
// falls at the year's end.
int32_t toJulian(int y, int m, int d)
{
    // Fliegel & Van Flandern, proleptic Gregorian calendar.
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
} // namespace

bool Date::validYMD(int y, int m, int d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years are limited to 1..9999. For example, 29/02/1900 is refused because 1900 is not a leap
    // year.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    int dim = days[m - 1] + (m == 2 && leap(y) ? 1 : 0);
    return d <= dim;
}

Date Date::fromYMD(int y, int m, int d)
{
    if (!validYMD(y, m, d)) return Date();
    return fromJulian(toJulian(y, m, d));
}

void Date::ymd(int& y, int& m, int& d) const
{
    if (jd_ == 0) { y = m = d = 0; return; }
    int a = jd_ + 32044;
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int dd = (4 * c + 3) / 1461;
    int e = c - 1461 * dd / 4;
    int mm = (5 * e + 2) / 153;
    d = e - (153 * mm + 2) / 5 + 1;
    m = mm + 3 - 12 * (mm / 10);
    y = 100 * b + dd - 4800 + mm / 10;
}

int Date::year() const { int y, m, d; ymd(y, m, d); return y; }
int Date::month() const { int y, m, d; ymd(y, m, d); return m; }
int Date::day() const { int y, m, d; ymd(y, m, d); return d; }
// The result runs from 1 for Sunday to 7 for Saturday, and 0 for the empty date. For example,
// 2451545 (a Saturday) gives 2451546 % 7 = 6, plus 1, which is 7.
int Date::dow() const { return jd_ == 0 ? 0 : int((jd_ + 1) % 7) + 1; }

std::string Date::toText(bool century) const
{
    // The empty text keeps the slashes and the same width as a filled date.
    if (jd_ == 0) return century ? "  /  /    " : "  /  /  ";
    int y, m, d;
    ymd(y, m, d);
    char buf[16];
    if (century)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d, m, y % 100);
    return buf;
}

Date Date::fromText(std::string_view text, bool* ok)
{
    int parts[3] = {0, 0, 0};
    int lens[3] = {0, 0, 0};
    int idx = 0;
    bool anyDigit = false;
    bool bad = false;
    for (char ch : text) {
        if (ch == '/' || ch == '.' || ch == '-') {
            // A fourth part, a part longer than four digits, or any character other than a digit,
            // separator or blank marks the text as bad. Blanks are skipped anywhere.
            if (++idx > 2) { bad = true; break; }
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            parts[idx] = parts[idx] * 10 + (ch - '0');
            if (++lens[idx] > 4) { bad = true; break; }
            anyDigit = true;
        } else if (ch != ' ') {
            bad = true;
            break;
        }
    }
    // Text holding only blanks and separators is the empty date, and it is accepted.
    if (!anyDigit && !bad) { if (ok) *ok = true; return Date(); }
    if (bad || lens[0] == 0 || lens[1] == 0 || lens[2] == 0) { if (ok) *ok = false; return Date(); }
    int y = parts[2];
    // One- and two-digit years are placed at or after the epoch. With epoch 1980, "05" becomes
    // 1905, which is below 1980, so it becomes 2005; "85" becomes 1985. A three-digit year is kept
    // as typed.
    if (lens[2] <= 2) {
        int ep = epoch();
        int century = ep / 100 * 100;
        y += century;
        if (y < ep) y += 100;
    }
    Date r = fromYMD(y, parts[1], parts[0]);
    // A date that does not exist, such as 31/04, gives the empty date with ok set to false.
    if (ok) *ok = !r.isEmpty();
    return r;
}

std::string Date::toDtos() const
{
    if (jd_ == 0) return "        ";
    int y, m, d;
    ymd(y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

Date Date::fromDtos(std::string_view s)
{
    if (s.size() < 8) return Date();
    // All eight bytes digits, tested a word at a time: a table walk reads a
    // date from every record.
    uint64_t w;
    std::memcpy(&w, s.data(), 8);
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kZeros = 0x3030303030303030ull;
    // Every byte must lie in 0x30..0x3F, and adding 6 must keep it there, which leaves only
    // '0'..'9'. For example, '9' (0x39) becomes 0x3F, while ':' (0x3A) becomes 0x40 and fails.
    // Bytes past the eighth are ignored.
    if ((w & kHigh) != kZeros || ((w + 0x0606060606060606ull) & kHigh) != kZeros) return Date();
    auto digit = [&](int i) { return int(s[size_t(i)] - '0'); };
    const int y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int m = digit(4) * 10 + digit(5);
    const int d = digit(6) * 10 + digit(7);
    return fromYMD(y, m, d);
}

int Date::epoch() { return g_epoch.load(); }
// The new epoch affects every later two-digit year read by fromText.
void Date::setEpoch(int year) { g_epoch.store(year); }

} // namespace velt
