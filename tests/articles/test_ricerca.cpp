// The article search dialog RICERCA, driven through the scripted dialogs
// over a real article table opened as the catalogue window opens it.
#include "articles/articles.h"
#include "util/strfmt.h"
#include "articles/ean13.h"
#include "articles/listtitle.h"
#include "data/notify.h"
#include "data/tables.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/tget.h"

#include <gtest/gtest.h>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::Article;
using velt::test::DialogActions;
using velt::test::UiScript;

namespace {

// Tests the search dialog RICERCA against ARTICOLI, opened in the selected area with the DESCRIZ,
// CODNEG and CODFOR orders and left at its first record. Each test scripts the dialog, runs
// RICERCA and reads the outcome from the table itself. shown walks the current view in order and
// puts the record back, current names the record under the cursor, and articleListTitle gives the
// counts. Filter criteria leave a view of the matching articles, while a shop or supplier code
// only moves the cursor over the whole list. ean builds valid thirteen-digit codes by appending
// the check digit.
std::string ean(const std::string& twelve) { return twelve + articles::EAN13CHK(twelve); }

// Two thirteen-digit codes with valid check digits, so twelve typed digits can be completed and
// matched.
const std::string kRosa = ean("800000000001");
const std::string kQuaderno = ean("800000000002");

// The shop code of the current article, "<eof>" at the end of the view.
std::string current()
{
    // End of file is tested first, since there is then no record to read CODNEG from.
    return data::DBEOF() ? "<eof>" : velt::rtrimmed(data::FIELDGET("CODNEG").text());
}

// The shop codes of the articles the list shows now, in its order; the
// cursor is left where it was.
std::vector<std::string> shown()
{
    // The record number is saved and restored with DBGOTO, so walking the list does not move the
    // cursor that the tests check afterwards.
    const uint32_t rec = data::RECNO();
    std::vector<std::string> out;
    // DBGOTOP and DBSKIP follow the active order and any view, so this is the list the window
    // would show.
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) out.push_back(current());
    data::DBGOTO(rec);
    return out;
}

struct Ricerca : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI", "FORNITOR", "TIPI1", "TIPI2", "TIPI3", "TIPI4", "TIPI5", "TIPI6"});
        velt::test::addNames("FORNITOR", {"BIANCHI SRL", "ROSSI & C.", "Verdi"});
        velt::test::addNames("TIPI1", {"CARTA", "SCRITTURA"});
        velt::test::addNames("TIPI2", {"SCUOLA"});
        // In description order: 55, 1234, kQuaderno, 77, kRosa.
        Article rosa{.codneg = kRosa, .codfor = "F-100", .descrizio = "Rosa di carta", .marca = "Fila",
                     .fornitore = "Bianchi Srl", .data = Date::fromYMD(2024, 1, 10)};
        // tipo[0] is the level-1 type searched through item 106, and tipo[1] the level-2 type
        // searched through item 107.
        rosa.tipo[0] = "CARTA";
        Article penna{.codneg = "1234", .codfor = "F-200", .descrizio = "PENNA BLU", .marca = "Bic",
                      .fornitore = "ROSSI & C.", .data = Date::fromYMD(2024, 3, 15)};
        penna.tipo[0] = "SCRITTURA";
        Article quaderno{.codneg = kQuaderno, .codfor = "F-100", .descrizio = "QUADERNO A RIGHE",
                         .marca = "Prosa", .fornitore = "Bianchi Srl", .data = Date::fromYMD(2024, 6, 1)};
        quaderno.tipo[0] = "CARTA";
        quaderno.tipo[1] = "SCUOLA";
        Article rosario{.codneg = "77", .codfor = "F-300", .descrizio = "ROSARIO IN LEGNO", .marca = "Artigiana",
                        .fornitore = "Verdi", .data = Date::fromYMD(2023, 12, 20)};
        Article gomma{.codneg = "55", .codfor = "F-400", .descrizio = "Gomma pane", .marca = "Staedtler",
                      .data = Date::fromYMD(2024, 5, 5)};
        gomma.tipo[0] = "SCRITTURA";
        velt::test::addArticles({rosa, penna, quaderno, rosario, gomma});
        // As the catalogue window has it.
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
        data::ORDADD("DESCRIZ");
        data::ORDADD("CODNEG");
        data::ORDADD("CODFOR");
        // The cursor starts on 55, the first article in description order.
        data::DBGOTOP();
    }
};

} // namespace

