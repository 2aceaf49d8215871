// A full disk during backup, maintenance and restore, on a small file system
// the test mounts (tmpfs; skipped where the test may not mount one): the
// operation stops with a message that names the user's file, removes its
// work files at once, and leaves the data (and the previous archive) as they
// were. The same through a write fault injected in the platform file layer,
// where a disk fills at a chosen moment. And a data directory on a read-only
// file system: the start checks it without trying to write.
#include "data/backup.h"
#include "data/dbf.h"
#include "data/fpt.h"
#include "data/staging.h"
#include "data/zip.h"
#include "dircheck.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "shop_fixture.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sys/mount.h>
#include <unistd.h>

namespace velt::test {
namespace {

namespace fs = platform::fs;

// A tmpfs of `kib` KiB at a new temporary directory, unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(int kib)
    {
        std::string templ = fs::tempDirectory() + "/velt_disk_XXXXXX";
        if (!::mkdtemp(templ.data()))
            return;
        path_ = templ;
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + std::to_string(kib) + "k").c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty())
            ::rmdir(path_.c_str());
    }
    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    // Takes the free space down to about `keep` bytes with a filler file.
    void fillLeaving(uint64_t keep)
    {
        const uint64_t free = fs::freeBytes(path_);
        ASSERT_GT(free, keep);
        auto f = platform::File::create(file("filler"), platform::Share::None);
        const std::string block(64 * 1024, 'x');
        uint64_t left = free - keep;
        for (uint64_t at = 0; left > 0;) {
            const size_t n = size_t(std::min<uint64_t>(left, block.size()));
            f.writeAt(at, block.data(), n);
            at += n;
            left -= n;
        }
    }
    void unfill() { fs::removeFile(file("filler")); }
    bool makeReadOnly()
    {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

// Works in another directory for as long as it lives.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : previous_(fs::currentDirectory()) { EXPECT_EQ(::chdir(dir.c_str()), 0); }
    ~InDirectory() { EXPECT_EQ(::chdir(previous_.c_str()), 0); }

private:
    std::string previous_;
};

std::vector<std::string> markedFiles(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& n : fs::listDirectory(dir))
        if (n.front() == data::kTempMark)
            out.push_back(n);
    return out;
}

#define NEED_SMALL_DISK(disk)                                                                  \
    if (!(disk).mounted())                                                                     \
    GTEST_SKIP() << "no small file system can be mounted here (needs the right to mount tmpfs)"

using FullDiskTest = ShopTest;

// Writes to files whose path contains `where` fail with ENOSPC once `after`
// bytes of them went through, while the guard lives.
class DiskFillsAt {
public:
    DiskFillsAt(std::string where, uint64_t after)
    {
        platform::setFileFaultHook([where = std::move(where), after, written = uint64_t(0)](
                                       platform::FileOp op, const std::string& path, uint64_t, size_t n) mutable {
            if (op != platform::FileOp::Write || path.find(where) == std::string::npos)
                return 0;
            written += n;
            return written > after ? ENOSPC : 0;
        });
    }
    ~DiskFillsAt() { platform::setFileFaultHook(nullptr); }
};

std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& n : fs::listDirectory(dir))
        out[n] = fs::isDirectory(fs::joinPath(dir, n)) ? "<dir>" : fileBytes(fs::joinPath(dir, n));
    return out;
}

// On a disk with little free space (this one holds 1 MB) durable writes
// keep no room past what the files hold: the table ends with its end mark,
// the memo file with its last memo's blocks.
TEST(FullDisk, NearlyFullDiskKeepsNoRoomPastTablesOrMemos)
{
    SmallDisk disk(1024);
    NEED_SMALL_DISK(disk);
    data::DbfTable t = data::DbfTable::create(disk.file("VARIE.DBF"), {{"NOTA", 'C', 20, 0}}, platform::Share::Shared);
    const std::string rec = t.blankRecord();
    t.appendRecord(rec.data(), true);
    EXPECT_EQ(t.file().size(), t.headerLength() + t.recordLength() + 1);
    data::FptMemo m = data::FptMemo::create(disk.file("VARIE.DBT"), platform::Share::Shared);
    const uint32_t block = m.write(0, std::string(100, 'a'));
    EXPECT_EQ(m.file().size(), uint64_t(block) * 64 + 128);
}

