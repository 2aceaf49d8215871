// The data-directory check and its command-line tool: a sound directory
// passes, and each kind of damage is found and named by its file.
#include "data/dircheck.h"
#include "data/intent.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "table_fixture.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/wait.h>

namespace velt::test {
namespace {

namespace fs = platform::fs;
using data::CheckIssue;

// Fixture whose directory holds every catalogue table. ARTICOLI has five records, of which record
// 2 is deleted, and every ARTICOLI index is kept up to date by the appends. VARIE has one record
// with a memo.
class DirCheckTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Each catalogue table is created empty and closed at once, so the two tables below are
        // reopened on their own.
        for (const auto& t : data::catalogue()) {
            createCatalogueTable(t.name, false);
            data::DBCLOSE();
        }
        data::DBOPEN(true, "ARTICOLI", {}, false, false);
        // The indexes are added before the appends, so every record's keys go in as it is written.
        for (const auto& ix : data::findTable("ARTICOLI")->indexes) data::ORDADD(ix.file);
        const char* names[] = {"Quaderno", "Penna", "Matita", "Gomma", "Righello"};
        // CODNEG runs 1000 to 1004 for records 1 to 5. So record 4 holds "1003", which the damage
        // cases below rely on.
        for (int i = 0; i < 5; ++i)
            append({{"CODNEG", std::to_string(1000 + i)}, {"DESCRIZIO", std::string(names[i])}, {"GIACENZA", 3.0}});
        data::DBGOTO(2);
        // Record 2 stays in the file but is marked deleted: 5 records, 4 live.
        data::DBDEL();
        data::DBCLOSE();
        data::DBOPEN(true, "VARIE", {}, false, false);
        data::ORDADD("VARIE");
        append({{"FORNITORE", std::string("Enel")}, {"NOTE", std::string("bolletta di marzo")}});
        // Closes every table, so the check reads the files with nothing of this process still
        // open.
        data::CLOSEALL();
    }

    data::DirCheck check() { return data::checkDataDirectory(dir.path()); }

    // True if some issue has exactly this kind and file, and its message contains `part` anywhere.
    static bool has(const data::DirCheck& r, CheckIssue::Kind k, const std::string& file, const std::string& part)
    {
        for (const auto& i : r.issues)
            if (i.kind == k && i.file == file && i.message.find(part) != std::string::npos) return true;
        return false;
    }

    // Writes raw bytes at a byte offset, below the table layer. No header count or index learns of
    // the change.
    void patch(const std::string& file, uint64_t at, const std::string& bytes)
    {
        platform::File f = platform::File::open(dir.file(file), platform::Access::ReadWrite, platform::Share::None);
        f.writeAt(at, bytes.data(), bytes.size());
    }
};

TEST_F(DirCheckTest, SoundDirectoryIsInOrder)
{
    auto r = check();
    EXPECT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(r.exitStatus(), 0);
    // The tests take tables[0] to be ARTICOLI: 5 records, 4 live after the deletion, and 4 keys in
    // its second index.
    EXPECT_EQ(r.tables.size(), data::catalogue().size());
    EXPECT_EQ(r.tables[0].records, 5u);
    EXPECT_EQ(r.tables[0].live, 4u);
    EXPECT_EQ(r.tables[0].indexes[1].keys, 4u);
    EXPECT_NE(r.report().find("Archivio in ordine."), std::string::npos);
}

TEST_F(DirCheckTest, FindsEachKindOfDamage)
{
    // 545 bytes: a 32-byte header, one 32-byte descriptor for each of ARTICOLI's 16 fields, and a
    // 1-byte terminator.
    const uint32_t hdr = 32 + 32 * 16 + 1;
    // 220 bytes: the deleted flag plus the 16 field widths. Record n starts at hdr + (n-1)*rl, and
    // its first byte is the flag.
    const size_t rl = 1 + 13 + 13 + 40 + 25 + 6 + 30 + 6 + 3 + 3 + 8 + 12 * 6;
    struct Case {
        const char* what;
        std::function<void()> damage;
        CheckIssue::Kind kind;
        const char* file;
        const char* part;
    };
    // Each case damages one thing. It is then found by kind, by file name and by a fragment of the
    // Italian message.
    const std::vector<Case> cases = {
        {"index file missing", [&] { fs::removeFile(dir.file("CODFOR.NTX")); }, CheckIssue::Kind::Damage, "CODFOR.NTX",
         "mancante"},
        {"key lost from an index",
         [&] {
             // Removes the key "1003", padded to the 13-byte key width, for record 4. The table
             // keeps the record, so the index lacks it.
             auto ix = data::CdxIndex::open(dir.file("CODNEG.NTX"), platform::Access::ReadWrite, platform::Share::None);
             std::string k = "1003";
             k.resize(13, ' ');
             ASSERT_TRUE(ix.remove(k, 4));
         },
         CheckIssue::Kind::Damage, "CODNEG.NTX", "il record 4 manca"},
        {"record changed behind the index", [&] { patch("ARTICOLI.DBF", hdr + 3 * rl + 1, "9999"); },
         CheckIssue::Kind::Damage, "CODNEG.NTX", "non è quella del record"},
        {"recalled by hand, no key", [&] { patch("ARTICOLI.DBF", hdr + rl, " "); }, CheckIssue::Kind::Damage,
         "DESCRIZ.NTX", "il record 2 manca"},
        {"header counts a record the file lacks", [&] { patch("ARTICOLI.DBF", 4, std::string("\x06\0\0\0", 4)); },
         CheckIssue::Kind::Damage, "ARTICOLI.DBF", "ne contiene 5"},
        {"header counts records far past the end", [&] { patch("ARTICOLI.DBF", 4, std::string("\x09\0\0\0", 4)); },
         CheckIssue::Kind::Damage, "ARTICOLI.DBF", "danneggiato"},
        {"bad deleted flag", [&] { patch("ARTICOLI.DBF", hdr, "X"); }, CheckIssue::Kind::Damage, "ARTICOLI.DBF",
         "indicatore"},
        {"memo pointer past the memo file", [&] { patch("VARIE.DBF", 32 + 32 * 5 + 1 + 1 + 8 + 30 + 9 + 1, "      9999"); },
         CheckIssue::Kind::Damage, "VARIE.DBT", "fuori dal file memo"},
        {"index of another key",
         [&] {
             // Rebuilds CODFOR.NTX over DESCRIZIO, so the file exists and is complete but holds
             // the wrong key.
             data::DBOPEN(true, "ARTICOLI", {}, false, false);
             data::ORDBUILD("CODFOR", "FIELD -> descrizio");
             data::CLOSEALL();
         },
         CheckIssue::Kind::Damage, "CODFOR.NTX", "chiave"},
        {"memo file missing", [&] { fs::removeFile(dir.file("VARIE.DBT")); }, CheckIssue::Kind::Damage, "VARIE.DBT",
         "mancante"},
    };
    // Every case starts from a fresh directory, so no damage carries into the next case. Tables
    // are torn down before their files are removed, and SetUp then rebuilds them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        for (const auto& n : fs::listDirectory(dir.path())) fs::removeFile(dir.file(n));
        SetUp();
        c.damage();
        auto r = check();
        EXPECT_FALSE(r.ok());
        // Exit status 1 means damage was found; 0 means a sound directory.
        EXPECT_EQ(r.exitStatus(), 1);
        EXPECT_TRUE(has(r, c.kind, c.file, c.part)) << r.report();
    }
}

