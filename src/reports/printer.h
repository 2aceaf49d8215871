#pragma once
// TPRINTER: the print job every printed output of the program goes through.
//
// A job opens a device for a printer (the printer selection's, or one named
// by the caller; platform/qt/printers.h) and then either prints each page
// straight on it (printing job) or records each page into a page file of its
// own for the print preview (preview job, LPREVIEW). While it runs, the
// progress dialog "PRINTDLG" shows the page being produced and offers
// "&Annulla"; the window that was active when the job began is disabled.
//
// Calling order:
//
//   TPRINTER job("Listino prezzi", /*preview*/ true);
//   TFONT font = BINDFONT(job, "Arial", 0, -10);     // 10-point characters
//   TFONT bold = BINDFONT(job, "Arial", 0, -10, true);
//   while (more pages && !job.LCANCEL) {
//       job.STARTPAGE();
//       job.SAY(row, col, "Articolo", bold);                       // top-left at (row, col)
//       job.SAY(row, col2, "12,50", font, {.width = w, .align = 1}); // right end at col2 + w, clipped
//       job.LINE(row2, left, row2, right);
//       job.ENDPAGE();
//   }
//   job.ENDPRINT();   // printing job: END; preview job: the preview, which ends the job when closed
//
// The job is usable (all calls harmless) when no printer could be opened:
// HDC is null, NEW showed "Impossibile trovare la stampante <name>." and
// every page, drawing and ending call does nothing; metrics read 0. The
// destructor ends a job that was not ended (END), so an exception unwinding
// through a caller leaves no disabled window, open document or page file.
//
// Units: positions are (row, column) in the printer's device pixels from the
// top-left corner of the printable area; fractional values are truncated to
// whole pixels when drawn. Metrics always come from the printer, also while
// pages are being recorded, so recorded pages are laid out in its pixels.
//
// Page files: page n of a preview job is ACS_TEMP + chr(127) + n + ".WMF" (the
// private temporary directory), a QPicture recorded in the printer's pixels
// (pagefile.h). Their names are in AMETA; END erases them.
//
// Ownership: the job owns its device (HDC), its progress dialog (ODLG) and
// its page files. Fonts bound to the job are plain values the caller keeps.
#include "platform/qt/printers.h"
#include "ui/font.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPicture;

namespace velt::reports {

using velt::TFONT;

// A pen for LINE and BOX: style 0 solid, 1 dashed, 2 dotted; width in device
// pixels; colour with red in the lowest byte.
struct TPEN {
    int NSTYLE = 0;
    int NWIDTH = 1;
    int NCOLOR = 0;
};

// A solid brush for FILLRECT.
struct TBRUSH {
    int NCOLOR = 0;
};

// Text alignment of the device (SETTEXTALIGN), as the text grid sets it.
namespace textalign {
inline constexpr int Left = 0, UpdateCP = 1, Right = 2, Center = 6;
}

class TPRINTER;

// A font bound to the job (TFONT():NEW with the job as device): the height h
// is in points and becomes |h| x NLOGPIXELY / 72 device pixels; a negative h
// asks for that character height, a positive one for that cell height. The
// width is an average character width in device pixels (0: natural); the
// escapement turns the text line, in tenths of a degree counter-clockwise.
TFONT BINDFONT(const TPRINTER& job, const std::string& face, int width, double height, bool bold = false,
               bool italic = false, int escapement = 0);

// The progress dialog of a job (template "PRINTDLG", caption the document).
struct PrintProgress;

class TPRINTER {
public:
    // TPRINTER():NEW(document, preview, no-print, printer name). Without a
    // printer name the printer selection's printer is used.
    explicit TPRINTER(const std::string& document = {}, bool preview = false, bool noPrint = false,
                      const std::optional<std::string>& printer = std::nullopt);
    ~TPRINTER();
    TPRINTER(const TPRINTER&) = delete;
    TPRINTER& operator=(const TPRINTER&) = delete;

    // ---- data ------------------------------------------------------------
    std::string CDOCUMENT;
    std::string CMODEL;                          // the printer's name
    std::unique_ptr<platform::PrinterDevice> HDC; // null: no printer (inert job)
    QPainter* HDCOUT = nullptr;                  // the printer's page, the open page file, or null
    double NXOFFSET = 0, NYOFFSET = 0;           // sheet edge to printable area, pixels
    int NPAGE = 1;                               // page being produced, from 1
    bool LPREVIEW = false;
    bool LNOPRINT = false;
    std::vector<std::string> AMETA;              // page files, in page order
    QPointer<QWidget> HWND;                      // window disabled while the job runs
    std::unique_ptr<PrintProgress> ODLG;         // the progress dialog while shown
    bool LCANCEL = false;                        // "&Annulla" pressed
    std::optional<uint32_t> NREC;                // record of the current table at the start

    // ---- paging ----------------------------------------------------------
    void STARTPAGE();
    void ENDPAGE();
    // END for a printing job, PREVIEW for a preview job.
    void ENDPRINT();
    // Finishes the document, releases the device, erases the page files and
    // goes back to the remembered record. Once; later calls do nothing.
    void END();
    // Closes the progress dialog and shows the recorded pages in the preview
    // (which ends the job when it closes). Nothing for a printing job.
    void PREVIEW();
    // Enables the remembered window again and closes the progress dialog.
    void CLOSEWND();

