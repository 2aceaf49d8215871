// The load and sales summaries read back from the pages their preview
// shows: dialogs, period and supplier, headings and page breaks, receipt,
// day and period totals, deposits and the purchase cost.
#include "report_fixture.h"

#include "reports/pagefile.h"
#include "reports/riepilog.h"
#include "reports/textgrid.h"
#include "util/numfmt.h"

#include <cmath>

using namespace velt;
using namespace velt::reports;
using velt::test::ReportTest;

namespace {

struct Sale {
    double receipt;
    Date day;
    std::string code;
    double qty, discount, price, total;
    bool cash;
    std::string deposit;
};

// Gives each test empty ARTICOLI, FORNITOR, CARICO and SCARICO tables and a margin of 5. A test
// writes rows, runs a summary inside capture, then reads the captured pages back through
// pageWords, nth, rowOf and gridRow.
class SummaryTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        textGrid().margin = 5;
        velt::test::makeShopTables({"ARTICOLI", "FORNITOR", "CARICO", "SCARICO"});
    }

    // Runs a summary and keeps the pages its preview showed.
    void capture(const std::function<void()>& run)
    {
        // Cleared first so that a run which never shows a preview, such as a cancelled dialog,
        // leaves pages empty.
        pages.clear();
        // The hook runs when the preview is shown. It stores the drawn texts of each page file and
        // one grid row's height in pixels, the vertical resolution over 66 rows. It then closes
        // the preview itself.
        TPREVIEW::setShownHook([&](TPREVIEW& pv) {
            for (const auto& f : pv.ODEVICE->AMETA) pages.push_back(platform::drawnTexts(loadPageFile(f)));
            rowPx = pv.ODEVICE->NVERTRES() / 66.0;
            pv.close();
        });
        // Removes the hook when capture returns, even if run throws, so no later preview writes
        // into this test's pages.
        struct Unhook {
            ~Unhook() { TPREVIEW::setShownHook(nullptr); }
        } unhook;
        run();
    }
    // The words of a page, blanks trimmed, empty texts left out.
    std::vector<std::string> pageWords(size_t n) const
    {
        std::vector<std::string> out;
        for (const auto& t : pages.at(n))
            if (!trim(t.text).empty()) out.push_back(trim(t.text));
        return out;
    }
    // The n-th text (from 0) that, without its blanks, equals `label`.
    const platform::DrawnText* nth(const std::string& label, size_t n, size_t page = 0) const
    {
        // The countdown only moves on a match, because && short-circuits: with n = 1 the first
        // match is skipped and the second is returned.
        for (const auto& t : pages.at(page))
            if (trim(t.text) == label && n-- == 0) return &t;
        return nullptr;
    }
    // The words on the grid row of the n-th text equal to `label`.
    std::vector<std::string> rowOf(const std::string& label, size_t page = 0, size_t n = 0) const
    {
        const auto* at = nth(label, n, page);
        // A missing label yields a one-word marker instead of a null dereference, so EXPECT_EQ
        // fails and names the label.
        if (!at) return {"<" + label + " missing>"};
        std::vector<std::string> out;
        for (const auto& t : pages.at(page))
            if (t.y == at->y && !trim(t.text).empty()) out.push_back(trim(t.text));
        return out;
    }
    int gridRow(const std::string& label, size_t page = 0, size_t n = 0) const
    {
        const auto* at = nth(label, n, page);
        // Pixel y over row height, rounded, is the grid row: with rowPx 50, y = 200 gives row 4.
        // It is -1 when the label is absent.
        return at ? int(std::lround(at->y / rowPx)) : -1;
    }

    // Each sale's description is "ART " plus the last three characters of its code, so
    // 8000000000011 becomes "ART 011", the label the tests look for. Codes need at least three
    // characters.
    static void writeSales(const std::vector<Sale>& sales)
    {
        std::vector<std::map<std::string, Value>> recs;
        for (const Sale& s : sales)
            recs.push_back({{"SCARICO", Value(s.receipt)}, {"DATA", Value(s.day)}, {"CODICE", Value(s.code)},
                            {"DESCRIZIO", Value("ART " + s.code.substr(s.code.size() - 3))},
                            {"QUANTITA", Value(s.qty)}, {"SCONTO", Value(s.discount)}, {"PREZZO", Value(s.price)},
                            {"TOTALE", Value(s.total)}, {"CONTANTI", Value(s.cash)}, {"ACCONTO", Value(s.deposit)}});
        velt::test::addRecords("SCARICO", recs);
    }
    // Every load row has quantity 2, so a load total is twice the sum of the prices written.
    static void writeLoads(Date day, const std::vector<std::pair<std::string, double>>& codesAndPrices)
    {
        std::vector<std::map<std::string, Value>> recs;
        for (const auto& [code, price] : codesAndPrices)
            recs.push_back({{"DATA", Value(day)}, {"CODICE", Value(code)}, {"DESCRIZIO", Value("CARICO " + code)},
                            {"QUANTITA", Value(2.0)}, {"PREZZO", Value(price)}});
        velt::test::addRecords("CARICO", recs);
    }

    std::vector<std::vector<platform::DrawnText>> pages;
    double rowPx = 0;
};

