#pragma once
// How much room a data file keeps past what it holds, for the durable
// writes that follow to overwrite rather than lengthen it (the table past
// its end mark, see dbf.h; the memo file past its next free block, see
// fpt.h): a sixteenth of what it holds, 64 KB to 1 MB.
#include <algorithm>
#include <cstdint>
#include <string>

namespace velt::data {

inline constexpr uint64_t roomFor(uint64_t held)
{
    return std::clamp<uint64_t>(held / 16, uint64_t(64) << 10, uint64_t(1) << 20);
}

// The room to write past `held` bytes of the file at `path`: none when its
// disk has less than 64 MB free (or says nothing of it), so the disk is
// kept for the records themselves.
uint64_t roomOnDisk(const std::string& path, uint64_t held);

} // namespace velt::data