TEST_F(Ricerca, FilteredSearchesShowOnlyTheMatchingArticlesInDescriptionOrder)
{
    struct Case {
        const char* what;
        std::function<void(DialogActions&)> type;
        std::vector<std::string> expected;
    };
    // Description and brand match anywhere in the field, whatever the case and with surrounding
    // blanks ignored; the first and last dates bound the article's date from below and from above.
    const std::vector<Case> cases = {
        {"description, small letters", [](DialogActions& a) { a.type(103, "ros"); }, {"77", kRosa}},
        {"description, mixed case and blanks", [](DialogActions& a) { a.type(103, "  cARTa "); }, {kRosa}},
        {"brand, anywhere in it", [](DialogActions& a) { a.type(104, "rOs"); }, {kQuaderno}},
        {"supplier equal in capitals", [](DialogActions& a) { a.type(105, "B"); }, {kQuaderno, kRosa}},
        {"type of level 1", [](DialogActions& a) { a.type(106, "C"); }, {kQuaderno, kRosa}},
        {"types of two levels", [](DialogActions& a) { a.type(106, "C").type(107, "S"); }, {kQuaderno}},
        {"first date", [](DialogActions& a) { a.type(112, "01/03/24"); }, {"55", "1234", kQuaderno}},
        {"last date", [](DialogActions& a) { a.type(113, "31/12/23"); }, {"77"}},
        {"date range and description", [](DialogActions& a) { a.type(103, "a").type(112, "01/01/24").type(113, "31/03/24"); },
         {"1234", kRosa}},
        {"nothing matches", [](DialogActions& a) { a.type(103, "zzz"); }, {}},
    };
    for (const Case& c : cases) {
        UiScript ui;
        auto& d = ui.next();
        c.type(d);
        d.click(201);
        // Cleared for each case so that sawWait sees only this search's wait message.
        note->clear();
        articles::RICERCA();
        EXPECT_EQ(shown(), c.expected) << c.what;
        // The cursor lands on the first match, or at end of file when nothing matches.
        EXPECT_EQ(current(), c.expected.empty() ? "<eof>" : c.expected.front()) << c.what;
        // The title counts the matches against the five articles in the table.
        EXPECT_EQ(articles::articleListTitle(), "Articoli - " + std::to_string(c.expected.size()) + " di 5")
            << c.what;
        EXPECT_TRUE(note->sawWait("Elaborazione in corso...")) << c.what;
        EXPECT_TRUE(ui.messages().empty()) << c.what;
    }
}

TEST_F(Ricerca, FirstDateAfterLastDateGivesAnEmptyView)
{
    UiScript ui;
    // With the first date after the last, no article can pass; a view is still made, only an empty
    // one.
    ui.next().type(112, "01/06/24").type(113, "01/01/24").click(201);
    articles::RICERCA();
    EXPECT_TRUE(data::HASVIEW());
    EXPECT_TRUE(data::DBEOF());
    EXPECT_EQ(articles::articleListTitle(), "Articoli - 0 di 5");
}

