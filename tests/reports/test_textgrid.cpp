// The text grid on the virtual printer: rows and columns of the 66 x 80
// grid, alignment, justification, rules, word wrapping and the page frame.
#include "report_fixture.h"

#include "reports/textgrid.h"

using namespace velt;
using namespace velt::reports;
using velt::test::inked;
using velt::test::ReportTest;

namespace {

class TextGridTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        textGrid().margin = 5;
    }
    // Prints one page on a printing job; `body` gets the job and a Courier
    // New 10-point font.
    template <class F> void onePage(F body)
    {
        TPRINTER job("Prova");
        ASSERT_TRUE(job.HDC);
        const TFONT font = BINDFONT(job, "Courier New", 0, -10);
        H = job.NHORZRES();
        r = job.NVERTRES() / 66.0;
        job.STARTPAGE();
        body(job, font);
        job.ENDPAGE();
        job.ENDPRINT();
    }
    double H = 0, r = 0;
};

} // namespace

TEST_F(TextGridTest, RowsAndColumnsOfNewLinesAndSameLineCalls)
{
    double afterFirst = 0, afterSecond = 0, rightEnd = 0, w6 = 0;
    onePage([&](TPRINTER& job, const TFONT& f) {
        PRINTTXT(std::vector<std::string>{}, job, f); // fresh page: row 3, nothing printed
        afterFirst = SETPROW();
        PRINTTXT(std::vector<std::string>{}, job, f);
        afterSecond = SETPROW();
        PRINTTXT("PRIMA", job, f);
        PRINTTXT("DOPO", job, f, {.col = 12});
        PRINTTXT("123,45", job, f, {.col = 44, .right = true});
        PRINTTXT("  1,00", job, f, {.col = 44, .right = true}); // same length: same right end
        rightEnd = (44 + 6 + 5) * H / 80;
        w6 = job.GETTEXTWIDTH("123,45", f);
    });
    EXPECT_DOUBLE_EQ(afterFirst, 3 * r);
    EXPECT_DOUBLE_EQ(afterSecond, 4 * r);
    const auto d = drawn(0);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].text, "PRIMA");
    EXPECT_NEAR(d[0].y, int(5 * r), 1);
    EXPECT_NEAR(d[0].x, int(5 * H / 80), 1);
    EXPECT_EQ(d[1].text, "DOPO");
    EXPECT_NEAR(d[1].y, d[0].y, 0.5);
    EXPECT_NEAR(d[1].x, int(17 * H / 80), 1);
    EXPECT_NEAR(d[2].x + w6, rightEnd, 1.5);
    EXPECT_NEAR(d[3].x, d[2].x, 0.5);
}

