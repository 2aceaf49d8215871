// Restore is all or nothing: hostile archives restored over a good data
// directory change nothing and say so in Italian, naming the entry; a good
// one replaces every table it holds and leaves no index built on the old ones.
#include "data/backup.h"
#include "data/createdb.h"
#include "data/staging.h"
#include "data/zip.h"
#include "platform/clock.h"
#include "platform/filedialogs.h"
#include "platform/fs.h"
#include "dircheck.h"
#include "shop_fixture.h"
#include "support/faults.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace velt::test {
namespace {

namespace fs = platform::fs;

// Makes a hostile copy of the good archive src.zip as out.zip (Python's
// zipfile, so the archives come from another tool).
const char* kHostile = R"PY(
import sys, zipfile, shutil
mode, src, out = sys.argv[1], sys.argv[2], sys.argv[3]
s = zipfile.ZipFile(src)
names = s.namelist()
def copy(d, skip=()):
    for n in names:
        if n not in skip:
            d.writestr(n, s.read(n))
if mode == 'symlink':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d, ('ARTICOLI.DBF',))
    i = zipfile.ZipInfo('ARTICOLI.DBF'); i.create_system = 3; i.external_attr = 0o120777 << 16
    d.writestr(i, '/etc/passwd'); d.close()
elif mode == 'duplicate':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d)
    import warnings; warnings.simplefilter('ignore')
    d.writestr('ARTICOLI.DBF', b'\x03garbage' * 100); d.close()
elif mode == 'otherspelling':
    # The same table again under another spelling and a folder of its own.
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d)
    d.writestr('vecchi/articoli.dbf', s.read('FORNITOR.DBF')); d.close()
elif mode == 'truncated':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d, ('ARTICOLI.DBF',))
    a = s.read('ARTICOLI.DBF'); d.writestr('ARTICOLI.DBF', a[:len(a) - 100]); d.close()
elif mode == 'zeros':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=1); copy(d)
    block = bytes(1 << 20)
    with d.open('FOTO.DBF', 'w', force_zip64=True) as f:
        for _ in range(1024): f.write(block)
    d.close()
elif mode == 'badcrc':
    # The last entry stored, one byte of it changed: only its CRC tells.
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d, ('ETICHETT.DBF',))
    d.writestr('ETICHETT.DBF', s.read('ETICHETT.DBF'), compress_type=zipfile.ZIP_STORED); d.close()
    i = zipfile.ZipFile(out).getinfo('ETICHETT.DBF')
    with open(out, 'r+b') as f:
        f.seek(i.header_offset + 30 + len(i.filename) + len(i.extra) + i.file_size - 2)
        b = f.read(1); f.seek(-1, 1); f.write(bytes([b[0] ^ 0x55]))
elif mode == 'longname':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d)
    d.writestr('A' * 296 + '.DBF', s.read('FORNITOR.DBF')); d.close()
elif mode == 'wrongtable':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d, ('ARTICOLI.DBF',))
    d.writestr('ARTICOLI.DBF', s.read('FORNITOR.DBF')); d.close()
elif mode == 'memocut':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); copy(d, ('VARIE.DBT',))
    m = s.read('VARIE.DBT'); d.writestr('VARIE.DBT', m[:len(m) - 600]); d.close()
elif mode == 'memoalone':
    d = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); d.writestr('VARIE.DBT', s.read('VARIE.DBT')); d.close()
)PY";

class RestoreTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        ASSERT_TRUE(data::AGGIORNADATABASE());
        addArticles({"UNO", "DUE", "TRE"});
        note->clear();
    }
    static void addArticles(const std::vector<std::string>& codes)
    {
        data::DBOPEN(true, "ARTICOLI", {}, true, false);
        for (const auto& i : data::findTable("ARTICOLI")->indexes)
            data::ORDADD(i.file);
        for (const auto& c : codes)
            append({{"CODNEG", Value(c)}, {"DESCRIZIO", Value("Articolo " + c)}});
        data::DBCLOSE();
    }
    // Every file of the data directory (folders too) with its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> out;
        for (const auto& name : fs::listDirectory(dir.path())) {
            if (name.ends_with(".zip"))
                continue;
            std::ifstream in(dir.file(name), std::ios::binary);
            out[name] = fs::isDirectory(dir.file(name)) ? "<dir>" : std::string(std::istreambuf_iterator<char>(in), {});
        }
        return out;
    }
    void hostile(const std::string& mode, const std::string& out)
    {
        std::ofstream(dir.file("hostile.py")) << kHostile;
        const std::string cmd = "cd '" + dir.path() + "' && /usr/bin/python3 hostile.py " + mode + " good.zip " + out;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << mode;
        fs::removeFile(dir.file("hostile.py"));
    }
    bool restore(const std::string& archive)
    {
        dialogs->answer(dir.file(archive));
        return data::RICARICA();
    }
};

TEST_F(RestoreTest, HostileArchivesChangeNothingAndSaySo)
{
    // A note long enough that a memo file cut short still has its header.
    data::DBOPEN(true, "VARIE", {}, true, false);
    append({{"FORNITORE", Value("Rossi")}, {"NOTE", Value(std::string(2000, 'n'))}});
    data::DBCLOSE();
    ASSERT_TRUE(data::ZIP(dir.file("good.zip"), data::backupFiles()));
    // The shop goes on after the backup: the directory differs from the archive.
    addArticles({"QUATTRO"});
    const auto before = snapshot();
    const struct {
        const char* mode;
        std::string message;
    } cases[] = {
        {"symlink", "Il file ARTICOLI.DBF contenuto nell'archivio non è un file normale."},
        {"duplicate", "Il file ARTICOLI.DBF compare più volte nell'archivio."},
        {"otherspelling", "Il file ARTICOLI.DBF compare più volte nell'archivio."},
        {"truncated", "Il file ARTICOLI.DBF contenuto nell'archivio risulta corrotto."},
        {"zeros", "Il file FOTO.DBF contenuto nell'archivio risulta corrotto."},
        {"badcrc", "Si è verificato un errore durante la decompressione del file;;ETICHETT.DBF"},
        // Elided, so the message box stays narrower than the screen.
        {"longname", "Si è verificato un errore durante la decompressione del file;;" + std::string(29, 'A') +
                         "..." + std::string(24, 'A') + ".DBF"},
        {"wrongtable", "Il file ARTICOLI.DBF contenuto nell'archivio non ha la struttura dell'archivio ARTICOLI."},
        {"memocut", "Il file VARIE.DBT contenuto nell'archivio risulta corrotto."},
        {"memoalone", "Nell'archivio manca il file VARIE.DBF, che accompagna VARIE.DBT."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        hostile(c.mode, std::string(c.mode) + ".zip");
        note->clear();
        EXPECT_FALSE(restore(std::string(c.mode) + ".zip"));
        EXPECT_EQ(note->messages(), (std::vector<std::string>{c.message + ";;Nessun dato è stato modificato."}));
        EXPECT_FALSE(note->sawWait("Ricostruzione degli indici in corso."));
        EXPECT_EQ(snapshot(), before);
        fs::removeFile(dir.file(std::string(c.mode) + ".zip"));
    }
}

TEST_F(RestoreTest, GoodArchiveReplacesTablesAndTheirIndexes)
{
    ASSERT_TRUE(data::ZIP(dir.file("good.zip"), {"ARTICOLI.DBF", "FORNITOR.DBF"}));
    addArticles({"QUATTRO", "CINQUE"});
    ASSERT_TRUE(restore("good.zip"));
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"Ripristino completato."}));
    // The index is the restored table's: three keys, each finding its record.
    data::DBOPEN(true, "ARTICOLI", {}, true, true);
    data::ORDADD("CODNEG");
    EXPECT_EQ(data::ORDKEYCOUNT(), 3u);
    EXPECT_FALSE(data::DBSEEK(Value("QUATTRO")));
    ASSERT_TRUE(data::DBSEEK(Value("TRE")));
    EXPECT_EQ(text("DESCRIZIO"), "Articolo TRE");
    data::DBCLOSE();
    EXPECT_FALSE(fs::exists(dir.file(data::stagingFolderName())));
}

