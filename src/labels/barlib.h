#pragma once
// Barcodes drawn on a device in its own pixels: a module pattern
// (labels/barcode.h) is painted by GO_CODE as filled rectangles, and EAN13
// and EAN8 add taller guard bars and the human-readable digits.
//
// What they draw on is a BarCanvas: the device metrics, filled rectangles
// and one line of text. A print job is one (labels/jobcanvas.h); tests use
// a recording one.
//
// Sizes are given in centimetres and become device pixels by the device's
// own resolution, rounded to whole pixels (halves away from zero):
//   horizontal symbol: module  m × 10 × HORZRES / HORZSIZE
//                      height  h × 10 × VERTRES / VERTSIZE
//   vertical symbol:   the other way round (the symbol runs top to bottom,
//                      with horizontal bars).
// Positions are device pixels: the row (top) and column (left) where the
// symbol begins. The caller leaves the quiet zones.
#include <optional>
#include <string>

#include "util/value.h"

namespace velt::labels {

// The metrics of a device, as a print job reads them.
struct DeviceMetrics {
    double horzRes = 0;   // printable width, pixels
    double vertRes = 0;   // printable height, pixels
    double horzSize = 0;  // printable width, millimetres
    double vertSize = 0;  // printable height, millimetres
    double logPixelY = 0; // pixels per inch, vertically
};

// A font as the digits ask for it: face, average character width in device
// pixels, cell height in points (bound to the device: height × logPixelY /
// 72 pixels) and escapement in tenths of a degree.
struct BarFont {
    std::string face;
    double width = 0;
    double height = 0;
    int escapement = 0;
    friend bool operator==(const BarFont&, const BarFont&) = default;
};

class BarCanvas {
public:
    virtual ~BarCanvas() = default;
    virtual DeviceMetrics metrics() const = 0;
    // Fills {top, left, bottom, right} (right and bottom exclusive) with a
    // solid colour (red in the lowest byte).
    virtual void fillRect(double top, double left, double bottom, double right, int colour) = 0;
    // One line of text, left-aligned with its top at row, transparent; with
    // a width it is cut at a box of that width (the print job's SAY box).
    virtual void say(double row, double column, const std::string& text, const BarFont& font, int colour,
                     std::optional<double> width) = 0;
};

// Module width and bar height in device pixels for a symbol of this
// orientation on this device.
int modulePixels(const DeviceMetrics& m, double moduleCm, bool horizontal);
int heightPixels(const DeviceMetrics& m, double heightCm, bool horizontal);

// How a symbol is drawn. The defaults are those of the library: black,
// modules of 0.025 cm, bars 1.5 cm high, no digits, digits in Arial.
struct BarStyle {
    int colour = 0;
    double module = 0.025;
    double height = 1.5;
    bool digits = false;
    std::string font = "Arial";
};

// Paints a pattern: every "1" fills one module of the given height, every
// other character only moves on; a run of bar modules is one rectangle.
void GO_CODE(const std::string& pattern, double row, double column, BarCanvas& job, bool horizontal, int colour,
             double moduleCm, double heightCm);

// An EAN-13 symbol (the code completed as _EAN13 does). The data bars are
// 0.9 × the height. With the digits the guard bars take the full height,
// reaching 10 % past the others (below them; left of them for a vertical
// symbol), and the 13 digits stand under the data bars, the first one
// 8 modules before the start guard. A vertical symbol's bars are shifted
// right by a tenth of their length, where its guards reach.
void EAN13(double row, double column, const std::string& code, BarCanvas& job, bool horizontal,
           const BarStyle& style = {});
// The same for EAN-8 (7 data digits and their check digit; no digit
// outside the symbol).
void EAN8(double row, double column, const std::string& code, BarCanvas& job, bool horizontal,
          const BarStyle& style = {});
// A Code 128 symbol, bars only (nothing when _CODE128 gives no pattern).
void CODE128(double row, double column, const Value& text, BarCanvas& job,
             const std::optional<std::string>& set = std::nullopt, bool horizontal = true,
             const BarStyle& style = {});
// An Interleaved 2 of 5 symbol, bars only.
void INT25(double row, double column, const Value& digits, BarCanvas& job, bool check = false,
           bool horizontal = true, const BarStyle& style = {});

// The digits under an EAN-13 or EAN-8 symbol drawn at (row, column).
void BARLEN13(const std::string& code, BarCanvas& job, double row, double column, bool horizontal,
              const BarStyle& style = {});
void BARLEN(const std::string& code, BarCanvas& job, double row, double column, bool horizontal,
            const BarStyle& style = {});

} // namespace velt::labels
