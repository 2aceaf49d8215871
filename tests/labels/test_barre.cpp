// The barcode dialog BARRE driven end to end: labels collected into sheets
// of 60 printed as they fill, the last sheet after "Confermi la stampa?",
// codes not found, the picker, and the sheet settings read afresh.
#include "labels/label_fixture.h"
#include "labels/labels.h"

#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"

#include <fstream>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;

namespace {

using Runs = std::vector<std::pair<std::string, int>>;

// Three articles: two full EAN-13 codes and the short code "1234" as stored. The dialog looks each
// typed code up among them.
struct BarcodeDialog : velt::test::LabelTest {
    void SetUp() override
    {
        LabelTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI"});
        velt::test::addArticles({{.codneg = "8001234567897", .descrizio = "QUADERNO A RIGHE"},
                                 {.codneg = "8009876543217", .descrizio = "PENNA ROSSA"},
                                 {.codneg = "1234", .descrizio = "GOMMA PANE"}});
    }
};

} // namespace

TEST_F(BarcodeDialog, A130LabelConfirmationPrintsTwoSheetsAtOnceAndTheRestAfterTheQuestion)
{
    UiScript ui;
    size_t printedWhileOpen = 0;
    // A 12-digit code is completed with its check digit before the lookup, so it finds
    // 8001234567897. The 130 labels fill two sheets of 60 at once.
    ui.next().type(101, "800123456789").type(102, "130").click(201);
    // The count is taken while the dialog is shown again, so it covers only the sheets that filled
    // before closing.
    ui.next().snapshot().then([&](TDIALOG&) { printedWhileOpen = printers->documents().size(); }).click(202);
    // Ok to "Confermi la stampa?" prints the 10 labels still pending as a third sheet.
    ui.boxes().answer(MsgButton::Ok);
    labels::BARRE();
    EXPECT_EQ(printedWhileOpen, 2u);
    const auto printed = sheets();
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(runsOf(printed[0]), (Runs{{"8001234567897", 60}}));
    EXPECT_EQ(runsOf(printed[1]), (Runs{{"8001234567897", 60}}));
    EXPECT_EQ(runsOf(printed[2]), (Runs{{"8001234567897", 10}}));
    // The last label on the third sheet (index 9 of 10) carries the article's description.
    EXPECT_EQ(rtrimmed(printed[2].at(9).description), "QUADERNO A RIGHE");
    // The dialog comes back empty after a confirmation.
    EXPECT_EQ(rtrimmed(ui.snapshots().at(0).at(101).text), "");
    EXPECT_EQ(ui.snapshots().at(0).at(102).text, "0");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Confermi la stampa?");
    EXPECT_EQ(ui.messages()[0].kind, 2);
}

