#pragma once
// The shop a counter test sells in: ARTICOLI, CARICO and SCARICO in a fresh
// data directory, a private temporary directory for the current sale, a
// fixed date, and readers of what the counter shows.
#include "data/notify.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"
#include "util/strfmt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velt::test {

// Codes in shop-code order: MATITA < PENNA < QUADERNO < GOMMA < LOW.
inline constexpr const char* kMatita = "1100000000005";
inline constexpr const char* kPenna = "1211111111110";
inline constexpr const char* kQuaderno = "1234567890128";
inline constexpr const char* kGomma = "8001234567897";
inline constexpr const char* kLow = "8009999999993";

inline Date counterToday() { return kToday; }

struct CounterShop : ShopTest {
    std::string tempDir;

    void SetUp() override
    {
        ShopTest::SetUp();
        tempDir = temp.path() + "/";
        makeShopTables({"ARTICOLI", "CARICO", "SCARICO"});
        addArticles({
            {.codneg = kQuaderno, .descrizio = "QUADERNO A4", .preven = 12.34, .giacenza = 5},
            {.codneg = kPenna, .descrizio = "PENNA BLU", .preven = 9.99, .giacenza = 0},
            {.codneg = kGomma, .descrizio = "GOMMA", .preven = 1.50, .giacenza = 10},
            {.codneg = kMatita, .descrizio = "MATITA", .preven = 0.80, .giacenza = 3},
            {.codneg = kLow, .descrizio = "ARTICOLO IN ROSSO", .preven = 2.00, .giacenza = -98},
        });
    }
};

// The list's visible rows: code, description, quantity, discount, price,
// total, blanks trimmed.
inline std::vector<std::vector<std::string>> saleList(TDIALOG& d)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& row : static_cast<TWBROWSE*>(ITEM(d, 102))->rowTexts()) {
        std::vector<std::string> r;
        for (size_t i = 0; i < 6 && i < row.size(); ++i) r.emplace_back(ALLTRIM(row[i]));
        out.push_back(r);
    }
    return out;
}

inline std::string shownTotal(TDIALOG& d) { return std::string(ALLTRIM(UiScript::shoot(d).at(103).text)); }

// The row the list shows selected (its code).
inline std::string currentCode(TDIALOG& d)
{
    auto* b = static_cast<TWBROWSE*>(ITEM(d, 102));
    if (b->rowTexts().empty()) return {};
    return std::string(ALLTRIM(b->rowTexts().at(size_t(b->NROWPOS - 1)).at(0)));
}

// Scans a code: typed into the code field, then Enter.
inline DialogActions& scan(DialogActions& a, const std::string& code) { return a.typeHere(code).key("Enter"); }

} // namespace velt::test
