#pragma once
// A bar canvas that records what is drawn on it, with the metrics of a
// printer of the given resolution (a printable area of 8 × 11 inches).
#include "labels/barlib.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace velt::test {

class RecordingCanvas : public labels::BarCanvas {
public:
    struct Rect {
        double top, left, bottom, right;
        int colour;
    };
    struct Text {
        double row, column;
        std::string text;
        labels::BarFont font;
        int colour;
        std::optional<double> width;
    };

    explicit RecordingCanvas(int dpi = 600) : dpi_(dpi) {}

    labels::DeviceMetrics metrics() const override
    {
        // Sizes in whole millimetres, as a printer driver reports them.
        return {8.0 * dpi_, 11.0 * dpi_, 203, 279, double(dpi_)};
    }
    void fillRect(double top, double left, double bottom, double right, int colour) override
    {
        rects.push_back({top, left, bottom, right, colour});
    }
    void say(double row, double column, const std::string& text, const labels::BarFont& font, int colour,
             std::optional<double> width) override
    {
        texts.push_back({row, column, text, font, colour, width});
    }

    // The horizontal extent of the bars drawn: {leftmost, rightmost end}.
    std::pair<double, double> span() const
    {
        double l = rects.at(0).left, r = rects.at(0).right;
        for (const Rect& x : rects) l = std::min(l, x.left), r = std::max(r, x.right);
        return {l, r};
    }

    std::vector<Rect> rects;
    std::vector<Text> texts;

private:
    int dpi_;
};

} // namespace velt::test
