// The article editor ARTICOLO, opened from the catalogue window and driven
// end to end through the scripted dialogs against real shop tables: adding
// and modifying, shop-code completion and refusals, the minus key, the
// duplicate code refused also when another till adds it while the form is
// open, and an article another till deleted meanwhile.
#include "articles/articles.h"
#include "util/strfmt.h"
#include "data/notify.h"
#include "data/tables.h"
#include "platform/clock.h"
#include "support/child.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/combobox.h"
#include "ui/tget.h"
#include "ui/wbrowse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::Article;
using velt::test::UiScript;

namespace {

// The texts shown by the supplier box and the type boxes of levels 1 and 2.
std::vector<std::string> boxTexts(TDIALOG& d)
{
    std::vector<std::string> out;
    for (int id : {105, 110, 111}) out.push_back(static_cast<TCOMBOBOX*>(ITEM(d, id))->GETTEXT());
    return out;
}

std::string selectedCode(TDIALOG& d)
{
    // NROWPOS counts from 1. Column 0 holds the shop code, with its padding removed.
    auto& b = *static_cast<TWBROWSE*>(ITEM(d, 101));
    return velt::rtrimmed(b.rowTexts().at(size_t(b.NROWPOS) - 1).at(0));
}

// The live articles with this shop code.
std::vector<velt::test::Record> withCode(const std::string& code)
{
    std::vector<velt::test::Record> out;
    // Codes are compared after right trimming only, so " 400638133393" with its leading blank
    // differs from "400638133393".
    for (auto& r : velt::test::readTable("ARTICOLI"))
        if (velt::rtrimmed(r["CODNEG"].text()) == code) out.push_back(r);
    return out;
}

using velt::test::kToday;

// The first article fills every field, so a copy of it shows them all. In description order GOMMA
// PANE comes first, so "End" reaches QUADERNO A RIGHE.
const std::vector<Article> kShop = {
    {.codneg = "8001234567897",
     .codfor = "Q-100",
     .descrizio = "QUADERNO A RIGHE",
     .marca = "PIGNA",
     .fornitore = "BIANCHI SRL",
     .preacq = 0.8,
     .preven = 1.5,
     .scorta = 10,
     .giacenza = 12,
     .data = Date::fromYMD(2024, 3, 1),
     .tipo = {"CARTA", "QUADERNI"}},
    {.codneg = "1234", .descrizio = "GOMMA PANE", .marca = "STAEDTLER", .giacenza = 4},
};

// The names tables fill the supplier box (FORNITOR) and the type boxes of levels 1 and 2.
struct ArticleEditor : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables();
        velt::test::addNames("FORNITOR", {"BIANCHI SRL", "ROSSI SPA"});
        velt::test::addNames("TIPI1", {"CARTA", "CASALINGHI"});
        velt::test::addNames("TIPI2", {"QUADERNI"});
        velt::test::addArticles(kShop);
    }
};

} // namespace

TEST_F(ArticleEditor, AddingStartsAsACopyDatedTodayAndTheSameCodeIsRefusedWithTheValuesKept)
{
    UiScript ui;
    // This list snapshot is taken only after the add form has closed, so it is the third snapshot.
    ui.next().key("End").click(202).snapshot().click(201); // on QUADERNO A RIGHE
    std::vector<std::string> boxes;
    ui.next().snapshot().then([&](TDIALOG& d) { boxes = boxTexts(d); }).type(102, "Q-200").click(201);
    ui.next().snapshot().key("Esc");
    // The answers serve the message boxes in order: Ok for the duplicate-code refusal, Yes for the
    // cancel question.
    ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Yes);
    articles::ARTICOLI();
    ASSERT_EQ(ui.snapshots().size(), 3u);
    const auto& first = ui.snapshots()[0];
    EXPECT_EQ(first.title, "Aggiungi");
    EXPECT_EQ(first.at(101).text, "8001234567897");
    EXPECT_EQ(first.at(102).text, "Q-100");
    EXPECT_EQ(first.at(103).text, "QUADERNO A RIGHE");
    EXPECT_EQ(boxes, (std::vector<std::string>{"BIANCHI SRL", "CARTA", "QUADERNI"}));
    EXPECT_EQ(first.at(107).text, "1,50");
    EXPECT_EQ(first.at(109).text, "12");
    // The date field shows today, not the copied article's date from 2024.
    EXPECT_EQ(first.at(116).text, "11/12/26");
    // Shown again as typed; cancelling it asks, since nothing was saved.
    const auto& again = ui.snapshots()[1];
    EXPECT_EQ(again.title, "Aggiungi");
    EXPECT_EQ(again.at(102).text, "Q-200");
    EXPECT_EQ(again.at(116).text, "11/12/26");
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Codice negozio già presente.");
    EXPECT_EQ(ui.messages()[1].text, "Annullo le modifiche?");
    EXPECT_EQ(ui.snapshots()[2].title, "Articoli - 2 di 2");
    EXPECT_EQ(withCode("8001234567897").size(), 1u);
}