TEST_F(FullDiskTest, BackupKeepsThePreviousArchiveAndSaysTheDiskIsFull)
{
    SmallDisk disk(1024);
    NEED_SMALL_DISK(disk);
    ASSERT_TRUE(data::AGGIORNADATABASE());
    ASSERT_TRUE(data::ZIP(disk.file("copia.zip"), data::backupFiles()));
    const std::string old = fileBytes(disk.file("copia.zip"));
    makeShop("A", 20000);
    disk.fillLeaving(128 * 1024);
    const uint64_t freeBefore = fs::freeBytes(disk.path());
    dialogs->answer(disk.file("copia.zip"));
    EXPECT_FALSE(data::SALVA());
    EXPECT_EQ(note->messages(),
              (std::vector<std::string>{"Spazio sul disco " + disk.file("copia.zip") + " insufficiente."}));
    EXPECT_EQ(fileBytes(disk.file("copia.zip")), old);
    EXPECT_EQ(markedFiles(disk.path()), std::vector<std::string>{});
    EXPECT_EQ(fs::freeBytes(disk.path()), freeBefore);
}

TEST_F(FullDiskTest, MaintenanceStopsNamingTheTableAndFreesItsWorkFiles)
{
    SmallDisk disk(12 * 1024);
    NEED_SMALL_DISK(disk);
    {
        InDirectory in(disk.path());
        makeShop("A", 20000);
        const auto codes = live("ARTICOLI", "CODNEG");
        disk.fillLeaving(1024 * 1024);  // less than the packed ARTICOLI needs
        const uint64_t freeBefore = fs::freeBytes(disk.path());
        note->answers = {true};
        EXPECT_FALSE(data::MANUTENZIONE(true));
        std::vector<std::string> failed;
        for (const auto& e : note->events)
            if (e.kind == data::NotifyEvent::Error)
                failed.push_back(e.title);
        EXPECT_EQ(failed, std::vector<std::string>{"ARTICOLI.DBF"});
        EXPECT_EQ(markedFiles(disk.path()), std::vector<std::string>{});
        EXPECT_EQ(fs::freeBytes(disk.path()), freeBefore);
        // The shop as it was, its indexes still its own.
        EXPECT_EQ(live("ARTICOLI", "CODNEG"), codes);
        data::CLOSEALL();
        // With room again, the next start finishes the maintenance.
        disk.unfill();
        EXPECT_TRUE(data::maintenanceInterrupted());
        restart();
        EXPECT_TRUE(note->sawWait("Ricostruzione degli indici in corso."));
        EXPECT_EQ(live("ARTICOLI", "CODNEG"), codes);
        expectSoundDataDirectory(disk.path());
        data::CLOSEALL();
    }
}

TEST_F(FullDiskTest, RestoreThatWouldNotFitChangesNothing)
{
    SmallDisk disk(12 * 1024);
    NEED_SMALL_DISK(disk);
    makeShop("B", 30000);
    ASSERT_TRUE(data::ZIP(dir.file("b.zip"), data::backupFiles()));
    data::CLOSEALL();
    {
        InDirectory in(disk.path());
        makeShop("A", 1000);
        disk.fillLeaving(3 * 1024 * 1024);
        const auto before = snapshot(disk.path());
        note->clear();
        dialogs->answer(dir.file("b.zip"));
        EXPECT_FALSE(data::RICARICA());
        EXPECT_EQ(note->messages(), (std::vector<std::string>{"Spazio sul disco insufficiente per ripristinare i dati di;;" +
                                                              dir.file("b.zip") + ";;Nessun dato è stato modificato."}));
        EXPECT_EQ(snapshot(disk.path()), before);
        data::CLOSEALL();
    }
}

