// Painting module patterns and the EAN symbols with their digits (see
// barlib.h).
#include "labels/barlib.h"

#include "labels/barcode.h"
#include "util/numround.h"

namespace velt::labels {

namespace {

// Escapement of the digits of a vertical symbol, tenths of a degree.
constexpr int kVerticalEscapement = 13500;

// Device pixels of a length in centimetres along the device's width or
// height.
int pixels(double cm, double res, double sizeMm) { return int(ROUND(DIV(cm * 10 * res, sizeMm), 0)); }

using DigitsRoutine = void (*)(const std::string&, BarCanvas&, double, double, bool, const BarStyle&);

// An EAN symbol: the pattern with bars 0.9 × the height (a vertical one
// shifted right by a tenth of the bar length), then with the digits the
// guards at full height and the digits under the bars.
void eanSymbol(const std::string& pattern, int guardDigits, DigitsRoutine digits, double row, double column,
               const std::string& code, BarCanvas& job, bool horizontal, const BarStyle& s)
{
    const double shift = horizontal ? 0 : heightPixels(job.metrics(), s.height, false) * 0.1;
    GO_CODE(pattern, row, column + shift, job, horizontal, s.colour, s.module, 0.9 * s.height);
    if (!s.digits) return;
    GO_CODE(_EAN13BL(guardDigits), row, column, job, horizontal, s.colour, s.module, s.height);
    digits(code, job, row, column, horizontal, s);
}

// The groups of digits under an EAN symbol: each group is (first digit,
// count, offset in modules along the symbol); the font's height is
// heightShare × the bar height, in points.
struct DigitGroup {
    size_t first, count;
    int offset;
};

void digitGroups(const std::string& digits, std::initializer_list<DigitGroup> groups, double heightShare,
                 BarCanvas& job, double row, double column, bool horizontal, const BarStyle& s)
{
    const DeviceMetrics m = job.metrics();
    const int module = modulePixels(m, s.module, horizontal);
    const int height = heightPixels(m, s.height, horizontal);
    const BarFont font{s.font, module * 5.6, height * heightShare, horizontal ? 0 : kVerticalEscapement};
    for (const DigitGroup& g : groups) {
        const std::string text = digits.substr(g.first, g.count);
        if (horizontal)
            job.say(row + 0.9 * height, column + g.offset * module, text, font, s.colour, std::nullopt);
        else
            job.say(row + g.offset * module, column + 0.1 * height, text, font, s.colour, std::nullopt);
    }
}

} // namespace

int modulePixels(const DeviceMetrics& m, double moduleCm, bool horizontal)
{
    return horizontal ? pixels(moduleCm, m.horzRes, m.horzSize) : pixels(moduleCm, m.vertRes, m.vertSize);
}

int heightPixels(const DeviceMetrics& m, double heightCm, bool horizontal)
{
    return horizontal ? pixels(heightCm, m.vertRes, m.vertSize) : pixels(heightCm, m.horzRes, m.horzSize);
}

void GO_CODE(const std::string& pattern, double row, double column, BarCanvas& job, bool horizontal, int colour,
             double moduleCm, double heightCm)
{
    const DeviceMetrics m = job.metrics();
    const int module = modulePixels(m, moduleCm, horizontal);
    const int height = heightPixels(m, heightCm, horizontal);
    // One rectangle per bar: the modules of a bar would touch exactly, but
    // a device that smooths edges can show seams between them.
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '1') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < pattern.size() && pattern[end] == '1') ++end;
        const double from = double(i) * module, to = double(end) * module;
        if (horizontal)
            job.fillRect(row, column + from, row + height, column + to, colour);
        else
            job.fillRect(row + from, column, row + to, column + height, colour);
        i = end;
    }
}

void EAN13(double row, double column, const std::string& code, BarCanvas& job, bool horizontal, const BarStyle& s)
{
    eanSymbol(_EAN13(code), 12, BARLEN13, row, column, code, job, horizontal, s);
}

void EAN8(double row, double column, const std::string& code, BarCanvas& job, bool horizontal, const BarStyle& s)
{
    eanSymbol(_UPC(code, 7), 8, BARLEN, row, column, code, job, horizontal, s);
}

void CODE128(double row, double column, const Value& text, BarCanvas& job, const std::optional<std::string>& set,
             bool horizontal, const BarStyle& s)
{
    GO_CODE(_CODE128(text, set), row, column, job, horizontal, s.colour, s.module, s.height);
}

void INT25(double row, double column, const Value& digits, BarCanvas& job, bool check, bool horizontal,
           const BarStyle& s)
{
    GO_CODE(_INT25(digits, check), row, column, job, horizontal, s.colour, s.module, s.height);
}

void BARLEN13(const std::string& code, BarCanvas& job, double row, double column, bool horizontal,
              const BarStyle& s)
{
    digitGroups(ean13Digits(code), {{0, 1, -8}, {1, 6, 3}, {7, 6, 50}}, 0.08, job, row, column, horizontal, s);
}

void BARLEN(const std::string& code, BarCanvas& job, double row, double column, bool horizontal, const BarStyle& s)
{
    digitGroups(ean8Digits(code), {{0, 4, 3}, {4, 4, 36}}, 0.04, job, row, column, horizontal, s);
}

} // namespace velt::labels
