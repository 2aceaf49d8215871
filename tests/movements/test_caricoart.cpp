// The article list's quick load ("Caric&o"), through the list's button:
// the 999 limit with the form shown again, movements of at most 99 pieces
// dated today, and the new stock in the list.
#include "articles/articles.h"
#include "data/tables.h"
#include "movements/movements.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"
#include "util/strfmt.h"

#include <gtest/gtest.h>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;

namespace {

struct QuickLoad : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI", "CARICO"});
        velt::test::addArticles({{.codneg = "1", .descrizio = "PENNA", .preven = 2.5, .giacenza = 997},
                                 {.codneg = "2", .descrizio = "QUADERNO", .preven = 1.25, .giacenza = 0}});
        // The list's quick load is reached through the "CARICO" entry of the catalogue's commands,
        // so CARICOART is put there here and erased in TearDown, keeping the entry from outliving
        // this fixture.
        articles::catalogueCommands()["CARICO"] = movements::CARICOART;
    }
    void TearDown() override
    {
        articles::catalogueCommands().erase("CARICO");
        ShopTest::TearDown();
    }
};

} // namespace

TEST_F(QuickLoad, TooMuchShowsTheFormAgainAndLargeLoadsAreSplitInMovementsOf99)
{
    UiScript ui;
    // The single message box, the refusal of 997 + 5 = 1002 on article 1, is answered Ok; no other
    // box is queued.
    ui.boxes().answer(MsgButton::Ok); // "Quantità eccessiva."
    std::string stockShown;
    // One quick load is opened for the first row (PENNA), the cursor moves down, and a second is
    // opened for QUADERNO; the stock column of row 1 is read back before the list is closed with
    // 201.
    ui.next().click(211).key("Down").click(211).then([&](TDIALOG& d) {
        stockShown = static_cast<TWBROWSE*>(ITEM(d, 101))->rowTexts().at(1).at(3);
    }).click(201);
    ui.next().type(101, "5").click(201);
    // The form reopened after the refusal is captured before 2 is typed, bringing PENNA to exactly
    // 999.
    ui.next().snapshot().type(101, "2").click(201);
    ui.next().type(101, "150").click(201);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Quantità eccessiva.");
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Carico");
    EXPECT_EQ(ui.snapshots()[0].at(101).text, "5"); // shown again with the quantity typed
    EXPECT_EQ(velt::test::articleByCode("1").at("GIACENZA").number(), 999);
    EXPECT_EQ(velt::test::articleByCode("2").at("GIACENZA").number(), 150);
    EXPECT_EQ(velt::rtrimmed(stockShown), "150");
    const auto moves = velt::test::readTable("CARICO");
    ASSERT_EQ(moves.size(), 3u);
    // The refused 5 writes nothing, and QUADERNO's 150 splits into 99 then 51.
    const std::vector<std::pair<std::string, double>> want = {{"1", 2}, {"2", 99}, {"2", 51}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(velt::rtrimmed(moves[i].at("CODICE").text()), want[i].first);
        EXPECT_EQ(moves[i].at("QUANTITA").number(), want[i].second);
        EXPECT_EQ(moves[i].at("DATA").date(), velt::test::kToday);
    }
    EXPECT_EQ(moves[0].at("PREZZO").number(), 2.5);
    EXPECT_EQ(velt::rtrimmed(moves[1].at("DESCRIZIO").text()), "QUADERNO");
}
