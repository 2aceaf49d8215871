// Files: share modes between handles and processes, OFD byte-range locks at
// the offsets the tables use, errno mapping, and the directory helpers.
#include "platform/file.h"
#include "platform/fs.h"
#include "util/errors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velt;
using namespace velt::platform;

namespace {

// Temporary directory made from a template under fs::tempDirectory() and removed with everything
// in it when the test ends; file() joins a name to it.
struct Dir {
    std::string path;
    Dir()
    {
        std::string t = fs::tempDirectory() + "/velt_file_XXXXXX";
        // mkdtemp fills in the XXXXXX inside t's own buffer and returns a pointer to it, so the
        // name is copied into path before t goes away.
        path = mkdtemp(t.data());
    }
    ~Dir() { fs::removeTree(path); }
    std::string file(const std::string& n) const { return path + "/" + n; }
};

// Runs f and gives the osCode of the VeltError it throws, or -1 when f returns normally, so -1
// stands for success in the checks below; other exception types pass through.
int osCodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VeltError& e) {
        return e.osCode();
    }
    return -1;
}

// Runs `body` in a forked child and returns its exit code.
int inChild(const std::function<int()>& body)
{
    pid_t p = fork();
    if (p == 0) {
        // Exit code 99 if body throws, since the exception is swallowed.
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
        }
        // _exit leaves the forked copy without running atexit handlers or flushing the stdio
        // buffers inherited from the test process.
        _exit(rc);
    }
    int st = 0;
    waitpid(p, &st, 0);
    // 128 when the child did not exit normally, for example when a signal killed it.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

} // namespace

TEST(File, ShareModesConflictAsSharingViolation)
{
    Dir d;
    std::string p = d.file("ARTICOLI.DBF");
    File::create(p, Share::None).writeAt(0, "abc", 3);
    // Returns a callable that opens p; the File is closed at the end of the lambda, so osCodeOf
    // gives -1 exactly when the open succeeded.
    auto open = [&](Access a, Share s) { return [=] { File f = File::open(p, a, s); }; };
    {
        File shared = File::open(p, Access::ReadWrite, Share::Shared);
        File shared2 = File::open(p, Access::Read, Share::Shared);   // shared opens coexist
        // With two shared handles open, any exclusive open is refused, even a read-only one.
        EXPECT_EQ(osCodeOf(open(Access::ReadWrite, Share::Exclusive)), oscode::SharingViolation);
        EXPECT_EQ(osCodeOf(open(Access::Read, Share::Exclusive)), oscode::SharingViolation);   // "sharing denied"
        // Creating over the file is refused too, and the size check below shows the three bytes
        // survived.
        EXPECT_EQ(osCodeOf([&] { File::create(p, Share::Exclusive); }), oscode::SharingViolation);
        EXPECT_EQ(osCodeOf([&] { File::create(p, Share::Shared); }), oscode::SharingViolation);   // never emptied under others
        EXPECT_EQ(shared.size(), 3u);
        // Another process sees the same.
        EXPECT_EQ(inChild([&] { return osCodeOf(open(Access::ReadWrite, Share::Exclusive)); }),
                  oscode::SharingViolation);
    }
    {
        // An exclusive handle refuses even a shared read open, here and in a forked process.
        File excl = File::open(p, Access::ReadWrite, Share::Exclusive);
        EXPECT_EQ(osCodeOf(open(Access::Read, Share::Shared)), oscode::SharingViolation);
        EXPECT_EQ(inChild([&] { return osCodeOf(open(Access::Read, Share::Shared)); }), oscode::SharingViolation);
        // The refused create did not empty the file.
        EXPECT_EQ(excl.size(), 3u);
    }
    // Both blocks have destroyed their handles by now.
    EXPECT_EQ(osCodeOf(open(Access::ReadWrite, Share::Exclusive)), -1);   // all closed: free again
}

