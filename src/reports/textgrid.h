#pragma once
// The three process-wide values of the text grid (a page as 66 rows by 80
// columns, printed like on a line printer), shared by every print job; one
// job runs at a time. TPRINTER resets the line advance for every new job and
// the current text row at every page end.
namespace velt::reports {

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

} // namespace velt::reports
