#include "platform/file.h"
#include "platform/mapguard.h"
#include "platform/syncdefer.h"

#include "util/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace velt::platform {

int osCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return oscode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return oscode::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return oscode::AccessDenied;
    case EROFS: return oscode::WriteProtected;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ESTALE: return oscode::NotReady;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return oscode::SharingViolation;
    case EMFILE:
    case ENFILE:
    case EMLINK: return oscode::DirectoryFull;
    default: return oscode::BadMedium;
    }
}

void throwErrno(int err, const std::string& path, const std::string& operation)
{
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) throw diskFull(path);
    throw fileError(osCodeFromErrno(err), path, operation);
}

namespace {
FileFaultHook faultHook = nullptr;

// errno to fail with, 0 to go on.
int injected(FileOp op, const std::string& path, uint64_t offset, size_t length)
{
    return faultHook ? faultHook(op, path, offset, length) : 0;
}
} // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook = std::move(hook); }
int fileFault(FileOp op, const std::string& path) { return injected(op, path, 0, 0); }

namespace {
std::atomic<bool> deferred{false};
} // namespace

bool syncsDeferred() { return deferred.load(std::memory_order_relaxed); }
void deferSyncs(bool on) { deferred.store(on, std::memory_order_relaxed); }

void shortPause()
{
    timespec ts{0, 300 * 1000};
    nanosleep(&ts, nullptr);
}

File::~File() { close(); }

File::File(File&& o) noexcept
    : fd_(o.fd_), path_(std::move(o.path_)), access_(o.access_), share_(o.share_), id_(o.id_)
{
    o.fd_ = -1;
}

File& File::operator=(File&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        access_ = o.access_;
        share_ = o.share_;
        id_ = o.id_;
        o.fd_ = -1;
    }
    return *this;
}

File File::openImpl(const std::string& path, int flags, Access access, Share share, bool truncateAfter,
                    const std::function<void(const File&)>* beforeEmptying)
{
    auto tryOpen = [&](int fl) {
        int fd;
        do {
            fd = ::open(path.c_str(), fl | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    // A write lock needs a descriptor open for writing: a read-only open
    // "with sharing denied" opens read/write when it may, and falls back to
    // a read lock where the file cannot be written at all.
    bool writeShare = share == Share::Exclusive;
    int fd = tryOpen(access == Access::Read && writeShare ? O_RDWR : flags);
    if (fd < 0 && access == Access::Read && writeShare && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = tryOpen(flags);
        writeShare = false;
    }
    if (fd < 0) {
        int err = errno;
        // A missing directory on the way reads as "path not found".
        if (err == ENOENT) {
            auto slash = path.rfind('/');
            if (slash != std::string::npos && slash > 0) {
                struct stat st;
                if (::stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    throw fileError(oscode::PathNotFound, path, "open");
            }
        }
        throwErrno(err, path, "open");
    }
    File f;
    f.fd_ = fd;
    f.path_ = path;
    f.access_ = access;
    f.share_ = share;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw fileError(oscode::AccessDenied, path, "open");
        f.id_ = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }
    if (truncateAfter) {
        // Emptying a file is only safe when no other handle has it open,
        // whatever share mode the new handle then keeps.
        if (!f.tryWriteLock(kShareLockOffset, 1)) throw fileError(oscode::SharingViolation, path, "create");
        if (beforeEmptying && *beforeEmptying) (*beforeEmptying)(f);
        // Only a file with something in it: ext4 takes a truncate to zero
        // for a file about to be rewritten and flushes it at its close, a
        // wait of milliseconds for each new file (every intent plan).
        if (f.size() > 0) f.truncate(0);
        if (share == Share::Shared) f.tryReadLock(kShareLockOffset, 1);   // converts, never refused
        else if (share == Share::None) f.unlock(kShareLockOffset, 1);
        return f;
    }
    if (share != Share::None) {
        bool ok = writeShare ? f.tryWriteLock(kShareLockOffset, 1) : f.tryReadLock(kShareLockOffset, 1);
        if (!ok) throw fileError(oscode::SharingViolation, path, "open");
    }
    return f;
}

File File::open(const std::string& path, Access access, Share share)
{
    return openImpl(path, access == Access::Read ? O_RDONLY : O_RDWR, access, share, false);
}

File File::create(const std::string& path, Share share, const std::function<void(const File&)>& beforeEmptying)
{
    return openImpl(path, O_RDWR | O_CREAT, Access::ReadWrite, share, true, &beforeEmptying);
}

size_t File::readAt(uint64_t offset, void* buf, size_t n) const
{
    size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        ssize_t r = ::pread(fd_, p + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, path_, "read");
        }
        if (r == 0) break;
        done += size_t(r);
    }
    return done;
}

void File::readExact(uint64_t offset, void* buf, size_t n) const
{
    if (readAt(offset, buf, n) != n) throw corruptFile(path_, "file shorter than its structure");
}

void File::writeAt(uint64_t offset, const void* buf, size_t n) { write(offset, buf, n, false); }

void File::writeAtInPages(uint64_t offset, const void* buf, size_t n) { write(offset, buf, n, true); }

void File::write(uint64_t offset, const void* buf, size_t n, bool inPages)
{
    if (int e = injected(FileOp::Write, path_, offset, n)) throwErrno(e, path_, "write");
    static const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    size_t done = 0;
    auto* p = static_cast<const char*>(buf);
    while (done < n) {
        const uint64_t at = offset + done;
        const size_t piece = inPages ? size_t(std::min<uint64_t>(n - done, page - at % page)) : n - done;
        ssize_t r = ::pwrite(fd_, p + done, piece, off_t(at));
        if (r < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, path_, "write");
        }
        if (r == 0) throw diskFull(path_);
        done += size_t(r);
    }
}