const Date d1 = Date::fromYMD(2026, 12, 1), d2 = Date::fromYMD(2026, 12, 2), d3 = Date::fromYMD(2026, 12, 3);

} // namespace

TEST_F(SummaryTest, AnEmptyPeriodPrintsOnePageWithOnlyThePeriodTotals)
{
    const SummaryRequest rq{d1, d2, {}};
    capture([&] { printLoadSummary(rq); });
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pageWords(0), (std::vector<std::string>{"TOTALE DEL PERIODO", "0,00"}));
    // With nothing to list, the period total is the first line under the page heading.
    EXPECT_EQ(gridRow("TOTALE DEL PERIODO"), 4);

    capture([&] { printSalesSummary(rq); });
    ASSERT_EQ(pages.size(), 1u);
    // An empty period gives a margin of 0% and zero purchase cost, sales, cash and POS.
    EXPECT_EQ(pageWords(0), (std::vector<std::string>{"TOTALE DEL PERIODO", "Media: 0%", "Totale acquisto:", "0,00",
                                                      "0,00", "TOTALE CONTANTI", "0,00", "TOTALE POS", "0,00"}));
}

TEST_F(SummaryTest, TheDialogChoosesThePeriodAndTheSupplierByPrefix)
{
    velt::test::addNames("FORNITOR", {"ROSSI", "ROSSI & FIGLI", "VERDI"});
    velt::test::addArticles({{.codneg = "8000000000011", .descrizio = "PENNA", .fornitore = "ROSSI"},
                             {.codneg = "8000000000028", .descrizio = "GOMMA", .fornitore = "ROSSI & FIGLI"},
                             {.codneg = "8000000000035", .descrizio = "COLLA", .fornitore = "VERDI"}});
    writeLoads(d1, {{"8000000000011", 1}, {"8000000000035", 3}});
    writeLoads(d2, {{"8000000000028", 2}});
    writeLoads(d3, {{"8000000000035", 4}});

    // Cancelled: nothing printed.
    ui.next().type(101, "01/12/26").click(202);
    capture([] { RIEPCARICO(); });
    EXPECT_TRUE(pages.empty());

    // Both dates empty: every movement, no period title.
    ui.next().snapshot().click(201);
    capture([] { RIEPCARICO(); });
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Riepilogo carico");
    ASSERT_EQ(pages.size(), 1u);
    auto w = pageWords(0);
    // No date filter, so each of d1, d2 and d3 gets its own heading.
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const std::string& s) { return s.starts_with("DATA:"); }), 3);
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const std::string& s) { return s.starts_with("DAL"); }), 0);
    // All four loads: 2 x (1 + 3 + 2 + 4) = 20,00.
    EXPECT_EQ(rowOf("TOTALE DEL PERIODO"), (std::vector<std::string>{"TOTALE DEL PERIODO", "20,00"}));

    // A period and a supplier that is the prefix of another's name.
    ui.next().type(101, "01/12/26").type(102, "02/12/26").type(103, "R").click(201);
    capture([] { RIEPCARICO(); });
    ASSERT_EQ(pages.size(), 1u);
    w = pageWords(0);
    EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 6),
              (std::vector<std::string>{"STAMPA RIEPILOGO CARICO", "11/12/26", "PAG. 1", "DAL 01/12/26 AL 02/12/26",
                                        "FORNITORE: ROSSI", "DATA: 01/12/26  Martedì"}));
    EXPECT_NE(std::find(w.begin(), w.end(), "8000000000011"), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), "8000000000028"), w.end());
    EXPECT_EQ(std::find(w.begin(), w.end(), "8000000000035"), w.end());
    // Loads on d1 and d2 from either ROSSI supplier: 2 x (1 + 2) = 6,00.
    EXPECT_EQ(rowOf("TOTALE DEL PERIODO"), (std::vector<std::string>{"TOTALE DEL PERIODO", "6,00"}));
}

TEST_F(SummaryTest, ADayHeadingBeginsAtRow47OrOnTheNextPage)
{
    // With 35 rows the first day ends on row 46 and the next heading fits at 47. With 36 it moves
    // to the second page.
    for (int first : {35, 36}) {
        SCOPED_TRACE(first);
        // Remade on every pass so the second pass does not add to the first pass's loads.
        velt::test::makeShopTables({"CARICO"});
        writeLoads(d1, std::vector<std::pair<std::string, double>>(size_t(first), {"8000000000011", 1}));
        writeLoads(d2, {{"8000000000028", 2}});
        capture([] { printLoadSummary({}); });
        const std::string heading = "DATA: 02/12/26  Mercoledì";
        if (first == 35) {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(gridRow(heading), 47); // after a day that ended on row 46
        } else {
            ASSERT_EQ(pages.size(), 2u);
            EXPECT_EQ(gridRow(heading, 0), -1);
            EXPECT_EQ(pageWords(1).at(0), "STAMPA RIEPILOGO CARICO");
            // On the second page the heading comes at row 5, below the repeated page header.
            EXPECT_EQ(gridRow(heading, 1), 5);
        }
    }
}

