// Interleaved 2 of 5 module patterns (see barcode.h): the narrow/wide
// patterns of ISO/IEC 16390.
#include "labels/barcode.h"

#include "util/strfmt.h"

namespace velt::labels {

namespace {

// The five elements of each digit, "1" wide and "0" narrow.
constexpr const char* kDigit[10] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

int digitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

std::string element(bool bar, char wide) { return std::string(wide == '1' ? 3 : 1, bar ? '1' : '0'); }

} // namespace

std::string int25Digits(const Value& digits, bool check)
{
    std::string d;
    for (char c : digits.isNumber() ? CVALTOCHAR(digits) : digits.text()) d += char('0' + digitValue(c));
    if (check) {
        // Weights 3, 1, 3, ... from the rightmost digit, so a "0" put in
        // front later changes nothing.
        int s = 0, weight = 3;
        for (auto it = d.rbegin(); it != d.rend(); ++it, weight = 4 - weight) s += weight * (*it - '0');
        d += char('0' + (10 - s % 10) % 10);
        if (d.size() % 2) d.insert(d.begin(), '0');
    } else if (d.size() % 2) {
        d += '0';
    }
    return d;
}

std::string _INT25(const Value& digits, bool check)
{
    const std::string d = int25Digits(digits, check);
    std::string p = "1010";
    for (size_t i = 0; i + 1 < d.size(); i += 2) {
        const char* bars = kDigit[d[i] - '0'];
        const char* spaces = kDigit[d[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) p += element(true, bars[k]) + element(false, spaces[k]);
    }
    return p + "11101";
}

} // namespace velt::labels
