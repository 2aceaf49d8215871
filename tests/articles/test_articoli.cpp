// The catalogue window ARTICOLI, driven end to end through the scripted
// dialogs against real shop tables in a temporary data directory: title
// counts, columns, the enabled rules of the buttons, first-letter search,
// deletion, and a filtered view with articles added and edited out of it.
#include "articles/articles.h"
#include "util/strfmt.h"
#include "data/notify.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "shell/config/saveto.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"

#include <QTest>
#include <QDialog>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::Article;
using velt::test::UiScript;

namespace {

std::string ltrim(std::string s) { return s.erase(0, s.find_first_not_of(' ')); }

TWBROWSE& browseOf(TDIALOG& d) { return *static_cast<TWBROWSE*>(ITEM(d, 101)); }

// The shop codes of the rows shown, top to bottom.
std::vector<std::string> shownCodes(TDIALOG& d)
{
    std::vector<std::string> out;
    for (const auto& row : browseOf(d).rowTexts()) out.push_back(velt::rtrimmed(row.at(0)));
    return out;
}

// The shop code of the selected row.
std::string selectedCode(TDIALOG& d)
{
    TWBROWSE& b = browseOf(d);
    return velt::rtrimmed(b.rowTexts().at(size_t(b.NROWPOS) - 1).at(0));
}

const std::vector<Article> kShop = {
    {.codneg = "8001234567897", .descrizio = "QUADERNO A RIGHE", .marca = "PIGNA", .giacenza = 12},
    {.codneg = "1234", .descrizio = "GOMMA PANE", .marca = "STAEDTLER", .giacenza = -3},
    {.codneg = "8009876543217", .descrizio = "PENNA ROSSA", .marca = "BIC", .giacenza = 140},
    {.codneg = "55", .descrizio = "GIRASOLE DI CARTA", .marca = "", .giacenza = 0},
};

struct ArticleList : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables();
    }
};

constexpr int kPerArticle[] = {203, 204, 206, 207, 208, 209, 210, 211};
constexpr int kAlways[] = {201, 202, 205, 212, 213};

} // namespace

TEST_F(ArticleList, AnEmptyListDisablesThePerArticleButtonsAndAddsFromABlankForm)
{
    UiScript ui;
    ui.next().snapshot().click(202).click(201);
    ui.next().snapshot().key("Esc"); // nothing changed: closes at once
    articles::ARTICOLI();
    ASSERT_EQ(ui.snapshots().size(), 2u);
    const auto& list = ui.snapshots()[0];
    EXPECT_EQ(list.title, "Articoli - 0 di 0");
    for (int id : kPerArticle) EXPECT_FALSE(list.at(id).enabled) << id;
    for (int id : kAlways) EXPECT_TRUE(list.at(id).enabled) << id;
    const auto& form = ui.snapshots()[1];
    EXPECT_EQ(form.title, "Aggiungi");
    for (int id : {101, 102, 103, 104}) EXPECT_EQ(velt::rtrimmed(form.at(id).text), "") << id;
    for (int id : {106, 107}) EXPECT_EQ(ltrim(form.at(id).text), "0,00") << id;
    for (int id : {108, 109}) EXPECT_EQ(ltrim(form.at(id).text), "0") << id;
    EXPECT_EQ(form.at(116).text, "11/12/26");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(velt::test::readTable("ARTICOLI").empty());
    EXPECT_FALSE(data::USED()); // the list closed its table
}

