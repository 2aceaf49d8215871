// The lookups the article forms fill their choice boxes with (AFORNIT,
// ATIPI), the supplier of a shop code (FORNITORE) and the duplicate check
// DUP, over real tables.
#include "articles/articles.h"
#include "data/notify.h"
#include "data/tables.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace velt;
using velt::test::Article;

namespace {

// Tests the article lookups against tables created fresh for each test. The fixture creates the
// shop tables and adds three articles, one of them without a supplier. It then opens TIPI1 under
// the alias CALLER as the selected work area and records both that area's slot and the lowest free
// slot at that moment. After each lookup, expectCallerUntouched uses these to check that the
// caller's area is selected again and that nothing the lookup opened is still holding a slot. Each
// test fills only the name tables it needs, so the others stay empty.
struct Lookups : velt::test::ShopTest {
    // callerSlot is CALLER's work area; freeSlot is the area DBSELECTAREA(0) picked right after
    // CALLER was opened, the baseline that shows a table left open by a lookup.
    int callerSlot = 0, freeSlot = 0;

    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables({"ARTICOLI", "FORNITOR", "TIPI1", "TIPI2", "TIPI3", "TIPI4", "TIPI5", "TIPI6"});
        velt::test::addArticles({
            {.codneg = "8001234567895", .descrizio = "PENNA", .fornitore = "ROSSI & C."},
            {.codneg = "42", .descrizio = "GOMMA", .fornitore = "VERDI"},
            {.codneg = "77", .descrizio = "BUSTA"},
        });
        // Opened after the rows are in, so the recorded slots describe the state each test starts
        // from.
        openCaller();
    }
    // The caller's table is selected again and the lookup left no table
    // open: the lowest free slot is the one that was free before.
    void expectCallerUntouched()
    {
        EXPECT_EQ(data::SELECT(), callerSlot);
        EXPECT_EQ(data::ALIAS(), "CALLER");
        // Area 0 selects the lowest free slot; if a lookup left a table open there, this slot
        // would differ from freeSlot.
        data::DBSELECTAREA(0);
        EXPECT_EQ(data::SELECT(), freeSlot);
        data::DBSELECTAREA(callerSlot);
    }
    void openCaller()
    {
        // Moving to a free area first gives CALLER an area of its own.
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "TIPI1", "CALLER", true);
        callerSlot = data::SELECT();
        // Asked again after the open, when CALLER's area is no longer free, and recorded before
        // CALLER is selected again.
        data::DBSELECTAREA(0);
        freeSlot = data::SELECT();
        data::DBSELECTAREA(callerSlot);
    }
};

} // namespace

TEST_F(Lookups, SupplierNamesInNameOrderWithoutTrailingBlanksAndWithoutAnEmptyEntry)
{
    // The names are added out of order and include a blank one, so the expected list shows AFORNIT
    // sorting, dropping the empty name and trimming the stored field's trailing blanks.
    velt::test::addNames("FORNITOR", {"VERDI", "BIANCHI SRL", "", "ROSSI & C."});
    EXPECT_EQ(articles::AFORNIT(), (std::vector<std::string>{"BIANCHI SRL", "ROSSI & C.", "VERDI"}));
    expectCallerUntouched();
}

TEST_F(Lookups, EmptyTablesGiveNoSupplierAndOnlyTheEmptyType)
{
    EXPECT_TRUE(articles::AFORNIT().empty());
    // Unlike AFORNIT, ATIPI starts with an empty entry even for an empty table, at every level
    // from 1 to 6.
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(articles::ATIPI(level), std::vector<std::string>{""}) << level;
    expectCallerUntouched();
}

TEST_F(Lookups, TypesOfOneLevelFollowTheEmptyEntryInNameOrder)
{
    // The blank name stored in TIPI3 does not give a second empty entry: the only empty string is
    // the leading one.
    velt::test::addNames("TIPI3", {"SCARPE", "", "BORSE"});
    velt::test::addNames("TIPI4", {"ALTRO"});
    EXPECT_EQ(articles::ATIPI(3), (std::vector<std::string>{"", "BORSE", "SCARPE"}));
    EXPECT_EQ(articles::ATIPI(4), (std::vector<std::string>{"", "ALTRO"}));
    // There is no level 7, and asking for it is an error rather than an empty list.
    EXPECT_THROW(articles::ATIPI(7), VeltError);
    expectCallerUntouched();
}

