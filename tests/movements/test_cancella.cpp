// The deletion of the movement history, against real shop tables in a
// temporary data directory.
#include "data/tables.h"
#include "movements/movements.h"
#include "support/shop/shop.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/errorsys.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::Record;
using velt::test::UiScript;

namespace {

// The confirmation CANCELLA asks before deleting; the tests compare the shown message with this
// text exactly.
const std::string kQuestion = "Confermi la cancellazione completa dei movimenti di carico e scarico?";

// Every movement falls in the same month, so the order of the rows by date depends on the day
// alone.
Date day(int d) { return Date::fromYMD(2026, 11, d); }

// Appends each record to the table and writes its fields one by one.
void addRows(const std::string& table, const std::vector<Record>& rows)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, table, {}, true);
    data::ORDADD(table);
    for (const Record& r : rows) {
        // Each row is appended, filled, committed and unlocked before the next one is appended.
        data::DBAPP();
        for (const auto& [field, value] : r) data::FIELDPUT(field, value);
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
}

// A load movement of `qty` pieces of `code` on day `d`.
Record load(int d, const std::string& code, int qty) { return {{"DATA", day(d)}, {"CODICE", code}, {"QUANTITA", qty}}; }

// A sale of one piece on receipt `receipt`; `deposit` is empty by default, and the rows that carry
// one are the ones the deletion is expected to keep.
Record sale(double receipt, int d, const std::string& code, const std::string& deposit = {})
{
    return {{"SCARICO", receipt}, {"DATA", day(d)}, {"CODICE", code}, {"QUANTITA", 1}, {"ACCONTO", deposit}};
}

// Receipt number and deposit identifier of the live sales rows, record order.
std::vector<std::pair<int, std::string>> sales()
{
    std::vector<std::pair<int, std::string>> out;
    for (Record& r : test::readTable("SCARICO")) {
        // The field comes back padded with spaces, so the padding is stripped before it is
        // compared with "ACC1"; a row without a deposit gives an empty string.
        std::string acc = r["ACCONTO"].text();
        while (!acc.empty() && acc.back() == ' ') acc.pop_back();
        out.emplace_back(int(r["SCARICO"].number()), acc);
    }
    return out;
}

// LASTREC counts every record in the file, including those flagged deleted, while readTable yields
// only the live ones.
uint32_t recordsInFile(const std::string& table)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, table, table + "_N", true);
    return data::LASTREC();
}

struct Cancella : ::testing::Test {
    test::TempDataDir dir;

    void SetUp() override
    {
        // The tables are created empty in the temporary data directory.
        test::makeShopTables({"ARTICOLI", "CARICO", "SCARICO"});
        test::addArticles({{.codneg = "8001234567897", .descrizio = "QUADERNO", .preven = 1.5, .giacenza = 12},
                           {.codneg = "123", .descrizio = "BUSTA", .preven = 0.3, .giacenza = -4}});
        // Appended out of date order, so the walk in date order jumps about.
        addRows("CARICO", {load(20, "123", 5), load(2, "8001234567897", 99), load(9, "123", 1)});
        // Receipt 3 has two rows for two articles; only receipts 2 and 4 carry a deposit.
        addRows("SCARICO", {sale(1, 3, "123"), sale(2, 25, "123", "ACC1"), sale(3, 4, "8001234567897"),
                            sale(3, 4, "123"), sale(4, 1, "8001234567897", "ACC2"), sale(5, 28, "123")});
    }
    void TearDown() override { data::CLOSEALL(); }
};

} // namespace

// Cancelling the question must leave all three tables exactly as they were read before the call.
TEST_F(Cancella, CancelChangesNothing)
{
    const auto articles = test::readTable("ARTICOLI");
    const auto loads = test::readTable("CARICO");
    const auto sold = test::readTable("SCARICO");
    UiScript ui;
    // The single scripted answer to the confirmation box.
    ui.boxes().answer(MsgButton::Cancel);
    movements::CANCELLA();

    // The question is the only message shown.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, kQuestion);
    EXPECT_EQ(ui.messages()[0].kind, 2);
    EXPECT_EQ(test::readTable("ARTICOLI"), articles);
    EXPECT_EQ(test::readTable("CARICO"), loads);
    EXPECT_EQ(test::readTable("SCARICO"), sold);
}

TEST_F(Cancella, DeletesLoadsAndSalesButKeepsDepositsAndStock)
{
    const auto articles = test::readTable("ARTICOLI");
    // The selected work area before the call, to check that CANCELLA gives it back unchanged and
    // leaves nothing open in it.
    const int slot = data::SELECT();
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    movements::CANCELLA();

    EXPECT_EQ(ui.messages().size(), 1u); // nothing is shown at the end
    EXPECT_TRUE(test::readTable("CARICO").empty());
    EXPECT_EQ(sales(), (std::vector<std::pair<int, std::string>>{{2, "ACC1"}, {4, "ACC2"}}));
    EXPECT_EQ(test::readTable("ARTICOLI"), articles);
    // Flagged deleted, left for the maintenance to remove.
    EXPECT_EQ(recordsInFile("CARICO"), 3u);
    // All six sales rows stay in the file: four flagged deleted and the two with a deposit.
    EXPECT_EQ(recordsInFile("SCARICO"), 6u);
    EXPECT_EQ(data::SELECT(), slot);
    EXPECT_FALSE(data::USED());

    // A second deletion finds only the deposits and leaves them.
    ui.boxes().answer(MsgButton::Ok);
    movements::CANCELLA();
    EXPECT_EQ(sales(), (std::vector<std::pair<int, std::string>>{{2, "ACC1"}, {4, "ACC2"}}));
}

// Removing SCARICO.DBF makes the deletion fail after the loads have been handled, which the empty
// CARICO table shows.
TEST_F(Cancella, AFailureKeepsTheDeletionsMadeSoFarAndClosesTheTable)
{
    ASSERT_EQ(std::remove(dir.file("SCARICO.DBF").c_str()), 0);
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Ok); // the error handler's message
    // CANCELLA runs inside RECOVER, which is expected to return false here.
    EXPECT_FALSE(RECOVER([] { movements::CANCELLA(); }));

    ASSERT_EQ(ui.messages().size(), 2u);
    // The second message, shown by the error handler, names the missing file.
    EXPECT_NE(ui.messages()[1].text.find("SCARICO.DBF"), std::string::npos) << ui.messages()[1].text;
    EXPECT_TRUE(test::readTable("CARICO").empty());
    // The failure still leaves no table open in the selected area.
    EXPECT_FALSE(data::USED());
}
