// The inventories read back from their previews: the articles and their
// values, the groups of the six merchandise types, and totals checked
// against sums computed here from the table.
#include "articles/articles.h"
#include "data/tables.h"
#include "reports/inventory.h"
#include "support/print/preview_capture.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"
#include "util/numround.h"
#include "util/strfmt.h"

#include <gtest/gtest.h>

using namespace velt;
using velt::test::Article;
using velt::test::UiScript;

namespace {

// Fills the `tipo` slots in order from the first, so `{"SCUOLA"}` sets only the first type and
// leaves the later slots at the Article default.
Article art(std::string code, std::string descr, std::string marca, double acq, double ven, int stock,
            std::vector<std::string> types = {})
{
    Article a{.codneg = code, .descrizio = descr, .marca = marca, .preacq = acq, .preven = ven, .giacenza = stock};
    for (size_t i = 0; i < types.size(); ++i) a.tipo[i] = types[i];
    return a;
}

// Fixture: the shop tables with ARTICOLI and six articles, the sixth (ZAINO) deleted, so every
// report here sees five live articles.
struct Inventory : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI"});
        velt::test::addArticles({
            art("11", "PENNA BLU", "BIC", 0.3, 1, 10, {"CANCELLERIA", "PENNE"}),
            art("12", "PENNA ROSSA", "BIC", 0.4, 1.2, -2, {"CANCELLERIA", "PENNE"}),
            art("13", "QUADERNO A", "PIGNA", 1.1, 2.35, 0, {"CANCELLERIA", "CARTA", "", "", "", "A"}),
            art("14", "QUADERNO B", "PIGNA", 1.1, 2.35, 7, {"CANCELLERIA", "CARTA", "", "", "", "B"}),
            art("15", "GOMMA", "STAEDTLER", 0, 0.5, 4),
            art("16", "ZAINO", "INVICTA", 9, 30, 100, {"SCUOLA"}),
        });
        // ZAINO is deleted: no report counts it.
        data::TableGuard g;
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "ARTICOLI", "A", true);
        for (const char* ix : {"CODNEG", "DESCRIZ", "CODFOR"}) data::ORDADD(ix);
        // Record 6 is ZAINO, the last of the six appended. It is locked before DBDEL and unlocked
        // after.
        data::DBGOTO(6);
        data::DBLOCK(true);
        data::DBDEL();
        data::DBUNLOCK();
    }
    // Stock values summed here from every live article of the table.
    std::pair<double, double> values() const
    {
        // Worked on the five live articles: purchase 0.3·10 + 0.4·(−2) + 1.1·0 + 1.1·7 + 0·4 =
        // 9.9, and sale 10 − 2.4 + 0 + 16.45 + 2 = 26.05. Rounding to two decimals lets these
        // float sums compare exactly with the printed amounts read back.
        double acq = 0, ven = 0;
        for (const auto& r : velt::test::readTable("ARTICOLI")) {
            acq += r.at("PREACQ").number() * r.at("GIACENZA").number();
            ven += r.at("PREVEN").number() * r.at("GIACENZA").number();
        }
        return {ROUND(acq, 2), ROUND(ven, 2)};
    }
    // The closing line: "TOTALE VALORE" and the two values of the table.
    void expectTotals(const std::string& line) const;
};

// "1.234,50" read back.
double italian(std::string s)
{
    // "1.234,50" drops its thousands dots to "1234,50", then the comma becomes a dot, "1234.50",
    // and std::stod gives 1234.5. Text with no leading number makes std::stod throw.
    std::erase(s, '.');
    std::replace(s.begin(), s.end(), ',', '.');
    return std::stod(s);
}

// Splits on " | ": "A | B | C" gives {"A", "B", "C"}. A line without a separator gives itself
// alone, and an empty line gives one empty string.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t bar; (bar = line.find(" | ", at)) != std::string::npos; at = bar + 3) out.push_back(line.substr(at, bar - at));
    out.push_back(line.substr(at));
    return out;
}

void Inventory::expectTotals(const std::string& line) const
{
    const auto total = split(line);
    // Inside this void helper a failed ASSERT returns only from expectTotals, so the calling test
    // goes on.
    ASSERT_EQ(total.size(), 3u) << line;
    EXPECT_EQ(total[0], "TOTALE VALORE");
    // EXPECT_EQ on doubles: both sides come from two-decimal values, the printed text parsed and
    // the sums rounded by values().
    EXPECT_EQ(italian(total[1]), values().first);
    EXPECT_EQ(italian(total[2]), values().second);
}

} // namespace