TEST_F(FullDiskTest, DiskFillingWhileARestoreExtractsChangesNothing)
{
    makeShop("B", 20000);
    ASSERT_TRUE(data::ZIP(dir.file("b.zip"), data::backupFiles()));
    makeShop("A", 500);
    const auto before = snapshot(dir.path());
    {
        DiskFillsAt full(data::stagingFolderName(), 1 << 20);
        dialogs->answer(dir.file("b.zip"));
        EXPECT_FALSE(data::RICARICA());
    }
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"Spazio sul disco insufficiente per ripristinare il file;;"
                                                          "ARTICOLI.DBF;;Nessun dato è stato modificato."}));
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(FullDiskTest, RestoreWhoseIndexBuildFailsSaysSoAndTheNextStartFinishesIt)
{
    makeShop("B", 20000);
    const auto codesB = live("ARTICOLI", "CODNEG");
    ASSERT_TRUE(data::ZIP(dir.file("b.zip"), data::backupFiles()));
    makeShop("A", 500);
    {
        DiskFillsAt full("CODNEG.NTX", 64 * 1024);
        dialogs->answer(dir.file("b.zip"));
        EXPECT_FALSE(data::RICARICA());
    }
    // The tables are the archive's; the index that failed is named, and the
    // user is told that the data are back but the indexes are not, never
    // that the restore is complete.
    std::vector<std::string> failed;
    for (const auto& e : note->events)
        if (e.kind == data::NotifyEvent::Error)
            failed.push_back(fs::shownName(e.title));
    EXPECT_EQ(failed, std::vector<std::string>{"CODNEG.NTX"});
    EXPECT_EQ(note->messages(),
              (std::vector<std::string>{"I dati sono stati ripristinati, ma la ricostruzione degli indici non è "
                                        "riuscita.;Sarà ripetuta al prossimo avvio del programma."}));
    EXPECT_EQ(live("ARTICOLI", "CODNEG"), codesB);
    EXPECT_TRUE(data::maintenanceInterrupted());
    restart();
    EXPECT_TRUE(note->sawWait("Ricostruzione degli indici in corso."));
    EXPECT_EQ(live("ARTICOLI", "CODNEG"), codesB);
    expectSoundDataDirectory(dir.path());
}

TEST_F(FullDiskTest, DiskFillingWhileAnIndexIsBuiltLeavesNoHalfIndex)
{
    makeShop("A", 20000);
    const auto codes = live("ARTICOLI", "CODNEG");
    {
        DiskFillsAt full("CODNEG.NTX", 64 * 1024);
        EXPECT_FALSE(data::MANUTENZIONE(false));
    }
    // The packed table stands without index files rather than with a half
    // one; the next start builds them.
    for (const char* ix : {"DESCRIZ.NTX", "CODNEG.NTX", "CODFOR.NTX"})
        EXPECT_FALSE(fs::exists(dir.file(ix))) << ix;
    EXPECT_EQ(live("ARTICOLI", "CODNEG"), codes);
    EXPECT_TRUE(data::maintenanceInterrupted());
    restart();
    expectSoundDataDirectory(dir.path());
}

TEST_F(FullDiskTest, ReadOnlyDataDirectoryStartsWithoutTryingToWrite)
{
    SmallDisk disk(4 * 1024);
    NEED_SMALL_DISK(disk);
    InDirectory in(disk.path());
    makeShop("A", 100);
    ASSERT_TRUE(data::MANUTENZIONE(false));
    data::CLOSEALL();
    ASSERT_TRUE(disk.makeReadOnly());
    note->clear();
    EXPECT_TRUE(data::AGGIORNADATABASE());
    for (const auto& e : note->events)
        EXPECT_NE(e.kind, data::NotifyEvent::Error) << e.text << " " << e.title;
    EXPECT_EQ(live("FORNITOR", "FORNITORE").size(), 300u - 300u / 7);
    data::CLOSEALL();
    // What cannot be done there says so naming what the user knows: the
    // table, the data directory; a backup of it can still be made elsewhere.
    note->clear();
    EXPECT_FALSE(data::MANUTENZIONE(false));
    ASSERT_EQ(note->events.size(), 3u);  // wait, failure, wait closed
    EXPECT_EQ(note->events[1].kind, data::NotifyEvent::Error);
    EXPECT_EQ(fs::shownName(note->events[1].title), "ARTICOLI.DBF");
    ASSERT_TRUE(data::ZIP(dir.file("copia.zip"), data::backupFiles()));
    note->clear();
    dialogs->answer(dir.file("copia.zip"));
    EXPECT_FALSE(data::RICARICA());
    EXPECT_EQ(note->messages(), (std::vector<std::string>{"Impossibile scrivere nella cartella dei dati;;" + disk.path() +
                                                          ";;Nessun dato è stato modificato."}));
}

} // namespace
} // namespace velt::test
