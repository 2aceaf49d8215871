// The table access layer in one process: index upkeep against a sort done
// here, seeks, scopes and TOTREC, deletion, views, index-file names, the
// mended view drop, errors, disk checks and the system lock.
#include "table_fixture.h"

#include "platform/fs.h"
#include "platform/marker.h"
#include "util/date.h"
#include "util/errors.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

using namespace velt;
using namespace velt::data;
using velt::test::TableTest;

namespace {

struct Art {
    std::string cod, desc;
    bool live = true;
};

// Expected record order of a text key: by key bytes, equal keys by recno.
std::vector<uint32_t> expectedOrder(const std::map<uint32_t, Art>& model, bool byDesc)
{
    std::vector<std::pair<std::string, uint32_t>> keys;
    for (const auto& [r, a] : model) {
        if (!a.live)
            continue;
        std::string k = byDesc ? a.desc : a.cod;
        k.resize(byDesc ? 40 : 13, ' ');
        keys.push_back({k, r});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<uint32_t> out;
    for (auto& k : keys)
        out.push_back(k.second);
    return out;
}

} // namespace

// A run of 300 random appends and 300 random edits checks both indexes against a sort done here,
// walking forward and backward, then again after reopening. Record numbers are assumed to be
// 1..300 in append order, so model[r] names a real record.
TEST_F(TableTest, IndexesFollowAppendsEditsDeletesAndRecalls)
{
    createCatalogueTable("ARTICOLI");
    std::mt19937 rng(7);
    std::map<uint32_t, Art> model;
    const char* words[] = {"MAGLIA", "GONNA", "CAMICIA", "ZAINO", "BORSA"};
    for (int i = 0; i < 300; ++i) {
        // Few distinct descriptions: many equal keys.
        Art a{std::to_string(100000 + rng() % 900000), std::string(words[rng() % 5]) + " " + std::to_string(rng() % 7)};
        uint32_t r = append({{"CODNEG", a.cod}, {"DESCRIZIO", a.desc}});
        model[r] = a;
    }
    for (int i = 0; i < 300; ++i) {
        // An edit that picks a deleted record may still change its fields; the model records it,
        // and the record joins the expected order again once it is recalled.
        uint32_t r = 1 + rng() % 300;
        Art& a = model[r];
        DBGOTO(r);
        // The record is locked before every change, as FIELDPUT on an unlocked shared record
        // throws (see ErrorsOfFilesPropagate).
        DBLOCK(true);
        switch (rng() % 4) {
        case 0:
            // The new codes are 0..999, shorter than the six-digit ones, so keys of different
            // lengths sort bytewise: "1000" comes before "12".
            a.cod = std::to_string(rng() % 1000);
            FIELDPUT("CODNEG", a.cod);
            break;
        case 1:
            a.desc = std::string(words[rng() % 5]) + " X";
            FIELDPUT("DESCRIZIO", a.desc);
            break;
        case 2:
            // Delete and recall are applied only when the model's state changes, so model and
            // table stay in step even when an edit repeats.
            if (a.live) {
                DBDEL();
                a.live = false;
            }
            break;
        case 3:
            if (!a.live) {
                DBRECALL();
                a.live = true;
            }
            break;
        }
        DBUNLOCK();
    }
    size_t live = std::count_if(model.begin(), model.end(), [](auto& p) { return p.second.live; });
    for (int pass = 0; pass < 2; ++pass) {
        ORDSETFOCUS("DESCRIZ");
        EXPECT_EQ(walk(), expectedOrder(model, true)) << "pass " << pass;
        // ORDKEYCOUNT equals the live count, because a deleted record carries no key.
        EXPECT_EQ(ORDKEYCOUNT(), live);
        ORDSETFOCUS("CODNEG");
        EXPECT_EQ(walk(), expectedOrder(model, false)) << "pass " << pass;
        // Backward walk is the reverse.
        std::vector<uint32_t> back;
        DBGOBOTTOM();
        while (!DBBOF() && !DBEOF()) {
            back.push_back(RECNO());
            // DBSKIP returning 0 means it could not move, which ends the walk at the first key
            // even if DBBOF is not yet set.
            if (DBSKIP(-1) == 0)
                break;
        }
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expectedOrder(model, false));
        // The index files on disk hold the same: reopen and compare again.
        DBCLOSE();
        // The second pass reads the index files back from disk, so it checks what was written
        // rather than what is held in memory.
        DBOPEN(true, "ARTICOLI", {}, true, false);
        ORDLIST(std::vector<std::string>{"DESCRIZ", "CODNEG"});
    }
    // Natural order skips the deleted records too.
    ORDSETFOCUS("");
    EXPECT_EQ(walk().size(), live);
}

