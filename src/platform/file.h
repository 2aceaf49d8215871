#pragma once
// One open file of the data directory: positioned reads and writes, size,
// truncate, fsync, byte-range locks and the share mode of the open.
//
// Locks belong to the handle, never to the process: they are Linux
// open-file-description locks (F_OFD_SETLK), so closing another handle of the
// same file does not release them and two handles of one process conflict
// like two processes do. All lock calls are non-blocking; waiting is the
// caller's policy.
//
// Share modes are emulated with a lock on 1 byte at 2^40 (kShareLockOffset),
// taken without waiting at open: a shared open holds a read lock there, an
// exclusive open (or an open "with sharing denied") a write lock. A conflict
// throws a VeltError with osCode 32 (oscode::SharingViolation), which the
// table layer treats as "in use by another process: wait and retry".
//
// Every failure throws a VeltError naming the file (fileError / diskFull).
#include "platform/mapguard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velt::platform {

inline constexpr uint64_t kShareLockOffset = uint64_t(1) << 40;

enum class Access { Read, ReadWrite };
// None takes no share lock at all (scratch files nobody else opens).
enum class Share { Shared, Exclusive, None };

// Which file an open handle reaches (device and inode): two handles with the
// same identity reach the same file, whatever path each was opened by. A
// number is only reused by the system once nothing holds the file any more.
struct FileId {
    uint64_t dev = 0, ino = 0;
    bool operator==(const FileId&) const = default;
};

// What a file's attributes say of its contents: any write changes the
// modification and change times, a cut or growth the size too.
struct FileStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class File {
public:
    File() = default;
    ~File();
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file. Missing file -> osCode 2, missing directory ->
    // 3, share conflict -> 32.
    static File open(const std::string& path, Access access, Share share);
    // Creates the file (or opens it when it exists) and empties it. The
    // emptying happens under the exclusive share lock whatever `share` is, so
    // a file another handle has open (even shared) is never emptied under it:
    // that create fails with osCode 32. Then the handle keeps `share`.
    // `beforeEmptying`, when given, reads what it needs of the old contents
    // under that exclusive lock, before they go.
    static File create(const std::string& path, Share share,
                       const std::function<void(const File&)>& beforeEmptying = {});

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    Access access() const { return access_; }
    Share share() const { return share_; }
    int fd() const { return fd_; }
    // The identity of the file this handle has open (taken at open).
    FileId id() const { return id_; }
    // The file's size and times now (one fstat).
    FileStamp stamp() const;
    // False on network and user-space file systems (NFS, SMB/CIFS, FUSE,
    // Ceph, 9P), where a shared mapping is not kept coherent with other
    // computers' writes: there the program reads through the lock instead.
    bool onLocalDisk() const;

    // Reads up to n bytes at offset, retrying on EINTR and short reads; fewer
    // bytes than n only at the end of the file. Returns the bytes read.
    size_t readAt(uint64_t offset, void* buf, size_t n) const;
    // Reads exactly n bytes or throws corruptFile (the file is shorter than
    // its own structure says).
    void readExact(uint64_t offset, void* buf, size_t n) const;
    // Writes all n bytes at offset (EINTR, short writes); ENOSPC -> diskFull.
    void writeAt(uint64_t offset, const void* buf, size_t n);
    // writeAt in pieces that end at the memory page boundaries, for bytes
    // that later small writes and syncs will change in place (index pages,
    // the room of a table). One large write leaves the system's file cache
    // holding them in large blocks of pages (ext4 on recent kernels), and
    // every later write and sync of a few bytes then walks the whole block:
    // an index page written and synced on each durable commit costs the
    // processor time of a 2 MB block instead of one page. One fault-hook
    // call for the whole write, as writeAt.
    void writeAtInPages(uint64_t offset, const void* buf, size_t n);

    uint64_t size() const;
    // Seconds since the file's last modification, by this computer's clock
    // (negative when the file's time lies ahead of it).
    double secondsSinceModified() const;
    void truncate(uint64_t length);
    void sync();       // fsync: data and every attribute
    void syncData();   // fdatasync: data and what is needed to read it back (the length)
    // syncData of several files together: the writeback of all of them is
    // started at once, then each is synced in turn, so a commit that wrote
    // a table and its indexes waits for one round of their pages rather
    // than one per file. Returns once every one is on the disk; the first
    // failure in the list's order is thrown, after all have been synced.
    static void syncDataTogether(const std::vector<File*>& files);
    // Releases every lock of this handle and closes it. Never throws.
    void close() noexcept;