    // ---- drawing (nothing on an inert or cancelled job) --------------------
    struct SayOptions {
        std::optional<double> width;   // clip box width; with it the text is clipped
        int color = 0;                 // text colour
        int bkMode = 1;                // 1 transparent, 2 opaque (device background colour)
        std::optional<int> align;      // 0 left, 1 right, 2 centred; default 0 when a row is given
    };
    // One line of text. Without a width, alignment 1 ends the text at the
    // column and 2 centres it there; with a width w the text is placed left,
    // right (ending at column + w) or centred (on column + w / 2) and clipped
    // to top = row, left = column - 3, bottom = row + 1.5 x font height,
    // right = column + w + 2. Without row and column the text is drawn with
    // the device's alignment, at its current position when that alignment
    // has UpdateCP (as the text grid sets it).
    // The hard line end marker chr(127) is never printed.
    void SAY(std::optional<double> row, std::optional<double> col, const std::string& text, const TFONT& font,
             const SayOptions& o);
    void SAY(std::optional<double> row, std::optional<double> col, const std::string& text, const TFONT& font)
    {
        SAY(row, col, text, font, SayOptions{});
    }
    // As SAY with row, column and width in centimetres from the sheet's edge.
    void CMSAY(double row, double col, const std::string& text, const TFONT& font, const SayOptions& o);
    void CMSAY(double row, double col, const std::string& text, const TFONT& font)
    {
        CMSAY(row, col, text, font, SayOptions{});
    }
    // A picture file stretched into the rectangle (smooth scaling, plain
    // copy); fully transparent pixels print white. Missing or unreadable
    // files draw nothing.
    void SAYIMAGE(double row, double col, const std::string& file, double width, double height);
    void SAYBITMAP(double row, double col, const std::string& file, double width, double height)
    {
        SAYIMAGE(row, col, file, width, height);
    }
    void SETPOS(double row, double col);
    void LINE(double top, double left, double bottom, double right, const TPEN* pen = nullptr);
    // Outline only; corners (left, top) and (right, bottom), right and bottom
    // edges exclusive as on the original platform.
    void BOX(double top, double left, double bottom, double right, const TPEN* pen = nullptr);
    // {top, left, bottom, right}: rows top .. bottom - 1, columns left .. right - 1.
    void FILLRECT(const std::vector<double>& rect, const TBRUSH& brush);

    // ---- device metrics (0 on an inert job) ---------------------------------
    int NHORZRES() const;
    int NVERTRES() const;
    int NHORZSIZE() const;
    int NVERTSIZE() const;
    int NLOGPIXELX() const;
    int NLOGPIXELY() const;
    // Width of the text in that font on the printer, in device pixels.
    double GETTEXTWIDTH(const std::string& text, const TFONT& font) const;
    // Centimetres from the sheet's edge to device units, in place; returns
    // {row, column}.
    std::vector<double> CMTR2PIX(double& row, double& col) const;

    // ---- device state the text grid drives ---------------------------------
    // Text alignment flags (textalign); with UpdateCP a text without row and
    // column is drawn at the current position, which then moves past it.
    void SETTEXTALIGN(int flags) { textAlign_ = flags; }
    int textAlign() const { return textAlign_; }
    // Extra pixels spread over the blanks of the next texts (0 switches off).
    void SETTEXTJUSTIFICATION(double extra) { justify_ = extra; }
    void SETBKCOLOR(int color) { bkColor_ = color; }
    int bkColor() const { return bkColor_; }
    // The current position (SETPOS, texts drawn with UpdateCP).
    double curRow() const { return cpRow_; }
    double curCol() const { return cpCol_; }

    // ---- the text grid's page frame (textgrid.cpp) ---------------------------
    // Title (when given) at the left and today's date centred on row 1,
    // "PAG. n" ending at column 79, all with a print margin of 1; the current
    // text row is left unchanged. Nothing on an inert or cancelled job.
    void SAYHEADER(const std::optional<std::string>& title, const TFONT& font);
    // "- n -" centred on row 64; the current text row is left unchanged.
    void SAYFOOTER(const TFONT& font);
    // Moves the current text row up by n rows.
    void BACK(double rows);

    // ---- PDF (pdf.cpp) ----------------------------------------------------
    // Writes the recorded pages into a PDF file on the built-in PDF printer;
    // without a file the user chooses one (or, to mail it, it goes to the
    // private temporary directory); then the file is opened, or mailed.
    void SAVEPDF(const std::optional<std::string>& file = std::nullopt, bool fromPreview = false,
                 std::optional<bool> mail = std::nullopt);

    // ---- the printer selection --------------------------------------------
    // The print setup dialog on the selection; true when confirmed.
    static bool PSETUP();
    // "" followed by every installed printer's name, sorted.
    static std::vector<std::string> ADEVNAMES();

    // The device's metrics (zero on an inert job).
    platform::DeviceMetrics metrics() const;
    bool ended() const { return ended_; }

private:
    void drawText(double x, double y, const std::string& text, const TFONT& font, int color, int bkMode, int align,
                  const std::optional<QRectF>& clip);

    std::unique_ptr<QPicture> page_; // the page being recorded (preview job)
    bool docStarted_ = false;
    bool ended_ = false;
    int textAlign_ = textalign::Left;
    double justify_ = 0;
    int bkColor_ = 0xFFFFFF;
    double cpRow_ = 0, cpCol_ = 0;
};

} // namespace velt::reports
