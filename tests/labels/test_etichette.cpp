// The label list ETICHETTE driven end to end through the scripted dialogs:
// the table made when missing, the rows and the total, the row editor, the
// sheets printed from the list and the question that empties it.
#include "labels/label_fixture.h"
#include "labels/labels.h"

#include "platform/fs.h"
#include "support/print/preview_capture.h"
#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"

#include <filesystem>
#include <map>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::LabelRow;
using velt::test::UiScript;

namespace {

// The list's control 101 is its browse, so the cast depends on that dialog layout.
TWBROWSE& browseOf(TDIALOG& d) { return *static_cast<TWBROWSE*>(ITEM(d, 101)); }

// No label table yet.
struct NoLabelList : velt::test::LabelTest {};

struct LabelList : velt::test::LabelTest {
    void SetUp() override
    {
        LabelTest::SetUp();
        // Both tables exist here, unlike NoLabelList, where ETICHETT is missing.
        velt::test::makeShopTables({"ARTICOLI", "ETICHETT"});
    }
};

// Code, description, brand, price and number of labels. The numbers total 65.
const std::vector<LabelRow> kRows = {
    {"8001234567897", "QUADERNO A RIGHE", "PIGNA", 1.5, 25},
    {"8009876543217", "PENNA ROSSA", "BIC", 0.8, 30},
    {"1234", "GOMMA PANE", "STAEDTLER", 12.25, 10},
};

// The buttons that act on the current row: edit (203), delete (204), report (205) and print (206).
// They are enabled only while the list has rows.
constexpr int kPerRow[] = {203, 204, 205, 206};

} // namespace

TEST_F(NoLabelList, AMissingListIsCreatedWithItsIndexAndOpensEmpty)
{
    UiScript ui;
    ui.next().snapshot().click(201);
    labels::ETICHETTE();
    // Opening the list creates both the table and its index.
    EXPECT_TRUE(platform::fs::exists("ETICHETT.DBF"));
    EXPECT_TRUE(platform::fs::exists("ETICHETT.NTX"));
    ASSERT_EQ(ui.snapshots().size(), 1u);
    const auto& list = ui.snapshots()[0];
    EXPECT_EQ(list.title, "Lista etichette");
    for (int id : kPerRow) EXPECT_FALSE(list.at(id).enabled) << id;
    for (int id : {201, 202}) EXPECT_TRUE(list.at(id).enabled) << id;
    // Control 102 shows the total number of labels, here 0 for the empty list.
    EXPECT_EQ(list.at(102).text, "0");
    EXPECT_FALSE(data::USED());
}

TEST_F(NoLabelList, AListThatCannotBeMadeLeavesNoHalfMadeFilesAndShowsNothing)
{
    // The index file cannot be written where a directory stands.
    std::filesystem::create_directory("ETICHETT.NTX");
    UiScript ui;
    labels::ETICHETTE();
    EXPECT_EQ(ui.dialogsShown(), 0);
    // The table file made before the failure is removed, and an error is reported instead of
    // showing the list.
    EXPECT_FALSE(platform::fs::exists("ETICHETT.DBF"));
    ASSERT_FALSE(note->events.empty());
    EXPECT_EQ(note->events.back().kind, data::NotifyEvent::Error);
    EXPECT_FALSE(data::USED());
}

TEST_F(LabelList, ShowsTheRowsInDescriptionOrderWithTheirTotal)
{
    addRows(kRows);
    UiScript ui;
    std::vector<std::vector<std::string>> rows;
    ui.next().snapshot().then([&](TDIALOG& d) { rows = browseOf(d).rowTexts(); }).click(201);
    labels::ETICHETTE();
    const auto& list = ui.snapshots().at(0);
    EXPECT_EQ(list.at(102).text, "65");
    for (int id : kPerRow) EXPECT_TRUE(list.at(id).enabled) << id;
    ASSERT_EQ(rows.size(), 3u);
    // The browse cells are padded to the field widths: 13 for the code, 40 for the description, 25
    // for the brand. The price has two decimals after a comma in 6 characters, the number fills 3,
    // and an empty last column follows.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1234" + std::string(9, ' '), "GOMMA PANE" + std::string(30, ' '),
                                                 "STAEDTLER" + std::string(16, ' '), " 12,25", " 10", ""}));
    EXPECT_EQ(rtrimmed(rows[1][1]), "PENNA ROSSA");
    EXPECT_EQ(rows[1][3], "  0,80");
    EXPECT_EQ(rtrimmed(rows[2][1]), "QUADERNO A RIGHE");
}

