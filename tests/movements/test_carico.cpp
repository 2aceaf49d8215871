// The stock load form, end to end through the scripted dialogs against real
// shop tables in a temporary data directory; the re-check under the record
// lock against a real second process.
#include "data/tables.h"
#include "movements/carico.h"
#include "movements/movements.h"
#include "platform/clock.h"
#include "support/child.h"
#include "support/shop/shop.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"

#include <QDialog>
#include <QPixmap>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;

namespace {

// The fixed date the clock returns, and the date every load row must be recorded with.
const Date kToday = Date::fromYMD(2026, 12, 11);

// Three articles: two with EAN-13 codes, one with a short internal code.
const std::string kQuaderno = "8001234567897", kPenna = "8007654321019", kBusta = "123";

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// GIACENZA read from the article's current record.
double stockOf(const std::string& code) { return test::articleByCode(code)["GIACENZA"].number(); }

// CODICE and QUANTITA of every load movement, in record order.
std::vector<std::pair<std::string, int>> loadMoves()
{
    std::vector<std::pair<std::string, int>> out;
    // Codes are compared without their space padding.
    for (auto& r : test::readTable("CARICO")) out.emplace_back(trimmed(r["CODICE"].text()), int(r["QUANTITA"].number()));
    return out;
}

using Moves = std::vector<std::pair<std::string, int>>;

// The text control `id` had when the snapshot was taken, without trailing spaces.
std::string shown(const test::DialogShot& s, int id) { return trimmed(s.at(id).text); }

struct Carico : ::testing::Test {
    test::TempDataDir dir;

    void SetUp() override
    {
        // Replaces the clock so that the DATA of every load row is kToday.
        platform::setClock(std::make_unique<platform::FixedClock>(kToday));
        test::makeShopTables({"ARTICOLI", "CARICO"});
        // PENNA BLU starts 9 short of the 999 limit; BUSTA REGALO is given no stock and no
        // purchase price.
        test::addArticles({
            {.codneg = kQuaderno, .descrizio = "QUADERNO A4 RIGHE", .preacq = 0.8, .preven = 1.5, .giacenza = 12},
            {.codneg = kPenna, .descrizio = "PENNA BLU", .preacq = 0.2, .preven = 0.6, .giacenza = 990},
            {.codneg = kBusta, .descrizio = "BUSTA REGALO", .preven = 0.3},
        });
    }
    void TearDown() override
    {
        // Clears the hook so that a test stopped by a failed assertion leaves none behind for the
        // next test.
        movements::setBeforeStockLockHook(nullptr);
        data::CLOSEALL();
    }
};

} // namespace

// Controls: 101 code, 102 description, 103 sale price, 104 stock, 105 quantity; 201 loads, 202
// ends the form, 203 opens the picker.
TEST_F(Carico, UnknownCodeShowsEmptyValuesAndIsRefusedKeepingCodeAndQuantity)
{
    UiScript ui;
    ui.next()
        .type(101, kQuaderno)
        .key("Tab")
        .snapshot()
        .type(101, "4242")
        .key("Tab")
        .snapshot()
        .type(105, "7")
        .click(201);
    // Dismisses the "code not found" box; the form is then shown again with the same values.
    ui.boxes().answer(MsgButton::Ok);
    ui.next().snapshot().click(202);
    movements::CARICO();

    ASSERT_EQ(ui.snapshots().size(), 3u);
    const auto& known = ui.snapshots()[0];
    EXPECT_EQ(known.title, "Carico");
    EXPECT_EQ(known.focusId, 105); // the read-only fields are passed over
    EXPECT_EQ(shown(known, 102), "QUADERNO A4 RIGHE");
    // The sale price is shown with a decimal comma and two decimals.
    EXPECT_EQ(shown(known, 103), "1,50");
    EXPECT_EQ(shown(known, 104), "12");
    const auto& unknown = ui.snapshots()[1];
    EXPECT_EQ(shown(unknown, 102), "");
    EXPECT_EQ(shown(unknown, 103), "");
    EXPECT_EQ(shown(unknown, 104), "");

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Codice negozio non trovato.");
    const auto& again = ui.snapshots()[2];
    EXPECT_EQ(shown(again, 101), "4242");
    EXPECT_EQ(shown(again, 105), "7");
    EXPECT_TRUE(loadMoves().empty());
    EXPECT_EQ(stockOf(kQuaderno), 12);
    // No table is left open in the selected work area.
    EXPECT_FALSE(data::USED());
}

