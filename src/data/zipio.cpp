/*
 * Gives the zip library a table of callbacks that move archive bytes through platform::File
 * instead of stdio. Each opened file becomes a heap Stream that keeps its own position and is
 * handed to the library as its stream pointer until close frees it. Every VeltError is caught
 * inside the callbacks: the first one is kept for the caller, and the library only sees a null
 * stream, a count of 0 or -1.
 */
#include "data/zipio.h"

#include <memory>

namespace velt::data {

ArchiveIo::ArchiveIo()
{
    funcs_.zopen64_file = &ArchiveIo::open;
    funcs_.zread_file = &ArchiveIo::read;
    funcs_.zwrite_file = &ArchiveIo::write;
    funcs_.ztell64_file = &ArchiveIo::tell;
    funcs_.zseek64_file = &ArchiveIo::seek;
    funcs_.zclose_file = &ArchiveIo::close;
    funcs_.zerror_file = &ArchiveIo::error;
    // Every static callback recovers this object through opaque, so it must outlive the library's
    // use of the archive.
    funcs_.opaque = this;
}

// Only the first failure is kept, so a later error, such as one at close, does not replace the
// message that says what went wrong first.
void ArchiveIo::fail(const VeltError& e)
{
    if (!failure_)
        failure_ = e;
    streamFailed_ = true;
}

// The zip library is C: nothing may be thrown through it, so every failure
// is kept here and reported as the library's own error.
voidpf ArchiveIo::open(voidpf opaque, const void* name, int mode)
{
    auto* io = static_cast<ArchiveIo*>(opaque);
    try {
        auto s = std::make_unique<Stream>();
        const std::string path = static_cast<const char*>(name);
        if (mode & ZLIB_FILEFUNC_MODE_CREATE) {
            s->file = platform::File::create(path, platform::Share::Exclusive);
            s->writing = true;
        } else {
            s->file = platform::File::open(path, platform::Access::Read, platform::Share::None);
        }
        return s.release();
    } catch (const VeltError& e) {
        io->fail(e);
        return nullptr;
    }
}

uLong ArchiveIo::read(voidpf opaque, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    try {
        // At the end of the file readAt can return fewer bytes than asked; pos advances only by
        // what was read.
        const size_t n = s->file.readAt(s->pos, buf, size);
        s->pos += n;
        return uLong(n);
    } catch (const VeltError& e) {
        static_cast<ArchiveIo*>(opaque)->fail(e);
        return 0;
    }
}

uLong ArchiveIo::write(voidpf opaque, voidpf stream, const void* buf, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    try {
        s->file.writeAt(s->pos, buf, size);
        s->pos += size;
        return size;
    } catch (const VeltError& e) {
        static_cast<ArchiveIo*>(opaque)->fail(e);
        return 0;
    }
}

ZPOS64_T ArchiveIo::tell(voidpf, voidpf stream) { return static_cast<Stream*>(stream)->pos; }

long ArchiveIo::seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<Stream*>(stream);
    try {
        uint64_t base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR)
            base = s->pos;
        else if (origin == ZLIB_FILEFUNC_SEEK_END)
            base = s->file.size();
        else if (origin != ZLIB_FILEFUNC_SEEK_SET)
            return -1;
        // No device seek happens; only pos moves. For example, SEEK_END with offset 0 on a
        // 1000-byte file sets pos to 1000.
        s->pos = base + offset;
        return 0;
    } catch (const VeltError& e) {
        static_cast<ArchiveIo*>(opaque)->fail(e);
        return -1;
    }
}

int ArchiveIo::close(voidpf opaque, voidpf stream)
{
    // Taking ownership here frees the Stream on every path, including after a failed sync.
    std::unique_ptr<Stream> s(static_cast<Stream*>(stream));
    auto* io = static_cast<ArchiveIo*>(opaque);
    try {
        // An archive written is on the disk before it counts as complete.
        if (s->writing && !io->failure_)
            s->file.sync();
    } catch (const VeltError& e) {
        io->fail(e);
    }
    s->file.close();
    // The result reports any failure since the archive was opened, not only one during this close.
    return io->failure_ ? -1 : 0;
}

int ArchiveIo::error(voidpf opaque, voidpf)
{
    return static_cast<ArchiveIo*>(opaque)->streamFailed_ ? 1 : 0;
}

} // namespace velt::data