TEST(File, LocksBelongToTheHandleNotTheProcess)
{
    Dir d;
    std::string p = d.file("T.DBF");
    File a = File::create(p, Share::Shared);
    File b = File::open(p, Access::ReadWrite, Share::Shared);
    // 4000000017 is past 32 bits, so the lock offsets are 64-bit.
    const uint64_t rec = 4000000000ULL + 17;
    EXPECT_TRUE(a.tryWriteLock(rec, 1));
    EXPECT_FALSE(b.tryWriteLock(rec, 1));             // same process, other handle: conflicts
    // 4000000001 + 294967295 = 4294967296, so this range covers rec and conflicts.
    EXPECT_FALSE(b.tryWriteLock(4000000001ULL, 294967295ULL));
    // The byte just after rec is free.
    EXPECT_TRUE(b.tryWriteLock(rec + 1, 1));
    {
        File c = File::open(p, Access::Read, Share::Shared);
        // Unlike process-owned fcntl record locks, which any close of the file releases, closing
        // an unrelated handle leaves a's lock in place.
        c.close();                                    // closing another handle keeps a's lock
    }
    EXPECT_FALSE(b.tryWriteLock(rec, 1));
    // The child returns 0 when the lock was refused.
    EXPECT_EQ(inChild([&] {
                  File f = File::open(p, Access::ReadWrite, Share::Shared);
                  return f.tryWriteLock(rec, 1) ? 1 : 0;
              }),
              0);
    a.unlock(rec, 1);
    EXPECT_TRUE(b.tryWriteLock(rec, 1));
    // Read locks share; a write lock waits for all of them.
    EXPECT_TRUE(a.tryReadLock(0x7FFFFFFE, 1));
    // A second read lock on the same byte from another handle is granted.
    File c = File::open(p, Access::Read, Share::Shared);
    EXPECT_TRUE(c.tryReadLock(0x7FFFFFFE, 1));
    // Refused while either reader holds its lock; closing both handles releases them.
    EXPECT_FALSE(b.tryWriteLock(0x7FFFFFFE, 1));
    a.close();
    c.close();
    EXPECT_TRUE(b.tryWriteLock(0x7FFFFFFE, 1));
}

TEST(File, ReadsWritesSizeAndTruncate)
{
    Dir d;
    File f = File::create(d.file("X"), Share::Exclusive);
    std::string big(100000, 'q');
    // Writing at 5 into an empty file extends it to 5 + 100000 = 100005 bytes.
    f.writeAt(5, big.data(), big.size());
    EXPECT_EQ(f.size(), 100005u);
    std::string back(big.size(), '\0');
    EXPECT_EQ(f.readAt(5, back.data(), back.size()), big.size());
    EXPECT_EQ(back, big);
    char buf[10];
    // Only 100005 - 100000 = 5 bytes remain, so readAt returns 5 while readExact throws for the
    // same request.
    EXPECT_EQ(f.readAt(100000, buf, 10), 5u);        // short only at the end
    EXPECT_THROW(f.readExact(100000, buf, 10), VeltError);
    f.truncate(3);
    EXPECT_EQ(f.size(), 3u);
    f.sync();
}