TEST_F(Inventory, ListsEveryLiveArticleWithItsValuesAndTheTotalsOfTheStock)
{
    velt::test::PreviewCapture cap;
    reports::INVENTARIO();
    // The report must leave no table open in the current work area.
    EXPECT_FALSE(data::USED());
    ASSERT_EQ(cap.previews.size(), 1u);
    EXPECT_EQ(cap.previews[0].title, "Stampa inventario");
    ASSERT_EQ(cap.previews[0].pages.size(), 1u);
    const auto lines = cap.lines(0, 0);
    // The title, the column header, the five live articles and the total line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "STAMPA INVENTARIO | 11/12/26 | PAG. 1");
    EXPECT_EQ(lines[1], "CODICE NEG. | DESCRIZIONE | MARCA | PR. ACQ. | FORNITORE | PR. VEN. | GIA | DATA");
    // Description order; a zero price is blank, zero and negative stock shown.
    EXPECT_EQ(lines[2], "15 | GOMMA | STAEDTLER | 0,50 | 4");
    EXPECT_EQ(lines[3], "11 | PENNA BLU | BIC | 0,30 | 1,00 | 10");
    EXPECT_EQ(lines[4], "12 | PENNA ROSSA | BIC | 0,40 | 1,20 | -2");
    EXPECT_EQ(lines[5], "13 | QUADERNO A | PIGNA | 1,10 | 2,35 | 0");
    EXPECT_EQ(lines[6], "14 | QUADERNO B | PIGNA | 1,10 | 2,35 | 7");
    expectTotals(lines[7]);
    // The purchase total worked out in values(): 9.9.
    EXPECT_EQ(split(lines[7])[1], "9,90");
}

TEST_F(Inventory, ByGroupPrintsOneLinePerCombinationOfTypesBlankFirstAndTotalsThatAddUp)
{
    velt::test::PreviewCapture cap;
    reports::INVGRUPPO();
    EXPECT_FALSE(data::USED());
    ASSERT_EQ(cap.previews.size(), 1u);
    EXPECT_EQ(cap.previews[0].title, "Stampa inventario per gruppo");
    const auto lines = cap.lines(0, 0);
    // Builds one group label as drawn: each of the six types padded to 12, joined by single
    // blanks, with the trailing blanks cut. Missing types count as empty.
    auto types = [](std::vector<std::string> t) {
        t.resize(6);
        std::string s;
        for (size_t i = 0; i < 6; ++i) s += (i ? " " : "") + PADR(t[i], 12);
        return std::string(RTRIM(s));
    };
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "STAMPA INVENTARIO PER GRUPPO | 11/12/26 | PAG. 1");
    EXPECT_EQ(lines[1], "GRUPPO MERCEOLOGICO | VALORE ACQUISTO | VALORE VENDITA");
    // The group without types (its purchase value 0 is blank) sorts first;
    // TIPO6 alone makes two groups, and one of value 0 shows no amounts.
    EXPECT_EQ(lines[2], "2,00");
    // QUADERNO A has stock 0, so both values are 0 and only the label is printed.
    EXPECT_EQ(lines[3], types({"CANCELLERIA", "CARTA", "", "", "", "A"}));
    // QUADERNO B: 1.1·7 = 7,70 and 2.35·7 = 16,45.
    EXPECT_EQ(lines[4], types({"CANCELLERIA", "CARTA", "", "", "", "B"}) + " | 7,70 | 16,45");
    // The two pens: 0.3·10 + 0.4·(−2) = 2,20 and 1·10 + 1.2·(−2) = 7,60. Over all groups the sums
    // give 9,90 and 26,05 again.
    EXPECT_EQ(lines[5], types({"CANCELLERIA", "PENNE"}) + " | 2,20 | 7,60");
    expectTotals(lines[6]);
}

TEST_F(Inventory, FromTheArticleListItListsTheSearchInTheListsOrderAndLeavesTheListAsItWas)
{
    // Registers the list's INVENTARIO command so that it prints only what the list shows. It is
    // erased after ARTICOLI returns so that later tests do not find it.
    articles::catalogueCommands()["INVENTARIO"] = [] { reports::INVENTARIO(true); };
    velt::test::PreviewCapture cap;
    UiScript ui;
    std::vector<std::string> titles, selected;
    auto look = [&](TDIALOG& d) {
        titles.push_back(d.CTITLE());
        TWBROWSE& b = *static_cast<TWBROWSE*>(ITEM(d, 101));
        selected.push_back(velt::rtrimmed(b.rowTexts().at(size_t(b.NROWPOS) - 1).at(0)));
    };
    // With the search dialog below, the list is narrowed to PIGNA and moved to its second row. The
    // title and the selected code are recorded before and after the inventory runs.
    ui.next().click(205).key("Down").then(look).click(206).then(look).click(201);
    ui.next().type(104, "PIGNA").click(201);
    articles::ARTICOLI();
    articles::catalogueCommands().erase("INVENTARIO");
    EXPECT_EQ(titles, (std::vector<std::string>{"Articoli - 2 di 5", "Articoli - 2 di 5"}));
    // Row 14 stays selected and the count stays "2 di 5": the inventory leaves the search and the
    // position alone.
    EXPECT_EQ(selected, (std::vector<std::string>{"14", "14"}));
    ASSERT_EQ(cap.previews.size(), 1u);
    const auto lines = cap.lines(0, 0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "13 | QUADERNO A | PIGNA | 1,10 | 2,35 | 0");
    EXPECT_EQ(lines[3], "14 | QUADERNO B | PIGNA | 1,10 | 2,35 | 7");
    // Only the two PIGNA articles count: 1.1·0 + 1.1·7 = 7,70 and 2.35·7 = 16,45.
    EXPECT_EQ(lines[4], "TOTALE VALORE | 7,70 | 16,45");
}