TEST_F(ArticleList, ShowsTheColumnsInDescriptionOrderAndDeletesTheArticleUnderTheCursor)
{
    velt::test::addArticles(kShop);
    UiScript ui;
    std::vector<std::vector<std::string>> rows;
    std::string afterDelete;
    ui.next()
        .snapshot()
        .then([&](TDIALOG& d) { rows = browseOf(d).rowTexts(); })
        .key("Down")
        .click(204)
        .then([&](TDIALOG& d) { afterDelete = selectedCode(d); })
        .snapshot()
        .click(201);
    articles::ARTICOLI();
    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_EQ(ui.snapshots()[0].title, "Articoli - 4 di 4");
    for (int id : kPerArticle) EXPECT_TRUE(ui.snapshots()[0].at(id).enabled) << id;
    ASSERT_EQ(rows.size(), 4u);
    // CODNEG, DESCRIZIO, MARCA, GIACENZA by NSTR and the empty filler.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"55" + std::string(11, ' '), "GIRASOLE DI CARTA" + std::string(23, ' '),
                                                 std::string(25, ' '), "  0", ""}));
    EXPECT_EQ(velt::rtrimmed(rows[1][1]), "GOMMA PANE");
    EXPECT_EQ(ltrim(rows[1][3]), "-3");
    EXPECT_EQ(ltrim(rows[2][3]), "140");
    EXPECT_EQ(ltrim(rows[3][3]), "12");
    // GOMMA PANE was deleted after the question; the cursor went on to the
    // next article.
    ASSERT_EQ(note->events.size(), 1u);
    EXPECT_EQ(note->events[0].text, "Confermi la cancellazione?");
    EXPECT_EQ(afterDelete, "8009876543217");
    EXPECT_EQ(ui.snapshots()[1].title, "Articoli - 3 di 3");
    EXPECT_EQ(velt::test::readTable("ARTICOLI").size(), 3u);
}

TEST_F(ArticleList, AFirstLetterMovesToTheDescriptionAndEnterOpensItInModifyMode)
{
    velt::test::addArticles(kShop);
    UiScript ui;
    std::vector<std::string> seen;
    ui.next()
        .key("P")
        .then([&](TDIALOG& d) { seen.push_back(selectedCode(d)); })
        .key("g")
        .then([&](TDIALOG& d) { seen.push_back(selectedCode(d)); })
        .key("g")
        .then([&](TDIALOG& d) { seen.push_back(selectedCode(d)); })
        .key("Z") // no description begins with it: the cursor stays
        .then([&](TDIALOG& d) { seen.push_back(selectedCode(d)); })
        .key("Enter")
        .click(201);
    ui.next().snapshot().key("Esc");
    articles::ARTICOLI();
    EXPECT_EQ(seen, (std::vector<std::string>{"8009876543217", "55", "1234", "1234"}));
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Modifica");
    EXPECT_EQ(ui.snapshots()[0].at(101).text, "1234");
    EXPECT_EQ(ui.snapshots()[0].at(103).text, "GOMMA PANE");
}

TEST_F(ArticleList, CommandsOfOtherFoldersNotFilledInSaySo)
{
    velt::test::addArticles(kShop);
    UiScript ui;
    auto& list = ui.next();
    for (int id : {206, 211, 212, 213}) list.click(id);
    list.click(201);
    for (int i = 0; i < 4; ++i) ui.boxes().answer(MsgButton::Ok);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 4u);
    for (const auto& m : ui.messages()) EXPECT_EQ(m.text, "Funzione non ancora disponibile.");
}

TEST_F(ArticleList, ASearchCountsApartFromTheTableAndKeepsOutWhatDoesNotMatch)
{
    velt::test::addArticles(kShop);
    UiScript ui;
    std::vector<std::string> titles, selected;
    std::vector<std::vector<std::string>> shown;
    auto look = [&](TDIALOG& d) {
        titles.push_back(d.CTITLE());
        shown.push_back(shownCodes(d));
        if (!shown.back().empty()) selected.push_back(selectedCode(d));
    };
    auto top = [](TDIALOG& d) { browseOf(d).GOTOP(); };
    ui.next()
        .click(205) // the brands with an "i": PIGNA and BIC
        .then(look)
        .click(202) // a copy of PENNA ROSSA under another brand: outside the search
        .then(look)
        .then(top)
        .click(203) // PENNA ROSSA given another brand
        .then(look)
        .then(top)
        .click(204) // QUADERNO A RIGHE deleted
        .then(look)
        .click(201);
    ui.next().type(104, "i").click(201);
    ui.next().type(101, "777").type(103, "ZAINO BLU").type(104, "TRATTO").click(201);
    ui.next().type(104, "ZETA").click(201);
    articles::ARTICOLI();
    EXPECT_EQ(titles, (std::vector<std::string>{"Articoli - 2 di 4", "Articoli - 2 di 5", "Articoli - 1 di 5",
                                                "Articoli - 0 di 4"}));
    EXPECT_EQ(shown[0], (std::vector<std::string>{"8009876543217", "8001234567897"}));
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(shown[2], (std::vector<std::string>{"8001234567897"}));
    EXPECT_TRUE(shown[3].empty());
    // An article written outside the search cannot be shown: the cursor
    // stands on the search's article that follows it, or on the last.
    EXPECT_EQ(selected, (std::vector<std::string>{"8009876543217", "8001234567897", "8001234567897"}));
    EXPECT_EQ(velt::rtrimmed(velt::test::articleByCode("777")["MARCA"].text()), "TRATTO");
    EXPECT_EQ(velt::rtrimmed(velt::test::articleByCode("8009876543217")["MARCA"].text()), "ZETA");
}

