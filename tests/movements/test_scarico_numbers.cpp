// Receipt numbers of the sales counter: never repeated, also after a deposit
// settled today or a deletion of the movements, and two tills confirming at
// the same moment in two real processes.
#include "test_counter_shop.h"

#include "movements/movements.h"
#include "support/child.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;
namespace t = velt::test;

namespace {

struct Sale {
    double number;
    int daysAgo;
    std::string acconto;
    bool deleted = false;
};

// Movements appended in this order, as the counter would have written them.
void addSales(const std::vector<Sale>& sales)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "SCARICO", "SCARICO", true);
    data::ORDADD("SCARICO");
    for (const Sale& s : sales) {
        data::DBAPP();
        data::FIELDPUT("SCARICO", Value(s.number));
        data::FIELDPUT("DATA", Value(t::counterToday().addDays(-s.daysAgo)));
        data::FIELDPUT("CODICE", Value(std::string(t::kGomma)));
        data::FIELDPUT("QUANTITA", Value(1));
        data::FIELDPUT("ACCONTO", Value(s.acconto));
        data::DBCOMMIT();
        data::DBUNLOCK();
        if (s.deleted) data::DBDEL();
    }
}

// One sale of one article at the counter, paid cash; its receipt number.
double sellOne(const std::string& code)
{
    UiScript ui;
    auto& main = ui.next();
    t::scan(main, code).click(203).key("Esc");
    ui.boxes().answer(MsgButton::Yes);
    movements::SCARICO();
    auto sales = t::readTable("SCARICO");
    EXPECT_FALSE(sales.empty());
    return sales.empty() ? -1 : sales.back().at("SCARICO").number();
}

using ReceiptNumbers = t::CounterShop;

} // namespace