// Trailing bytes past the counted records are only a notice: ok() still holds.
TEST_F(DirCheckTest, BytesPastTheCountedRecordsAreOnlyANotice)
{
    // What an append cut off between its record and its header count leaves.
    platform::File f = platform::File::open(dir.file("CARICO.DBF"), platform::Access::ReadWrite, platform::Share::None);
    std::string junk(40, 'x');
    f.writeAt(f.size(), junk.data(), junk.size());
    f.close();
    auto r = check();
    EXPECT_TRUE(r.ok()) << r.report();
    EXPECT_TRUE(has(r, CheckIssue::Kind::Notice, "CARICO.DBF", "oltre l'ultimo record"));
}

TEST_F(DirCheckTest, TheRoomDurableAppendsKeepIsNoNotice)
{
    platform::File f = platform::File::open(dir.file("CARICO.DBF"), platform::Access::ReadWrite, platform::Share::None);
    // 70000 end-of-file bytes (0x1A), more than 64 KiB of filler past the last record, draw no
    // notice, unlike the 40 bytes of 'x' above.
    std::string room(70000, '\x1A');
    f.writeAt(f.size(), room.data(), room.size());
    f.close();
    auto r = check();
    EXPECT_TRUE(r.ok()) << r.report();
    EXPECT_FALSE(has(r, CheckIssue::Kind::Notice, "CARICO.DBF", "oltre l'ultimo record")) << r.report();
}

TEST_F(DirCheckTest, AnInterruptedOperationIsReportedUntilItsOwnerOrAStartDealsWithIt)
{
    const std::string jrn = dir.file(std::string(data::kIntentPrefix) + "0001" + data::kIntentExt);
    {
        platform::File owner = platform::File::create(jrn, platform::Share::None);
        // While the owner holds this lock, the journal belongs to a running operation and the
        // check stays quiet.
        ASSERT_TRUE(owner.tryWriteLock(data::kIntentOwnerLock, 1));
        EXPECT_TRUE(check().ok()) << "an operation still running is not reported";
    }
    // The owner's File has gone out of scope, so nothing holds the journal any longer. The check
    // then names it as an interrupted operation.
    auto r = check();
    EXPECT_TRUE(has(r, CheckIssue::Kind::Damage, fs::lastComponent(jrn), "interrotta"));
}

// The tool as a shop runs it: its exit status and its Italian report.
TEST_F(DirCheckTest, ToolReportsInItalianWithItsExitStatus)
{
    const std::string tool = std::string(VELT_TEST_BIN_DIR) + "/tools/velt_check/velt_check";
    auto run = [&](const std::string& arg, std::string& out) {
        out.clear();
        // The argument is single-quoted for the shell, and stderr is merged so the report is
        // caught whichever stream it goes to.
        FILE* p = popen((tool + " '" + arg + "' 2>&1").c_str(), "r");
        if (!p) return -1;
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        int st = pclose(p);
        // A tool killed by a signal yields -1, which matches none of the expected statuses.
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    std::string out;
    EXPECT_EQ(run(dir.path(), out), 0);
    EXPECT_NE(out.find("ARTICOLI.DBF: 4 record validi su 5"), std::string::npos) << out;
    EXPECT_NE(out.find("Archivio in ordine."), std::string::npos) << out;
    fs::removeFile(dir.file("SCARICO.NTX"));
    EXPECT_EQ(run(dir.path(), out), 1);
    EXPECT_NE(out.find("Errore - SCARICO.NTX: file mancante"), std::string::npos) << out;
    EXPECT_NE(out.find("Trovato 1 problema."), std::string::npos) << out;
    // A directory that does not exist gives status 2, apart from both 0 and 1.
    EXPECT_EQ(run(dir.file("nessuna"), out), 2);
    EXPECT_NE(out.find("non esiste"), std::string::npos) << out;
}

} // namespace
} // namespace velt::test