TEST_F(Carico, LoadRaisesStockRecordsTodayAndSalePriceAndEmptiesTheForm)
{
    UiScript ui;
    ui.next().type(101, kQuaderno).type(105, "5").click(201);
    ui.next().snapshot().click(202);
    const int slot = data::SELECT();
    movements::CARICO();

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(stockOf(kQuaderno), 17);
    auto rows = test::readTable("CARICO");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["DATA"].date().julian(), kToday.julian());
    EXPECT_EQ(trimmed(rows[0]["CODICE"].text()), kQuaderno);
    EXPECT_EQ(trimmed(rows[0]["DESCRIZIO"].text()), "QUADERNO A4 RIGHE");
    EXPECT_EQ(rows[0]["QUANTITA"].number(), 5);
    EXPECT_DOUBLE_EQ(rows[0]["PREZZO"].number(), 1.5); // the sale price, not the purchase price

    const auto& next = ui.snapshots().at(0);
    // After a load the form is emptied and the quantity is set back to 0.
    for (int id : {101, 102, 103, 104}) EXPECT_EQ(shown(next, id), "") << id;
    EXPECT_EQ(shown(next, 105), "0");
    EXPECT_EQ(data::SELECT(), slot);
    EXPECT_FALSE(data::USED());
}

// 990 + 10 = 1000 is over the limit; 990 + 9 = 999 is accepted.
TEST_F(Carico, StockMayReach999AndNoFurther)
{
    UiScript ui;
    // 990 + 10 is refused and the form comes back as typed; 990 + 9 is taken.
    ui.next().type(101, kPenna).type(105, "10").click(201);
    ui.boxes().answer(MsgButton::Ok);
    ui.next().snapshot().type(105, "9").click(201);
    ui.next().click(202);
    movements::CARICO();

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Quantità eccessiva.");
    EXPECT_EQ(shown(ui.snapshots().at(0), 101), kPenna);
    EXPECT_EQ(shown(ui.snapshots().at(0), 102), "PENNA BLU");
    EXPECT_EQ(shown(ui.snapshots().at(0), 105), "10");
    EXPECT_EQ(stockOf(kPenna), 999);
    EXPECT_EQ(loadMoves(), (Moves{{kPenna, 9}}));
}

// Both refusals happen in the first form, which stays open; after the second one the focus is on
// the quantity.
TEST_F(Carico, EmptyCodeAndZeroQuantityKeepTheFormOpen)
{
    UiScript ui;
    ui.next()
        .type(105, "4")
        .click(201)                   // no code
        .type(101, kQuaderno)
        .type(105, "0")
        .click(201)                   // no quantity
        .then([](TDIALOG& d) { EXPECT_EQ(d.focusedControl()->NID, 105); })
        .typeHere("-3")               // the minus key is refused
        .snapshot()
        .click(202);
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Ok);
    movements::CARICO();

    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    EXPECT_EQ(ui.messages()[1].text, "Campo non valido.");
    EXPECT_EQ(ui.dialogsShown(), 1);
    // The minus sign was dropped, so only the digits of "-3" reached the field.
    EXPECT_EQ(shown(ui.snapshots().at(0), 105), "3");
    EXPECT_TRUE(loadMoves().empty());
    EXPECT_EQ(stockOf(kQuaderno), 12);
}