TEST_F(ReceiptNumbers, OneMoreThanTheNewestAndTheLastLiveReceipt)
{
    struct Case {
        const char* what;
        std::vector<Sale> before;
        double next;
    } cases[] = {
        {"no sale yet", {}, 1},
        {"after receipts 1 and 2", {{1, 3, ""}, {2, 0, ""}}, 3},
        // Receipt 1 was a deposit settled today: it is the newest in date
        // order, yet 2 and 3 are taken.
        {"deposit settled today", {{1, 0, ""}, {2, 3, ""}, {3, 1, ""}}, 4},
        // A deletion of the movements left only the deposit 2.
        {"deletion kept a deposit", {{1, 10, "", true}, {2, 5, "ROSSI"}, {3, 2, "", true}}, 3},
        {"deletion kept nothing", {{1, 10, "", true}, {2, 5, "", true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t::makeShopTables({"SCARICO"});
        addSales(c.before);
        EXPECT_EQ(sellOne(t::kGomma), c.next);
    }
    // And the receipt after that one is the next number again.
    EXPECT_EQ(sellOne(t::kGomma), 2);
}

// The other till, started by the test below.
TEST_F(ReceiptNumbers, DISABLED_OtherTill)
{
    const char* shop = std::getenv("VELT_COUNTER_SHOP");
    ASSERT_NE(shop, nullptr);
    data::CLOSEALL();
    ASSERT_EQ(chdir(shop), 0);
    const std::string s(shop);
    UiScript ui;
    auto& main = ui.next();
    for (int i = 0; i < 5; ++i) {
        t::scan(main, t::kPenna);
        t::scan(main, t::kMatita);
        main.then([&, i](TDIALOG&) {
            t::touchFile(s + "/child." + std::to_string(i));
            ASSERT_TRUE(t::waitForFile(s + "/parent." + std::to_string(i), 20000));
        });
        main.click(203);
        ui.boxes().answer(MsgButton::No);
    }
    main.key("Esc");
    movements::SCARICO();
}

TEST_F(ReceiptNumbers, TwoTillsConfirmingAtOnceTakeDifferentNumbersAndBothLowerTheStock)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string shop = dir.path();
    auto other = t::Child::run([&] {
        setenv("VELT_COUNTER_SHOP", shop.c_str(), 1);
        execl(self, self, "--gtest_also_run_disabled_tests", "--gtest_filter=ReceiptNumbers.DISABLED_OtherTill",
              static_cast<char*>(nullptr));
        return 98;
    });
    UiScript ui;
    auto& main = ui.next();
    for (int i = 0; i < 5; ++i) {
        t::scan(main, t::kGomma);
        t::scan(main, t::kQuaderno);
        main.then([&, i](TDIALOG&) {
            t::touchFile(dir.file("parent." + std::to_string(i)));
            ASSERT_TRUE(t::waitForFile(dir.file("child." + std::to_string(i)), 20000));
        });
        main.click(203);
        ui.boxes().answer(MsgButton::Yes);
    }
    main.key("Esc");
    movements::SCARICO();
    EXPECT_EQ(other.wait(), 0);

    // Ten receipts of two rows each, numbered 1 to 10, each from one till.
    std::map<double, std::set<std::string>> receipts;
    std::map<double, bool> cash;
    auto sales = t::readTable("SCARICO");
    EXPECT_EQ(sales.size(), 20u);
    for (const auto& r : sales) {
        receipts[r.at("SCARICO").number()].insert(std::string(ALLTRIM(r.at("CODICE").text())));
        cash[r.at("SCARICO").number()] = r.at("CONTANTI").logical();
    }
    ASSERT_EQ(receipts.size(), 10u);
    int fromHere = 0;
    double n = 1;
    for (const auto& [number, codes] : receipts) {
        EXPECT_EQ(number, n++);
        if (codes == std::set<std::string>{t::kGomma, t::kQuaderno}) {
            ++fromHere;
            EXPECT_TRUE(cash[number]);
        } else {
            EXPECT_EQ(codes, (std::set<std::string>{t::kPenna, t::kMatita}));
            EXPECT_FALSE(cash[number]);
        }
    }
    EXPECT_EQ(fromHere, 5);
    EXPECT_EQ(t::articleByCode(t::kGomma).at("GIACENZA").number(), 5);
    EXPECT_EQ(t::articleByCode(t::kQuaderno).at("GIACENZA").number(), 0);
    EXPECT_EQ(t::articleByCode(t::kPenna).at("GIACENZA").number(), -5);
    EXPECT_EQ(t::articleByCode(t::kMatita).at("GIACENZA").number(), -2);
}

// Another till holds a lock while this one confirms: the confirmation waits
// for it and then works on what the other till wrote.
namespace {

t::Child holdWhileConfirming(const std::string& signal, const std::function<void()>& lock,
                             const std::function<void()>& writeAndRelease)
{
    return t::Child::run([=] {
        lock();
        t::touchFile(signal);
        usleep(800 * 1000);  // the counter below is waiting by now
        writeAndRelease();
        data::CLOSEALL();
        return 0;
    });
}

} // namespace

TEST_F(ReceiptNumbers, TheNumberIsReadOnlyOnceTheOtherTillHasAppendedItsReceipt)
{
    auto other = holdWhileConfirming(
        dir.file("locked"),
        [] {
            data::DBSELECTAREA(0);
            data::DBOPEN(false, "SCARICO", "SCARICO", true);
            data::ORDADD("SCARICO");
            data::DBLOCK(false);
        },
        [] {
            data::DBAPP();
            data::FIELDPUT("SCARICO", Value(1));
            data::FIELDPUT("DATA", Value(t::counterToday()));
            data::FIELDPUT("CODICE", Value(std::string(t::kPenna)));
            data::DBCOMMIT();
            data::DBUNLOCK();
        });
    ASSERT_TRUE(t::waitForFile(dir.file("locked"), 10000));
    EXPECT_EQ(sellOne(t::kGomma), 2);
    EXPECT_EQ(other.wait(), 0);
    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(sales[0].at("SCARICO").number(), 1);
}

TEST_F(ReceiptNumbers, TheStockIsLoweredFromWhatTheOtherTillLeft)
{
    auto other = holdWhileConfirming(
        dir.file("locked"),
        [] {
            data::DBSELECTAREA(0);
            data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
            data::ORDADD("CODNEG");
            ASSERT_TRUE(data::DBSEEKEXACT(Value(std::string(t::kGomma))));
            data::DBLOCK(true);
        },
        [] {
            data::FIELDPUT("GIACENZA", Value(7));
            data::DBCOMMIT();
            data::DBUNLOCK();
        });
    ASSERT_TRUE(t::waitForFile(dir.file("locked"), 10000));
    EXPECT_EQ(sellOne(t::kGomma), 1);
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(t::articleByCode(t::kGomma).at("GIACENZA").number(), 6);
}

TEST_F(ReceiptNumbers, AfterTheMovementDeletionNumberingGoesOnFromTheDepositsLeftOrRestartsAtOne)
{
    auto cancella = [] {
        UiScript ui;
        ui.boxes().answer(MsgButton::Ok);
        movements::CANCELLA();
    };
    EXPECT_EQ(sellOne(t::kGomma), 1);
    EXPECT_EQ(sellOne(t::kPenna), 2);
    cancella();
    EXPECT_TRUE(t::readTable("SCARICO").empty());
    EXPECT_EQ(sellOne(t::kGomma), 1);

    // A deposit left by the deletion keeps its number taken.
    t::makeShopTables({"SCARICO"});
    addSales({{1, 4, ""}, {2, 3, "ROSSI"}, {3, 1, ""}});
    cancella();
    EXPECT_EQ(sellOne(t::kGomma), 3);
}
