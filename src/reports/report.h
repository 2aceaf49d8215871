#pragma once
// TREPORT: the columnar report writer every list of the program is printed
// with (price list, below-minimum list, inventories, expense notes, label
// list, deposit receipt).
//
// The caller describes the columns (titles, values, pictures, widths,
// alignment, totals), optional groups with their footers and the header
// lines; ACTIVATE walks the record source from its first record, one line
// per record, breaking pages, repeating the header and the column titles on
// every page, closing groups when their value changes and printing the grand
// totals:
//
//   TREPORT rpt({.document = "Stampa listino", .header = TREPORT::STDHEADER("STAMPA LISTINO"),
//                .fonts = {{"Arial", 0, -8.5}}, .preview = true});
//   rpt.ADDCOLUMN({.titles = {TEXT("CODICE NEG.")}, .values = {FIELD("CODNEG")}});
//   rpt.ADDCOLUMN({.titles = {TEXT("PR. VEN.")}, .values = {FIELD("PREVEN")},
//                  .pictures = {"@EZ 999.99"}, .align = "RIGHT"});
//   rpt.ACTIVATE();
//
// Every page starts with the header line (title, today's date, "PAG. n"), a
// blank line, the column titles and their rule.
//
// Units: device pixels of the job's printer. Every size derives from font 1
// bound to the job: top margin and line height 1.1 x its height, left margin
// two letters "B", column widths in letters "B".
//
// The record source is by default the table of the current slot in its
// active order (index or search view); SETARRAY makes it a list. The source
// is read from its first record; when it stands at its end as ACTIVATE
// starts, no record is read. ACTIVATE puts it back where it stood.
//
// Ownership: a report without a job given creates its own job (preview or
// printing), ends it (a preview job through the preview) and owns it; a job
// given by the caller is the caller's to end. Fonts are bound copies of the
// caller's descriptions. Errors propagate to the caller; the report's own
// job is then ended by the report's destructor (its page files erased).
#include "reports/printer.h"
#include "util/value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velt::reports {

class TREPORT;
class TRLINE;
class TRGROUP;

// A font as the report's caller describes it, before it is bound to the
// job: the face, an average character width (0: natural), the height in
// points as BINDFONT takes it (negative: character height), attributes.
struct RFONT {
    std::string face = "Arial";
    int width = 0;
    double height = -10;
    bool bold = false;
    bool italic = false;
};

// A line's callback: a title, a value of the current record, or a text of
// the header, title or footer block. The line object is passed for SAYHDR.
using LineBlock = std::function<Value(TRLINE&)>;
// A font index or colour, fixed or computed per record.
struct NumBlock {
    NumBlock(int n = 0) : value(n) {}
    NumBlock(std::function<int()> f) : block(std::move(f)) {}
    int operator()() const { return block ? block() : value; }
    int value = 0;
    std::function<int()> block;
};

// A fixed text (a column title, a header line).
LineBlock TEXT(const std::string& text);
// The value of a field of the current table for the current record.
LineBlock FIELD(const std::string& name);
// The picture a number field is shown with when no picture is given: its
// own width and decimals ("999" for N(3,0), "999.99" for N(6,2)), as the
// table stores it. Table and field by name from the data dictionary.
std::string fieldPicture(const std::string& table, const std::string& field);

// A column showing one field of the current table.
struct FieldColumn {
    std::string title;
    std::string field;
    std::optional<int> width;   // characters; none: from the data
    std::string picture;        // none: a number field's own width (fieldPicture)
    std::string align = "LEFT";
    bool total = false;
};
// Adds the columns over fields of `table` (a catalogue table's name).
void addFieldColumns(TREPORT& report, const std::string& table, const std::vector<FieldColumn>& columns);

// "LEFT" 1, "RIGHT" 2, "CENTER" 3 (anything else 1).
int ALIGN(const std::string& word);

// One column, or the header, title or footer block.
class TRLINE {
public:
    struct NewArgs {
        std::vector<LineBlock> titles;
        std::vector<LineBlock> values;
        std::vector<std::string> pictures;  // only the first counts
        std::optional<int> width;           // characters; none: from the data; 0: full width
        bool total = false;
        std::string align = "LEFT";
        int font = 1;
        bool footer = false;
    };
    TRLINE(TREPORT& report, const NewArgs& a);

    TREPORT* ORPT = nullptr;
    std::vector<LineBlock> ATITLE;
    std::vector<LineBlock> ALINE;
    std::vector<std::string> APICTURE;
    std::vector<int> AALIGN;          // 1 left, 2 right, 3 centre
    std::vector<NumBlock> ATITLEFONT;
    std::vector<NumBlock> AFONT;
    std::vector<NumBlock> ACLRTEXT;
    double NCOL = 0, NSIZE = 0;
    bool LTOTAL = false;
    bool LFOOTER = false;
    double NTOTAL = 0;
    std::optional<int> NWIDTHCHARS;   // the width asked for (see NewArgs::width)

    // The title lines at NROW, NROW + one line ..., NROW not moved.
    void SAYTITLE();
    // A column: its value lines for the current record, NROW not moved (a
    // totalled column adds its first value). A block: its lines, each at
    // the next line position, NROW following.
    void SAY(bool block = false);
    // The running total through the first picture, at NROW.
    void SAYTOTAL();
    // The standard header line: the title left, today's date centred and
    // "PAG. " + the page number right, in font 1 over the line width, on
    // the header's first line (the footer's for a footer block). Returns
    // the empty text, so the line it stands for prints nothing else.
    std::string SAYHDR(const std::string& title);