TEST_F(TextGridTest, JustificationSpreadsOnlyUnmarkedLinesWithBlanks)
{
    const struct {
        std::string text;
        std::vector<std::string> drawn; // texts drawn, without blanks
    } cases[] = {
        {"AA BB CC", {"AA", "BB", "CC"}},
        {"AA BB CC\x7F", {"AA BB CC"}},
        {"AABBCC", {"AABBCC"}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double ccWidth = 0;
        onePage([&](TPRINTER& job, const TFONT& f) {
            PRINTTXT(c.text, job, f, {.col = 3, .justify = true});
            ccWidth = job.GETTEXTWIDTH("CC", f);
        });
        std::vector<std::string> got;
        std::vector<platform::DrawnText> all = drawn(0, lastDocument());
        for (const auto& t : all)
            if (!trim(t.text).empty()) got.push_back(trim(t.text));
        EXPECT_EQ(got, c.drawn);
        if (c.drawn.size() == 3) {
            // The line ends as far from the right edge as the margin is from the left.
            EXPECT_NEAR(all[0].x, int(8 * H / 80), 1);
            EXPECT_NEAR(all[2].x + ccWidth, H - 5 * H / 80, 2);
        }
    }
}

TEST_F(TextGridTest, RulesAndBoxesHangUnderTheCurrentRowAndDoNotMoveIt)
{
    double row = 0, after = 0;
    onePage([&](TPRINTER& job, const TFONT& f) {
        PRINTTXT("X", job, f);
        row = SETPROW();
        PRINTLINE(job, std::nullopt);
        PRINTVLINE(job, 40, 4);
        PRINTBOX(job, 50, 10, 3);
        after = SETPROW();
    });
    EXPECT_DOUBLE_EQ(after, row);
    const QImage img = page(0, 0);
    const int ruleY = int(row + r + 2);
    EXPECT_TRUE(inked(img, ruleY, int(5 * H / 80) + 2));
    EXPECT_TRUE(inked(img, ruleY, int(75 * H / 80) - 2));
    EXPECT_FALSE(inked(img, ruleY, int(75 * H / 80) + 3));
    EXPECT_FALSE(inked(img, ruleY, int(5 * H / 80) - 3));
    EXPECT_TRUE(inked(img, int(row + 3 * r), int(45 * H / 80)));      // the vertical rule
    EXPECT_FALSE(inked(img, int(row + 5 * r + 3), int(45 * H / 80))); // ... ends at 4 rows + 1
    EXPECT_TRUE(inked(img, int(row + r), int(60 * H / 80)));          // the box's top edge
    EXPECT_TRUE(inked(img, int(row + 4 * r) - 1, int(58 * H / 80)));  // ... and its bottom edge
}

TEST_F(TextGridTest, WordWrappingMarksParagraphEndsAndAlwaysEnds)
{
    onePage([&](TPRINTER& job, const TFONT& f) {
        const double H = job.NHORZRES();
        // Columns holding exactly `chars` characters of the font (a fixed pitch).
        const auto cols = [&](double chars) { return (chars + 0.5) * job.GETTEXTWIDTH("A", f) * 80 / H; };
        const struct {
            std::string text;
            double width;
            std::vector<std::string> lines;
        } cases[] = {
            {"ABC DEF", cols(5), {"ABC", "DEF\x7F"}},
            {"UNO\r\nDUE TRE", cols(40), {"UNO\x7F", "DUE TRE\x7F"}},
            {"ABCDEFGH", cols(3), {"ABC", "DEF", "GH\x7F"}},
            {"AB", 0.01, {"A", "B\x7F"}}, // one character wider than the width
            {"PAROLA   ", cols(40), {"PAROLA\x7F"}},
            {"", cols(40), {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(AMEMOLINE(c.text, c.width, job, f), c.lines);
        }
    });
    EXPECT_EQ(MEMOADJ("UNO\r\nDUE"), "UNO\x7F\r\nDUE\x7F");
    EXPECT_EQ(MEMOADJ("UNO\x7F"), "UNO\x7F");
}

TEST_F(TextGridTest, HeaderAndFooterPrintOnTheirRowsAndLeaveTheRowAndMargin)
{
    double before = 0, after = 0;
    int marginAfter = 0;
    onePage([&](TPRINTER& job, const TFONT& f) {
        PRINTTXT("RIGA", job, f);
        before = SETPROW();
        job.SAYHEADER(std::nullopt, f);
        job.SAYFOOTER(f);
        after = SETPROW();
        marginAfter = textGrid().margin;
    });
    EXPECT_DOUBLE_EQ(after, before);
    EXPECT_EQ(marginAfter, 5);
    EXPECT_EQ(words(0), (std::vector<std::string>{"RIGA", "PAG. 1", "- 1 -"}));
    const auto d = drawn(0);
    EXPECT_NEAR(d[1].y, int(r + 0.01), 1);
    EXPECT_NEAR(d[2].y, int(64 * r), 1);

    onePage([&](TPRINTER& job, const TFONT& f) {
        job.SAYHEADER(std::string("STAMPA PROVA"), f);
        PRINTTXT("PRIMA", job, f); // the header leaves the fresh page: row 3
    });
    const auto h = drawn(0, lastDocument());
    EXPECT_EQ(words(0, lastDocument()), (std::vector<std::string>{"STAMPA PROVA", "11/12/26", "PAG. 1", "PRIMA"}));
    EXPECT_NEAR(h[0].x, int(H / 80), 1);
    EXPECT_NEAR(h[0].y, h[2].y, 0.5);
    EXPECT_NEAR(h[3].y, int(3 * r), 1);

    // A title long enough to reach the middle of the page (the sales
    // summary's, with its period) moves the date after it, on its row.
    const std::string longTitle = "STAMPA RIEPILOGO SCARICO DAL 05/12/26 AL 12/12/26";
    double titleEnd = 0, blanks = 0, dateWidth = 0;
    onePage([&](TPRINTER& job, const TFONT& f) {
        job.SAYHEADER(longTitle, f);
        titleEnd = H / 80 + job.GETTEXTWIDTH(longTitle, f);
        blanks = job.GETTEXTWIDTH("  ", f);
        dateWidth = job.GETTEXTWIDTH("11/12/26", f);
    });
    const auto l = drawn(0, lastDocument());
    EXPECT_EQ(words(0, lastDocument()), (std::vector<std::string>{longTitle, "11/12/26", "PAG. 1"}));
    EXPECT_NEAR(l[1].x, titleEnd + blanks, 2);
    EXPECT_NEAR(l[1].y, l[0].y, 0.5);
    EXPECT_GT(l[2].x, l[1].x + dateWidth);
}
