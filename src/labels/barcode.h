#pragma once
// Barcode symbologies as module patterns: EAN-13, EAN-8, Code 128 and
// Interleaved 2 of 5. A pattern is a text with one character per module,
// left to right: "1" a bar module, "0" a space module. Quiet zones are not
// part of a pattern; whoever draws it leaves room. Plain functions, no Qt.
//
// The EAN check digit is the shop codes' own (articles/ean13.h): a label
// prints the code the article editor completed, with the same rule.
#include "util/value.h"

#include <optional>
#include <string>
#include <vector>

namespace velt::labels {

// ---------------------------------------------------------------- EAN
// The EAN-13 pattern (95 modules) of a code: leading blanks removed, padded
// on the right with "0" to 12 characters or cut to 12, then its check
// digit appended, so a 13-digit code with a wrong last digit is drawn with
// the right one. A character that is not a digit is encoded as 0.
std::string _EAN13(const std::string& code);
// The 13 digits _EAN13 encodes (what is printed under the bars).
std::string ean13Digits(const std::string& code);
// The guard bars alone, for a symbol of n data digits: "101", 7 × (n / 2)
// spaces, "01010", 7 × (n / 2) spaces, "101" (95 modules for 12, 67 for 8).
std::string _EAN13BL(int n = 12);
// The EAN-8 check digit ("0".."9") of the first 7 characters: three times
// the digits in odd positions plus those in even positions, modulo 10
// complemented; anything that is not a digit counts as 0.
std::string UPCCHK(const std::string& digits);
// The EAN-8 pattern (67 modules): leading blanks removed, padded with "0"
// or cut to `digits` (7) characters, check digit appended.
std::string _UPC(const std::string& code = "0", int digits = 7);
// The 8 digits _UPC encodes.
std::string ean8Digits(const std::string& code);

// ---------------------------------------------------------------- Code 128
// The Code 128 pattern of a text: start symbol, data symbols, check symbol,
// stop symbol (ISO/IEC 15417).
//
// `set` "A", "B" or "C" (either case) picks the starting code set; any other
// text picks B. Without it: digits only gives C; a text where fewer than
// half of the characters are above code 31 gives A; otherwise B.
//
// A character the current set cannot hold is preceded by a switch to the
// set that can (Code A for a control character, Code B for a lower-case
// one, Code B for what set C cannot pair, such as an odd last digit), and
// the symbols go on in the set switched to, so every text reads back as it
// was given. A value that is not text, or a character above code 127 (which
// Code 128 cannot hold without extended modes), gives no pattern.
std::string _CODE128(const Value& text, const std::optional<std::string>& set = std::nullopt);
// The symbol values of the same text (start, data with switches, check,
// stop = 106); empty when _CODE128 gives no pattern.
std::vector<int> code128Symbols(const Value& text, const std::optional<std::string>& set = std::nullopt);

// ---------------------------------------------------------------- Interleaved 2 of 5
// The Interleaved 2 of 5 pattern (ISO/IEC 16390) of a digit text (a number
// is taken as its plain decimal text; a character that is not a digit
// counts as 0). Narrow elements are one module, wide ones three; start
// narrow bar, space, bar, space; stop wide bar, narrow space, narrow bar.
//
// Without the check digit an odd count of digits is completed with a "0" at
// the end. With it, the modulo-10 check digit of the interleaved code (the
// digits weighted 3 and 1 alternately from the rightmost, complemented to
// a multiple of ten) is appended, and when that makes the count odd a "0"
// goes in front, where it changes neither the number nor its check.
std::string _INT25(const Value& digits, bool check = false);
// The digits _INT25 encodes, in order (padding and check digit included).
std::string int25Digits(const Value& digits, bool check = false);

} // namespace velt::labels
