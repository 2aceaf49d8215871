// Barcodes on a print job (see jobcanvas.h).
#include "labels/jobcanvas.h"

#include <cmath>

namespace velt::labels {

DeviceMetrics JobCanvas::metrics() const
{
    // The job's device values are read on every call and converted to double, with no caching.
    return {double(job_.NHORZRES()), double(job_.NVERTRES()), double(job_.NHORZSIZE()), double(job_.NVERTSIZE()),
            double(job_.NLOGPIXELY())};
}

void JobCanvas::fillRect(double top, double left, double bottom, double right, int colour)
{
    // A new solid brush of the colour is made for each rectangle.
    job_.FILLRECT({top, left, bottom, right}, reports::TBRUSH{colour});
}

void JobCanvas::say(double row, double column, const std::string& text, const BarFont& font, int colour,
                    std::optional<double> width)
{
    // The font is bound again only when the requested BarFont differs from the cached one. Its
    // width is rounded to the nearest integer for BINDFONT.
    if (!font_ || !(font_->first == font))
        font_.emplace(font, reports::BINDFONT(job_, font.face, int(std::lround(font.width)), font.height, false,
                                              false, font.escapement));
    // Background mode 1 and alignment 0 are fixed for every text; only width and colour vary per
    // call.
    job_.SAY(row, column, text, font_->second, {.width = width, .color = colour, .bkMode = 1, .align = 0});
}

void GO_CODE(const std::string& pattern, double row, double column, reports::TPRINTER& job, bool horizontal,
             int colour, double moduleCm, double heightCm)
{
    // Each job overload wraps the job in a temporary JobCanvas and forwards to the canvas
    // overload, so the font cache lasts one barcode.
    JobCanvas c(job);
    GO_CODE(pattern, row, column, c, horizontal, colour, moduleCm, heightCm);
}

void EAN13(double row, double column, const std::string& code, reports::TPRINTER& job, bool horizontal,
           const BarStyle& style)
{
    JobCanvas c(job);
    EAN13(row, column, code, c, horizontal, style);
}

void EAN8(double row, double column, const std::string& code, reports::TPRINTER& job, bool horizontal,
          const BarStyle& style)
{
    JobCanvas c(job);
    EAN8(row, column, code, c, horizontal, style);
}

void CODE128(double row, double column, const Value& text, reports::TPRINTER& job,
             const std::optional<std::string>& set, bool horizontal, const BarStyle& style)
{
    JobCanvas c(job);
    CODE128(row, column, text, c, set, horizontal, style);
}

void INT25(double row, double column, const Value& digits, reports::TPRINTER& job, bool check, bool horizontal,
           const BarStyle& style)
{
    JobCanvas c(job);
    INT25(row, column, digits, c, check, horizontal, style);
}

} // namespace velt::labels
