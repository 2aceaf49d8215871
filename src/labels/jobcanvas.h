#pragma once
// Barcodes on a print job: the job as a bar canvas (its device metrics,
// FILLRECT with a solid brush, SAY with fonts bound to the job), and the
// drawing routines of labels/barlib.h called with a job.
#include "labels/barlib.h"
#include "reports/printer.h"

#include <optional>
#include <utility>

namespace velt::labels {

// The job must outlive the canvas. Fonts are bound to the job as the texts
// ask for them; the last one is kept for the texts that follow.
class JobCanvas : public BarCanvas {
public:
    explicit JobCanvas(reports::TPRINTER& job) : job_(job) {}
    DeviceMetrics metrics() const override;
    void fillRect(double top, double left, double bottom, double right, int colour) override;
    void say(double row, double column, const std::string& text, const BarFont& font, int colour,
             std::optional<double> width) override;

private:
    reports::TPRINTER& job_;
    std::optional<std::pair<BarFont, TFONT>> font_;
};

void GO_CODE(const std::string& pattern, double row, double column, reports::TPRINTER& job, bool horizontal,
             int colour, double moduleCm, double heightCm);
void EAN13(double row, double column, const std::string& code, reports::TPRINTER& job, bool horizontal,
           const BarStyle& style = {});
void EAN8(double row, double column, const std::string& code, reports::TPRINTER& job, bool horizontal,
          const BarStyle& style = {});
void CODE128(double row, double column, const Value& text, reports::TPRINTER& job,
             const std::optional<std::string>& set = std::nullopt, bool horizontal = true,
             const BarStyle& style = {});
void INT25(double row, double column, const Value& digits, reports::TPRINTER& job, bool check = false,
           bool horizontal = true, const BarStyle& style = {});

} // namespace velt::labels
