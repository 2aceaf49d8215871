// The report engine on the virtual printer, read back from the pages it
// printed: the page frame, the record sources, the column layout, totals,
// groups in detail and summary mode, page breaks and cancel.
#include "report_fixture.h"

#include "reports/progress.h"
#include "util/numfmt.h"

#include <QPushButton>

using namespace velt;
using namespace velt::reports;
using velt::test::Article;
using velt::test::inked;
using velt::test::ReportTest;

namespace {

void openArticles()
{
    // This selects work area 0, opens the articles table there, adds the DESCRIZ order and moves
    // to the first record in that order. Reports on this source therefore read articles in that
    // order.
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::DBGOTOP();
}

// A printing job (not a preview) on the selected printer, Arial 10 points.
TREPORT::NewArgs printed(const std::string& title, std::vector<LineBlock> footer = {})
{
    // The single font is Arial 10 points as a character height. At 100 dpi that gives the 14-pixel
    // AFONT[0] the tests rely on.
    return {.document = "Prova", .header = TREPORT::STDHEADER(title), .footer = std::move(footer),
            .fonts = {{"Arial", 0, -10}}};
}

} // namespace

TEST_F(ReportTest, AnEmptyTableOrASourceAtItsEndPrintsTheFrameOfOnePageAndNoRecord)
{
    velt::test::makeShopTables({"ARTICOLI"});
    for (bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "source at its end" : "empty table");
        // Only the second pass adds articles. The first pass prints from an empty table.
        if (atEnd) velt::test::addArticles({{.codneg = "1", .descrizio = "PENNA"}, {.codneg = "2", .descrizio = "GOMMA"}});
        openArticles();
        // Going to record 0 leaves the table at its end, as the DBEOF check below confirms. The
        // report must find no record to print.
        if (atEnd) data::DBGOTO(0);
        // Documents accumulate across both passes, so the count is taken before each report.
        const size_t before = printers->documents().size();
        double titleRule = 0, left = 0, right = 0;
        {
            TREPORT rpt(printed("STAMPA PROVA"));
            rpt.ADDCOLUMN({.titles = {TEXT("CODICE")}, .values = {FIELD("CODNEG")}});
            rpt.ADDCOLUMN({.titles = {TEXT("DESCRIZIONE")}, .values = {FIELD("DESCRIZIO")}});
            // The end hook runs after the last record while the report is still alive, so the
            // geometry is read there.
            rpt.ACTIVATE({.end = [&] {
                rpt.SAY(2, "FINE");
                // This is the row of the rule under the titles. For example, with a 15.4-pixel
                // line height, 4 x 15.4 - 15.4 / 12 = 60.3, which is row 60.
                titleRule = 4 * rpt.NLINEHEIGHT - rpt.NLINEHEIGHT / 12;
                left = rpt.NLEFTMARGIN;
                right = rpt.job().NHORZRES() - rpt.NLEFTMARGIN;
            }});
        }
        ASSERT_EQ(printers->documents().size(), before + 1);
        const auto& doc = *printers->documents().back();
        ASSERT_EQ(doc.pages.size(), 1u);
        // The first three words are the header's title, date and page number. Then come the column
        // titles and the end hook's text, with no record line between them.
        EXPECT_EQ(words(0, lastDocument()), (std::vector<std::string>{"STAMPA PROVA", "11/12/26", "PAG. 1", "CODICE", "DESCRIZIONE", "FINE"}));
        // The title rule and the closing rule fall on the same row.
        const QImage img = platform::renderPage(*doc.pages[0], doc.metrics);
        // The ink is probed 10 pixels inside each margin, so the rule must span the full line
        // width.
        EXPECT_TRUE(inked(img, int(titleRule), int(left) + 10));
        EXPECT_TRUE(inked(img, int(titleRule), int(right) - 10));
        // The source stands where it stood.
        EXPECT_TRUE(data::DBEOF());
        data::DBCLOSE();
    }
}

