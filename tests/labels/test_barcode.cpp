// The barcode symbologies: check digits, how a code is padded or corrected
// before it is encoded, the structure of the EAN patterns, Code 128 code
// sets and switches, Interleaved 2 of 5 padding and check digit.
// That the patterns scan as what was asked is shown by test_barcode_scan.
#include "labels/barcode.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velt;
using namespace velt::labels;

namespace {

int bars(const std::string& modules) { return int(std::count(modules.begin(), modules.end(), '1')); }

// The number of bars and of spaces (runs of equal modules) in a pattern.
int runs(const std::string& modules)
{
    int n = modules.empty() ? 0 : 1;
    for (size_t i = 1; i < modules.size(); ++i) n += modules[i] != modules[i - 1];
    return n;
}

} // namespace

TEST(Barcode, Ean13DigitsArePaddedCutAndGivenTheirCheckDigit)
{
    struct Case { std::string code, digits; };
    const Case cases[] = {
        {"000000000000", "0000000000000"},
        {"100000000000", "1000000000009"},
        {"010000000000", "0100000000007"},
        {"400638133393", "4006381333931"},   // 12 digits: the 13th computed
        {"4006381333930", "4006381333931"},  // wrong check digit: corrected
        {"80015050057", "8001505005707"},    // 11 digits: a 0, then the check digit
        {"   400638133393", "4006381333931"}, // leading blanks removed
        {"40063813339312345", "4006381333931"}, // cut to 12 before the check digit
        {"", "0000000000000"},
        {"12AB", "1200000000003"},           // a letter counts, and is encoded, as 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(ean13Digits(k.code), k.digits);
    }
}

TEST(Barcode, Ean13PatternHasItsGuardsAndTheParityOfItsFirstDigit)
{
    // Number set A has an odd number of bar modules per digit, set B an even
    // one; the first digit is carried only by the sets of digits 2 to 7.
    const char* parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                              "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    for (int first = 0; first <= 9; ++first) {
        const std::string code = std::to_string(first) + "23456789012";
        SCOPED_TRACE(code);
        const std::string p = _EAN13(code);
        ASSERT_EQ(p.size(), 95u);
        EXPECT_EQ(p.substr(0, 3), "101");
        EXPECT_EQ(p.substr(45, 5), "01010");
        EXPECT_EQ(p.substr(92), "101");
        std::string sets;
        for (int d = 0; d < 6; ++d) {
            const std::string digit = p.substr(size_t(3 + 7 * d), 7);
            EXPECT_EQ(runs(digit), 4) << "left digit " << d + 2; // two bars, two spaces
            EXPECT_EQ(digit.front(), '0');
            EXPECT_EQ(digit.back(), '1');
            sets += bars(digit) % 2 ? 'A' : 'B';
        }
        EXPECT_EQ(sets, parity[first]);
        for (int d = 0; d < 6; ++d) {
            const std::string digit = p.substr(size_t(50 + 7 * d), 7);
            EXPECT_EQ(runs(digit), 4) << "right digit " << d + 8;
            EXPECT_EQ(digit.front(), '1'); // set C: even parity, begins with a bar
            EXPECT_EQ(bars(digit) % 2, 0);
        }
    }
    // Equal digits give equal codes within a set; a wrong check digit is the
    // same symbol as the right one.
    EXPECT_EQ(_EAN13("4006381333930"), _EAN13("4006381333931"));
    EXPECT_NE(_EAN13("4006381333931"), _EAN13("4006381333948"));
}

TEST(Barcode, GuardsOnlyAndEan8)
{
    const std::string g12 = _EAN13BL(12), g8 = _EAN13BL(8);
    EXPECT_EQ(g12.size(), 95u);
    EXPECT_EQ(g8.size(), 67u);
    EXPECT_EQ(bars(g12), 6);
    EXPECT_EQ(g12.substr(45, 5), "01010");
    EXPECT_EQ(g8.substr(31, 5), "01010");
    // The guards fall on the guards of the real symbols.
    const std::string e13 = _EAN13("4006381333931"), e8 = _UPC("9638507");
    for (size_t i = 0; i < 95; ++i) EXPECT_TRUE(g12[i] == '0' || e13[i] == '1') << i;
    ASSERT_EQ(e8.size(), 67u);
    for (size_t i = 0; i < 67; ++i) EXPECT_TRUE(g8[i] == '0' || e8[i] == '1') << i;

    // Real EAN-8 codes, and the padding and cutting of the data digits.
    EXPECT_EQ(UPCCHK("9638507"), "4");
    EXPECT_EQ(UPCCHK("4017072"), "5");
    EXPECT_EQ(ean8Digits("9638507"), "96385074");
    EXPECT_EQ(ean8Digits("  96385079"), "96385074");
    EXPECT_EQ(ean8Digits("12"), "12000005");
    EXPECT_EQ(_UPC(), _UPC("0000000"));
}

