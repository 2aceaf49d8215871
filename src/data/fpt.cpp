/*
 * Reads and writes the memo file: open takes the block size from the header, and read follows a
 * block number to an 8-byte type and length head and the text after it. write puts new text over
 * an old memo's blocks when it fits there. Otherwise it takes blocks at the header's next free
 * block under a one-byte allocation lock, writing the memo before advancing the header. On shared
 * opens, knownSize_ holds the last length asked of the file, and a write that lengthens the file
 * adds room bytes after itself.
 */
#include "data/fpt.h"

#include "data/room.h"
#include "util/errors.h"

#include <cstring>

namespace velt::data {

namespace {

// With 64-byte blocks the header fills blocks 0 to 7, so a new file's next free block is 8.
constexpr uint32_t kHeaderSize = 512;

uint32_t getBE32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void putBE32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void writeHeader(platform::File& f, uint32_t nextFree)
{
    unsigned char h[kHeaderSize] = {};
    putBE32(h, nextFree);
    h[6] = 0;
    h[7] = kMemoBlockSize;
    f.writeAt(0, h, sizeof h);
}

// Holds the allocation lock of a memo file for one write.
class AllocLock {
public:
    explicit AllocLock(platform::File& f) : f_(f)
    {
        // Only shared opens take the lock; other opens write without it.
        if (f_.share() != platform::Share::Shared) return;
        while (!f_.tryWriteLock(kMemoAllocLockOffset, 1)) platform::shortPause();
        held_ = true;
    }
    ~AllocLock()
    {
        if (held_) {
            // An unlock failure is swallowed so the destructor never throws.
            try {
                f_.unlock(kMemoAllocLockOffset, 1);
            } catch (...) {
            }
        }
    }

private:
    platform::File& f_;
    bool held_ = false;
};

} // namespace

FptMemo FptMemo::open(const std::string& path, platform::Access access, platform::Share share)
{
    FptMemo m;
    m.file_ = platform::File::open(path, access, share);
    unsigned char h[8];
    if (m.file_.readAt(0, h, sizeof h) != sizeof h) throw corruptFile(path, "memo header");
    uint32_t bs = uint32_t(h[6]) << 8 | h[7];
    // A zero block size would divide by zero in blocksFor and readNextFree.
    if (bs == 0) throw corruptFile(path, "memo block size");
    m.blockSize_ = bs;
    return m;
}

FptMemo FptMemo::create(const std::string& path, platform::Share share)
{
    FptMemo m;
    m.file_ = platform::File::create(path, share);
    writeHeader(m.file_, kHeaderSize / kMemoBlockSize);
    return m;
}

uint64_t FptMemo::roomLength(uint64_t end) const
{
    const uint64_t room = roomOnDisk(file_.path(), end);
    // Rounded down to whole blocks so the next memo starts on a block: 70000 bytes of room with
    // 64-byte blocks give 69952.
    return room - room % blockSize_;
}

uint32_t FptMemo::blocksFor(uint64_t length) const
{
    // The 8 bytes of type and length count too: 100 bytes of text in 64-byte blocks need
    // (100+8+63)/64 = 2 blocks.
    return uint32_t((length + 8 + blockSize_ - 1) / blockSize_);
}

uint32_t FptMemo::readNextFree() const
{
    unsigned char h[4];
    file_.readExact(0, h, 4);
    uint32_t next = getBE32(h);
    uint32_t minBlock = (kHeaderSize + blockSize_ - 1) / blockSize_;
    // A next free block inside the header would let a memo overwrite it.
    if (next < minBlock) throw corruptFile(path(), "memo next free block");
    return next;
}

std::string FptMemo::read(uint32_t block) const
{
    if (block == 0) return {};
    uint64_t off = uint64_t(block) * blockSize_;
    uint64_t size = file_.size();
    if (off < kHeaderSize || off + 8 > size) throw corruptFile(path(), "memo block out of range");
    unsigned char h[8];
    file_.readExact(off, h, 8);
    uint32_t type = getBE32(h), len = getBE32(h + 4);
    if (type > 2) throw corruptFile(path(), "memo type");
    if (off + 8 + len > size) throw corruptFile(path(), "memo length");
    std::string s(len, '\0');
    if (len) file_.readExact(off + 8, s.data(), len);
    return s;
}

uint32_t FptMemo::write(uint32_t oldBlock, std::string_view bytes)
{
    if (bytes.empty()) return 0;
    uint32_t need = blocksFor(bytes.size());
    uint32_t block = 0;
    if (oldBlock != 0) {
        // The old memo's span in blocks: reuse it when the new text fits.
        uint64_t off = uint64_t(oldBlock) * blockSize_;
        unsigned char h[8];
        // The old span is trusted only when its head reads back with a known type and its length
        // stays inside the file; otherwise the memo goes to new blocks.
        if (off >= kHeaderSize && file_.readAt(off, h, 8) == 8 && getBE32(h) <= 2) {
            uint32_t oldLen = getBE32(h + 4);
            // An old memo of 100 bytes spans 2 blocks, so new text up to 120 bytes reuses it.
            if (off + 8 + oldLen <= file_.size() && blocksFor(oldLen) >= need) block = oldBlock;
        }
    }
    std::string buf(size_t(need) * blockSize_, '\0');
    auto* p = reinterpret_cast<unsigned char*>(buf.data());
    putBE32(p, 1);
    putBE32(p + 4, uint32_t(bytes.size()));
    std::memcpy(p + 8, bytes.data(), bytes.size());
    if (block != 0) {
        // Only the used bytes: the rest of the span stays as it was.
        file_.writeAt(uint64_t(block) * blockSize_, buf.data(), 8 + bytes.size());
        // Written in place, the header's next free block stays as it was.
        return block;
    }
    // Held until return, from reading the next free block to writing it back advanced.
    AllocLock lock(file_);
    block = readNextFree();
    // The memo first, then the header that gives its blocks away.
    const uint64_t at = uint64_t(block) * blockSize_, end = at + buf.size();
    // The file is asked its length only when the memo would end past the length last known.
    if (file_.share() == platform::Share::Shared && end > knownSize_) knownSize_ = file_.size();
    if (file_.share() == platform::Share::Shared && end > knownSize_) {
        buf.append(size_t(roomLength(end)), char(kRoomByte));
        file_.writeAtInPages(at, buf.data(), buf.size());
        knownSize_ = at + buf.size();
    } else {
        file_.writeAt(at, buf.data(), buf.size());
    }
    unsigned char h[4];
    // A memo at block 8 needing 2 blocks moves the next free block to 10.
    putBE32(h, block + need);
    file_.writeAt(0, h, 4);
    return block;
}

uint64_t FptMemo::savedLength(const platform::File& f)
{
    const uint64_t size = f.size();
    unsigned char h[8];
    if (f.readAt(0, h, sizeof h) != sizeof h) return size;
    const uint64_t used = uint64_t(getBE32(h)) * (uint32_t(h[6]) << 8 | h[7]);
    // Past the next free block nothing is a memo (the room, or the bytes of
    // a write that failed before the header gave them away).
    return used >= kHeaderSize && used < size ? used : size;
}

void FptMemo::zap()
{
    file_.truncate(0);
    writeHeader(file_, kHeaderSize / kMemoBlockSize);
    blockSize_ = kMemoBlockSize;
    // Zero makes the next shared write that grows the file ask its length again.
    knownSize_ = 0;
}

} // namespace velt::data