TEST_F(ArticleEditor, AnAddedArticleHoldsEveryFieldAsTypedAndTheListStandsOnIt)
{
    UiScript ui;
    std::string selected;
    ui.next()
        .click(202)
        .then([&](TDIALOG& d) { selected = selectedCode(d); })
        .snapshot()
        .click(201);
    // The twelve digits get an EAN-13 check digit. With weights 1,3,1,3,... the sum is 89, and (10
    // - 9) % 10 gives 1, so the code becomes 4006381333931. "R" picks ROSSI SPA.
    ui.next()
        .type(101, "400638133393")
        .type(102, "F 77")
        .type(103, "Righello 30 cm")
        .type(104, "FILA")
        .type(105, "R")
        .type(106, "2,5")
        .type(107, "4,90")
        .type(108, "3")
        .type(109, "120")
        .type(110, "CC") // a letter walks the items that begin with it
        .click(201);
    articles::ARTICOLI();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(selected, "4006381333931");
    EXPECT_EQ(ui.snapshots().at(0).title, "Articoli - 3 di 3");
    auto r = velt::test::articleByCode("4006381333931");
    EXPECT_EQ(velt::rtrimmed(r["CODFOR"].text()), "F 77");
    EXPECT_EQ(velt::rtrimmed(r["DESCRIZIO"].text()), "Righello 30 cm");
    EXPECT_EQ(velt::rtrimmed(r["MARCA"].text()), "FILA");
    EXPECT_EQ(velt::rtrimmed(r["FORNITORE"].text()), "ROSSI SPA");
    EXPECT_DOUBLE_EQ(r["PREACQ"].number(), 2.5);
    EXPECT_DOUBLE_EQ(r["PREVEN"].number(), 4.9);
    EXPECT_DOUBLE_EQ(r["SCORTA"].number(), 3);
    EXPECT_DOUBLE_EQ(r["GIACENZA"].number(), 120);
    EXPECT_EQ(r["DATA"].date(), kToday);
    EXPECT_EQ(velt::rtrimmed(r["TIPO1"].text()), "CASALINGHI");
    // Only level 1 was chosen, so levels 2 to 6 stay blank.
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(velt::rtrimmed(r["TIPO" + std::to_string(i)].text()), "") << i;
}

TEST_F(ArticleEditor, ModifyingKeepsTheArticlesOwnCodeAndChangingItToAnotherIsRefused)
{
    UiScript ui;
    // Enter opens the first modify form, for the description and date. The click on 203 opens a
    // second one, which is refused and shown again, and then 201 closes the list.
    ui.next().key("End").key("Enter").click(203).click(201); // QUADERNO A RIGHE
    // "150625" is read as 15/06/25, which is stored as 15 June 2025.
    ui.next().type(103, "QUADERNO A QUADRETTI").type(116, "150625").click(201);
    ui.next().type(101, "1234").click(201);
    ui.next().snapshot().type(101, "4321").click(201);
    ui.boxes().answer(MsgButton::Ok);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Codice negozio già presente.");
    EXPECT_EQ(ui.snapshots().at(0).title, "Modifica");
    EXPECT_EQ(ui.snapshots().at(0).at(101).text, "1234");
    auto all = velt::test::readTable("ARTICOLI");
    ASSERT_EQ(all.size(), 2u);
    auto r = velt::test::articleByCode("4321");
    EXPECT_EQ(velt::rtrimmed(r["DESCRIZIO"].text()), "QUADERNO A QUADRETTI");
    EXPECT_EQ(r["DATA"].date(), Date::fromYMD(2025, 6, 15));
    EXPECT_EQ(velt::rtrimmed(r["FORNITORE"].text()), "BIANCHI SRL");
    EXPECT_EQ(withCode("1234").size(), 1u);
    EXPECT_EQ(withCode("8001234567897").size(), 0u);
}

