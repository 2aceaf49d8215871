#pragma once
// Reports under test: the print fixture's virtual printer "Virtuale" (100
// dpi, A4) as the selected printer, a fixed date and the shop tables of
// tests/support/shop in the data directory. Pages are read back as the texts
// drawn on them (with their positions) and as images.
#include "print_fixture.h"

#include "data/tables.h"
#include "platform/clock.h"
#include "reports/preview.h"
#include "reports/report.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velt::test {

class ReportTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        platform::setClock(std::make_unique<platform::FixedClock>(kToday));
    }
    void TearDown() override
    {
        data::CLOSEALL();
        PrintTest::TearDown();
    }

    // The pages of the first document printed on the virtual printer.
    size_t pageCount() const { return printers->documents().empty() ? 0 : document().pages.size(); }
    std::vector<platform::DrawnText> drawn(size_t pageIndex, size_t doc = 0) const
    {
        return platform::drawnTexts(*document(doc).pages.at(pageIndex));
    }
    size_t lastDocument() const { return printers->documents().size() - 1; }
    // The first text drawn that, without its blanks, equals `t`.
    static const platform::DrawnText* find(const std::vector<platform::DrawnText>& d, const std::string& t)
    {
        for (const auto& x : d)
            if (trim(x.text) == t) return &x;
        return nullptr;
    }
    static std::string trim(const std::string& s)
    {
        const size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return {};
        return s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
    // Texts drawn on a page without their blanks, empty ones left out.
    std::vector<std::string> words(size_t pageIndex, size_t doc = 0) const
    {
        std::vector<std::string> out;
        for (const auto& x : drawn(pageIndex, doc))
            if (!trim(x.text).empty()) out.push_back(trim(x.text));
        return out;
    }
};

} // namespace velt::test
