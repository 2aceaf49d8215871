#pragma once
// The bytes of a backup archive go through the platform file layer, not the
// zip library's own stdio: a failure (a full disk, a read error) keeps its
// VeltError, so the message can say what happened to which file, and the
// archive written is synced before the library's close returns.
#include "platform/file.h"
#include "util/errors.h"

#include <minizip/ioapi.h>

#include <optional>

namespace velt::data {

class ArchiveIo {
public:
    ArchiveIo();
    ArchiveIo(const ArchiveIo&) = delete;
    ArchiveIo& operator=(const ArchiveIo&) = delete;

    // For zipOpen2_64 / unzOpen2_64 (the file name is the one they are given).
    zlib_filefunc64_def* functions() { return &funcs_; }
    // The first failure of the file layer, if any.
    const std::optional<VeltError>& failure() const { return failure_; }
    bool diskFull() const { return failure_ && failure_->subCode() == subcode::DiskFull; }

private:
    struct Stream {
        platform::File file;
        uint64_t pos = 0;
        bool writing = false;
    };
    static voidpf open(voidpf opaque, const void* name, int mode);
    static uLong read(voidpf opaque, voidpf stream, void* buf, uLong size);
    static uLong write(voidpf opaque, voidpf stream, const void* buf, uLong size);
    static ZPOS64_T tell(voidpf opaque, voidpf stream);
    static long seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int close(voidpf opaque, voidpf stream);
    static int error(voidpf opaque, voidpf stream);
    void fail(const VeltError& e);

    zlib_filefunc64_def funcs_ {};
    std::optional<VeltError> failure_;
    bool streamFailed_ = false;
};

} // namespace velt::data