// A write in page pieces lands as one write would, whatever its offset and
// length against the page boundaries, and the fault hook sees it once, whole.
TEST(File, WritesInPagesAsOneWrite)
{
    Dir d;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    struct Case {
        uint64_t at;
        size_t n;
    };
    // Page-aligned and unaligned starts, a two-byte write straddling a boundary, one inside a
    // page, a long unaligned run, and one byte at 2*page leaving a gap.
    for (const Case c : {Case{0, 3 * page}, Case{1, 3 * page}, Case{page - 1, 2}, Case{page - 7, 5},
                         Case{100, 100000}, Case{2 * page, 1}}) {
        File f = File::create(d.file("P"), Share::Exclusive);
        std::string bytes(c.n, '\0');
        // The byte pattern repeats every 23 bytes, so a piece written at the wrong place changes
        // the content compared below.
        for (size_t i = 0; i < c.n; ++i) bytes[i] = char('a' + i % 23);
        std::vector<std::pair<uint64_t, size_t>> seen;
        // Records every write the hook sees; returning 0 lets the operation go ahead.
        setFileFaultHook([&](FileOp op, const std::string&, uint64_t offset, size_t length) {
            if (op == FileOp::Write) seen.emplace_back(offset, length);
            return 0;
        });
        f.writeAtInPages(c.at, bytes.data(), bytes.size());
        setFileFaultHook({});
        // Exactly one write, covering the whole range.
        EXPECT_EQ(seen, (std::vector<std::pair<uint64_t, size_t>>{{c.at, c.n}})) << c.at << "+" << c.n;
        ASSERT_EQ(f.size(), c.at + c.n);
        std::string back(c.at + c.n, 'x');
        f.readExact(0, back.data(), back.size());
        // The gap before c.at reads back as zeros, for example 2*page zero bytes before the single
        // byte.
        EXPECT_EQ(back, std::string(c.at, '\0') + bytes) << c.at << "+" << c.n;
    }
    File f = File::create(d.file("Q"), Share::Exclusive);
    // The hook fails every write with ENOSPC: the call throws and the file stays at 0 bytes.
    setFileFaultHook([](FileOp op, const std::string&, uint64_t, size_t) { return op == FileOp::Write ? ENOSPC : 0; });
    EXPECT_THROW(f.writeAtInPages(0, "abc", 3), VeltError);
    setFileFaultHook({});
    EXPECT_EQ(f.size(), 0u);
}

// A mapping whose file another handle cuts shorter: touching the pages that
// are gone gives zeros and marks the mapping broken (the owner then reads the
// file) instead of ending the process; the pages still in the file and other
// mappings are untouched. A fault at an address that is no mapping of ours
// still ends the process as it would without the guard.
TEST(FileMap, PagesCutFromUnderAMappingMarkItBrokenInsteadOfFaulting)
{
    Dir d;
    File f = File::create(d.file("M"), Share::None);
    const std::string page(4096, 'm');
    for (int i = 0; i < 3; ++i) f.writeAt(uint64_t(i) * 4096, page.data(), page.size());
    File g = File::create(d.file("N"), Share::None);
    g.writeAt(0, page.data(), page.size());
    FileMap m(f, 3 * 4096), other(g, 4096);
    // A second handle cuts M to one page, leaving the mapping's second and third pages past the
    // end of the file.
    File::open(d.file("M"), Access::ReadWrite, Share::None).truncate(4096);
    char buf[8];
    // Offset 100 is still inside the file, so it reads 'm' and the mapping stays intact.
    std::memcpy(buf, m.data() + 100, sizeof buf);
    EXPECT_TRUE(m.intact());
    EXPECT_EQ(std::string(buf, 8), "mmmmmmmm");
    // 2*4096 + 10 lies in the third page, which was cut away.
    std::memcpy(buf, m.data() + 2 * 4096 + 10, sizeof buf);
    EXPECT_FALSE(m.intact());
    EXPECT_EQ(std::string(buf, 8), std::string(8, '\0'));
    EXPECT_EQ(other.data()[0], 'm');
    EXPECT_TRUE(other.intact());

    // In a child, a plain mmap that is no FileMap is read after its file is emptied; the expected
    // SIGBUS kills only the child, never the test process.
    pid_t p = fork();
    if (p == 0) {
        File h = File::open(d.file("N"), Access::Read, Share::None);
        void* raw = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, h.fd(), 0);
        File::open(d.file("N"), Access::ReadWrite, Share::None).truncate(0);
        volatile char c = static_cast<const char*>(raw)[10];
        (void)c;
        _exit(0);
    }
    int st = 0;
    waitpid(p, &st, 0);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGBUS) << "status " << st;
}

