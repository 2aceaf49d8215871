#pragma once
// The text grid: printing like on a line printer. A page is a grid of 66
// rows by 80 columns of the printable area, whatever the paper, orientation
// or font: one row is NVERTRES / 66 device pixels, one column NHORZRES / 80.
// A call prints one line of text at a column of the current row, or first
// moves down to a new row; rules and boxes are drawn relative to the current
// row. Column c is always the x position (c + print margin) x NHORZRES / 80.
//
// Three process-wide values are shared by every print job (one job runs at
// a time). TPRINTER resets the line advance for every new job and the
// current text row at every page end, so the first new line of a page lands
// on row 3 (2 rows for the fresh page plus one line advance). The page
// header and footer (TPRINTER::SAYHEADER, SAYFOOTER) and BACK are printed on
// this grid too; their bodies are in textgrid.cpp.
//
// The hard line end marker chr(127) ends a line that closed a paragraph:
// justification skips such a line and SAY never prints it.
#include "ui/font.h"

#include <optional>
#include <string>
#include <vector>

namespace velt::reports {

class TPRINTER;
struct TPEN;

struct TextGridState {
    // Device pixels from the top of the printable area; 0: nothing printed
    // yet on this page.
    double row = 0;
    // Rows moved by a new line.
    int advance = 1;
    // Columns left free at the left (the program's start-up value is 5).
    int margin = 5;
};

TextGridState& textGrid();

inline constexpr char kHardLineEnd = '\x7F';

// PRINTTXT's optional arguments.
struct TxtOptions {
    // Omitted: a new line. Explicitly 0: continuation on the same line at the
    // device's current position. Any other value: the same line, there.
    std::optional<double> col;
    bool right = false;              // the text ends at column + width
    std::optional<double> width;     // columns; right-aligned default: the text's length
    bool centre = false;             // on column + width / 2, or mid-page without a width
    std::optional<double> box;       // columns: the text starts at the column, clipped to the box
    bool justify = false;            // spread over the line (not on marked or blank-free lines)
    std::optional<int> color;        // text colour
    std::optional<int> bkColor;      // background colour: drawn opaque
};

// Prints one line: the texts joined with single blanks, passed through O2A.
// An empty list is a blank line (or nothing, when it does not move).
void PRINTTXT(const std::vector<std::string>& texts, TPRINTER& job, const TFONT& font, const TxtOptions& o = {});
inline void PRINTTXT(const std::string& text, TPRINTER& job, const TFONT& font, const TxtOptions& o = {})
{
    PRINTTXT(std::vector<std::string>{text}, job, font, o);
}

// A horizontal rule under the current row: without a column across the
// page, as far from either edge as the print margin; else from column `col`
// over `length` columns.
void PRINTLINE(TPRINTER& job, std::optional<double> col, double length = 0, const TPEN* pen = nullptr);
// A vertical rule at column `col` from the current row down `height` rows.
void PRINTVLINE(TPRINTER& job, double col, double height, const TPEN* pen = nullptr);
// A rectangle outline from the current row down.
void PRINTBOX(TPRINTER& job, double col, double width, double height, const TPEN* pen = nullptr);

// The current text row in device pixels (after setting it, when given).
double SETPROW(std::optional<double> row = std::nullopt);
// The line advance in rows (after setting it, when given).
int PFEED(std::optional<int> advance = std::nullopt);

// Word wrapping: the lines of the text that fit `width` columns (default 80
// - 2 x print margin) measured with the job's font. A line that closed a
// paragraph (a line break, or the text's end) ends with the hard line end
// marker; a word longer than the width is cut, and a character wider than
// the whole width still makes a line of its own.
std::vector<std::string> AMEMOLINE(const std::string& text, std::optional<double> width, const TPRINTER& job,
                                   const TFONT& font);

// The text with the hard line end marker before every line break (CR LF)
// and at its end (once).
std::string MEMOADJ(const std::string& text);

} // namespace velt::reports
