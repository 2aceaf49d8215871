// The article list's own operations, driven through the list's buttons:
// the price change of a search view, the price list and the below-minimum
// list read back from their previews, and an article added to the label
// list.
#include "articles/articles.h"
#include "data/notify.h"
#include "data/tables.h"
#include "support/print/preview_capture.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/ui/dialog_script.h"
#include "util/errors.h"
#include "util/strfmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::Article;
using velt::test::UiScript;

namespace {

// Drives the article list ARTICOLI end to end through scripted dialogs over four articles, then
// checks the stored prices, the captured previews, the label table and the messages shown. kShop
// gives each operation a case at its edges: two articles share a brand for the price change, one
// has stock equal to its minimum, one has negative stock and zero prices, and only one has a date.
// The fixture also creates the lock table the system lock uses. After each test it clears the
// price write hook, so a failing hook set by one test cannot reach the next.
const std::vector<Article> kShop = {
    {.codneg = "11", .codfor = "F-11", .descrizio = "PENNA BLU", .marca = "BIC", .fornitore = "CARTOLERIA ROSSI",
     .preacq = 0.3, .preven = 1, .scorta = 3, .giacenza = 3, .data = Date::fromYMD(2026, 5, 4)},
    {.codneg = "12", .codfor = "F-12", .descrizio = "PENNA ROSSA", .marca = "BIC", .fornitore = "CARTOLERIA ROSSI",
     .preacq = 0.4, .preven = 1.2, .scorta = 3, .giacenza = 2},
    {.codneg = "13", .codfor = "F-13", .descrizio = "QUADERNO A QUADRI", .marca = "PIGNA", .fornitore = "GROSSI SPA",
     .preacq = 1, .preven = 1234.5 / 10, .scorta = 5, .giacenza = 40},
    {.codneg = "14", .codfor = "F-14", .descrizio = "GOMMA", .marca = "STAEDTLER", .fornitore = "GROSSI SPA",
     .preacq = 0, .preven = 0, .scorta = 1, .giacenza = -2},
};

struct PerArticle : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI"});
        velt::test::addArticles(kShop);
        data::SCREATE(); // the lock table of the system lock
    }
    void TearDown() override
    {
        articles::setPriceWriteHook(nullptr);
        ShopTest::TearDown();
    }
    // Returns the purchase and sale price of the stored article with this shop code as one pair,
    // so a single check compares both.
    std::pair<double, double> prices(const std::string& code)
    {
        const auto a = velt::test::articleByCode(code);
        return {a.at("PREACQ").number(), a.at("PREVEN").number()};
    }
};

} // namespace

TEST_F(PerArticle, PriceChangeNeedsASearchAndWritesBothPricesOnEveryArticleOfTheView)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);  // "Non è stata effettuata alcuna ricerca."
    ui.boxes().answer(MsgButton::Ok);  // "Confermi il cambiamento di prezzo?"
    // The price change is first asked before any search, which gives the first message; the second
    // dialog below then filters by brand, leaving articles 11 and 12 in the view.
    ui.next().click(207).click(205).click(207).click(201);
    ui.next().type(104, "BIC").click(201);
    // The form shows the current article's prices; only the sale price is changed.
    ui.next().snapshot().type(102, "2,5").click(201);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Non è stata effettuata alcuna ricerca.");
    EXPECT_EQ(ui.messages()[1].text, "Confermi il cambiamento di prezzo?");
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Prezzo");
    // The form starts with the current article's prices, written with a comma and two decimals; 11
    // comes first because PENNA BLU sorts before PENNA ROSSA.
    EXPECT_EQ(ui.snapshots()[0].at(101).text, "0,30");
    EXPECT_EQ(ui.snapshots()[0].at(102).text, "1,00");
    // The purchase field was left as the form showed it, and it is written anyway.
    EXPECT_EQ(prices("11"), std::make_pair(0.3, 2.5));
    EXPECT_EQ(prices("12"), std::make_pair(0.3, 2.5)); // its own 0,40 replaced by the form's
    // Articles outside the brand filter keep their prices; 13's 1234.5 / 10 reads back as 123.45.
    EXPECT_EQ(prices("13"), std::make_pair(1.0, 123.45));
    EXPECT_EQ(prices("14"), std::make_pair(0.0, 0.0));
}