// The first twelve digits of kQuaderno are completed with the check digit 7 before the lookup.
TEST_F(Carico, TwelveDigitsAreCompletedBeforeTheLookupShortCodesStayAsTyped)
{
    UiScript ui;
    ui.next().type(101, kQuaderno.substr(0, 12)).key("Tab").snapshot().type(105, "2").click(201);
    // As a scanner does: the code, then Enter, which goes on to the quantity.
    ui.next().type(101, kBusta).key("Enter").snapshot().typeHere("1").click(201);
    ui.next().click(202);
    movements::CARICO();

    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(shown(ui.snapshots().at(0), 101), kQuaderno);
    EXPECT_EQ(shown(ui.snapshots().at(0), 102), "QUADERNO A4 RIGHE");
    EXPECT_EQ(shown(ui.snapshots().at(1), 101), kBusta);
    EXPECT_EQ(shown(ui.snapshots().at(1), 102), "BUSTA REGALO");
    // Enter after the code moved the focus on to the quantity field.
    EXPECT_EQ(ui.snapshots().at(1).focusId, 105);
    EXPECT_EQ(loadMoves(), (Moves{{kQuaderno, 2}, {kBusta, 1}}));
    EXPECT_EQ(stockOf(kQuaderno), 14);
    EXPECT_EQ(stockOf(kBusta), 1);
}

TEST_F(Carico, FineOrEscapeRightAwayWritesNothing)
{
    const auto before = test::readTable("ARTICOLI");
    // Each way out gets its own script, and each one must show the form once and write nothing.
    for (const char* leave : {"Fine", "Esc"}) {
        UiScript ui;
        if (std::string(leave) == "Fine")
            ui.next().click(202);
        else
            ui.next().type(101, kQuaderno).type(105, "3").key("Esc");
        movements::CARICO();
        EXPECT_TRUE(ui.messages().empty()) << leave;
        EXPECT_EQ(ui.dialogsShown(), 1) << leave;
    }
    EXPECT_TRUE(loadMoves().empty());
    EXPECT_EQ(test::readTable("ARTICOLI"), before);
}

// 12 + 150 = 162 pieces in stock, recorded as two rows of 99 and 51 pieces, each at the sale
// price.
TEST_F(Carico, MoreThan99PiecesRaiseTheStockByAllAndAreRecordedInPiecesOf99)
{
    UiScript ui;
    ui.next().type(101, kQuaderno).type(105, "150").click(201);
    ui.next().click(202);
    movements::CARICO();

    EXPECT_EQ(stockOf(kQuaderno), 162);
    EXPECT_EQ(loadMoves(), (Moves{{kQuaderno, 99}, {kQuaderno, 51}}));
    for (auto& r : test::readTable("CARICO")) EXPECT_DOUBLE_EQ(r["PREZZO"].number(), 1.5);
}

TEST_F(Carico, ThePickerFillsTheFormAndMovesTheFocusToTheQuantity)
{
    UiScript ui;
    bool quantHasFocus = false;
    // Scripts are used in the order the dialogs open: the form, a first picker, a second picker,
    // then the form again.
    ui.next()
        .type(101, kBusta)
        .click(203)           // cancelled: the form stays as it was
        .snapshot()
        .click(203)           // "PENNA BLU" by its first letter in the picker
        .snapshot()
        // The quantity is the form's focus widget (under the offscreen
        // platform no window is active again after a nested dialog closed).
        .then([&](TDIALOG& d) { quantHasFocus = d.qdialog()->focusWidget() == ITEM(d, 105)->HWND; })
        .type(105, "5")
        .click(201);
    // The first picker is left with Esc, so the form keeps the code it had.
    ui.next().key("Esc");
    // In the second picker the first letter selects PENNA BLU, and 201 takes it.
    ui.next().type(101, "P").click(201);
    ui.next().click(202);
    movements::CARICO();

    ASSERT_EQ(ui.snapshots().size(), 2u);
    const auto& cancelled = ui.snapshots()[0];
    EXPECT_EQ(shown(cancelled, 101), kBusta);
    EXPECT_EQ(shown(cancelled, 102), "BUSTA REGALO");
    const auto& picked = ui.snapshots()[1];
    EXPECT_EQ(shown(picked, 101), kPenna);
    EXPECT_EQ(shown(picked, 102), "PENNA BLU");
    EXPECT_EQ(shown(picked, 103), "0,60");
    EXPECT_EQ(shown(picked, 104), "990");
    EXPECT_TRUE(quantHasFocus);
    EXPECT_EQ(loadMoves(), (Moves{{kPenna, 5}}));
    EXPECT_EQ(stockOf(kPenna), 995);
    EXPECT_DOUBLE_EQ(test::readTable("CARICO").at(0)["PREZZO"].number(), 0.6);
    EXPECT_FALSE(data::USED());
}