TEST_F(ArticleList, TheListLoadsTheSettingsOfItsOwnAndEndsUnshownWhenTheyCannotBeRead)
{
    std::ofstream("VELT.CFG") << "[Vars]\r\nCFG_HMARG=N7\r\nCFG_DESCR=N25\r\n";
    UiScript ui;
    Value seen;
    ui.next().then([&](TDIALOG&) { seen = settingValue("CFG_HMARG"); }).click(201);
    articles::ARTICOLI();
    EXPECT_EQ(seen, Value(7.0));
    EXPECT_FALSE(settingExists("CFG_HMARG")); // the list's own set ended with it

    std::filesystem::remove("VELT.CFG");
    std::filesystem::create_directory("VELT.CFG"); // there, but no file to read
    EXPECT_THROW(articles::ARTICOLI(), VeltError);
    EXPECT_EQ(ui.dialogsShown(), 1);
    EXPECT_FALSE(data::USED());
}

// Pictures of the list and of the editor for a person to look at:
// VELT_SHOTS=<dir> ... --gtest_also_run_disabled_tests
// --gtest_filter=ArticleList.DISABLED_Pictures (writes articoli.png and
// articolo.png).
TEST_F(ArticleList, DISABLED_Pictures)
{
    const char* out = std::getenv("VELT_SHOTS");
    ASSERT_NE(out, nullptr);
    const char* nouns[] = {"QUADERNO", "PENNA", "MATITA", "GOMMA", "ZAINO", "TAZZA", "CANDELA", "AGENDA"};
    const char* adjs[] = {"ROSSO", "BLU", "A RIGHE", "GRANDE", "PICCOLO", "ECOLOGICO"};
    const char* brands[] = {"FILA", "BIC", "PIGNA", "STAEDTLER", "BORMIOLI"};
    std::vector<Article> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({.codneg = i % 4 ? "80012345" + std::to_string(10000 + i * 37) : std::to_string(100 + i),
                        .codfor = "F" + std::to_string(i),
                        .descrizio = std::string(nouns[i % 8]) + " " + adjs[i % 6] + " " + std::to_string(i),
                        .marca = brands[i % 5],
                        .fornitore = "CARTOLERIA ROSSI",
                        .preacq = 1.2 + i,
                        .preven = 2.5 + 2 * i,
                        .scorta = 5,
                        .giacenza = (i * 7) % 130 - 5,
                        .data = Date::fromYMD(2026, 1 + i % 12, 1 + i % 28),
                        .tipo = {"CARTOLERIA", "SCRITTURA"}});
    velt::test::addArticles(many);
    velt::test::addNames("FORNITOR", {"CARTOLERIA ROSSI", "INGROSSO BIANCHI"});
    velt::test::addNames("TIPI1", {"CARTOLERIA"});
    velt::test::addNames("TIPI2", {"SCRITTURA"});
    auto shoot = [out](TDIALOG& d, const std::string& name) {
        QTest::qWait(200);
        EXPECT_TRUE(d.qdialog()->grab().save(QString::fromStdString(std::string(out) + "/" + name)));
    };
    UiScript ui;
    ui.next().key("Down Down Down").then([&](TDIALOG& d) { shoot(d, "articoli.png"); }).key("Enter").click(201);
    ui.next().then([&](TDIALOG& d) { shoot(d, "articolo.png"); }).key("Esc");
    articles::ARTICOLI();
}

// Every column title and every value a column holds reads whole: 13-digit
// codes, 40-character descriptions, 25-character brands, stock from -99 to
// 999; no column runs under the scroll bar. The list widens for them.
TEST_F(ArticleList, EveryColumnShowsItsLongestValuesWhole)
{
    velt::test::addWidestArticles();
    UiScript ui;
    std::vector<std::string> cut{"not run"};
    ui.next().then([&](TDIALOG& d) { cut = velt::test::cutTexts(browseOf(d)); }).click(201);
    articles::ARTICOLI();
    EXPECT_EQ(cut, std::vector<std::string>{});
}