TEST_F(PerArticle, APriceChangeStoppedByAFailureSaysWhereAndKeepsTheRestAsItWas)
{
    // The hook is given the number of articles already written; throwing at 1 fails the second
    // write after the first has gone through.
    articles::setPriceWriteHook([](long done) {
        if (done == 1) throw fileError(5, "ARTICOLI.DBF", "write");
    });
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Ok);
    ui.next().click(205).click(207).click(201);
    ui.next().type(104, "BIC").click(201);
    ui.next().type(101, "9").type(102, "9").click(201);
    articles::ARTICOLI();
    // The first article keeps its new prices: the change made before the failure is not undone.
    EXPECT_EQ(prices("11"), std::make_pair(9.0, 9.0));
    EXPECT_EQ(prices("12"), std::make_pair(0.4, 1.2));
    // The error handler's report of the failure, naming the file.
    const auto errors = std::count_if(note->events.begin(), note->events.end(), [](const auto& e) {
        return e.kind == data::NotifyEvent::Error && e.title == "ARTICOLI.DBF";
    });
    // One report for the one failed write.
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(ui.messages().size(), 2u);
    // The message names the article where the change stopped, by code and description, and counts
    // 1 article changed of the 2 in the view.
    EXPECT_EQ(ui.messages()[1].text, "Cambiamento di prezzo interrotto all'articolo\n12 PENNA ROSSA.\nArticoli cambiati: 1 di 2.");
}

TEST_F(PerArticle, ThePriceListShowsTheViewInDescriptionOrderWithItalianNumbers)
{
    velt::test::PreviewCapture cap;
    UiScript ui;
    // With no search made, the price list covers every article in the table.
    ui.next().click(208).click(201);
    articles::ARTICOLI();
    ASSERT_EQ(cap.previews.size(), 1u);
    EXPECT_EQ(cap.previews[0].title, "Stampa listino");
    // Lines of the first page of the first preview.
    const auto lines = cap.lines(0, 0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "STAMPA LISTINO | 11/12/26 | PAG. 1");
    EXPECT_EQ(lines[1], "CODICE NEG. | DESCRIZIONE | MARCA | FORNITORE | PR. VEN. | GIA | SCO | DATA");
    // A zero price is blank; a date left empty prints nothing.
    EXPECT_EQ(lines[2], "14 | GOMMA | STAEDTLER | GROSSI SPA | -2 | 1");
    // Rows follow description order, so GOMMA (14) comes first although its code is the highest;
    // 123,45 shows the decimal comma.
    EXPECT_EQ(lines[3], "11 | PENNA BLU | BIC | CARTOLERIA ROSSI | 1,00 | 3 | 3 | 04/05/26");
    EXPECT_EQ(lines[4], "12 | PENNA ROSSA | BIC | CARTOLERIA ROSSI | 1,20 | 2 | 3");
    EXPECT_EQ(lines[5], "13 | QUADERNO A QUADRI | PIGNA | GROSSI SPA | 123,45 | 40 | 5");
}

TEST_F(PerArticle, TheBelowMinimumListLeavesOutStockEqualToTheMinimum)
{
    velt::test::PreviewCapture cap;
    UiScript ui;
    ui.next().click(209).click(201);
    articles::ARTICOLI();
    ASSERT_EQ(cap.previews.size(), 1u);
    EXPECT_EQ(cap.previews[0].title, "Stampa articoli sottoscorta");
    const auto lines = cap.lines(0, 0);
    // Only 14 (stock -2 against a minimum of 1) and 12 (2 against 3) are listed; 11 has stock 3
    // equal to its minimum 3 and is left out, and 13 has 40.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "STAMPA ARTICOLI SOTTOSCORTA | 11/12/26 | PAG. 1");
    EXPECT_EQ(lines[1], "CODICE FOR. | DESCRIZIONE | MARCA | PR.ACQ. | FORNITORE | GIA");
    // 14's zero purchase price prints nothing, so its row has one cell fewer than 12's.
    EXPECT_EQ(lines[2], "F-14 | GOMMA | STAEDTLER | GROSSI SPA | -2");
    EXPECT_EQ(lines[3], "F-12 | PENNA ROSSA | BIC | 0,40 | CARTOLERIA ROSSI | 2");
}

TEST_F(PerArticle, BarreAddsOneLabelEntryCreatingTheLabelListOnFirstUse)
{
    // The label list has no file until the first label is added.
    EXPECT_FALSE(std::filesystem::exists("ETICHETT.DBF"));
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok); // "Campo non valido." for zero labels
    // The label entry is asked for twice, on the article at the end of the list, which is 13 in
    // description order.
    ui.next().key("End").click(210).click(210).click(201);
    ui.next().click(201).type(101, "4").click(201); // 0 is refused first
    ui.next().type(101, "2").click(201);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    const auto labels = velt::test::readTable("ETICHETT");
    // There is one row for each request, in the order made, and the count typed goes into BARRE.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(velt::rtrimmed(labels[0].at("CODICE").text()), "13");
    EXPECT_EQ(velt::rtrimmed(labels[0].at("DESCRIZIO").text()), "QUADERNO A QUADRI");
    EXPECT_EQ(velt::rtrimmed(labels[0].at("MARCA").text()), "PIGNA");
    // PREZZO takes the article's sale price.
    EXPECT_DOUBLE_EQ(labels[0].at("PREZZO").number(), 123.45);
    EXPECT_EQ(labels[0].at("BARRE").number(), 4);
    EXPECT_EQ(labels[1].at("BARRE").number(), 2);
}
