// A sale or a load refused by the disk at any of its writes leaves nothing
// written: the stock as it was, no receipt row or movement, and confirming
// again (the disk willing) sells or loads exactly once.
#include "data/dircheck.h"
#include "movements/carico.h"
#include "movements/counter_receipt.h"
#include "platform/file.h"
#include "support/faults.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"

#include <cerrno>

namespace velt::test {
namespace {

using movements::SaleRow;

using Fault = CountedFault;   // every write and sync of the data directory

// The fixture holds two articles at stock 11 and 4, and SetUp closes every table so each attempt
// opens its tables afresh.
class ConfirmFaults : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        makeShopTables({"ARTICOLI", "SCARICO", "CARICO"});
        Article a;
        a.codneg = "8001234567897";
        a.descrizio = "Quaderno";
        a.preven = 2.5;
        a.giacenza = 11;
        Article b = a;
        b.codneg = "8009876543217";
        b.descrizio = "Penna";
        b.giacenza = 4;
        addArticles({a, b});
        data::CLOSEALL();
    }
    void TearDown() override
    {
        // Disarming here keeps a fault armed by a loop that stopped on a failed assertion from
        // reaching the next test.
        Fault::disarm();
        ShopTest::TearDown();
    }
    int stock(const std::string& c) { return int(articleByCode(c).at("GIACENZA").number()); }
    // This passes only when the check finds no issue at all; a Notice is not reported as a
    // failure, yet it still makes the result false.
    bool tablesAgree()
    {
        std::vector<data::CheckIssue> issues;
        for (const char* t : {"ARTICOLI", "SCARICO", "CARICO"}) data::checkTable(dir.path(), *data::findTable(t), issues);
        for (const auto& i : issues)
            if (i.kind != data::CheckIssue::Kind::Notice) ADD_FAILURE() << i.file << ": " << i.message;
        return issues.empty();
    }
};

TEST_F(ConfirmFaults, ASaleRefusedAtAnyWriteIsNotMadeAndSellsOnceWhenConfirmedAgain)
{
    std::vector<SaleRow> rows(2);
    rows[0].codice = "8001234567897", rows[0].descrizio = "Quaderno", rows[0].prezzo = rows[0].totale = 2.5;
    rows[1].codice = "8009876543217", rows[1].descrizio = "Penna", rows[1].prezzo = rows[1].totale = 2.5;
    rows[1].quantita = 2;
    // On attempt k the k-th write or sync is refused, and k grows until a confirmation gets
    // through, so every write of the sale has been refused once; the bound of 100 stops a sale
    // that never completes.
    for (int k = 1;; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        Fault::arm(k);
        bool failed = false;
        try {
            movements::confirmSale(rows, true);
        } catch (const VeltError&) {
            failed = true;
        }
        Fault::disarm();
        // Tables are closed after each attempt so the check and the readers see what reached the
        // disk, and the next attempt starts from closed tables.
        data::CLOSEALL();
        tablesAgree();
        if (!failed) {
            // The sale that got through lowers the stock from 11 to 10 and from 4 to 2 (two
            // Penne), and leaves one receipt row per sale row.
            EXPECT_EQ(stock("8001234567897"), 10);
            EXPECT_EQ(stock("8009876543217"), 2);
            EXPECT_EQ(readTable("SCARICO").size(), 2u);
            // The sale has more than six writes, so at least six attempts must have been refused
            // before this one.
            EXPECT_GT(k, 6);
            break;
        }
        // A refused attempt leaves the stock and the receipt table exactly as SetUp left them.
        EXPECT_EQ(stock("8001234567897"), 11);
        EXPECT_EQ(stock("8009876543217"), 4);
        EXPECT_TRUE(readTable("SCARICO").empty());
        ASSERT_LT(k, 100);
    }
}

TEST_F(ConfirmFaults, ALoadRefusedAtAnyWriteIsNotMadeAndLoadsOnceWhenConfirmedAgain)
{
    movements::LoadValues v;
    v.codneg = "8001234567897";
    v.descri = "Quaderno";
    v.prezzo = 2.5;
    v.quant = 120.0;   // two movements: 99 and 21
    for (int k = 1;; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        Fault::arm(k);
        bool failed = false;
        try {
            EXPECT_EQ(movements::loadStock(v), movements::LoadResult::Loaded);
        } catch (const VeltError&) {
            failed = true;
        }
        Fault::disarm();
        data::CLOSEALL();
        tablesAgree();
        if (!failed) {
            // The stock of 11 plus the 120 loaded gives 131, held in two CARICO movements.
            EXPECT_EQ(stock("8001234567897"), 131);
            EXPECT_EQ(readTable("CARICO").size(), 2u);
            break;
        }
        EXPECT_EQ(stock("8001234567897"), 11);
        EXPECT_TRUE(readTable("CARICO").empty());
        ASSERT_LT(k, 100);
    }
}

} // namespace
} // namespace velt::test
