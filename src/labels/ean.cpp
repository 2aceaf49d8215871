// EAN-13 and EAN-8 module patterns (see barcode.h). Number sets A, B and C
// and the first-digit parity table of the EAN symbology (ISO/IEC 15420).
#include "labels/barcode.h"

#include "articles/ean13.h"

namespace velt::labels {

namespace {

// Number set A (odd parity); set C is its complement, set B set C reversed.
constexpr const char* kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
// The sets of digits 2 to 7 of an EAN-13 code, chosen by its first digit.
constexpr const char* kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

int digitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

std::string setA(char d) { return kSetA[digitValue(d)]; }

std::string setC(char d)
{
    std::string s = setA(d);
    for (char& m : s) m = m == '1' ? '0' : '1';
    return s;
}

std::string setB(char d)
{
    std::string s = setC(d);
    return std::string(s.rbegin(), s.rend());
}

// Leading blanks removed, padded on the right with "0" or cut to n; a
// character that is not a digit becomes "0", so the digits printed under
// the bars are the ones the bars carry.
std::string fitted(const std::string& code, size_t n)
{
    const auto first = code.find_first_not_of(' ');
    std::string s = first == std::string::npos ? std::string() : code.substr(first);
    s.resize(n, '0');
    for (char& c : s) c = char('0' + digitValue(c));
    return s;
}

} // namespace

std::string ean13Digits(const std::string& code)
{
    const std::string head = fitted(code, 12);
    return head + articles::EAN13CHK(head);
}

std::string _EAN13(const std::string& code)
{
    const std::string d = ean13Digits(code);
    const char* parity = kParity[digitValue(d[0])];
    std::string p = "101";
    for (int i = 1; i <= 6; ++i) p += parity[i - 1] == 'A' ? setA(d[size_t(i)]) : setB(d[size_t(i)]);
    p += "01010";
    for (int i = 7; i <= 12; ++i) p += setC(d[size_t(i)]);
    return p + "101";
}

std::string _EAN13BL(int n)
{
    const std::string half(size_t(7 * (n / 2)), '0');
    return "101" + half + "01010" + half + "101";
}

std::string UPCCHK(const std::string& digits)
{
    int s = 0;
    for (size_t i = 0; i < 7 && i < digits.size(); ++i) s += (i % 2 == 0 ? 3 : 1) * digitValue(digits[i]);
    return std::string(1, char('0' + (10 - s % 10) % 10));
}

std::string ean8Digits(const std::string& code)
{
    const std::string head = fitted(code, 7);
    return head + UPCCHK(head);
}

std::string _UPC(const std::string& code, int digits)
{
    const std::string head = fitted(code, size_t(digits));
    const std::string d = head + UPCCHK(head);
    const size_t half = d.size() / 2;
    std::string p = "101";
    for (size_t i = 0; i < half; ++i) p += setA(d[i]);
    p += "01010";
    for (size_t i = half; i < d.size(); ++i) p += setC(d[i]);
    return p + "101";
}

} // namespace velt::labels