TEST_F(RestoreTest, RestoreRunningInAnotherCopyIsLeftAlone)
{
    ASSERT_TRUE(data::ZIP(dir.file("good.zip"), data::backupFiles()));
    data::RestoreStage other(dir.path());
    const auto before = snapshot();
    EXPECT_FALSE(restore("good.zip"));
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"È in corso un ripristino da un altro terminale.;;"
                                                          "Nessun dato è stato modificato."}));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RestoreTest, InterruptedRestoreIsUndoneBeforeItsMarkAndCompletedAfter)
{
    ASSERT_TRUE(data::ZIP(dir.file("good.zip"), {"ARTICOLI.DBF"}));
    addArticles({"QUATTRO"});
    const auto before = snapshot();
    const std::string stage = dir.file(data::stagingFolderName());
    // Staged but not marked complete: the start removes it.
    fs::makeDirectory(stage);
    fs::copyFile(dir.file("ARTICOLI.DBF"), stage + "/ARTICOLI.DBF");
    EXPECT_FALSE(data::recoverRestore(dir.path()));
    EXPECT_EQ(snapshot(), before);
    // Marked complete, one file already moved: the start moves the rest and
    // removes the index files, which the maintenance then rebuilds.
    fs::makeDirectory(stage);
    fs::copyFile(dir.file("FORNITOR.DBF"), stage + "/FORNITOR.DBF");
    std::ofstream(stage + "/\x7F" "COMPLETO");
    ASSERT_TRUE(data::AGGIORNADATABASE());
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_TRUE(note->sawWait("Ricostruzione degli indici in corso."));
    EXPECT_TRUE(fs::exists(dir.file("CODNEG.NTX")));
}

// The move of the staged files after the commit mark fails half-way (the
// second file cannot be renamed into place): the restore says the next start
// completes it, and the next start does, leaving the restored tables with
// their rebuilt indexes and a data directory in order.
TEST_F(RestoreTest, AMoveFailingAfterTheMarkIsCompletedByTheNextStart)
{
    ASSERT_TRUE(data::ZIP(dir.file("good.zip"), {"ARTICOLI.DBF", "FORNITOR.DBF", "VARIE.DBF", "VARIE.DBT"}));
    addArticles({"QUATTRO"});
    const std::string stage = dir.file(data::stagingFolderName());
    CountedFault::armRenames(2, data::stagingFolderName());
    const bool restored = restore("good.zip");
    const int moves = CountedFault::seen;
    CountedFault::disarm();
    EXPECT_FALSE(restored);
    ASSERT_EQ(moves, 2) << "the second move was not reached";
    ASSERT_FALSE(note->messages().empty());
    EXPECT_NE(note->messages().back().find("completato al prossimo avvio"), std::string::npos)
        << note->messages().back();
    EXPECT_TRUE(fs::exists(stage + "/\x7F" "COMPLETO"));

    data::CLOSEALL();
    note->clear();
    ASSERT_TRUE(data::AGGIORNADATABASE());
    EXPECT_TRUE(note->sawWait("Ricostruzione degli indici in corso."));
    expectSoundDataDirectory(dir.path());
    // The archive's articles, found through their rebuilt index.
    data::DBOPEN(true, "ARTICOLI", {}, true, true);
    data::ORDADD("CODNEG");
    EXPECT_EQ(data::ORDKEYCOUNT(), 3u);
    EXPECT_FALSE(data::DBSEEK(Value("QUATTRO")));
    EXPECT_TRUE(data::DBSEEK(Value("DUE")));
    data::DBCLOSE();
}

} // namespace
} // namespace velt::test