TEST_F(SummaryTest, ReceiptsDaysAndThePeriodAddUpWithoutDeposits)
{
    velt::test::addArticles({{.codneg = "8000000000011", .preacq = 1.00},
                             {.codneg = "8000000000028", .preacq = 2.00},
                             {.codneg = "8000000000035", .preacq = 10.00}});
    // 8000000000999 was deleted since its sale: it costs nothing.
    const std::vector<Sale> sales = {
        {1, d1, "8000000000011", 2, 0, 1.50, 3.00, true, ""},
        {1, d1, "8000000000028", 1, 10, 3.00, 2.70, true, ""},
        {2, d1, "8000000000035", 1, 0, 25.00, 25.00, false, ""},
        {3, d1, "8000000000035", 1, 0, 25.00, 5.00, true, "ROSSI"},
        {4, d2, "8000000000011", 1, 0, 1.50, 1.50, false, ""},
        {4, d2, "8000000000999", 1, 0, 4.00, 4.00, true, ""},
        {5, d3, "8000000000035", 1, 0, 25.00, 20.00, true, "ROSSI"},
    };
    writeSales(sales);
    capture([] { printSalesSummary({d1, d2, {}}); });
    ASSERT_EQ(pages.size(), 1u);

    // The two-article receipt: two rows, then its total on the next row.
    const int first = gridRow("ART 011");
    EXPECT_EQ(rowOf("ART 011"), (std::vector<std::string>{"8000000000011", "ART 011", "2", "0", "1,50", "3,00"}));
    EXPECT_EQ(gridRow("ART 028"), first + 1);
    // (The first "TOTALE" is the column title.)
    EXPECT_EQ(gridRow("TOTALE", 0, 1), first + 2);
    EXPECT_EQ(rowOf("TOTALE", 0, 1), (std::vector<std::string>{"TOTALE", "5,70"}));
    EXPECT_EQ(rowOf("TOTALE", 0, 2), (std::vector<std::string>{"TOTALE", "25,00"}));
    // A deposit row shows its identifier in the total's place; its receipt adds nothing.
    EXPECT_EQ(rowOf("ROSSI"), (std::vector<std::string>{"8000000000035", "ART 035", "1", "0", "25,00", "ROSSI"}));
    // Receipt 3 is a deposit, so its total is 0,00 although the row is listed.
    EXPECT_EQ(rowOf("TOTALE", 0, 3), (std::vector<std::string>{"TOTALE", "0,00"}));
    // The next day's receipt gets its own total.
    EXPECT_EQ(rowOf("TOTALE", 0, 5), (std::vector<std::string>{"TOTALE", "5,50"}));
    // Day d1 costs 2 x 1 + 1 x 2 + 1 x 10 = 14 and sells 3,00 + 2,70 + 25,00 = 30,70. The margin
    // is (30,70 - 14) x 100 / 14, about 119.3, shown as 119%.
    EXPECT_EQ(rowOf("TOTALE DEL GIORNO", 0, 0),
              (std::vector<std::string>{"TOTALE DEL GIORNO", "Media: 119%", "Totale acquisto:", "14,00", "30,70"}));

    // Every amount computed here from the rows written, deposits left out
    // and the purchase price the articles have now.
    const std::map<std::string, double> preacq = {{"8000000000011", 1}, {"8000000000028", 2}, {"8000000000035", 10}};
    double cost = 0, total = 0, cash = 0, card = 0;
    for (const Sale& s : sales) {
        // Mirrors the summary: deposit rows and days after d2, the end of the requested period,
        // add nothing.
        if (!s.deposit.empty() || s.day > d2) continue;
        const auto p = preacq.find(s.code);
        // 8000000000999 has no article, so it adds 0 to the cost and still adds its 4,00 to the
        // sales.
        cost += s.qty * (p == preacq.end() ? 0 : p->second);
        total += s.total;
        (s.cash ? cash : card) += s.total;
    }
    const long pct = std::lround((total - cost) * 100 / cost);
    // Returns the page's size when the label is absent, which the ASSERT_LT below catches before
    // any indexing.
    const auto find = [&](const std::string& label) {
        for (size_t i = 0; i < pages[0].size(); ++i)
            if (trim(pages[0][i].text) == label) return i;
        return pages[0].size();
    };
    const size_t at = find("TOTALE DEL PERIODO");
    ASSERT_LT(at, pages[0].size());
    std::vector<std::string> block;
    // Takes every text from the period total to the end of the page, so the comparison also proves
    // nothing follows the POS total.
    for (size_t i = at; i < pages[0].size(); ++i) block.push_back(trim(pages[0][i].text));
    EXPECT_EQ(block, (std::vector<std::string>{"TOTALE DEL PERIODO", "Media: " + std::to_string(pct) + "%",
                                               "Totale acquisto:", trim(ENSTR(cost)), trim(ENSTR(total)),
                                               "TOTALE CONTANTI", trim(ENSTR(cash)), "TOTALE POS", trim(ENSTR(card))}));
    EXPECT_EQ(block[1], "Media: 141%"); // (36,20 - 15) x 100 / 15, rounded
}