TEST_F(ReportTest, TheHeaderLineHoldsTitleDateAndPageAndTheFirstRecordFollowsTheTitles)
{
    velt::test::makeShopTables({"ARTICOLI"});
    velt::test::addArticles({{.codneg = "8001234567897", .descrizio = "QUADERNO", .giacenza = 7}});
    openArticles();
    double lh = 0, lm = 0, width = 0;
    {
        TREPORT rpt(printed("STAMPA LISTINO"));
        rpt.ADDCOLUMN({.titles = {TEXT("CODICE NEG.")}, .values = {FIELD("CODNEG")}});
        lh = rpt.NLINEHEIGHT;
        lm = rpt.NLEFTMARGIN;
        width = rpt.NLINEWIDTH;
        // The line height is 1.1 times the font's pixel height: 1.1 x 14 = 15.4.
        EXPECT_DOUBLE_EQ(lh, 1.1 * rpt.AFONT[0].NHEIGHT);
        EXPECT_DOUBLE_EQ(lm, 2 * rpt.GETTEXTWIDTH("B"));
        EXPECT_EQ(rpt.AFONT[0].NHEIGHT, 14); // 10 points at 100 dpi
        // The line width is the page width less a left margin on each side.
        EXPECT_DOUBLE_EQ(width, rpt.job().NHORZRES() - 2 * lm);
        rpt.ACTIVATE();
    }
    const auto d = drawn(0);
    const auto* title = find(d, "STAMPA LISTINO");
    const auto* date = find(d, "11/12/26");
    const auto* page = find(d, "PAG. 1");
    const auto* colTitle = find(d, "CODICE NEG.");
    const auto* code = find(d, "8001234567897");
    ASSERT_TRUE(title && date && page && colTitle && code);
    EXPECT_NEAR(title->x, lm, 1);
    EXPECT_NEAR(title->y, lh, 1);
    EXPECT_NEAR(date->y, lh, 1);
    EXPECT_NEAR(page->y, lh, 1);
    // The date sits centred: it starts within 60 pixels left of the line's middle.
    EXPECT_GT(date->x, lm + width / 2 - 60);
    EXPECT_LT(date->x, lm + width / 2);
    // The page number is right-aligned into the last 60 pixels of the line.
    EXPECT_GT(page->x, lm + width - 60);
    // A blank line, then the titles, their rule and the first record.
    EXPECT_NEAR(colTitle->y, 3 * lh, 1);
    // Rows go title at one line height, blank at two, column titles at three and the first record
    // at four.
    EXPECT_NEAR(code->y, 4 * lh, 1);
}

TEST_F(ReportTest, ColumnsAreLaidOutInLettersBWithNumbersRightDatesCentredAndTitlesWidening)
{
    velt::test::makeShopTables({"ARTICOLI"});
    velt::test::addArticles({{.codneg = "1", .descrizio = "PENNA", .giacenza = 7, .data = Date::fromYMD(2026, 3, 9)}});
    openArticles();
    std::vector<std::pair<double, double>> box;
    double b = 0, lm = 0;
    {
        TREPORT rpt(printed("X"));
        // Alignment words the values overrule.
        rpt.ADDCOLUMN({.titles = {TEXT("GIA")}, .values = {FIELD("GIACENZA")}, .pictures = {"999"}, .align = "LEFT"});
        rpt.ADDCOLUMN({.titles = {TEXT("DATA")}, .values = {FIELD("DATA")}, .width = 6, .align = "RIGHT"});
        rpt.ADDCOLUMN({.titles = {TEXT("DESCRIZIONE MOLTO LUNGA")}, .values = {FIELD("CODNEG")}, .width = 2});
        rpt.ADDCOLUMN({.titles = {TEXT("M")}, .values = {TEXT("ABC")}, .align = "CENTER"});
        b = rpt.GETTEXTWIDTH("B");
        lm = rpt.NLEFTMARGIN;
        const double bbb = rpt.GETTEXTWIDTH("BBB"), gia = rpt.GETTEXTWIDTH("GIA");
        const double date = rpt.GETTEXTWIDTH("BBBBBBBB"), title = rpt.GETTEXTWIDTH("DESCRIZIONE MOLTO LUNGA");
        rpt.ACTIVATE();
        for (auto& c : rpt.ACOLUMNS) box.push_back({c->NCOL, c->NSIZE});
        // Code 2 is right and code 3 is centred. The number column is right-aligned despite LEFT,
        // the date column is centred despite RIGHT, and the text column keeps the CENTER it asked
        // for.
        EXPECT_EQ(rpt.ACOLUMNS[0]->AALIGN[0], 2);
        EXPECT_EQ(rpt.ACOLUMNS[1]->AALIGN[0], 3);
        EXPECT_EQ(rpt.ACOLUMNS[3]->AALIGN[0], 3);
        // The title's width, not the two letters asked.
        EXPECT_NEAR(box[2].second, title, 0.01);
        // The width is the larger of the picture's three digits, measured as "BBB", and the title.
        EXPECT_NEAR(box[0].second, std::max(bbb, gia), 0.01);
        // A date given six characters gets eight.
        EXPECT_NEAR(box[1].second, date, 0.01);
        // The value "ABC" is three characters, so the column is three letters B wide.
        EXPECT_NEAR(box[3].second, bbb, 0.01);
    }
    // Each column one letter B right of the previous one's end.
    EXPECT_NEAR(box[0].first, lm, 0.01);
    for (size_t i = 1; i < box.size(); ++i) EXPECT_NEAR(box[i].first, box[i - 1].first + box[i - 1].second + b, 0.01);

    const auto d = drawn(0);
    const auto* stock = find(d, "7");
    const auto* date = find(d, "09/03/26");
    ASSERT_TRUE(stock && date);
    // The report is gone by now, so a separate job measures text with the same font.
    TPRINTER measure("x");
    TFONT f = BINDFONT(measure, "Arial", 0, -10);
    // The picture "999" formats 7 as "  7", with two leading spaces. That string's right end must
    // meet the column's right edge.
    EXPECT_NEAR(stock->x + measure.GETTEXTWIDTH("  7", f), box[0].first + box[0].second, 1.0);
    // The date prints as day/month/two-digit year, with its middle on the column's middle.
    EXPECT_NEAR(date->x + measure.GETTEXTWIDTH("09/03/26", f) / 2, box[1].first + box[1].second / 2, 1.0);
}

