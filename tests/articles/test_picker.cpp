// The article picker RICERCA1 and the detail view MOSTRA, driven through the
// scripted dialogs over real tables.
#include "articles/articles.h"
#include "util/strfmt.h"
#include "data/notify.h"
#include "data/tables.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::Article;
using velt::test::DialogActions;
using velt::test::UiScript;

namespace {

// Tests the article picker RICERCA1 and the detail view MOSTRA by scripting, with UiScript, each
// dialog they open, in order. Results are read back from snapshots, the list widget and the
// tables. The fixture adds three articles out of description order and leaves FORNITOR selected as
// the caller's table. pick runs RICERCA1 with a callback that records the shop code it is
// confirmed on. Afterwards it checks that the caller's area is selected again and that no area
// still has the alias RICERCA1. browseOf and doubleClickRow reach item 101, the list control of
// the running dialog.
TWBROWSE& browseOf(TDIALOG& d) { return *static_cast<TWBROWSE*>(ITEM(d, 101)); }

// A double click on data row k of the picker's list.
void doubleClickRow(TDIALOG& d, int k)
{
    TWBROWSE& b = browseOf(d);
    // The point is inside column 2 and just below the top of row k, so the double click lands on a
    // cell of that row.
    b.mouseDouble(b.colLeft(2) + 5, b.rowTop(k) + 2, 0);
}

struct Picker : velt::test::ShopTest {
    // The caller's slot, compared with SELECT() after each pick; a test that opens a table of its
    // own sets it again.
    int callerSlot = 0;

    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI", "FORNITOR", "TIPI1", "TIPI2", "TIPI3", "TIPI4", "TIPI5", "TIPI6"});
        velt::test::addNames("FORNITOR", {"ROSSI & C."});
        Article quaderno{.codneg = "101", .codfor = "Q-1", .descrizio = "QUADERNO A RIGHE", .marca = "Pigna",
                         .fornitore = "ROSSI & C.", .preacq = 0.8, .preven = 1.5, .scorta = 10, .giacenza = 7,
                         .data = Date::fromYMD(2024, 2, 1)};
        // tipo[0] and tipo[5] are type levels 1 and 6, which the detail view shows in items 110
        // and 115.
        quaderno.tipo[0] = "CARTA";
        quaderno.tipo[5] = "SCUOLA";
        // The articles are added out of description order, so the list order comes from the
        // picker's own sort: PENNA BLU, QUADERNO A RIGHE, ROSARIO IN LEGNO.
        velt::test::addArticles({
            {.codneg = "300", .descrizio = "ROSARIO IN LEGNO", .marca = "Artigiana", .giacenza = -2},
            quaderno,
            {.codneg = "200", .descrizio = "PENNA BLU", .marca = "Bic", .giacenza = 120},
        });
        // The caller's own table, selected while the picker runs.
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "FORNITOR", "FORNITOR", true);
        callerSlot = data::SELECT();
    }

    // Runs the picker; the code of the article `confirmed` saw, or "" when
    // it did not run. The picker's table must be the one selected then.
    std::string pick(bool* result = nullptr)
    {
        std::string seen;
        // The callback runs only on confirmation, so seen stays empty when the picker is left by
        // Annulla or Esc.
        bool r = articles::RICERCA1([&] {
            EXPECT_EQ(data::ALIAS(), "RICERCA1");
            seen = velt::rtrimmed(data::FIELDGET("CODNEG").text());
        });
        if (result) *result = r;
        // Checked after the picker has returned; while it runs, RICERCA1 is the selected area.
        EXPECT_EQ(data::SELECT(), callerSlot);
        EXPECT_EQ(data::SELECT("RICERCA1"), 0); // the picker's handle is closed
        return seen;
    }
};

} // namespace

TEST_F(Picker, EnterDoubleClickAndConfermaConfirmTheRowSelected)
{
    struct Case {
        const char* how;
        std::function<void(DialogActions&)> act;
        std::string expected;
    };
    // The list starts on its first row, 200: Down then Enter confirms the second row, the double
    // click confirms data row 3, Conferma confirms the first row, and typing R moves to the only
    // description beginning with R.
    const std::vector<Case> cases = {
        {"Enter", [](DialogActions& a) { a.key("Down Enter"); }, "101"},
        {"double click", [](DialogActions& a) { a.then([](TDIALOG& d) { doubleClickRow(d, 3); }); }, "300"},
        {"Conferma", [](DialogActions& a) { a.click(201); }, "200"},
        {"first letter, then Conferma", [](DialogActions& a) { a.type(101, "R").click(201); }, "300"},
    };
    for (const Case& c : cases) {
        // A fresh script for each case, since each pick opens one dialog.
        UiScript ui;
        auto& d = ui.next();
        c.act(d);
        bool result = false;
        EXPECT_EQ(pick(&result), c.expected) << c.how;
        EXPECT_TRUE(result) << c.how;
    }
}

