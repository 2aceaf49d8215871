#pragma once
// Reports of the commands under test: the virtual printer "Virtuale" (100
// dpi, A4) installed as the selected printer while the object lives, and
// every preview that opens read back (the texts drawn on each of its pages,
// with their positions) and closed at once.
//
//   velt::test::PreviewCapture cap;
//   articles::LISTINO();
//   EXPECT_EQ(cap.previews.at(0).title, "Stampa listino");
//   cap.words(0, 0)   // the texts of its first page, trimmed, blanks left out
#include "platform/qt/printers.h"
#include "reports/pagefile.h"
#include "reports/preview.h"
#include "reports/printer.h"
#include "support/ui/dialog_script.h"

#include <memory>
#include <string>
#include <vector>

namespace velt::test {

class PreviewCapture {
public:
    struct Preview {
        std::string title;
        std::vector<std::vector<platform::DrawnText>> pages;
    };

    PreviewCapture()
    {
        uiApp(); // a preview is a window
        auto p = std::make_unique<platform::ScriptedPrinters>();
        p->add({});
        previous_ = platform::setPrinters(std::move(p));
        platform::resetPrinterSelection();
        reports::TPREVIEW::setShownHook([this](reports::TPREVIEW& pv) {
            Preview got{pv.ODEVICE->CDOCUMENT, {}};
            for (const std::string& f : pv.ODEVICE->AMETA)
                got.pages.push_back(platform::drawnTexts(reports::loadPageFile(f)));
            previews.push_back(std::move(got));
            pv.close();
        });
    }
    ~PreviewCapture()
    {
        reports::TPREVIEW::setShownHook(nullptr);
        platform::setPrinters(std::move(previous_));
        platform::resetPrinterSelection();
    }
    PreviewCapture(const PreviewCapture&) = delete;
    PreviewCapture& operator=(const PreviewCapture&) = delete;

    static std::string trim(const std::string& s)
    {
        const size_t a = s.find_first_not_of(' ');
        return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
    // The texts of a page without their blanks, empty ones left out.
    std::vector<std::string> words(size_t preview, size_t page) const
    {
        std::vector<std::string> out;
        for (const auto& t : previews.at(preview).pages.at(page))
            if (!trim(t.text).empty()) out.push_back(trim(t.text));
        return out;
    }
    // The lines of a page: the trimmed texts drawn at one height, joined by
    // " | " from left to right, top to bottom.
    std::vector<std::string> lines(size_t preview, size_t page) const
    {
        auto texts = previews.at(preview).pages.at(page);
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
            return int(a.y + 0.5) != int(b.y + 0.5) ? a.y < b.y : a.x < b.x;
        });
        std::vector<std::string> out;
        int row = -1;
        for (const auto& t : texts) {
            const std::string w = trim(t.text);
            if (w.empty()) continue;
            if (int(t.y + 0.5) != row) {
                out.push_back(w);
                row = int(t.y + 0.5);
            } else {
                out.back() += " | " + w;
            }
        }
        return out;
    }

    std::vector<Preview> previews;

private:
    std::unique_ptr<platform::Printers> previous_;
};

} // namespace velt::test