// Two-digit years up to 79 fall in the 2000s and 80 falls in the 1900s, so "01/02/79" sorts after
// 1980. The record with no date sorts first, and the two equal 1980 keys keep record-number order.
TEST_F(TableTest, DateKeysEmptyFirstAndCenturyWindow)
{
    createCatalogueTable("CARICO");
    uint32_t r79 = append({{"DATA", Date::fromText("01/02/79")}, {"CODICE", "A"}});
    uint32_t r80 = append({{"DATA", Date::fromText("01/02/80")}, {"CODICE", "B"}});
    uint32_t rEmpty = append({{"CODICE", "C"}});
    uint32_t r80b = append({{"DATA", Date::fromYMD(1980, 2, 1)}, {"CODICE", "D"}});
    EXPECT_EQ(Date::fromText("01/02/79"), Date::fromYMD(2079, 2, 1));
    EXPECT_EQ(walk(), (std::vector<uint32_t>{rEmpty, r80, r80b, r79}));
    EXPECT_TRUE(DBSEEK(Date::fromYMD(1980, 2, 1)));
    EXPECT_EQ(RECNO(), r80);
    // With the third argument true the seek lands on the last of the equal keys, r80b rather than
    // r80.
    EXPECT_TRUE(DBSEEK(Date::fromYMD(1980, 2, 1), false, true));
    EXPECT_EQ(RECNO(), r80b);
    EXPECT_FALSE(DBSEEK(Date::fromYMD(2000, 1, 1)));
    EXPECT_TRUE(DBEOF());
    // A soft seek still returns false but stops at the next greater key: 2000 is between 1980 and
    // 2079, so it lands on r79.
    EXPECT_FALSE(DBSEEK(Date::fromYMD(2000, 1, 1), true));
    EXPECT_EQ(RECNO(), r79);  // soft: the next greater key
}

TEST_F(TableTest, SeekExactAndByPrefixSkipDeleted)
{
    createCatalogueTable("ARTICOLI");
    ORDSETFOCUS("CODNEG");
    uint32_t a = append({{"CODNEG", "8001"}});
    uint32_t b = append({{"CODNEG", "800123"}});
    uint32_t c = append({{"CODNEG", "8002"}});
    // A seek matches by prefix at the first key in byte order: "8001" < "800123" < "8002", so
    // "800" finds a and "80012" finds b.
    EXPECT_TRUE(DBSEEK("800"));
    EXPECT_EQ(RECNO(), a);
    EXPECT_TRUE(DBSEEK("80012"));
    EXPECT_EQ(RECNO(), b);
    EXPECT_TRUE(DBSEEKEXACT("8001"));
    EXPECT_EQ(RECNO(), a);
    EXPECT_FALSE(DBSEEKEXACT("80012"));
    EXPECT_TRUE(DBEOF());
    DBGOTO(a);
    DBDEL();
    EXPECT_TRUE(DBSEEK("8001"));
    EXPECT_EQ(RECNO(), b);  // the deleted record carries no key
    EXPECT_FALSE(DBSEEKEXACT("8001"));
    EXPECT_TRUE(DBSEEK("8002"));
    EXPECT_EQ(RECNO(), c);
    EXPECT_TRUE(FOUND());
    DBSKIP(1);
    EXPECT_TRUE(DBEOF());
    EXPECT_FALSE(FOUND());
}