TEST_F(LabelList, AddingCompletesTwelveDigitsAndTheTotalFollowsEveryChange)
{
    addRows(kRows);
    UiScript ui;
    // Two additions (editors scripted next), then edit and delete on the first row in description
    // order, GOMMA PANE.
    ui.next()
        .click(202)
        .snapshot()
        .click(202)
        .snapshot()
        .key("Home") // GOMMA PANE
        .click(203)
        .snapshot()
        .key("Home")
        .click(204)
        .snapshot()
        .click(201);
    ui.next()
        .snapshot()
        .type(101, "400638133393")
        .type(102, "RIGHELLO 30 CM")
        .type(103, "FILA")
        .type(104, "4,9")
        .type(105, "7")
        .click(201);
    // "55" is shorter than twelve digits, so it is saved as typed.
    ui.next().type(101, "55").type(102, "ZAINO").type(105, "3").click(201); // a short code stays as typed
    // The editor opened by the edit button; only GOMMA PANE's number is changed, from 10 to 12.
    ui.next().snapshot().type(105, "12").click(201);
    labels::ETICHETTE();

    // In the order taken: the blank editor, the list after each addition,
    // the editor on GOMMA PANE, the list after the change and the deletion.
    ASSERT_EQ(ui.snapshots().size(), 6u);
    const auto& blank = ui.snapshots()[0];
    EXPECT_EQ(blank.title, "Aggiungi");
    for (int id : {101, 102, 103}) EXPECT_EQ(rtrimmed(blank.at(id).text), "") << id;
    EXPECT_EQ(blank.at(104).text, "0,00");
    EXPECT_EQ(blank.at(105).text, "0");
    // 65 + 7 = 72, then + 3 = 75, then 75 − 10 + 12 = 77, then 77 − 12 = 65 after the deletion.
    EXPECT_EQ(ui.snapshots()[1].at(102).text, "72");
    EXPECT_EQ(ui.snapshots()[2].at(102).text, "75");
    const auto& change = ui.snapshots()[3];
    EXPECT_EQ(change.title, "Modifica");
    EXPECT_EQ(change.at(101).text, "1234");
    EXPECT_EQ(change.at(104).text, "12,25");
    EXPECT_EQ(ui.snapshots()[4].at(102).text, "77"); // GOMMA PANE now 12
    EXPECT_EQ(ui.snapshots()[5].at(102).text, "65"); // GOMMA PANE deleted
    EXPECT_EQ(note->events.back().text, "Confermi la cancellazione?");

    std::map<std::string, velt::test::Record> byCode;
    for (auto& r : velt::test::readTable("ETICHETT")) byCode[rtrimmed(r["CODICE"].text())] = r;
    // Three kept rows plus two added, minus GOMMA PANE deleted, leaves four.
    ASSERT_EQ(byCode.size(), 4u);
    auto& added = byCode.at("4006381333931");
    EXPECT_EQ(rtrimmed(added["DESCRIZIO"].text()), "RIGHELLO 30 CM");
    EXPECT_EQ(rtrimmed(added["MARCA"].text()), "FILA");
    EXPECT_DOUBLE_EQ(added["PREZZO"].number(), 4.9);
    EXPECT_DOUBLE_EQ(added["BARRE"].number(), 7);
    EXPECT_DOUBLE_EQ(byCode.at("55")["BARRE"].number(), 3);
    EXPECT_FALSE(byCode.count("1234"));
}

TEST_F(LabelList, TheEditorRefusesAnEmptyCodeDescriptionOrNumberAndAsksBeforeDroppingChanges)
{
    UiScript ui;
    std::vector<int> focus;
    // Records which field has the focus after each refused save.
    auto where = [&](TDIALOG& d) { focus.push_back(d.focusedControl()->NID); };
    ui.next().click(202).click(201);
    // Each save is refused in turn: first on the empty code, then on the empty description, then
    // on the number "-". Each refusal shows a message and moves the focus to that field.
    ui.next()
        .click(201)
        .then(where)
        .type(101, "1234")
        .click(201)
        .then(where)
        .type(102, "MATITA")
        .type(105, "-")
        .click(201)
        .then(where)
        .key("Esc");
    // The three refusals are answered Ok. The Yes answers "Annullo le modifiche?" after Esc, so
    // nothing is saved.
    ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Yes);
    labels::ETICHETTE();
    ASSERT_EQ(ui.messages().size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ui.messages()[i].text, "Campo non valido.") << i;
    EXPECT_EQ(ui.messages()[3].text, "Annullo le modifiche?");
    EXPECT_EQ(focus, (std::vector<int>{101, 102, 105}));
    EXPECT_TRUE(velt::test::readTable("ETICHETT").empty());
}

