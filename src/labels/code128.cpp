// Code 128 module patterns (see barcode.h): symbol values and the width
// table of ISO/IEC 15417.
#include "labels/barcode.h"

#include <algorithm>

namespace velt::labels {

namespace {

// Bar, space, bar, space, bar, space widths in modules of the values 0 to
// 105; 106 is the stop symbol with its final bar of two modules.
constexpr const char* kWidths[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// kCodeA and kCodeB are the switch symbols pushed when the current set cannot carry the next
// character. The three start values choose the first set, and kStop indexes the last row of
// kWidths.
constexpr int kCodeB = 100, kCodeA = 101, kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106;

enum class Set { A, B, C };

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// An explicit set letter wins, in either case, and any other letter means B. Without one,
// non-empty all-digit text starts in C. Otherwise A is chosen when fewer than half the bytes are
// above 31, e.g. "AB\x01" has 2 of 3, 4 < 3 is false, so B. Empty text also gets B.
Set chosenSet(const std::string& t, const std::optional<std::string>& set)
{
    if (set) {
        if (*set == "C" || *set == "c") return Set::C;
        if (*set == "A" || *set == "a") return Set::A;
        return Set::B;
    }
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); }))
        return Set::C;
    const auto printable = std::count_if(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) > 31; });
    return size_t(printable) * 2 < t.size() ? Set::A : Set::B;
}

} // namespace

// Text that is not a Value text, or that has any byte above 127, yields no symbols, so _CODE128
// then returns an empty pattern.
std::vector<int> code128Symbols(const Value& text, const std::optional<std::string>& set)
{
    if (!text.isText()) return {};
    const std::string& t = text.text();
    if (std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) > 127; })) return {};

    Set cur = chosenSet(t, set);
    std::vector<int> v{cur == Set::A ? kStartA : cur == Set::B ? kStartB : kStartC};
    // i advances only when a character or digit pair is emitted. A set switch pushes its symbol
    // and looks at the same character again under the new set.
    for (size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (cur == Set::C) {
            // In C only a full pair of digits is packed. A lone trailing digit or a printable byte
            // switches to B, and a control byte switches to A.
            if (i + 1 < t.size() && isDigit(c) && isDigit(static_cast<unsigned char>(t[i + 1]))) {
                v.push_back((c - '0') * 10 + (t[i + 1] - '0'));
                i += 2;
            } else if (c < 32) {
                v.push_back(kCodeA);
                cur = Set::A;
            } else {
                v.push_back(kCodeB);
                cur = Set::B;
            }
        } else if (cur == Set::B && c < 32) {
            v.push_back(kCodeA);
            cur = Set::A;
        } else if (cur == Set::A && c > 95) {
            v.push_back(kCodeB);
            cur = Set::B;
        } else {
            // Control bytes get c + 64, others c - 32, e.g. 'A' (65) gives 33 and a tab (9) gives
            // 73. The branches above keep control bytes out of B and bytes above 95 out of A.
            v.push_back(c < 32 ? c + 64 : c - 32);
            ++i;
        }
    }
    // The start symbol is weighted 1 and each later symbol by its position. For example, start
    // 104, 'A' 33 at 1 and 'B' 34 at 2 give 205, and 205 % 103 = 102. The check symbol goes before
    // the stop.
    long sum = v.front();
    for (size_t pos = 1; pos < v.size(); ++pos) sum += long(v[pos]) * long(pos);
    v.push_back(int(sum % 103));
    v.push_back(kStop);
    return v;
}

std::string _CODE128(const Value& text, const std::optional<std::string>& set)
{
    std::string p;
    for (int symbol : code128Symbols(text, set)) {
        // Each width digit n becomes n modules, alternating bar "1" and space "0" and starting
        // with a bar in every symbol.
        bool bar = true;
        for (const char* w = kWidths[symbol]; *w; ++w, bar = !bar) p.append(size_t(*w - '0'), bar ? '1' : '0');
    }
    return p;
}

} // namespace velt::labels
