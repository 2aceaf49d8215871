// Failed writes leave nothing behind: a commit refused by the disk is taken
// back whole (record, memo, every index), reaches the disk neither later nor
// at close, and a failed append leaves the file holding exactly the records
// its header counts. Errors are injected through the platform file layer.
#include "data/createdb.h"
#include "data/dircheck.h"
#include "platform/file.h"
#include "support/faults.h"
#include "platform/fs.h"
#include "table_fixture.h"

#include <cerrno>

namespace velt::test {
namespace {

namespace fs = platform::fs;

using Fault = CountedFault;

class WriteFaults : public TableTest {
protected:
    void TearDown() override
    {
        Fault::disarm();
        TableTest::TearDown();
    }
    void openArticles()
    {
        data::DBOPEN(true, "ARTICOLI", {}, true, false);
        for (const auto& ix : data::findTable("ARTICOLI")->indexes) data::ORDADD(ix.file);
        data::ORDSETFOCUS("CODNEG");
    }
    void makeArticles()
    {
        createCatalogueTable("ARTICOLI");
        append({{"CODNEG", std::string("100")}, {"DESCRIZIO", std::string("Quaderno")}, {"GIACENZA", 11.0}});
        append({{"CODNEG", std::string("200")}, {"DESCRIZIO", std::string("Penna")}, {"GIACENZA", 5.0}});
        data::CLOSEALL();
    }
    double stockOf(const std::string& code)
    {
        openArticles();
        EXPECT_TRUE(data::DBSEEK(Value(code)));
        double v = data::FIELDGET("GIACENZA").number();
        data::DBCLOSE();
        return v;
    }
    data::DirCheck checkDir()
    {
        std::vector<data::CheckIssue> issues;
        data::DirCheck r;
        r.tables.push_back(data::checkTable(dir.path(), *data::findTable("ARTICOLI"), issues));
        r.issues = issues;
        return r;
    }
};

TEST_F(WriteFaults, ARefusedStockChangeIsNotWrittenAtClose)
{
    makeArticles();
    openArticles();
    ASSERT_TRUE(data::DBSEEK(Value(std::string("100"))));
    data::DBLOCK(true);
    data::FIELDPUT("GIACENZA", Value(10.0));
    Fault::arm(1, "ARTICOLI.DBF", false);
    EXPECT_THROW(data::DBCOMMIT(), VeltError);
    Fault::disarm();
    // The buffer holds the record as the disk has it again.
    EXPECT_EQ(data::FIELDGET("GIACENZA").number(), 11.0);
    data::DBUNLOCK();
    data::CLOSEALL();
    EXPECT_EQ(stockOf("100"), 11.0);
}

// An article added with the k-th write refused, for every k the add makes:
// either it is there whole (no error) or nothing of it is, and the table
// file holds exactly the records its header counts.
TEST_F(WriteFaults, AnAddRefusedAtAnyWriteLeavesNothingBehind)
{
    makeArticles();
    int writes = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        openArticles();
        Fault::arm(k, dir.path(), true);   // the table and its three index files
        bool failed = false;
        try {
            append({{"CODNEG", std::string("300")}, {"DESCRIZIO", std::string("Gomma")}, {"GIACENZA", 4.0}});
        } catch (const VeltError&) {
            failed = true;
        }
        writes = Fault::seen;
        Fault::disarm();
        data::CLOSEALL();
        auto r = checkDir();
        EXPECT_TRUE(r.ok()) << r.report();
        openArticles();
        const bool present = data::DBSEEK(Value(std::string("300")));
        EXPECT_EQ(present, !failed);
        EXPECT_EQ(data::LASTREC(), failed ? 2u : 3u);
        if (present) {
            data::DBCLOSE();
            break;   // the add went through: every write has been refused once
        }
        data::DBCLOSE();
        ASSERT_LT(k, 40) << "the add never went through";
    }
    EXPECT_GT(writes, 4);   // record, count, three index files, their syncs
    // The code can be added once more, and only once: CODNEG finds one.
    openArticles();
    data::DBSEEK(Value(std::string("300")));
    int n = 0;
    for (; !data::DBEOF() && data::FIELDGET("CODNEG").text().rfind("300", 0) == 0; data::DBSKIP(1)) ++n;
    EXPECT_EQ(n, 1);
}

TEST_F(WriteFaults, AFailedAppendIsCutBackToTheCountedRecords)
{
    makeArticles();
    auto sizeOf = [&] {
        return platform::File::open(dir.file("ARTICOLI.DBF"), platform::Access::Read, platform::Share::None).size();
    };
    const uint64_t size = sizeOf();
    openArticles();
    // The record reaches the file, the header count does not.
    Fault::arm(2, "ARTICOLI.DBF", false);
    EXPECT_THROW(append({{"CODNEG", std::string("400")}}), VeltError);
    Fault::disarm();
    data::CLOSEALL();
    EXPECT_EQ(sizeOf(), size);
}

// A table saved again by a spreadsheet without its deleted records: the
// record numbers shift under the index files. Reading through an index
// never gives another article: it is a damaged index naming its file, and
// the start-up check rebuilds the index files.
TEST_F(WriteFaults, TableSavedWithoutItsDeletedRecordsIsNotReadThroughOldIndexes)
{
    createCatalogueTable("ARTICOLI");
    append({{"CODNEG", std::string("100")}, {"DESCRIZIO", std::string("Quaderno")}, {"PREVEN", 2.5}});
    append({{"CODNEG", std::string("200")}, {"DESCRIZIO", std::string("Penna")}, {"PREVEN", 1.2}});
    append({{"CODNEG", std::string("300")}, {"DESCRIZIO", std::string("Gomma")}, {"PREVEN", 0.8}});
    data::DBGOTO(1);
    data::DBDEL();
    data::CLOSEALL();
    // What the spreadsheet writes: the same header, the live records only.
    {
        auto in = platform::File::open(dir.file("ARTICOLI.DBF"), platform::Access::Read, platform::Share::None);
        std::string all(in.size(), '\0');
        in.readExact(0, all.data(), all.size());
        const size_t hdr = size_t(uint8_t(all[8]) | uint8_t(all[9]) << 8), rl = size_t(uint8_t(all[10]) | uint8_t(all[11]) << 8);
        std::string out = all.substr(0, hdr);
        for (size_t r = 0; r < 3; ++r)
            if (all[hdr + r * rl] != '*') out += all.substr(hdr + r * rl, rl);
        out += '\x1A';
        out[4] = 2, out[5] = out[6] = out[7] = 0;
        in.close();
        auto f = platform::File::create(dir.file("ARTICOLI.DBF"), platform::Share::None);
        f.writeAt(0, out.data(), out.size());
    }
    try {
        // CODNEG still says "200" is record 2, now Gomma, and "300" is
        // record 3, no longer there; DESCRIZ is out of step the same way.
        openArticles();
        bool found = data::DBSEEK(Value(std::string("200")));
        ADD_FAILURE() << "read through a stale index: found=" << found << " " << data::FIELDGET("DESCRIZIO").text();
    } catch (const VeltError& e) {
        EXPECT_EQ(e.file().substr(e.file().size() - 4), ".NTX") << e.file();
        EXPECT_EQ(e.genCode(), gencode::Corrupted);
    }
    data::CLOSEALL();
    EXPECT_FALSE(data::indexCountsAgree("ARTICOLI", {"DESCRIZ", "CODNEG", "CODFOR"}));
    EXPECT_FALSE(checkDir().ok());
    ASSERT_TRUE(data::AGGIORNADATABASE());
    EXPECT_TRUE(data::indexCountsAgree("ARTICOLI", {"DESCRIZ", "CODNEG", "CODFOR"}));
    openArticles();
    ASSERT_TRUE(data::DBSEEK(Value(std::string("200"))));
    EXPECT_EQ(text("DESCRIZIO"), "Penna");
}

} // namespace
} // namespace velt::test