TEST_F(Ricerca, ShopCodeBeatsEveryOtherCriterionAndShowsTheWholeListAgain)
{
    {
        UiScript ui;
        ui.next().type(103, "ros").click(201);
        articles::RICERCA();
        ASSERT_EQ(shown(), (std::vector<std::string>{"77", kRosa}));
    }
    UiScript ui;
    // Twelve digits are completed with their check digit on leaving the
    // field; the description and supplier code typed too are not used.
    ui.next()
        .type(101, "800000000002")
        .key("Tab")
        .snapshot()
        .type(102, "F-300")
        .type(103, "penna")
        .click(201);
    articles::RICERCA();
    EXPECT_EQ(ui.snapshots().at(0).at(101).text, kQuaderno);
    EXPECT_EQ(current(), kQuaderno);
    // The code search leaves description order active and the whole list shown around the article
    // it found.
    EXPECT_EQ(data::ORDNAME(), "DESCRIZ");
    EXPECT_EQ(shown(), (std::vector<std::string>{"55", "1234", kQuaderno, "77", kRosa}));
    EXPECT_EQ(articles::articleListTitle(), "Articoli - 5 di 5");
    EXPECT_TRUE(ui.messages().empty());
    // The next filtered search replaces the view that was left behind.
    UiScript next;
    next.next().type(103, "penna").click(201);
    articles::RICERCA();
    EXPECT_EQ(shown(), std::vector<std::string>{"1234"});
    EXPECT_EQ(articles::articleListTitle(), "Articoli - 1 di 5");
}

TEST_F(Ricerca, SupplierCodeLandsOnTheFirstArticleWithItInItsIndex)
{
    UiScript ui;
    // A supplier code also wins over the description typed with it, and it moves the cursor
    // without making a view.
    ui.next().type(102, "F-100").type(103, "gomma").click(201);
    articles::RICERCA();
    EXPECT_EQ(current(), kRosa); // before kQuaderno in CODFOR (same code, older record)
    EXPECT_FALSE(data::HASVIEW());
}

TEST_F(Ricerca, ACodeNotFoundSaysSoAndPutsTheCursorBackOnThePreviousArticle)
{
    struct Case {
        int id;
        const char* code;
        const char* message;
    };
    for (const Case& c : {Case{101, "999", "Codice negozio non trovato."},
                          Case{102, "X-1", "Codice fornitore non trovato."}}) {
        {
            UiScript ui;
            ui.next().type(103, "ros").click(201);
            articles::RICERCA();
        }
        data::DBSKIP(1);
        ASSERT_EQ(current(), kRosa);
        UiScript ui;
        ui.boxes().answer(MsgButton::Ok);
        ui.next().type(c.id, c.code).click(201);
        articles::RICERCA();
        ASSERT_EQ(ui.messages().size(), 1u) << c.code;
        EXPECT_EQ(ui.messages()[0].text, c.message);
        // The failed lookup moves nothing: the cursor is still on kRosa.
        EXPECT_EQ(current(), kRosa) << c.code;
        // The whole list is shown again around it.
        EXPECT_EQ(articles::articleListTitle(), "Articoli - 5 di 5") << c.code;
    }
}

TEST_F(Ricerca, FieldsStartEmptyAndTuttiDropsTheViewWithTheCursorOnTheFirst)
{
    UiScript ui;
    ui.next().type(103, "ros").type(113, "31/12/24").click(201);
    ui.next().snapshot().type(103, "penna").click(202);  // Annulla: nothing changes
    ui.next().click(201);                                // no criterion: nothing changes
    ui.next().click(203);                                // Tutti
    // The four RICERCA calls use the four scripted dialogs in order; the DBSKIP between the first
    // two moves the cursor inside the view.
    articles::RICERCA();
    data::DBSKIP(1);
    articles::RICERCA();
    EXPECT_EQ(shown(), (std::vector<std::string>{"77", kRosa}));
    // Annulla keeps both the view and the cursor on kRosa.
    EXPECT_EQ(current(), kRosa);
    articles::RICERCA();
    EXPECT_EQ(shown(), (std::vector<std::string>{"77", kRosa}));
    // Confirming with no criterion changes nothing either.
    EXPECT_EQ(current(), kRosa);
    articles::RICERCA();
    EXPECT_FALSE(data::HASVIEW());
    // After Tutti there is no view, and the cursor is on 55, first in description order.
    EXPECT_EQ(current(), "55");
    EXPECT_EQ(articles::articleListTitle(), "Articoli - 5 di 5");

    // The second dialog's snapshot shows that the fields do not keep what the first search typed.
    const auto& second = ui.snapshots().at(0);
    EXPECT_EQ(second.title, "Ricerca");
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}) EXPECT_EQ(second.at(id).text, "") << id;
    // Empty date fields show only their separators once trailing blanks are trimmed.
    for (int id : {112, 113}) EXPECT_EQ(velt::rtrimmed(second.at(id).text), "  /  /") << id;
}