TEST(CaricoPieces, AtMost99PiecesAMovementAddingUpToTheLoad)
{
    using P = std::vector<int>;
    // 100 = 99 + 1; 999 = ten pieces of 99 plus 9.
    EXPECT_EQ(movements::movementPieces(1), (P{1}));
    EXPECT_EQ(movements::movementPieces(99), (P{99}));
    EXPECT_EQ(movements::movementPieces(100), (P{99, 1}));
    EXPECT_EQ(movements::movementPieces(198), (P{99, 99}));
    EXPECT_EQ(movements::movementPieces(999), (P{99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 9}));
}

// The movement table is removed while the form is open, so the load fails when it is confirmed.
TEST_F(Carico, AMissingMovementTableLoadsNothingAndShowsTheFormAgain)
{
    UiScript ui;
    ui.next()
        .type(101, kQuaderno)
        .type(105, "5")
        .then([&](TDIALOG&) { ASSERT_EQ(std::remove(dir.file("CARICO.DBF").c_str()), 0); })
        .click(201);
    ui.boxes().answer(MsgButton::Ok); // the error handler's message
    ui.next().snapshot().click(202);
    movements::CARICO();

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("CARICO.DBF"), std::string::npos) << ui.messages()[0].text;
    // The form is shown again with the code and quantity as they were typed.
    EXPECT_EQ(stockOf(kQuaderno), 12); // the stock was not raised without its movement
    EXPECT_EQ(shown(ui.snapshots().at(0), 101), kQuaderno);
    EXPECT_EQ(shown(ui.snapshots().at(0), 105), "5");
    EXPECT_FALSE(data::USED());
}

// ---- another till changes the article between the first check and the lock

namespace {

// The variable that marks the child run; it holds the data directory and the stock as "dir|stock".
constexpr const char* kChildEnv = "VELT_CARICO_CHILD";

// Runs this test program again as the other till: it sets the stock of
// kPenna to `stock` under the record lock and keeps the lock a moment, so
// the load has to wait for it.
test::Child otherTillSets(const std::string& dataDir, int stock)
{
    char self[4096] = {};
    // The path of this very test program, so that the child can run it again.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) ADD_FAILURE() << "no /proc/self/exe";
    std::string env = dataDir + "|" + std::to_string(stock);
    return test::Child::run([self, env] {
        setenv(kChildEnv, env.c_str(), 1);
        // Runs only the disabled test below in the child; 98 is returned only if execl fails.
        execl(self, self, "--gtest_also_run_disabled_tests", "--gtest_filter=CaricoOtherTill.DISABLED_SetsStock",
              static_cast<char*>(nullptr));
        return 98;
    });
}

} // namespace

// Runs only in the child: it moves to the parent's data directory, locks the article's record,
// writes the stock, and holds the lock 400 ms after creating the marker file.
TEST(CaricoOtherTill, DISABLED_SetsStock)
{
    const char* env = std::getenv(kChildEnv);
    ASSERT_NE(env, nullptr);
    std::string s(env);
    const std::string where = s.substr(0, s.find('|'));
    const int stock = std::stoi(s.substr(s.find('|') + 1));
    ASSERT_EQ(chdir(where.c_str()), 0);
    data::DBOPEN(true, "ARTICOLI", "OTHER", true);
    data::ORDADD("CODNEG");
    ASSERT_TRUE(data::DBSEEKEXACT(Value(kPenna)));
    data::DBLOCK(true);
    data::FIELDPUT("GIACENZA", Value(double(stock)));
    data::DBCOMMIT();
    // The marker tells the parent that the lock is held and the new stock is committed.
    test::touchFile("other.locked");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    data::DBUNLOCK();
    data::CLOSEALL();
}