TEST_F(Picker, TitleAndColumnsInDescriptionOrder)
{
    UiScript ui;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> headers;
    ui.next()
        .snapshot()
        .then([&](TDIALOG& d) {
            rows = browseOf(d).rowTexts();
            headers = browseOf(d).AHEADERS;
        })
        .click(202);
    bool result = true;
    EXPECT_EQ(pick(&result), "");
    EXPECT_FALSE(result);
    // The title gives the articles shown against the articles in the table.
    EXPECT_EQ(ui.snapshots().at(0).title, "Articoli - 3 di 3");
    EXPECT_EQ(headers, (std::vector<std::string>{"CODICE NEGOZIO", "DESCRIZIONE", "MARCA", "GIA"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(velt::rtrimmed(rows[0][0]), "200");
    EXPECT_EQ(velt::rtrimmed(rows[0][1]), "PENNA BLU");
    EXPECT_EQ(velt::rtrimmed(rows[0][2]), "Bic");
    // Stock is right-aligned in three characters: 120 fills the cell, and -2 gets one leading
    // blank.
    EXPECT_EQ(rows[0][3], "120");
    EXPECT_EQ(velt::rtrimmed(rows[1][1]), "QUADERNO A RIGHE");
    EXPECT_EQ(rows[2][3], " -2");
}

TEST_F(Picker, AnnullaAndEscRunNothing)
{
    for (const char* how : {"Annulla", "Esc"}) {
        UiScript ui;
        if (std::string(how) == "Esc") ui.next().key("Esc");
        else ui.next().key("Down").click(202);
        bool result = true;
        EXPECT_EQ(pick(&result), "") << how;
        EXPECT_FALSE(result) << how;
    }
}

TEST_F(Picker, MostraShowsTheCurrentArticleReadOnlyAndGivesTheFocusBackToTheList)
{
    UiScript ui;
    bool listHasFocus = false;
    ui.next()
        .key("Down")
        .click(203)
        // The list is the picker's focus widget again (under the offscreen
        // platform no window is active after a nested dialog closed).
        .then([&](TDIALOG& d) { listHasFocus = d.qdialog()->focusWidget() == ITEM(d, 101)->HWND; })
        .click(202);
    // The detail view is the second dialog, snapshotted before and after typing into its
    // description field and then closed with Conferma.
    ui.next().snapshot().type(103, "xyz").snapshot().click(201);
    pick();
    ASSERT_EQ(ui.snapshots().size(), 2u);
    // Down moved the list to its second row, QUADERNO A RIGHE (101), and that is the article
    // shown.
    const auto& shown = ui.snapshots()[0];
    EXPECT_EQ(shown.title, "Mostra");
    const std::map<int, std::string> expected = {
        {101, "101"},   {102, "Q-1"},   {103, "QUADERNO A RIGHE"}, {104, "Pigna"}, {105, "ROSSI & C."},
        {107, "1,50"},  {108, "10"},    {109, "7"},                {110, "CARTA"}, {111, ""},
        {115, "SCUOLA"}};
    for (const auto& [id, text] : expected) EXPECT_EQ(velt::rtrimmed(shown.at(id).text), text) << id;
    // Neither the purchase price nor the date is there.
    for (const auto& c : shown.controls) {
        EXPECT_NE(c.text, "0,80");
        EXPECT_NE(c.text, "01/02/24");
    }
    EXPECT_EQ(velt::rtrimmed(ui.snapshots()[1].at(103).text), "QUADERNO A RIGHE"); // typing changed nothing
    EXPECT_TRUE(listHasFocus);
    // The stored description is unchanged as well, so closing the detail view writes nothing.
    EXPECT_EQ(velt::rtrimmed(velt::test::articleByCode("101").at("DESCRIZIO").text()), "QUADERNO A RIGHE");
}

TEST_F(Picker, RicercaFiltersThePickersOwnListAndTheTitleFollows)
{
    UiScript ui;
    std::string viewFile;
    ui.next()
        .click(204)
        .then([&](TDIALOG&) {
            // The view's file exists while the search is in force; it is checked again once the
            // picker has closed.
            viewFile = data::viewPath(data::SELECT("RICERCA1"));
            EXPECT_TRUE(std::filesystem::exists(viewFile));
        })
        .snapshot()
        .click(204).snapshot().click(201).snapshot().click(204).snapshot().click(201);
    // The three search dialogs, in order: penna, then zzz, then Tutti.
    ui.next().type(103, "penna").click(201);
    ui.next().type(103, "zzz").click(201);  // nothing: Mostra off, Conferma keeps the picker open
    ui.next().click(203);                   // Tutti
    bool result = false;
    EXPECT_EQ(pick(&result), "200");
    EXPECT_TRUE(result);
    EXPECT_FALSE(std::filesystem::exists(viewFile)); // dropped with the picker's handle
    ASSERT_EQ(ui.snapshots().size(), 4u);
    // One match for penna, then none for zzz with Mostra disabled, and all three again after
    // Tutti.
    EXPECT_EQ(ui.snapshots()[0].title, "Articoli - 1 di 3");
    EXPECT_EQ(ui.snapshots()[1].title, "Articoli - 0 di 3");
    EXPECT_FALSE(ui.snapshots()[1].at(203).enabled);
    EXPECT_EQ(ui.snapshots()[2].title, "Articoli - 0 di 3");
    EXPECT_EQ(ui.snapshots()[3].title, "Articoli - 3 di 3");
    EXPECT_TRUE(ui.snapshots()[3].at(203).enabled);
}

TEST_F(Picker, ASearchInThePickerLeavesTheCallersArticleTableAsItWas)
{
    // The caller's own ARTICOLI handle, left at its last record in description order, replaces
    // FORNITOR as the slot that pick checks.
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    data::DBGOBOTTOM();
    callerSlot = data::SELECT();
    UiScript ui;
    ui.next().click(204).click(201);
    ui.next().type(103, "quaderno").click(201);
    EXPECT_EQ(pick(), "101");
    // The search built its view on the picker's handle only; the caller's handle has no view,
    // stays on ROSARIO (300) and still counts all three keys.
    EXPECT_FALSE(data::HASVIEW());
    EXPECT_EQ(velt::rtrimmed(data::FIELDGET("CODNEG").text()), "300");
    EXPECT_EQ(data::ORDKEYCOUNT(), 3u);
}

TEST_F(Picker, MostraAtTheEndOfTheListShowsNothing)
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::DBGOBOTTOM();
    data::DBSKIP(1);
    ASSERT_TRUE(data::DBEOF());
    UiScript ui;
    // At end of file there is no current article, so MOSTRA opens no dialog.
    articles::MOSTRA();
    EXPECT_EQ(ui.dialogsShown(), 0);
}

// Pictures of the picker, the search dialog and the detail view for a
// person to look at: VELT_SHOTS=<dir> ... --gtest_also_run_disabled_tests
// --gtest_filter=Picker.DISABLED_Pictures (writes picker.png, ricerca.png
// and mostra.png).
TEST_F(Picker, DISABLED_Pictures)
{
    // Fails at once if VELT_SHOTS is unset; the pictures are written into that directory.
    const char* out = std::getenv("VELT_SHOTS");
    ASSERT_NE(out, nullptr);
    const char* nouns[] = {"QUADERNO", "PENNA", "MATITA", "GOMMA", "ZAINO", "TAZZA", "CANDELA", "AGENDA"};
    const char* adjs[] = {"ROSSO", "BLU", "A RIGHE", "GRANDE", "PICCOLO", "ECOLOGICO"};
    const char* brands[] = {"Fila", "Bic", "Pigna", "Staedtler", "Bormioli"};
    std::vector<Article> many;
    // Sixty generated articles make the list scroll; codes step by 37, and stock runs from -5 to
    // 124 so the cells hold values of different widths.
    for (int i = 0; i < 60; ++i)
        many.push_back({.codneg = std::to_string(8001000 + i * 37), .descrizio = std::string(nouns[i % 8]) + " " +
                                                                           adjs[i % 6] + " " + std::to_string(i),
                        .marca = brands[i % 5], .giacenza = (i * 7) % 130 - 5});
    velt::test::addArticles(many);
    velt::test::addNames("TIPI1", {"CARTA", "SCRITTURA"});
    auto shoot = [out](TDIALOG& d, const std::string& name) {
        // Waits before grabbing so the dialog has been painted.
        QTest::qWait(200);
        EXPECT_TRUE(d.qdialog()->grab().save(QString::fromStdString(std::string(out) + "/" + name)));
    };
    UiScript ui;
    // The picker is photographed after three Downs; it then opens the search dialog, which is left
    // by Annulla, then the detail view, and finally the picker itself is left by Annulla.
    ui.next()
        .key("Down Down Down")
        .then([&](TDIALOG& d) { shoot(d, "picker.png"); })
        .click(204)
        .click(203)
        .click(202);
    // The search dialog is photographed filled in and then left without searching.
    ui.next().type(103, "rosso").type(104, "fila").type(112, "01/01/24").then([&](TDIALOG& d) {
        shoot(d, "ricerca.png");
    }).click(202);
    ui.next().then([&](TDIALOG& d) { shoot(d, "mostra.png"); }).click(201);
    pick();
}

// The picker's columns read whole: titles, 40-character descriptions,
// 25-character brands and stock from -99 to 999.
TEST_F(Picker, EveryColumnShowsItsLongestValuesWhole)
{
    velt::test::addWidestArticles();
    UiScript ui;
    // Starts non-empty so the check fails if the callback never ran.
    std::vector<std::string> cut{"not run"};
    ui.next()
        .then([&](TDIALOG& d) { cut = velt::test::cutTexts(*static_cast<TWBROWSE*>(ITEM(d, 101))); })
        .key("Esc");
    pick();
    // An empty result means no cell of the list had its text cut.
    EXPECT_EQ(cut, std::vector<std::string>{});
}