TEST_F(ReportTest, ColumnsWiderThanThePageAreCutAtTheRightMargin)
{
    velt::test::makeShopTables({"ARTICOLI"});
    velt::test::addArticles({{.codneg = "1", .descrizio = "PENNA"}});
    openArticles();
    double right = 0;
    std::vector<std::pair<double, double>> box;
    {
        TREPORT rpt(printed("X"));
        for (const char* t : {"UNO", "DUE", "TRE", "QUATTRO"})
            rpt.ADDCOLUMN({.titles = {TEXT(t)}, .values = {TEXT(std::string(30, 'W'))}, .width = 30});
        rpt.ACTIVATE();
        right = rpt.NLEFTMARGIN + rpt.NLINEWIDTH;
        for (auto& c : rpt.ACOLUMNS) box.push_back({c->NCOL, c->NSIZE});
    }
    // 30 letters B are about 200 pixels: two columns fit, the third is cut
    // and the fourth starts past the margin and prints nothing.
    EXPECT_LT(box[1].first + box[1].second, right);
    // The third column is shortened so it ends exactly at the right margin.
    EXPECT_NEAR(box[2].first + box[2].second, right, 0.01);
    EXPECT_LT(box[2].second, 200);
    // The fourth column starts past the margin and gets zero width.
    EXPECT_EQ(box[3].second, 0);
    const auto w = words(0);
    EXPECT_EQ(std::count(w.begin(), w.end(), "TRE"), 1);
    EXPECT_EQ(std::count(w.begin(), w.end(), "QUATTRO"), 0);
    // The third column's value is still drawn, but clipped.
    EXPECT_EQ(std::count(w.begin(), w.end(), std::string(30, 'W')), 3);
    // Nothing inked right of the margin (the clip allows two pixels).
    const QImage img = page(0, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = int(right) + 3; x < img.width(); ++x) ASSERT_FALSE(inked(img, y, x)) << x << "," << y;
}

