#pragma once
// How much room a data file keeps past what it holds, for the durable
// writes that follow to overwrite rather than lengthen it (the table past
// its end mark, see dbf.h; the memo file past its next free block, see
// fpt.h): a sixteenth of what it holds, 64 KB to 1 MB.
#include <algorithm>
#include <cstdint>

namespace velt::data {

inline constexpr uint64_t roomFor(uint64_t held)
{
    return std::clamp<uint64_t>(held / 16, uint64_t(64) << 10, uint64_t(1) << 20);
}

} // namespace velt::data