// Record numbers equal the day of March; odd days get quantity 1 and even days get 2.
TEST_F(TableTest, TotrecAppliesTheActiveScopeToTheFirstIndex)
{
    createCatalogueTable("SCARICO");
    for (int d = 1; d <= 10; ++d)
        append({{"DATA", Date::fromYMD(2026, 3, d)}, {"QUANTITA", d % 2 ? 1 : 2}});
    DBGOTO(4);
    DBLOCK(true);
    DBDEL();
    // A view of the rows with quantity 2, in date order, scoped to 3..8 March.
    DBSETVIEW([] { return FIELDGET("QUANTITA").number() == 2; }, "QUANTITA == 2");
    ORDSCOPE(0, Date::fromYMD(2026, 3, 3));
    ORDSCOPE(1, Date::fromYMD(2026, 3, 8));
    // The view keeps the even days 4, 6 and 8 inside the 3..8 scope, and deleted record 4 drops
    // out.
    EXPECT_EQ(ORDKEYCOUNT(), 2u);      // 6 and 8 (4 is deleted)
    // TOTREC applies the scope but not the view condition, counting days 3..8 in the first index
    // minus deleted 4.
    EXPECT_EQ(TOTREC(), 5u);           // 3, 5, 6, 7, 8 in the first index
    EXPECT_EQ(walk(), (std::vector<uint32_t>{6, 8}));
    DBCLEARVIEW();
    EXPECT_EQ(ORDNAME(), "SCARICO");
    EXPECT_EQ(ORDSCOPE(0), Value(Date::fromYMD(2026, 3, 3)));  // scopes carried back
    EXPECT_EQ(walk(), (std::vector<uint32_t>{3, 5, 6, 7, 8}));
    EXPECT_EQ(ORDKEYNO(), 0u);  // at the end
    DBGOTO(6);
    // Within the scope record 6 is the third key (3, 5, 6), and key number 4 is record 7.
    EXPECT_EQ(ORDKEYNO(), 3u);
    ORDKEYGOTO(4);
    EXPECT_EQ(RECNO(), 7u);
}

TEST_F(TableTest, DeletingMovesToTheFollowingRecord)
{
    createCatalogueTable("FORNITOR");
    for (const char* n : {"DELTA", "ALFA", "CHARLIE", "BRAVO"})
        append({{"FORNITORE", n}});
    DBSEEK("BRAVO");
    DBDEL();
    EXPECT_EQ(text("FORNITORE"), "CHARLIE");  // middle: the one that followed
    DBGOBOTTOM();
    EXPECT_EQ(text("FORNITORE"), "DELTA");
    DBDEL();
    EXPECT_TRUE(DBEOF());  // last: the end of the list
    EXPECT_EQ(walk().size(), 2u);
    DBDEL();  // at the end: nothing happens
    // The two keys left are ALFA and CHARLIE; the DBDEL at end of file removed neither.
    EXPECT_EQ(ORDKEYCOUNT(), 2u);

    // The scripted dialog answers the first confirmation no, so DELREC declines; the second call
    // deletes. Both calls asked the question once each.
    note->answers = {false};
    DBGOTOP();
    EXPECT_FALSE(DELREC());
    EXPECT_EQ(ORDKEYCOUNT(), 2u);
    EXPECT_TRUE(DELREC());
    EXPECT_EQ(ORDKEYCOUNT(), 1u);
    int questions = 0;
    for (const auto& e : note->events)
        questions += e.kind == NotifyEvent::Confirm && e.text == "Confermi la cancellazione?";
    EXPECT_EQ(questions, 2);
    // Record 999 does not exist: DELREC asks nothing and sounds a single 440 Hz tone.
    DBGOTO(999);
    note->clear();
    EXPECT_FALSE(DELREC());
    ASSERT_EQ(note->events.size(), 1u);
    EXPECT_EQ(note->events[0].kind, NotifyEvent::Tone);
    EXPECT_EQ(note->events[0].freq, 440);
}