TEST(Barcode, Code128ChoosesItsSetAndSwitchesOnlyWhenACharacterNeedsIt)
{
    struct Case {
        std::string text;
        std::optional<std::string> set;
        std::vector<int> data; // between the start symbol and the check symbol
        int start;
    };
    const Case cases[] = {
        // Digits only: set C, a digit left over goes after Code B.
        {"123", {}, {12, 100, 19}, 105},
        {"1234", {}, {12, 34}, 105},
        {"", {}, {}, 104},
        {"Ab1", {}, {33, 66, 17}, 104},
        // Mostly control characters: set A.
        {"\t\nA", {}, {73, 74, 33}, 103},
        // Given sets, in either case; anything else is B.
        {"AB", "a", {33, 34}, 103},
        {"12", "c", {12}, 105},
        {"12", "x", {17, 18}, 104},
        // A control character in set B switches to A; a lower-case letter
        // after it switches back, so it is not read as a control character.
        {"a\tb", {}, {65, 101, 73, 100, 66}, 104},
        {"a\tB", {}, {65, 101, 73, 34}, 104},
        // Set A: a lower-case letter switches to B.
        {"\t\tx", {}, {73, 73, 100, 88}, 103},
        // Set C given for a text it cannot pair: Code B for the rest.
        {"12AB", "C", {12, 100, 33, 34}, 105},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const std::vector<int> s = code128Symbols(Value(k.text), k.set);
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s.front(), k.start);
        EXPECT_EQ(std::vector<int>(s.begin() + 1, s.end() - 2), k.data);
        EXPECT_EQ(s.back(), 106);
        long sum = s.front();
        for (size_t i = 1; i + 2 < s.size(); ++i) sum += long(i) * s[i];
        EXPECT_EQ(s[s.size() - 2], sum % 103);
        // 11 modules a symbol, 13 for the stop; three bars and three
        // spaces a symbol, the stop one bar more.
        const std::string p = _CODE128(Value(k.text), k.set);
        EXPECT_EQ(p.size(), 11 * (s.size() - 1) + 13);
        EXPECT_EQ(runs(p), int(6 * (s.size() - 1) + 7));
        EXPECT_EQ(p.substr(p.size() - 13), "1100011101011");
    }
    // The check symbol of "123": (105 + 12×1 + 100×2 + 19×3) mod 103.
    EXPECT_EQ(code128Symbols(Value("123"))[4], 65);
    // Nothing for what is not text or cannot be held.
    EXPECT_EQ(_CODE128(Value(42.0)), "");
    EXPECT_EQ(_CODE128(Value("caffè")), "");
}

TEST(Barcode, Code128SymbolsAreAllDistinctAndEvenInTheirBars)
{
    // Every data value as the one symbol of a set C text ("00" to "99"), and
    // the three start symbols.
    std::vector<std::string> seen;
    for (int v = 0; v < 100; ++v) {
        const std::string p = _CODE128(Value(std::string{char('0' + v / 10), char('0' + v % 10)}), "C");
        ASSERT_EQ(p.size(), 11u * 3 + 13);
        seen.push_back(p.substr(11, 11));
    }
    for (const char* set : {"A", "B", "C"}) seen.push_back(_CODE128(Value(""), set).substr(0, 11));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].front(), '1');
        EXPECT_EQ(seen[i].back(), '0');
        EXPECT_EQ(bars(seen[i]) % 2, 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), seen[i]), 1);
    }
}

TEST(Barcode, Interleaved2of5PadsOddCountsAndAddsItsCheckDigit)
{
    struct Case { Value data; bool check; std::string digits; };
    const Case cases[] = {
        {Value("123"), false, "1230"},
        {Value("1234"), false, "1234"},
        {Value(1234.0), false, "1234"},
        {Value("12A4"), false, "1204"},
        // 3×3 + 2 + 3×1 = 14: check 6.
        {Value("123"), true, "1236"},
        // Even count: 1 + 3×2 = 7, check 3, and a 0 in front to pair them.
        {Value("12"), true, "0123"},
        {Value("1234567"), true, "12345670"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.digits);
        EXPECT_EQ(int25Digits(k.data, k.check), k.digits);
        const std::string p = _INT25(k.data, k.check);
        // Start 4 modules, each pair 2 × (2 wide × 3 + 3 narrow), stop 5.
        EXPECT_EQ(p.size(), 4 + 18 * k.digits.size() / 2 + 5);
        EXPECT_EQ(p.substr(0, 4), "1010");
        EXPECT_EQ(p.substr(p.size() - 5), "11101");
    }
    // Each pair interleaves the first digit's bars with the second's spaces:
    // "12": 1 = wide narrow narrow narrow wide, 2 = narrow wide narrow narrow wide.
    EXPECT_EQ(_INT25(Value("12")), "1010" "111" "0" "1" "000" "1" "0" "1" "0" "111" "000" "11101");
}