    // Non-blocking byte-range locks of this handle; false when another handle
    // holds a conflicting lock. A write lock over a range this handle already
    // read-locks converts it. Any other failure throws.
    bool tryReadLock(uint64_t offset, uint64_t length);
    bool tryWriteLock(uint64_t offset, uint64_t length);
    // Length 0: every lock from offset on.
    void unlock(uint64_t offset, uint64_t length);

private:
    static File openImpl(const std::string& path, int flags, Access access, Share share, bool truncateAfter,
                         const std::function<void(const File&)>* beforeEmptying = nullptr);
    bool lockRange(short type, uint64_t offset, uint64_t length);
    void write(uint64_t offset, const void* buf, size_t n, bool inPages);

    int fd_ = -1;
    std::string path_;
    Access access_ = Access::Read;
    Share share_ = Share::None;
    FileId id_;
};

// A read-only shared mapping of a file's first bytes: reads see what other
// handles and processes write there at once, without a system call (the
// index change counter is read this way at every index lock). A writable
// mapping (the file opened ReadWrite) puts small stores into the file's pages
// without a system call: only for bytes the file already holds, on a local
// disk.
//
// Guarded (see mapguard.h): when another program cuts the file shorter than
// the mapping, or the disk cannot read one of its pages, touching it does not
// end the process. The touch yields zeros and intact() turns false for good;
// the owner checks intact() after every copy out of the mapping (or store
// into it), and on false drops the mapping and goes through the file, which
// reports the fault as any read or write does. A mapping that cannot be
// guarded is not made (the constructor throws, as when mmap fails).
//
// A read-only mapping is made from a read-only handle of its own (no locks):
// kept past the close of the File it was made from, it holds none of that
// File's locks. A writable one shares the File's handle and must go first.
class FileMap {
public:
    FileMap() = default;
    FileMap(const File& f, size_t length, bool writable = false);
    ~FileMap();
    FileMap(FileMap&& o) noexcept : p_(o.p_), n_(o.n_), slot_(o.slot_), fault_(o.fault_)
    {
        o.p_ = nullptr, o.n_ = 0, o.slot_ = -1, o.fault_ = nullptr;
    }
    FileMap& operator=(FileMap&& o) noexcept;
    FileMap(const FileMap&) = delete;
    FileMap& operator=(const FileMap&) = delete;
    const unsigned char* data() const { return static_cast<const unsigned char*>(p_); }
    unsigned char* writableData() { return static_cast<unsigned char*>(p_); }  // writable maps only
    size_t size() const { return n_; }
    // False once a touch of the mapping found no file behind it: what was
    // copied out of it since it was made (or last found intact) is not the file's.
    bool intact() const { return !mapguard::faulted(fault_); }

private:
    void release() noexcept;

    void* p_ = nullptr;
    size_t n_ = 0;
    int slot_ = -1;
    const std::atomic<bool>* fault_ = nullptr;
};

// The program's OS code for an errno value (2 not found, 3 path not found,
// 5 access denied, 19 write-protected, 21 not ready, 32 sharing violation,
// 82 directory full; 0 for "no code").
int osCodeFromErrno(int err);
// Throws the VeltError for errno `err` on `path` during `operation`:
// ENOSPC/EDQUOT -> diskFull, everything else -> fileError(osCodeFromErrno).
[[noreturn]] void throwErrno(int err, const std::string& path, const std::string& operation);

// Faults for tests of what a failed or interrupted write leaves behind.
// The hook runs before every write, truncate and sync of a File, and before
// every fs::renameReplace (Rename, with the name moved away from); returning
// an errno value (ENOSPC, EIO) makes that call fail with it as the system
// would (0 lets it run). A hook may also end the process on the spot (a
// crash point). An empty hook removes it.
enum class FileOp { Write, Truncate, Sync, Rename };
using FileFaultHook = std::function<int(FileOp op, const std::string& path, uint64_t offset, size_t length)>;
void setFileFaultHook(FileFaultHook hook);
// The hook's answer for an operation made outside File; 0 without a hook.
int fileFault(FileOp op, const std::string& path);

// Sleeps a short while between attempts of a non-blocking lock (a few
// hundred microseconds); used by the short internal waits of the formats.
void shortPause();

} // namespace velt::platform