// A view that fails to build must leave focus, index list, position and order as they were.
TEST_F(TableTest, ViewThatCannotBeBuiltLeavesTheIndexesAndTheRecord)
{
    velt::test::TempDataDir temp(false);
    setPrivateTempDir(temp.path() + "/");
    createCatalogueTable("ARTICOLI");
    for (const char* d : {"ZETA", "ALFA", "BETA"})
        append({{"DESCRIZIO", d}});
    ORDSETFOCUS("DESCRIZ");
    DBGOTO(3);
    // The private directory is gone: the view file cannot be written.
    setPrivateTempDir(temp.path() + "/missing/");
    EXPECT_THROW(DBSETVIEW([] { return true; }, ""), VeltError);
    EXPECT_FALSE(HASVIEW());
    EXPECT_EQ(ORDNAME(), "DESCRIZ");
    EXPECT_EQ(ORDLIST().size(), 3u);
    EXPECT_EQ(RECNO(), 3u);
    // In DESCRIZ order: ALFA is record 2, BETA is 3 and ZETA is 1.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 3, 1}));
    // The directory is restored before closing, so closing works with the same directory the test
    // began with.
    setPrivateTempDir(temp.path() + "/");
    DBCLOSE();
}

TEST_F(TableTest, ViewsByKeyAndByRecordNumber)
{
    velt::test::TempDataDir temp(false);
    setPrivateTempDir(temp.path() + "/");
    createCatalogueTable("ARTICOLI");
    const char* descs[] = {"ZETA ROSSO", "ALFA", "BETA ROSSO", "ROSSO", "GAMMA"};
    for (const char* d : descs)
        append({{"DESCRIZIO", d}});
    auto rosso = [] { return FIELDGET("DESCRIZIO").text().find("ROSSO") != std::string::npos; };
    ORDSETFOCUS("DESCRIZ");
    DBSETVIEW(rosso, "'ROSSO' $ DESCRIZIO");
    EXPECT_TRUE(platform::fs::exists(viewPath(SELECT())));
    EXPECT_EQ(viewPath(SELECT()), temp.path() + "/\x7FVIEW" + std::to_string(SELECT()) + ".NTX");
    // ORDKEYCOUNT counts the view's three keys while TOTREC still counts all five records in the
    // table's first index.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{3, 4, 1}));  // BETA, ROSSO, ZETA
    EXPECT_EQ(ORDKEYCOUNT(), 3u);
    EXPECT_EQ(TOTREC(), 5u);
    // A record edited out of the condition leaves the view; one edited in joins.
    DBGOTO(4);
    DBLOCK(true);
    FIELDPUT("DESCRIZIO", "VERDE");
    DBGOTO(5);
    DBLOCK(true);
    // "AAA ROSSO" sorts before BETA, so record 5 joins at the front; record 4, now VERDE, leaves.
    FIELDPUT("DESCRIZIO", "AAA ROSSO");
    DBUNLOCK();
    EXPECT_EQ(walk(), (std::vector<uint32_t>{5, 3, 1}));
    DBCLEARVIEW();
    EXPECT_FALSE(platform::fs::exists(viewPath(SELECT())));
    EXPECT_EQ(ORDNAME(), "DESCRIZ");

    // With no index active the view keeps record-number order.
    ORDSETFOCUS("");
    DBSETVIEW(rosso, "");
    EXPECT_EQ(ORDKEY(), "RECNO()");
    // Record 4 no longer holds ROSSO, so only 1, 3 and 5 pass.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 3, 5}));
    DBCLEARVIEW();
    EXPECT_EQ(ORDNAME(), "");
    // The inventory's six-level key is stored without its arrows.
    DBSETVIEW([] { return true; }, "", kTipiGroupKey);
    EXPECT_EQ(ORDKEY(), "tipo1 + tipo2 + tipo3 + tipo4 + tipo5 + tipo6");
    std::string view = viewPath(SELECT());
    DBCLOSE();
    EXPECT_FALSE(platform::fs::exists(view));  // closing removes the view file
}