TEST_F(Ricerca, ACodeThatCannotBeAnEan13IsRefusedAndTheDialogStaysOpen)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    bool stillOpen = false;
    // A leading blank before twelve digits cannot be completed.
    ui.next()
        .then([](TDIALOG& d) { 
            // The value is set on the field's variable and the control refreshed, so the leading
            // blank is there when Conferma is pressed.
            auto* code = static_cast<TGET*>(ITEM(d, 101));
            code->VARPUT(Value(" 800000000002"));
            code->REFRESH();
        })
        .click(201)
        .then([&](TDIALOG& d) { stillOpen = !d.ended(); })
        .click(202);
    articles::RICERCA();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    EXPECT_TRUE(stillOpen);
    // Nothing was searched, so the cursor stays on the first article.
    EXPECT_EQ(current(), "55");
}

TEST_F(Ricerca, AViewThatCannotBeBuiltIsReportedAndLeavesTheWholeListWhereItWas)
{
    // The cursor is moved off the first article, so staying put can be told apart from going back
    // to the top.
    data::DBSKIP(2);
    ASSERT_EQ(current(), kQuaderno);
    // The view's file cannot be written where the private directory should be.
    data::setPrivateTempDir(dir.file("missing/nested") + "/");
    note->clear();
    UiScript ui;
    ui.next().type(103, "ros").click(201);
    articles::RICERCA();
    // Reset at once, so the later search in this test builds its view in the usual place.
    data::setPrivateTempDir({});
    int errors = 0;
    for (const auto& e : note->events) errors += e.kind == data::NotifyEvent::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(data::HASVIEW());
    EXPECT_EQ(data::ORDNAME(), "DESCRIZ");
    // All three orders are still there; the failed build lost none of them.
    EXPECT_EQ(data::ORDLIST().size(), 3u);
    EXPECT_EQ(current(), kQuaderno);
    EXPECT_EQ(shown(), (std::vector<std::string>{"55", "1234", kQuaderno, "77", kRosa}));
    // The list keeps working: a later search goes through.
    UiScript again;
    again.next().type(103, "ros").click(201);
    articles::RICERCA();
    EXPECT_EQ(shown(), (std::vector<std::string>{"77", kRosa}));
}

TEST_F(Ricerca, AnArticleWrittenSoThatItNoLongerPassesLeavesTheView)
{
    UiScript ui;
    ui.next().type(103, "ros").click(201);
    articles::RICERCA();
    // The cursor moves to kRosa, which the write below takes out of the filter.
    data::DBSKIP(1);
    ASSERT_EQ(current(), kRosa);
    // As the editor writes it, with the list's table selected.
    ASSERT_TRUE(data::DBLOCK(true));
    // The new description no longer contains ros, so the article leaves the view at once and the
    // title count drops.
    data::FIELDPUT("DESCRIZIO", Value("Fiore di carta"));
    data::DBCOMMIT();
    data::DBUNLOCK();
    EXPECT_EQ(shown(), std::vector<std::string>{"77"});
    EXPECT_EQ(articles::articleListTitle(), "Articoli - 1 di 5");
}

TEST_F(Ricerca, AWrongDateIsRefusedAndTheDialogStaysOpen)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    // An impossible day of the month is refused on Conferma; the snapshot taken after the message
    // shows the focus on the last-date field.
    ui.next().type(103, "ros").type(113, "31/02/24").click(201).snapshot().click(202);
    articles::RICERCA();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Data non valida.");
    EXPECT_EQ(ui.snapshots().at(0).focusId, 113);
    // The date is refused before any view is built.
    EXPECT_FALSE(data::HASVIEW());
}
