#pragma once
// The fixture of the label command tests: a fresh data directory with the
// system lock's table, and the sheets printed, caught as they
// are handed to the printer.
#include "data/tables.h"
#include "labels/sheet.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "util/strfmt.h"

#include <gtest/gtest.h>

namespace velt::test {

struct LabelRow {
    std::string codice, descrizio, marca;
    double prezzo = 0;
    int barre = 0;
};

struct LabelTest : ShopTest {
    // The sheets printed, in order, with the geometry they were printed with.
    std::vector<labels::SheetBatch> sheets;
    std::vector<labels::SheetGeometry> geometries;

    void SetUp() override
    {
        ShopTest::SetUp();
        data::SCREATE(); // the system lock's table, made at start-up
        previous_ = labels::setSheetPrinter([this](const labels::SheetBatch& b) {
            sheets.push_back(b);
            geometries.push_back(labels::sheetGeometry());
        });
    }
    void TearDown() override
    {
        labels::setSheetPrinter(previous_);
        ShopTest::TearDown();
    }

    // Appends rows to ETICHETT (committed and released).
    static void addRows(const std::vector<LabelRow>& rows)
    {
        data::TableGuard guard;
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "ETICHETT", "ETICHETT", true);
        data::ORDADD("ETICHETT");
        for (const LabelRow& r : rows) {
            data::DBAPP();
            data::FIELDPUT("CODICE", Value(r.codice));
            data::FIELDPUT("DESCRIZIO", Value(r.descrizio));
            data::FIELDPUT("MARCA", Value(r.marca));
            data::FIELDPUT("PREZZO", Value(r.prezzo));
            data::FIELDPUT("BARRE", Value(double(r.barre)));
            data::DBCOMMIT();
            data::DBUNLOCK();
        }
    }

    // How many labels of each code a sheet carries, in order of appearance:
    // {code without blanks, count}.
    static std::vector<std::pair<std::string, int>> runsOf(const labels::SheetBatch& b)
    {
        std::vector<std::pair<std::string, int>> out;
        for (const std::string& c : b.codes) {
            const std::string code = rtrimmed(c);
            if (out.empty() || out.back().first != code)
                out.push_back({code, 1});
            else
                ++out.back().second;
        }
        return out;
    }

private:
    labels::SheetPrinter previous_;
};

} // namespace velt::test