TEST_F(BarcodeDialog, TwoArticlesOf40ShareASheetAndCancelDropsWhatIsPending)
{
    UiScript ui;
    // 40 + 40 labels: the first sheet takes all 40 of the first article and 20 of the second,
    // leaving 20 pending.
    ui.next().type(101, "8001234567897").type(102, "40").click(201);
    ui.next().type(101, "1234").type(102, "40").click(201);
    ui.next().click(202);
    // Cancel to the question drops those 20, so only the full sheet is printed.
    ui.boxes().answer(MsgButton::Cancel);
    labels::BARRE();
    const auto printed = sheets();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(runsOf(printed[0]), (Runs{{"8001234567897", 40}, {"1234000000008", 20}}));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(BarcodeDialog, ClosingWithNothingPendingAsksNothing)
{
    UiScript ui;
    // Exactly 60 labels fill a sheet and print at once, which leaves nothing pending.
    ui.next().type(101, "1234").type(102, "60").click(201);
    // The second code is typed but never confirmed, so it adds nothing, and Esc closes without any
    // question.
    ui.next().type(101, "1234").key("Esc");
    labels::BARRE();
    EXPECT_EQ(printers->documents().size(), 1u);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(BarcodeDialog, ACodeNotFoundBringsTheDialogBackAsTyped)
{
    UiScript ui;
    ui.next().type(101, "4006381333931").type(102, "5").click(201);
    // The snapshot shows the dialog as it comes back after the error message, with both fields
    // still as typed.
    ui.next().snapshot().click(202);
    ui.boxes().answer(MsgButton::Ok);
    labels::BARRE();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Codice negozio non trovato.");
    EXPECT_EQ(ui.messages()[0].kind, 1);
    EXPECT_EQ(ui.snapshots().at(0).at(101).text, "4006381333931");
    EXPECT_EQ(ui.snapshots().at(0).at(102).text, "5");
    EXPECT_TRUE(printers->documents().empty());
    // No table is left open after the dialog returns, even on this failed lookup.
    EXPECT_FALSE(data::USED());
}

TEST_F(BarcodeDialog, ThePickerPutsTheChosenCodeInAndTheFocusOnTheNumber)
{
    UiScript ui;
    // The first click on 203 opens the picker scripted next, and the choice fills in the code. The
    // second click opens the picker that is cancelled, so the code stays as it was.
    ui.next().click(203).snapshot().click(203).snapshot().type(102, "3").click(201);
    ui.next().key("Home").key("Down").click(201); // PENNA ROSSA, second in description order
    ui.next().key("Esc");                          // cancelled: nothing changes
    ui.next().click(202);
    ui.boxes().answer(MsgButton::Ok);
    labels::BARRE();
    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_EQ(ui.snapshots()[0].at(101).text, "8009876543217");
    EXPECT_EQ(ui.snapshots()[0].focusId, 102);
    EXPECT_EQ(ui.snapshots()[1].at(101).text, "8009876543217");
    const auto printed = sheets();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(runsOf(printed[0]), (Runs{{"8009876543217", 3}}));
}

TEST_F(BarcodeDialog, TheGeometryTheFileHoldsWhenTheDialogOpensMovesEveryLabelByTheSameOffset)
{
    auto printSheet = [&](const char* cfg) {
        // The settings file is written before each run, because the dialog reads the sheet
        // geometry when it opens.
        std::ofstream("VELT.CFG") << cfg;
        UiScript ui;
        ui.next().type(101, "1234").type(102, "60").click(201);
        ui.next().click(202);
        labels::BARRE();
    };
    printSheet("[Vars]\r\nCFG_DESCR=N12\r\nCFG_HMARG=N0\r\nCFG_HSTEP=N0\r\nCFG_VMARG=N0\r\nCFG_VSTEP=N0\r\n");
    printSheet("[Vars]\r\nCFG_DESCR=N12\r\nCFG_HMARG=N30\r\nCFG_HSTEP=N0\r\nCFG_VMARG=N45\r\nCFG_VSTEP=N0\r\n");
    printSheet("[Vars]\r\nCFG_DESCR=N12\r\nCFG_HMARG=N0\r\nCFG_HSTEP=N-4\r\nCFG_VMARG=N0\r\nCFG_VSTEP=N7\r\n");
    const auto printed = sheets();
    ASSERT_EQ(printed.size(), 3u);
    // The pitch is worked out from the first printed page's resolution: a fifth of horzRes across,
    // a twelfth of vertRes down.
    const auto& m = printers->documents()[0]->metrics;
    ASSERT_EQ(printed[0].size(), 60u);
    for (size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        // Labels run five to a row: label 7 is row 1, column 2.
        const double r = double(i / 5), c = double(i % 5);
        // Without settings: a fifth of the width and a twelfth of the height apart.
        EXPECT_NEAR(printed[0][i].x, c * (m.horzRes / 5), 1);
        EXPECT_NEAR(printed[0][i].y, r * (m.vertRes / 12), 1);
        EXPECT_NEAR(printed[1][i].x, printed[0][i].x + 30, 1);
        EXPECT_NEAR(printed[1][i].y, printed[0][i].y + 45, 1);
        // The steps grow with the column and row: label 7 is at x0 − 8 and y0 + 7 on the third
        // sheet.
        EXPECT_NEAR(printed[2][i].x, printed[0][i].x - 4 * c, 1);
        EXPECT_NEAR(printed[2][i].y, printed[0][i].y + 7 * r, 1);
    }
}