TEST_F(ArticleEditor, LeavingTheCodeCompletesTwelveAndThirteenDigitsAndKeepsShortCodes)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"400638133393", "4006381333931"},  // check digit appended
        {"4006381333932", "4006381333931"}, // wrong check digit corrected
        {"1234", "1234"},                   // short internal code kept
        {"80012345678", "80012345678"},     // 11 digits: still a free code
    };
    UiScript ui;
    ui.next().click(202).click(201);
    auto& form = ui.next();
    // Each code is typed and then left with Tab. Focus reaching 102 shows that no code was
    // refused.
    for (const Case& c : cases) form.type(101, c.typed).key("Tab").snapshot();
    form.key("Esc");
    ui.boxes().answer(MsgButton::Yes);
    articles::ARTICOLI();
    ASSERT_EQ(ui.snapshots().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ui.snapshots()[i].at(101).text, cases[i].shown) << cases[i].typed;
        EXPECT_EQ(ui.snapshots()[i].focusId, 102) << cases[i].typed;
    }
}

TEST_F(ArticleEditor, ABlankBeforeTheDigitsOrAnEmptyCodeOrDescriptionIsRefusedOnTheField)
{
    velt::test::addArticles({{.codneg = " 400638133393", .descrizio = "ARTICOLO VECCHIO"}});
    UiScript ui;
    bool stillOpen = false;
    std::vector<int> focus;
    // ARTICOLO VECCHIO sorts first. The modify form is refused twice and then cancelled; the add
    // form opened afterwards is refused on its empty code and cancelled.
    ui.next().key("Home").key("Enter").click(202).click(201); // ARTICOLO VECCHIO
    ui.next()
        .click(201)
        .then([&](TDIALOG& d) {
            stillOpen = !d.ended();
            focus.push_back(d.focusedControl()->NID);
        })
        .type(101, "55")
        .type(103, "")
        .key("Backspace")
        .click(201)
        .then([&](TDIALOG& d) { focus.push_back(d.focusedControl()->NID); })
        .key("Esc");
    ui.next().type(101, "").key("Backspace").click(201).then([&](TDIALOG& d) {
        focus.push_back(d.focusedControl()->NID);
    }).key("Esc");
    // Ok, Ok and Yes serve the code refusal, the description refusal and the cancel question. Ok
    // and Yes then serve the add form's refusal and its cancel.
    ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Yes);
    ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Yes);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 5u);
    for (size_t i : {0, 1, 3}) EXPECT_EQ(ui.messages()[i].text, "Campo non valido.") << i;
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, (std::vector<int>{101, 103, 101}));
    EXPECT_EQ(velt::test::readTable("ARTICOLI").size(), 3u);
    EXPECT_EQ(withCode(" 400638133393").size(), 1u);
}

TEST_F(ArticleEditor, TheMinusKeyHasNoEffectInTheNumberFields)
{
    UiScript ui;
    std::vector<std::string> shown;
    ui.next().key("Enter").click(201); // GOMMA PANE
    auto& form = ui.next();
    for (int id : {106, 107, 108, 109})
        form.type(id, "-7").key("-").then([&, id](TDIALOG& d) {
            shown.push_back(static_cast<TGET*>(ITEM(d, id))->GETTEXT());
        });
    form.click(201);
    articles::ARTICOLI();
    EXPECT_EQ(shown, (std::vector<std::string>{"7", "7", "7", "7"}));
    auto r = velt::test::articleByCode("1234");
    for (const char* f : {"PREACQ", "PREVEN", "SCORTA", "GIACENZA"}) EXPECT_DOUBLE_EQ(r[f].number(), 7) << f;
}

