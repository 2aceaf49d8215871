/*
 * Gives the room past a file's data: none with under 64 MB free or when free space cannot be read,
 * otherwise roomFor(held).
 */
#include "data/room.h"

#include "platform/fs.h"
#include "util/errors.h"

namespace velt::data {

namespace {
constexpr uint64_t kRoomFreeSpace = 64ull << 20;
} // namespace

uint64_t roomOnDisk(const std::string& path, uint64_t held)
{
    try {
        if (platform::fs::freeBytes(platform::fs::parentDirectory(path)) < kRoomFreeSpace)
            return 0;
    } catch (const VeltError&) {
        return 0;
    }
    return roomFor(held);
}

} // namespace velt::data