TEST_F(ReportTest, TotalsArePrintedOnlyWithACaption)
{
    velt::test::makeShopTables({"ARTICOLI"});
    // The prices sum to 999.25 + 235.25 - 0.5 = 1234.00.
    velt::test::addArticles({{.codneg = "1", .descrizio = "A", .preven = 999.25},
                             {.codneg = "2", .descrizio = "B", .preven = 235.25},
                             {.codneg = "3", .descrizio = "C", .preven = -0.5}});
    // The first pass has no caption and the second has "TOTALE".
    for (const std::string caption : {"", "TOTALE"}) {
        SCOPED_TRACE(caption);
        openArticles();
        {
            TREPORT rpt(printed("X"));
            rpt.ADDCOLUMN({.titles = {TEXT("DESCR.")}, .values = {FIELD("DESCRIZIO")}, .width = 5});
            rpt.ADDCOLUMN({.titles = {TEXT("PREZZO")}, .values = {FIELD("PREVEN")}, .pictures = {"@E 999,999.99"},
                           .total = true});
            rpt.CGRANDTOTAL = caption;
            rpt.ACTIVATE();
            // The column total accumulates either way. LTOTAL only follows whether a caption was
            // set.
            EXPECT_DOUBLE_EQ(rpt.ACOLUMNS[1]->NTOTAL, 1234);
            EXPECT_EQ(rpt.LTOTAL, !caption.empty());
        }
        const std::vector<std::string> texts = words(0, lastDocument());
        // The "@E" picture puts dots between thousands and a comma before the decimals, so 1234
        // prints as "1.234,00".
        const bool hasTotal = std::find(texts.begin(), texts.end(), "1.234,00") != texts.end();
        EXPECT_EQ(hasTotal, !caption.empty());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "TOTALE") != texts.end(), !caption.empty());
        // Record values print through the same picture, and a negative amount keeps its minus
        // sign.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "999,25"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "-0,50"), texts.end());
        data::DBCLOSE();
    }
}

// A list source of four records in three groups, the last group blank.
struct Row {
    // group is the value the report groups on, name the printed text and amount the totalled
    // number.
    std::string group, name;
    double amount;
};
// The groups are A (1 + 2 = 3), B (4) and blank (8), for a grand total of 15.
const std::vector<Row> kRows = {{"A", "uno", 1}, {"A", "due", 2}, {"B", "tre", 4}, {"", "quattro", 8}};

TEST_F(ReportTest, GroupsCloseWhenTheirValueChangesAndTheLastOneAtTheEndEvenWhenBlank)
{
    std::vector<std::string> ended;
    std::vector<int> pagesAtGroupEnd;
    {
        TREPORT rpt(printed("GRUPPI"));
        // The vector is the record source. NAT is the 1-based position in it, hence NAT - 1 in
        // row().
        rpt.SETARRAY(kRows);
        auto row = [&rpt]() -> const Row& { return kRows.at(size_t(rpt.NAT - 1)); };
        rpt.ADDCOLUMN({.titles = {TEXT("NOME")}, .values = {[&](TRLINE&) { return Value(row().name); }}, .width = 10});
        rpt.ADDCOLUMN({.titles = {TEXT("IMPORTO")}, .values = {[&](TRLINE&) { return Value(row().amount); }},
                       .pictures = {"@E 999.99"}, .total = true});
        // Unlike the summary test, this group passes a fourth argument, true. In this report each
        // group but the last ends its page.
        rpt.ADDGROUP([&] { return Value(row().group); },
                     [](TRGROUP& g) { return "Gruppo [" + g.CVALUE.text() + "]"; }, {}, true);
        rpt.CGRANDTOTAL = "TOTALE";
        // The hook runs as a group closes, while CVALUE still holds that group's value and NPAGE
        // its page.
        rpt.ACTIVATE({.endGroup = [&] {
            ended.push_back(rpt.AGROUPS[0]->CVALUE.text());
            pagesAtGroupEnd.push_back(rpt.job().NPAGE);
        }});
        EXPECT_EQ(rpt.NAT, 1); // back where it stood
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"A", "B", ""}));
    // A new page after every group but the last.
    EXPECT_EQ(pagesAtGroupEnd, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(pageCount(), 3u);
    auto w0 = words(0), w1 = words(1), w2 = words(2);
    // The first three words of each page are the header's title, date and page number.
    EXPECT_EQ(std::vector<std::string>(w0.begin() + 3, w0.end()),
              (std::vector<std::string>{"NOME", "IMPORTO", "uno", "1,00", "due", "2,00", "Gruppo [A]"}));
    EXPECT_EQ(std::vector<std::string>(w1.begin() + 3, w1.end()),
              (std::vector<std::string>{"NOME", "IMPORTO", "tre", "4,00", "Gruppo [B]"}));
    EXPECT_EQ(std::vector<std::string>(w2.begin() + 3, w2.end()),
              (std::vector<std::string>{"NOME", "IMPORTO", "quattro", "8,00", "Gruppo []", "TOTALE", "15,00"}));
}

