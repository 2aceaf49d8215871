#pragma once
// The fixture of the label command tests: a fresh data directory with the
// system lock's table, the scripted dialogs, and a virtual printer of 600
// dots per inch (A4, printable area 4 mm in) as the selected printer. The
// sheets printed are read back from the pages it recorded.
#include "data/tables.h"
#include "labels/sheet.h"
#include "platform/qt/printers.h"
#include "shell/config/saveto.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/ui/dialog_script.h"
#include "util/strfmt.h"

#include <QPicture>

#include <gtest/gtest.h>

namespace velt::test {

struct LabelRow {
    std::string codice, descrizio, marca;
    double prezzo = 0;
    int barre = 0;
};

// One label as a page shows it: the barcode's digits, the description
// printed above it, and where the description stands.
struct PrintedLabel {
    std::string code, description;
    double x = 0, y = 0;
};

struct LabelTest : ShopTest {
    platform::ScriptedPrinters* printers = nullptr;

    void SetUp() override
    {
        ShopTest::SetUp();
        uiApp();
        data::SCREATE(); // the system lock's table, made at start-up
        auto p = std::make_unique<platform::ScriptedPrinters>();
        printers = p.get();
        printers->add({.name = "Etichette", .dpi = 600, .marginPx = 94});
        previous_ = platform::setPrinters(std::move(p));
        platform::resetPrinterSelection();
        // Descriptions are shown 20/66 of the printable width wide.
        processSettings().put("CFG_DESCR", Value(20.0));
    }
    void TearDown() override
    {
        processSettings().put("CFG_DESCR", Value(0.0));
        platform::setPrinters(std::move(previous_));
        platform::resetPrinterSelection();
        ShopTest::TearDown();
    }

    // The sheets printed: one document each, titled "Codici a barre", of one
    // page; the labels on it in drawing order.
    std::vector<std::vector<PrintedLabel>> sheets() const
    {
        std::vector<std::vector<PrintedLabel>> out;
        for (const auto& d : printers->documents()) {
            EXPECT_EQ(d->title, "Codici a barre");
            EXPECT_EQ(d->pages.size(), 1u);
            out.push_back(labelsOn(*d->pages.at(0)));
        }
        return out;
    }

    // The labels of a page: each barcode's digits are a single digit and two
    // groups of six; the text drawn just before them is the description.
    static std::vector<PrintedLabel> labelsOn(const QPicture& page)
    {
        const auto texts = platform::drawnTexts(page);
        std::vector<PrintedLabel> out;
        for (size_t i = 0; i + 2 < texts.size(); ++i) {
            if (texts[i].text.size() != 1 || texts[i + 1].text.size() != 6 || texts[i + 2].text.size() != 6) continue;
            PrintedLabel l{texts[i].text + texts[i + 1].text + texts[i + 2].text};
            if (i > 0) l = {l.code, texts[i - 1].text, texts[i - 1].x, texts[i - 1].y};
            out.push_back(l);
            i += 2;
        }
        return out;
    }

    // How many labels of each code a sheet carries, in order: {code, count}.
    static std::vector<std::pair<std::string, int>> runsOf(const std::vector<PrintedLabel>& sheet)
    {
        std::vector<std::pair<std::string, int>> out;
        for (const PrintedLabel& l : sheet) {
            if (out.empty() || out.back().first != l.code)
                out.push_back({l.code, 1});
            else
                ++out.back().second;
        }
        return out;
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

private:
    std::unique_ptr<platform::Printers> previous_;
};

} // namespace velt::test