uint64_t File::size() const
{
    struct stat st;
    if (::fstat(fd_, &st) != 0) throwErrno(errno, path_, "stat");
    return uint64_t(st.st_size);
}

FileStamp File::stamp() const
{
    struct stat st;
    if (::fstat(fd_, &st) != 0) throwErrno(errno, path_, "stat");
    return {uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

double File::secondsSinceModified() const
{
    struct stat st;
    if (::fstat(fd_, &st) != 0) throwErrno(errno, path_, "stat");
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec - st.st_mtim.tv_sec) + double(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
}

void File::truncate(uint64_t length)
{
    if (int e = injected(FileOp::Truncate, path_, length, 0)) throwErrno(e, path_, "truncate");
    int r;
    do {
        r = ::ftruncate(fd_, off_t(length));
    } while (r != 0 && errno == EINTR);
    if (r != 0) throwErrno(errno, path_, "truncate");
}

void File::sync()
{
    if (syncsDeferred()) return;
    if (int e = injected(FileOp::Sync, path_, 0, 0)) throwErrno(e, path_, "sync");
    if (::fsync(fd_) != 0 && errno != EINVAL) throwErrno(errno, path_, "sync");
}

namespace {
// fdatasync; 0 or the errno. EINVAL: a file that cannot be synced (a pipe,
// some special files).
int dataSync(int fd)
{
    int r;
    do {
        r = ::fdatasync(fd);
    } while (r != 0 && errno == EINTR);
    return r != 0 && errno != EINVAL ? errno : 0;
}
} // namespace

void File::syncData()
{
    if (syncsDeferred()) return;
    if (int e = injected(FileOp::Sync, path_, 0, 0)) throwErrno(e, path_, "sync");
    if (int e = dataSync(fd_)) throwErrno(e, path_, "sync");
}

void File::syncDataTogether(const std::vector<File*>& files)
{
    if (syncsDeferred()) return;
    if (files.size() <= 1) {
        for (File* f : files) f->syncData();
        return;
    }
    // Test faults are asked here, in order, as one sync after the other would.
    for (File* f : files)
        if (int e = injected(FileOp::Sync, f->path_, 0, 0)) throwErrno(e, f->path_, "sync");
    // Every file's writeback is started first, so the disk has all of their
    // pages at once; then each fdatasync in turn waits for its own and
    // writes what else it must (on a disk without a journal the inode
    // whose time of change moved, and the cache flush). Synced one after
    // the other the files would queue their pages in turn; synced on
    // threads they cost a wake-up and a switch of processor on every
    // commit, more than the sync itself. The start is only a hint: its
    // failure is left to the fdatasync that follows to report.
    for (File* f : files) ::sync_file_range(f->fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    std::vector<int> err(files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i) err[i] = dataSync(files[i]->fd_);
    for (size_t i = 0; i < files.size(); ++i)
        if (err[i]) throwErrno(err[i], files[i]->path_, "sync");
}

void File::close() noexcept
{
    if (fd_ >= 0) ::close(fd_);   // closing the description releases its OFD locks
    fd_ = -1;
}

bool File::lockRange(short type, uint64_t offset, uint64_t length)
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(length);
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        throwErrno(errno, path_, "lock");
    }
}

bool File::tryReadLock(uint64_t offset, uint64_t length) { return lockRange(F_RDLCK, offset, length); }
bool File::tryWriteLock(uint64_t offset, uint64_t length) { return lockRange(F_WRLCK, offset, length); }
void File::unlock(uint64_t offset, uint64_t length) { lockRange(F_UNLCK, offset, length); }

bool File::onLocalDisk() const
{
    struct statfs st {};
    if (::fstatfs(fd_, &st) != 0) return false;
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x00C36400UL:  // Ceph
    case 0x01021997UL:  // 9P
    case 0x47504653UL:  // GPFS
    case 0x6B414653UL:  // AFS
        return false;
    default:
        return true;
    }
}

FileMap::FileMap(const File& f, size_t length, bool writable)
{
    // A mapping keeps the open file description it was made from alive for
    // as long as it lasts, and with it that description's locks and its
    // being open for writing. A read-only mapping is made from a description
    // of its own, opened read-only for it, holding no lock: it never stands
    // in another handle's way, nor in that of a read-only remount, however
    // long it is kept.
    int fd = f.fd();
    if (!writable) {
        const std::string self = "/proc/self/fd/" + std::to_string(f.fd());
        do {
            fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) throwErrno(errno, f.path(), "map");
    }
    void* p = ::mmap(nullptr, length, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    const int mapErr = errno;
    if (fd != f.fd()) ::close(fd);
    if (p == MAP_FAILED) throwErrno(mapErr, f.path(), "map");
    const int slot = mapguard::add(p, length);
    if (slot < 0) {
        ::munmap(p, length);
        throwErrno(ENOMEM, f.path(), "map");
    }
    p_ = p;
    n_ = length;
    slot_ = slot;
    fault_ = mapguard::flag(slot);
}

void FileMap::release() noexcept
{
    if (!p_) return;
    mapguard::remove(slot_);   // forgotten before the range can be reused
    ::munmap(p_, n_);
    p_ = nullptr;
    n_ = 0;
    slot_ = -1;
    fault_ = nullptr;
}

FileMap::~FileMap() { release(); }

FileMap& FileMap::operator=(FileMap&& o) noexcept
{
    if (this != &o) {
        release();
        p_ = o.p_;
        n_ = o.n_;
        slot_ = o.slot_;
        fault_ = o.fault_;
        o.p_ = nullptr;
        o.n_ = 0;
        o.slot_ = -1;
        o.fault_ = nullptr;
    }
    return *this;
}

} // namespace velt::platform