TEST_F(ReportTest, SummaryModePrintsGroupFootersWithoutRecordLinesAndTotalsNothing)
{
    std::vector<double> sums;
    double sum = 0;
    {
        TREPORT rpt({.document = "Prova", .header = TREPORT::STDHEADER("RIASSUNTO"), .fonts = {{"Arial", 0, -10}},
                     .summary = true});
        rpt.SETARRAY(kRows);
        auto row = [&rpt]() -> const Row& { return kRows.at(size_t(rpt.NAT - 1)); };
        rpt.ADDCOLUMN({.titles = {TEXT("NOME")}, .values = {[&](TRLINE&) { return Value(row().name); }}, .width = 10});
        rpt.ADDCOLUMN({.titles = {TEXT("IMPORTO")}, .values = {[&](TRLINE&) { return Value(row().amount); }},
                       .pictures = {"@E 999.99"}, .total = true});
        rpt.ADDGROUP([&] { return Value(row().group); }, [](TRGROUP& g) { return "Gruppo [" + g.CVALUE.text() + "]"; });
        rpt.CGRANDTOTAL = "TOTALE";
        // The end-of-group hook prints the sum gathered by beforeLine and starts a new one.
        rpt.ACTIVATE({.endGroup = [&] {
                          rpt.SAY(2, NSTR(sum), 1, 2);
                          sums.push_back(sum);
                          sum = 0;
                      },
                      .beforeLine = [&] { sum += row().amount; }});
        // Column totals stay at 0 in summary mode, so the grand total line prints "0,00".
        EXPECT_EQ(rpt.ACOLUMNS[1]->NTOTAL, 0);
    }
    EXPECT_EQ(sums, (std::vector<double>{3, 4, 8}));
    ASSERT_EQ(pageCount(), 1u);
    const auto w = words(0);
    EXPECT_EQ(std::vector<std::string>(w.begin() + 3, w.end()),
              (std::vector<std::string>{"NOME", "IMPORTO", "Gruppo [A]", "3", "Gruppo [B]", "4", "Gruppo []", "8",
                                        "TOTALE", "0,00"}));
    // One line per group: each footer a line height below the previous.
    const auto d = drawn(0);
    const auto *a = find(d, "Gruppo [A]"), *b = find(d, "Gruppo [B]");
    ASSERT_TRUE(a && b);
    // The footers sit one line height apart: 1.1 x 14 = 15.4 pixels.
    EXPECT_NEAR(b->y - a->y, 1.1 * 14, 1);
}

TEST_F(ReportTest, APageBreaksWhenTheNextLineWouldReachTheFooterArea)
{
    std::vector<int> items(200);
    double top = 0, vert = 0, height = 0;
    int pagesStarted = 0, pagesEnded = 0;
    {
        // The footer is a single text line, printed on every page.
        TREPORT rpt(printed("LUNGA", {TEXT("piede")}));
        rpt.SETARRAY(items);
        // Values come from NAT, so line n reads "riga n" and any gap or repeat across pages would
        // show.
        rpt.ADDCOLUMN({.titles = {TEXT("N.")}, .values = {[&](TRLINE&) { return Value("riga " + std::to_string(rpt.NAT)); }}});
        top = rpt.NTOPMARGIN;
        vert = rpt.job().NVERTRES();
        height = rpt.AFONT[0].NHEIGHT;
        rpt.ACTIVATE({.startPage = [&] { ++pagesStarted; }, .endPage = [&] { ++pagesEnded; }});
    }
    // The footer line sits at the page height less twice the top margin. Record lines must end
    // above it.
    const double limit = vert - top * 2; // one footer line
    ASSERT_GE(pageCount(), 3u);
    EXPECT_EQ(pagesStarted, int(pageCount()));
    EXPECT_EQ(pagesEnded, int(pageCount()) - 1); // the last page is ended by the report's end
    int seen = 0;
    for (size_t p = 0; p < pageCount(); ++p) {
        SCOPED_TRACE(p);
        const auto d = drawn(p);
        double last = 0;
        int lines = 0;
        for (const auto& t : d)
            if (t.text.starts_with("riga ")) {
                EXPECT_EQ(t.text, "riga " + std::to_string(++seen));
                last = t.y;
                ++lines;
            }
        ASSERT_GT(lines, 0);
        // The last line fits; one more would not have.
        EXPECT_LE(last + height, limit + 0.5);
        if (p + 1 < pageCount()) {
            // A further line would start 1.1 heights lower and end one height later, past the
            // footer row. So the break came no earlier than needed.
            EXPECT_GT(last + 1.1 * height + height, limit - 0.5);
        }
        // Header, titles and footer on every page.
        EXPECT_NE(find(d, "PAG. " + std::to_string(p + 1)), nullptr);
        EXPECT_NE(find(d, "N."), nullptr);
        const auto* foot = find(d, "piede");
        ASSERT_NE(foot, nullptr);
        EXPECT_NEAR(foot->y, limit, 1);
    }
    EXPECT_EQ(seen, 200);
}