TEST(File, ErrorsCarryTheProgramsCodesAndTheFileName)
{
    Dir d;
    // A missing file, a missing directory on the path, and a directory opened as a file each map
    // to their own code.
    EXPECT_EQ(osCodeOf([&] { File::open(d.file("MISSING.DBF"), Access::Read, Share::Shared); }), oscode::FileNotFound);
    EXPECT_EQ(osCodeOf([&] { File::open(d.file("NODIR/X.DBF"), Access::Read, Share::Shared); }), oscode::PathNotFound);
    EXPECT_EQ(osCodeOf([&] { File::open(d.path, Access::Read, Share::Shared); }), oscode::AccessDenied);
    try {
        File::open(d.file("MISSING.DBF"), Access::Read, Share::None);
        FAIL();
    } catch (const VeltError& e) {
        EXPECT_EQ(e.file(), d.file("MISSING.DBF"));
    }
    struct Map {
        int err, code;
    } maps[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EROFS, 19}, {EIO, 21}, {EMFILE, 82}};
    for (auto m : maps) EXPECT_EQ(osCodeFromErrno(m.err), m.code) << m.err;
    try {
        throwErrno(ENOSPC, "F.DBF", "write");
    } catch (const VeltError& e) {
        EXPECT_EQ(e.subCode(), subcode::DiskFull);
        EXPECT_EQ(e.file(), "F.DBF");
    }
}

TEST(Fs, DirectoriesNamesAndTemp)
{
    Dir d;
    fs::makeDirectories(d.file("a/b/c"));
    EXPECT_TRUE(fs::isDirectory(d.file("a/b/c")));
    // False because the directory already exists.
    EXPECT_FALSE(fs::makeDirectory(d.file("a")));
    File::create(d.file("a/b/F1"), Share::None).writeAt(0, "x", 1);
    fs::copyFile(d.file("a/b/F1"), d.file("a/F2"));
    EXPECT_EQ(fs::listDirectory(d.file("a")), (std::vector<std::string>{"F2", "b"}));
    // Replaces the existing F1 and removes F2.
    fs::renameReplace(d.file("a/F2"), d.file("a/b/F1"));
    EXPECT_FALSE(fs::exists(d.file("a/F2")));
    EXPECT_TRUE(fs::isRegularFile(d.file("a/b/F1")));
    EXPECT_TRUE(fs::removeTree(d.file("a")));
    EXPECT_FALSE(fs::exists(d.file("a")));
    EXPECT_FALSE(fs::removeFile(d.file("none")));
    EXPECT_GT(fs::freeBytes(d.path), 0u);

    // Only the last component is put in capitals.
    EXPECT_EQ(fs::upperLastComponent("/data/dir/codneg.ntx"), "/data/dir/CODNEG.NTX");
    // The dot in the directory name does not count as an extension, so the default is added.
    EXPECT_EQ(fs::withDefaultExtension("dir.x/CODNEG", ".NTX"), "dir.x/CODNEG.NTX");
    // An extension already present is kept.
    EXPECT_EQ(fs::withDefaultExtension("CODNEG.IDX", ".NTX"), "CODNEG.IDX");
    EXPECT_EQ(fs::replaceExtension("a/VARIE.DBF", ".DBT"), "a/VARIE.DBT");
    EXPECT_EQ(fs::baseName("a/b/codneg.ntx"), "codneg");
    EXPECT_EQ(fs::parentDirectory("NET"), "");

    // TEMP is saved so it can be restored at the end.
    const char* old = std::getenv("TEMP");
    std::string keep = old ? old : "";
    // TEMP comes first and loses its trailing slash; TMPDIR is used when it is unset, and /tmp
    // when neither is set.
    setenv("TEMP", "/var/tmp/", 1);
    EXPECT_EQ(fs::tempDirectory(), "/var/tmp");
    unsetenv("TEMP");
    setenv("TMPDIR", "/x", 1);
    EXPECT_EQ(fs::tempDirectory(), "/x");
    unsetenv("TMPDIR");
    EXPECT_EQ(fs::tempDirectory(), "/tmp");
    if (old) setenv("TEMP", keep.c_str(), 1);
}