TEST_F(TableTest, IndexFileNamesAndLists)
{
    createCatalogueTable("ARTICOLI");
    DBCLOSE();
    EXPECT_TRUE(platform::fs::exists("CODNEG.NTX"));
    DBOPEN(true, "articoli", {}, true, false);
    EXPECT_EQ(ALIAS(), "ARTICOLI");
    // Names are upper-cased and given .NTX when they have no extension; ORDLIST reports full paths
    // under the current directory.
    ORDADD("codneg");
    ORDADD("DESCRIZ.NTX");
    std::string cwd = platform::fs::currentDirectory();
    EXPECT_EQ(ORDLIST(), (std::vector<std::string>{cwd + "/CODNEG.NTX", cwd + "/DESCRIZ.NTX"}));
    // Given a name, ORDLIST returns the list without it; the full list still has three entries
    // after ORDBUILD, so this call removes nothing.
    EXPECT_EQ(ORDLIST("codneg"), (std::vector<std::string>{cwd + "/DESCRIZ.NTX"}));
    EXPECT_EQ(ORDNAME(), "CODNEG");  // the first added is active
    // A name that has an extension is taken as it is (upper-cased).
    ORDBUILD("alt.idx", "FIELD -> marca");
    EXPECT_TRUE(platform::fs::exists("ALT.IDX"));
    EXPECT_EQ(ORDKEY(), "marca");
    // A missing index file throws and leaves the list at three.
    EXPECT_THROW(ORDADD("MISSING"), VeltError);
    EXPECT_EQ(ORDLIST().size(), 3u);
}

TEST_F(TableTest, ViewDropReportsAMissingIndexAndGoesOnWithout)
{
    createCatalogueTable("ARTICOLI");
    for (const char* d : {"B", "A", "C"})
        append({{"DESCRIZIO", d}, {"CODNEG", d}});
    ORDSETFOCUS("CODNEG");
    DBSETVIEW([] { return true; }, "");
    platform::fs::removeFile("DESCRIZ.NTX");
    try {
        // Clearing the view reopens the table's indexes; DESCRIZ.NTX is gone, so an error is
        // thrown after the view has already been dropped.
        DBCLEARVIEW();
        FAIL() << "the missing index was not reported";
    } catch (const VeltError& e) {
        EXPECT_EQ(e.osCode(), oscode::FileNotFound);
    }
    std::string cwd = platform::fs::currentDirectory();
    EXPECT_EQ(ORDLIST(), (std::vector<std::string>{cwd + "/CODNEG.NTX", cwd + "/CODFOR.NTX"}));
    EXPECT_EQ(ORDNAME(), "CODNEG");
    EXPECT_FALSE(HASVIEW());
    // The CODNEG order of A, B and C is records 2, 1 and 3.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 1, 3}));
}

TEST_F(TableTest, ErrorsOfFilesPropagate)
{
    try {
        DBOPEN(true, "NOTHERE", {}, true, false);
        FAIL();
    } catch (const VeltError& e) {
        EXPECT_EQ(e.osCode(), oscode::FileNotFound);
        // The error names the table file with its .DBF extension added.
        EXPECT_NE(e.file().find("NOTHERE.DBF"), std::string::npos);
    }
    std::ofstream("BROKEN.DBF") << "this is not a table at all, not even close to one.....";
    EXPECT_THROW(DBOPEN(true, "BROKEN", {}, true, false), VeltError);
    // A file that is not a table leaves the work area unused.
    EXPECT_FALSE(USED());
    EXPECT_THROW(DBOPEN(true, "NODIR/ARTICOLI", {}, true, false), VeltError);

    createCatalogueTable("FORNITOR");
    append({{"FORNITORE", "ALFA"}});
    DBGOTOP();
    EXPECT_THROW(FIELDPUT("FORNITORE", "BETA"), VeltError);  // shared, not locked
    EXPECT_THROW(FIELDGET("NOFIELD"), VeltError);
    // A second open under the same alias is refused, and the open table and its record stay as
    // they were.
    EXPECT_THROW(DBOPEN(true, "FORNITOR", {}, true, false), VeltError);  // alias in use
    EXPECT_EQ(text("FORNITORE"), "ALFA");
}

TEST_F(TableTest, ZapKeepsTheIndexesAndPackDropsDeletedRecords)
{
    createCatalogueTable("TIPI1", false);
    for (const char* t : {"C", "A", "B", "D"})
        append({{"TIPO", t}});
    DBGOTO(2);
    DBDEL();
    // Deleting record 2 (A) and packing renumbers C, B and D as records 1, 2 and 3.
    DBPACK();
    EXPECT_EQ(LASTREC(), 3u);
    EXPECT_EQ(ORDNAME(), "TIPI1");
    DBGOTOP();
    EXPECT_EQ(text("TIPO"), "B");
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 1, 3}));  // B C D keep their relative order
    // A zap empties the table but keeps the index, so the table sits at both BOF and EOF.
    _DBZAP();
    EXPECT_EQ(LASTREC(), 0u);
    EXPECT_TRUE(DBEOF() && DBBOF());
    append({{"TIPO", "Z"}});
    // A new record of an exclusive table counts before it reaches the file.
    DBAPP();
    EXPECT_EQ(RECNO(), 2u);
    EXPECT_EQ(LASTREC(), 2u);
    FIELDPUT("TIPO", "Y");
    DBUNLOCK();
    // Y sorts before Z: record 2, then 1.
    EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 1}));
    DBCLOSE();
    DBOPEN(true, "TIPI1", {}, true, false);
    EXPECT_THROW(_DBZAP(), VeltError);  // shared: refused
}