TEST_F(Lookups, AMissingTableIsReportedAndGivesWhatWasGathered)
{
    // Closing everything first lets the files be removed; openCaller then rebuilds the caller and
    // the slot baseline.
    data::CLOSEALL();
    std::remove("FORNITOR.DBF");
    std::remove("TIPI2.DBF");
    openCaller();
    // Cleared so that only the two lookups' own reports are counted.
    note->clear();
    EXPECT_TRUE(articles::AFORNIT().empty());
    EXPECT_EQ(articles::ATIPI(2), std::vector<std::string>{""});
    int errors = 0;
    // Each lookup meets one missing table, so there is one Error event for each.
    for (const auto& e : note->events) errors += e.kind == data::NotifyEvent::Error;
    EXPECT_EQ(errors, 2); // never passed over in silence
    expectCallerUntouched();
}

TEST_F(Lookups, SupplierOfAShopCodeIsThirtyCharactersAndBlanksWhenUnknown)
{
    struct Case {
        const char* code;
        std::string expected;
    };
    // Code "77" is an article with no supplier; "4" and "999" match no article, and "4" is a
    // prefix of "42" that must not find it.
    for (const Case& c : {Case{"8001234567895", "ROSSI & C."}, Case{"42", "VERDI"}, Case{"77", ""},
                          Case{"4", ""}, Case{"999", ""}}) {
        const std::string got = articles::FORNITORE(c.code);
        // Every result is padded to 30 characters: a 5-character name gets 25 blanks, and an
        // unknown code gives 30 blanks.
        EXPECT_EQ(got, c.expected + std::string(30 - c.expected.size(), ' ')) << c.code;
    }
    expectCallerUntouched();
}

TEST_F(Lookups, DeletedArticlesAreNotThereForFornitoreNorDup)
{
    // ARTICOLI is opened here with the catalogue's three indexes, so DBSEEK looks up by
    // description.
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    ASSERT_TRUE(data::DBSEEK(Value("GOMMA")));
    ASSERT_TRUE(data::DBLOCK(true));
    // The deleted record stays in the file; FORNITORE and DUP must pass over it as if it were
    // gone.
    data::DBDEL();
    data::DBUNLOCK();
    EXPECT_EQ(articles::FORNITORE("42"), std::string(30, ' '));
    EXPECT_FALSE(articles::DUP("42"));
    // "77" is still a live article, so DUP finds it after another record has been deleted.
    EXPECT_TRUE(articles::DUP("77"));
}

TEST_F(Lookups, DupKeepsTheActiveIndexTheViewAndTheRecord)
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
    // Each check runs twice, without and with a view; the view passes only PENNA, so DUP finding
    // "42" and "77" shows that it searches past the view.
    for (bool view : {false, true}) {
        if (view) data::DBSETVIEW([] { return data::FIELDGET("DESCRIZIO").text().find('N') != std::string::npos; });
        data::DBGOTOP();
        data::DBSKIP(1);
        // Record, order name and key count are taken before the DUP calls, to be compared after
        // them.
        const uint32_t rec = data::RECNO();
        const std::string order = data::ORDNAME();
        const uint64_t count = data::ORDKEYCOUNT();
        EXPECT_TRUE(articles::DUP("8001234567895")) << view;
        EXPECT_FALSE(articles::DUP("8001234567")) << view; // a prefix is not the code
        EXPECT_TRUE(articles::DUP("42")) << view;
        EXPECT_EQ(data::RECNO(), rec) << view;
        EXPECT_EQ(data::ORDNAME(), order) << view;
        EXPECT_EQ(data::ORDKEYCOUNT(), count) << view;
        EXPECT_EQ(data::HASVIEW(), view);
        // At the end of the list it stays there.
        data::DBGOBOTTOM();
        // Skipping past the last record leaves the table at end of file; DUP must not move it off.
        data::DBSKIP(1);
        ASSERT_TRUE(data::DBEOF());
        EXPECT_TRUE(articles::DUP("77")) << view;
        EXPECT_TRUE(data::DBEOF()) << view;
    }
}