// Another till takes the table lock just before this one confirms, adds an
// article with the same shop code and lets the lock go: the check made
// before the lock finds nothing, the one under the lock refuses.
TEST_F(ArticleEditor, ACodeAnotherTillAddsWhileTheFormIsConfirmedIsRefused)
{
    // Two marker files order the two tills. The child touches "locked" once it holds the lock,
    // then waits for "confirming". Its 700 ms pause lets this till's confirm pass its pre-lock
    // check and wait on the lock. The child returns 2 if the marker never appears.
    const std::string locked = dir.file("other.locked"), go = dir.file("confirming");
    std::optional<velt::test::Child> other;
    UiScript ui;
    ui.next().click(202).click(201);
    ui.next()
        .type(101, "9090")
        .type(103, "TAZZA GRANDE")
        .then([&](TDIALOG&) {
            other.emplace(velt::test::Child::run([&] {
                data::DBSELECTAREA(0);
                // The table is opened under the alias ALTRA with its own index orders, as a
                // separate handle from the list's.
                data::DBOPEN(false, "ARTICOLI", "ALTRA", true);
                for (const char* ix : {"DESCRIZ", "CODNEG", "CODFOR"}) data::ORDADD(ix);
                data::DBLOCK(false);
                velt::test::touchFile(locked);
                if (!velt::test::waitForFile(go, 20000)) return 2;
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                data::DBAPP();
                data::FIELDPUT("CODNEG", Value("9090"));
                data::FIELDPUT("DESCRIZIO", Value("TAZZA DELL'ALTRA CASSA"));
                data::DBCOMMIT();
                data::DBUNLOCK();
                data::DBCLOSE();
                return 0;
            }));
            ASSERT_TRUE(velt::test::waitForFile(locked, 20000));
            velt::test::touchFile(go);
        })
        .click(201);
    // The refused form comes back with the typed values. Esc and then Yes cancel it.
    ui.next().snapshot().key("Esc");
    ui.boxes().answer(MsgButton::Ok); ui.boxes().answer(MsgButton::Yes);
    articles::ARTICOLI();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->wait(), 0);
    ASSERT_GE(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Codice negozio già presente.");
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].at(101).text, "9090");
    EXPECT_EQ(ui.snapshots()[0].at(103).text, "TAZZA GRANDE");
    auto same = withCode("9090");
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(velt::rtrimmed(same[0]["DESCRIZIO"].text()), "TAZZA DELL'ALTRA CASSA");
}

// Another till deletes the article being modified and gives its code to a
// new one: bringing the old article back under the same code would make the
// code appear twice, so it is refused until the code is changed.
TEST_F(ArticleEditor, AnArticleDeletedElsewhereComesBackOnlyWithACodeOfItsOwn)
{
    UiScript ui;
    ui.next().key("Enter").click(201); // GOMMA PANE
    // The deletion and the new article under code 1234 happen while the modify form is still open,
    // before its confirm.
    ui.next()
        .type(104, "MILAN")
        .then([&](TDIALOG&) {
            // The other till's handle on the table.
            data::TableGuard other;
            data::DBSELECTAREA(0);
            data::DBOPEN(false, "ARTICOLI", "ALTRA", true);
            for (const char* ix : {"CODNEG", "DESCRIZ", "CODFOR"}) data::ORDADD(ix);
            ASSERT_TRUE(data::DBSEEKEXACT(Value("1234")));
            data::DBDEL();
            data::DBAPP();
            data::FIELDPUT("CODNEG", Value("1234"));
            data::FIELDPUT("DESCRIZIO", Value("GOMMA NUOVA"));
            data::DBUNLOCK();
        })
        .click(201);
    // After the refusal the form comes back, and only a new code, 1235, lets the old article be
    // saved again.
    ui.next().type(101, "1235").click(201);
    ui.boxes().answer(MsgButton::Ok);
    articles::ARTICOLI();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Codice negozio già presente.");
    ASSERT_EQ(withCode("1234").size(), 1u);
    EXPECT_EQ(velt::rtrimmed(withCode("1234")[0]["DESCRIZIO"].text()), "GOMMA NUOVA");
    auto back = velt::test::articleByCode("1235");
    EXPECT_EQ(velt::rtrimmed(back["DESCRIZIO"].text()), "GOMMA PANE");
    EXPECT_EQ(velt::rtrimmed(back["MARCA"].text()), "MILAN");
}

TEST_F(ArticleEditor, ModifyingAtTheEndOfTheViewShowsNothing)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    for (const char* ix : {"DESCRIZ", "CODNEG", "CODFOR"}) data::ORDADD(ix);
    // Skipping past the last record leaves the view at end of file, the state in which ARTICOLO is
    // called directly.
    data::DBGOBOTTOM();
    data::DBSKIP(1);
    ASSERT_TRUE(data::DBEOF());
    UiScript ui;
    articles::ARTICOLO(false);
    // No dialog opens, and the two records are left as they were.
    EXPECT_EQ(ui.dialogsShown(), 0);
    EXPECT_EQ(velt::test::readTable("ARTICOLI").size(), 2u);
}