    // The value of line i written as printed (an empty date as nothing).
    std::string text(size_t i);
};

// A group of consecutive records with the same value.
class TRGROUP {
public:
    TRGROUP(TREPORT& report, std::function<Value()> group, std::function<std::string(TRGROUP&)> footer,
            std::function<int()> font, bool eject);

    TREPORT* ORPT = nullptr;
    std::function<Value()> BGROUP;                  // the group's value for the current record
    std::function<std::string(TRGROUP&)> BFOOTER;   // the footer text; empty: no footer
    std::function<int()> BFONT;                     // font index of the footer
    bool LEJECT = false;                            // new page after the group
    Value CVALUE;                                   // value of the group being printed

    // Closes the group: footer, the report's group-end action, spacing, and
    // the page break asked for (not when final).
    void SAY(bool final = false);

    bool holdsRecords = false;                      // a record was printed since it opened
};

class TREPORT {
public:
    struct NewArgs {
        std::string document;
        std::vector<LineBlock> header;
        std::string headerAlign = "LEFT";
        std::vector<LineBlock> title;
        std::string titleAlign = "CENTER";
        std::vector<LineBlock> footer;
        std::string footerAlign = "LEFT";
        std::vector<RFONT> fonts;                   // empty: one Arial of 10 points
        bool summary = false;
        TPRINTER* device = nullptr;                 // the caller's job, or null for a job of its own
        bool preview = false;                       // for a job of its own
    };
    explicit TREPORT(const NewArgs& a);
    ~TREPORT();
    TREPORT(const TREPORT&) = delete;
    TREPORT& operator=(const TREPORT&) = delete;

    // The standard header of every report: SAYHDR with the title, then a
    // blank line.
    static std::vector<LineBlock> STDHEADER(const std::string& title);

    // ---- data ------------------------------------------------------------
    std::vector<TFONT> AFONT;                       // bound to the job
    std::unique_ptr<TRLINE> OHEADER, OTITLE, OFOOTER;
    std::vector<std::unique_ptr<TRLINE>> ACOLUMNS;
    std::vector<std::unique_ptr<TRGROUP>> AGROUPS;
    bool LSUMMARY = false;
    std::optional<bool> LPREVIEW;                   // empty: the caller's job
    TPRINTER* ODEVICE = nullptr;
    std::function<long(std::optional<long>)> BREC; // position (0 at the end), or go to one
    std::function<void()> BGOTOP;
    std::function<long(long)> BSKIP;                // records moved, 0 at the end
    double NTOPMARGIN = 0, NLEFTMARGIN = 0, NLINEHEIGHT = 0, NLINEWIDTH = 0;
    double NROW = 0;
    long NAT = 0;
    bool LSEPARATOR = false;
    std::string CGRANDTOTAL;
    bool LTOTAL = false;
    std::function<void()> BSTARTPAGE, BENDPAGE, BENDGROUP;

    // ---- building ----------------------------------------------------------
    TRLINE& ADDCOLUMN(const TRLINE::NewArgs& a);
    TRGROUP& ADDGROUP(std::function<Value()> group, std::function<std::string(TRGROUP&)> footer = {},
                      std::function<int()> font = {}, bool eject = false);

    // ---- printing ----------------------------------------------------------
    struct ActivateArgs {
        std::function<bool()> forCond, whileCond;
        std::function<void()> start, end, startPage, endPage, endGroup, beforeLine, afterLine, lineDone;
    };
    void ACTIVATE(const ActivateArgs& a = {});

    void ADJCOLUMNS();
    void INITGROUPS();
    // Closes every group whose value changed (final: every group holding
    // records); true when one was closed.
    bool CHKGROUPS(bool final = false);
    bool NEEDNEWPAGE() const;
    // A new page first when the next line does not fit (no rule, no page actions).
    void STARTLINE();
    void ENDLINE() { NROW += NLINEHEIGHT; }
    void BACKLINE() { NROW -= NLINEHEIGHT; }
    void ENDPAGE(bool rule = true);
    void SAYTITLES();
    void SAYDATA(const std::function<void()>& lineDone = {});
    void SAYTOTALS();
    // A text on the current line in column n's box (from 1): alignment 1
    // left (to the right margin), 2 right, 3 centred. NROW does not move.
    void SAY(int column, const std::string& text, int font = 1, int align = 1);
    // The rule across the line width just above the current line.
    void LINE();
    double GETTEXTWIDTH(const std::string& text, int font = 1) const;
    double NSTDLINEHEIGHT() const { return NLINEHEIGHT; }
    // The records become the count elements of a list: NAT from 1.
    void SETARRAY(size_t count);
    template <class T>
    void SETARRAY(const std::vector<T>& list)
    {
        SETARRAY(list.size());
    }
    void SETCOLTITFONT(int font);

    // The bound font of an index from 1 (font 1 for an index out of range).
    const TFONT& font(int index) const;
    TPRINTER& job() const { return *ODEVICE; }

private:
    void ADJUSTFONT(const std::vector<RFONT>& fonts);
    void newPage();
    void pumpEvents();

    std::unique_ptr<TPRINTER> own_;
};

} // namespace velt::reports