TEST_F(LabelList, SheetsOf25And30And10LabelsPrintAsSixtyAndFiveAndCancelKeepsTheList)
{
    addRows(kRows);
    // A row with 0 labels adds no labels to the sheets.
    addRows({{"8000000000001", "ZERO ETICHETTE", "", 1, 0}}); // written elsewhere: prints nothing
    UiScript ui;
    // Printing starts from the last row, yet every row in the list is printed.
    ui.next().key("End").click(206).snapshot().click(201);
    // Cancel to "Pulisco la lista?" keeps every row, including the zero row.
    ui.boxes().answer(MsgButton::Cancel);
    labels::ETICHETTE();
    const auto printed = sheets();
    ASSERT_EQ(printed.size(), 2u);
    // Description order: GOMMA PANE (10), PENNA ROSSA (30), QUADERNO (25);
    // the short code is printed as the EAN-13 it pads to.
    EXPECT_EQ(runsOf(printed[0]), (std::vector<std::pair<std::string, int>>{
                                      {"1234000000008", 10}, {"8009876543217", 30}, {"8001234567897", 20}}));
    EXPECT_EQ(runsOf(printed[1]), (std::vector<std::pair<std::string, int>>{{"8001234567897", 5}}));
    EXPECT_EQ(rtrimmed(printed[0].at(0).description), "GOMMA PANE");
    // The fifth and last label of the second sheet is the remainder of QUADERNO A RIGHE.
    EXPECT_EQ(rtrimmed(printed[1].at(4).description), "QUADERNO A RIGHE");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Pulisco la lista?");
    EXPECT_EQ(ui.messages()[0].kind, 2);
    EXPECT_EQ(ui.snapshots().at(0).at(102).text, "65");
    EXPECT_EQ(velt::test::readTable("ETICHETT").size(), 4u);
}

TEST_F(LabelList, AnsweringOkEmptiesTheListAndTheTotal)
{
    addRows(kRows);
    UiScript ui;
    ui.next().click(206).snapshot().click(201);
    // Ok empties the table, so the list shows a total of 0 and disables the row buttons.
    ui.boxes().answer(MsgButton::Ok);
    labels::ETICHETTE();
    EXPECT_EQ(sheets().size(), 2u);
    const auto& after = ui.snapshots().at(0);
    EXPECT_EQ(after.at(102).text, "0");
    for (int id : kPerRow) EXPECT_FALSE(after.at(id).enabled) << id;
    EXPECT_TRUE(velt::test::readTable("ETICHETT").empty());
}

TEST_F(LabelList, TheListPrintsAsAReportInDescriptionOrderWithAZeroPriceBlank)
{
    addRows(kRows);
    // A zero price with an empty brand: its report line leaves both out.
    addRows({{"8000000000001", "ZAINO", "", 0, 999}});
    velt::test::PreviewCapture cap;
    UiScript ui;
    // The report button previews the list instead of printing it.
    ui.next().key("End").click(205).snapshot().click(201);
    labels::ETICHETTE();
    ASSERT_EQ(cap.previews.size(), 1u);
    EXPECT_EQ(cap.previews[0].title, "Stampa lista etichette");
    const auto lines = cap.lines(0, 0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "STAMPA LISTA ETICHETTE | 11/12/26 | PAG. 1");
    EXPECT_EQ(lines[1], "CODICE NEG. | DESCRIZIONE | MARCA | PR. VEN. | QTA");
    EXPECT_EQ(lines[2], "1234 | GOMMA PANE | STAEDTLER | 12,25 | 10");
    EXPECT_EQ(lines[3], "8009876543217 | PENNA ROSSA | BIC | 0,80 | 30");
    EXPECT_EQ(lines[4], "8001234567897 | QUADERNO A RIGHE | PIGNA | 1,50 | 25");
    EXPECT_EQ(lines[5], "8000000000001 | ZAINO | 999");
    // Nothing went to the printer, the list stays, the row stays current.
    EXPECT_TRUE(printers->documents().empty());
    EXPECT_EQ(velt::test::readTable("ETICHETT").size(), 4u);
    // 65 + 999 = 1064, shown with a dot as the thousands separator.
    EXPECT_EQ(ui.snapshots().at(0).at(102).text, "1.064");
}