TEST_F(TableTest, DiskChecks)
{
    // An empty path reports not full and raises no notice.
    EXPECT_FALSE(ISFULL(""));
    EXPECT_TRUE(note->events.empty());
    EXPECT_TRUE(ISREADY(""));
    EXPECT_TRUE(ISREADY(dir.path()));
    // A false second argument makes ISREADY fail silently; without it the failure shows "Disco non
    // pronto.".
    EXPECT_FALSE(ISREADY(dir.path() + "/nope", false));
    EXPECT_TRUE(note->messages().empty());
    EXPECT_FALSE(ISREADY(dir.path() + "/nope"));
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"Disco non pronto."}));
    note->clear();
    EXPECT_FALSE(ISFULL(dir.path()));
    // Asking for the largest 64-bit byte count always reports the disk full and shows its message.
    EXPECT_TRUE(ISFULL(dir.path(), ~uint64_t(0)));
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"Spazio sul disco insufficiente."}));
    note->clear();
    // DBGEN into a missing directory shows the not-ready message and abandons with Abandon.
    EXPECT_THROW(DBGEN("NODIR/X", {{"A", 'C', 1, 0}}), Abandon);
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"Disco non pronto."}));
}

TEST_F(TableTest, SystemLockTableAndHook)
{
    velt::test::TempDataDir temp(false);
    platform::setSharedInstallMarker(temp.path() + "/NOMARKER");
    // The lock table is made with no extension; a trailing dot in "NET." keeps DBOPEN from adding
    // .DBF.
    SCREATE();
    ASSERT_TRUE(platform::fs::exists("NET"));
    EXPECT_FALSE(platform::fs::exists("NET.DBF"));
    DBOPEN(true, "NET.", {}, true, true);
    EXPECT_EQ(LASTREC(), 1u);
    EXPECT_EQ(FIELDNAME(1), "LOCK");
    DBCLOSE();
    SLOCK();
    // With no private directory SLOCK does nothing.
    EXPECT_FALSE(SLOCKED());  // no private directory yet: nothing
    setPrivateTempDir(temp.path() + "/");
    int before = SELECT();
    SLOCK();
    EXPECT_TRUE(SLOCKED());
    // SLOCK leaves the current work area selected as it was.
    EXPECT_EQ(SELECT(), before);
    runBeforeErrorMessageHook();  // what the error handler does before a message
    EXPECT_FALSE(SLOCKED());
    SLOCK();
    // Even a silent disk failure releases the system lock.
    ISREADY(dir.path() + "/nope", false);
    EXPECT_FALSE(SLOCKED());

    // A shared installation locks the central file and creates no local one.
    std::string central = temp.path() + "/CENTRAL";
    // The central lock table gets the NET fields and one blank record, like the local one SCREATE
    // makes.
    DBGEN(central + ".", netTable().fields);
    DBOPEN(true, central + ".", {}, true, false);
    append({});
    DBCLOSE();
    platform::setSharedInstallMarker(central);
    platform::fs::removeFile("NET");
    // With the marker pointing at the central file, SCREATE makes no local NET, and SLOCK opens
    // the central file in the system lock slot.
    SCREATE();
    EXPECT_FALSE(platform::fs::exists("NET"));
    SLOCK();
    EXPECT_TRUE(SLOCKED());
    EXPECT_EQ(areaAt(kSystemLockSlot)->path(), central);
    SUNLOCK();
    // The marker is cleared so the shared setting does not reach later tests.
    platform::setSharedInstallMarker({});
}