// The form reads 990 and the first check passes 9, but after the other till's write 995 + 9 = 1004
// is refused and the stock stays 995, while 985 + 9 = 994 is accepted.
TEST_F(Carico, TheStockIsCheckedAgainUnderTheRecordLock)
{
    struct Case {
        int otherSets;       // the other till's stock, written after our first check
        bool refused;
        int stockAfter;
    };
    // The form reads 990 and asks for 9, which the first check lets pass.
    for (const Case& c : {Case{995, true, 995}, Case{985, false, 994}}) {
        SCOPED_TRACE(c.otherSets);
        {
            // Sets the stock back to 990 before each case, because the case before it changed it.
            data::TableGuard g;
            data::DBSELECTAREA(0);
            data::DBOPEN(false, "ARTICOLI", "RESET", true);
            data::ORDADD("CODNEG");
            ASSERT_TRUE(data::DBSEEKEXACT(Value(kPenna)));
            data::DBLOCK(true);
            data::FIELDPUT("GIACENZA", Value(990.0));
            data::DBUNLOCK();
        }
        // Removes the marker left by the previous case, so the wait only sees this child's marker.
        std::remove(dir.file("other.locked").c_str());
        std::optional<test::Child> other;
        // The hook runs inside CARICO between the first check and the lock; it starts the other
        // till and waits until that till holds the lock.
        movements::setBeforeStockLockHook([&] {
            other.emplace(otherTillSets(dir.path(), c.otherSets));
            ASSERT_TRUE(test::waitForFile(dir.file("other.locked"), 20000));
        });
        const size_t movesBefore = loadMoves().size();

        UiScript ui;
        ui.next().type(101, kPenna).type(105, "9").click(201);
        if (c.refused) {
            ui.boxes().answer(MsgButton::Ok);
            ui.next().snapshot().click(202);
        } else {
            ui.next().click(202);
        }
        movements::CARICO();
        // The hook is cleared before waiting on the child, so later calls start no second child.
        movements::setBeforeStockLockHook(nullptr);
        ASSERT_TRUE(other);
        // Exit code 0 means the child's test passed.
        EXPECT_EQ(other->wait(), 0);

        EXPECT_EQ(stockOf(kPenna), c.stockAfter);
        if (c.refused) {
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0].text, "Quantità eccessiva.");
            EXPECT_EQ(shown(ui.snapshots().at(0), 101), kPenna);
            EXPECT_EQ(shown(ui.snapshots().at(0), 105), "9");
            EXPECT_EQ(loadMoves().size(), movesBefore);
        } else {
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_EQ(loadMoves().size(), movesBefore + 1);
        }
        EXPECT_FALSE(data::USED());
    }
}

// A picture of the form for a person to look at, run by hand:
// VELT_SHOTS=<dir> movements_test_carico --gtest_also_run_disabled_tests
// --gtest_filter=Carico.DISABLED_Picture (writes carico.png).
TEST_F(Carico, DISABLED_Picture)
{
    // The directory to write the picture into, which must be set in the environment.
    const char* out = std::getenv("VELT_SHOTS");
    ASSERT_NE(out, nullptr);
    UiScript ui;
    ui.next()
        .type(101, kQuaderno)
        .type(105, "24")
        .then([&](TDIALOG& d) { EXPECT_TRUE(d.qdialog()->grab().save(QString::fromStdString(std::string(out) + "/carico.png"))); })
        .click(202);
    movements::CARICO();
}