TEST_F(ReportTest, CancelInTheProgressDialogStopsReadingAtTheNextRecord)
{
    std::vector<int> items(50);
    int read = 0;
    {
        TREPORT rpt(printed("X"));
        rpt.SETARRAY(items);
        rpt.ADDCOLUMN({.titles = {TEXT("N.")}, .values = {[&](TRLINE&) { return Value("riga " + std::to_string(rpt.NAT)); }}});
        // forCond is asked once per record and always lets it through. It only counts the reads.
        rpt.ACTIVATE({.forCond = [&] { return ++read > 0; }, .afterLine = [&] {
                          // The cancel is clicked after the third line is drawn. The report must
                          // stop before reading a fourth record.
                          if (read == 3) rpt.job().ODLG->cancel->click();
                      }});
        EXPECT_TRUE(rpt.job().LCANCEL);
    }
    // Exactly three reads mean the cancel is checked before the next record is read, not after it.
    EXPECT_EQ(read, 3);
    // The page begun is printed with the lines drawn before the cancel.
    ASSERT_EQ(pageCount(), 1u);
    const auto w = words(0);
    EXPECT_NE(std::find(w.begin(), w.end(), "riga 3"), w.end());
    EXPECT_EQ(std::find(w.begin(), w.end(), "riga 4"), w.end());
}

TEST_F(ReportTest, AnAmountUnderAColumnEndsAtItsRightEdgeAndKeepsItsFirstDigits)
{
    std::vector<int> items(1);
    double colRight = 0, colLeft = 0;
    {
        TREPORT rpt(printed("X"));
        rpt.SETARRAY(items);
        rpt.ADDCOLUMN({.titles = {TEXT("A")}, .values = {TEXT("x")}, .width = 20});
        rpt.ADDCOLUMN({.titles = {TEXT("PR.")}, .values = {TEXT("1,00")}, .width = 3});
        // ENSTR puts dots between thousands: 1234567.5 prints as "1.234.567,50".
        rpt.ACTIVATE({.end = [&] { rpt.SAY(2, ENSTR(1234567.5), 1, 2); }});
        colLeft = rpt.ACOLUMNS[1]->NCOL;
        colRight = colLeft + rpt.ACOLUMNS[1]->NSIZE;
    }
    const auto d = drawn(0);
    const auto* total = find(d, "1.234.567,50");
    ASSERT_NE(total, nullptr);
    // The amount starts more than 20 pixels left of its column, so it is not clipped to the
    // column's width.
    EXPECT_LT(total->x, colLeft - 20); // wider than its column
    // Drawn whole: ink from its first digit to the column's right edge.
    const QImage img = page(0, 0);
    bool leftInk = false, rightInk = false;
    // The band is 14 rows, the font's pixel height, measured from the text's row.
    for (int y = int(total->y); y < int(total->y) + 14; ++y) {
        // Ink in the text's first 8 columns shows its leading digit was drawn and not cut.
        for (int x = int(total->x); x < int(total->x) + 8; ++x) leftInk = leftInk || inked(img, y, x);
        for (int x = int(colRight) - 4; x <= int(colRight); ++x) rightInk = rightInk || inked(img, y, x);
    }
    EXPECT_TRUE(leftInk);
    EXPECT_TRUE(rightInk);
}
