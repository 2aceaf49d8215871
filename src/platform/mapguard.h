#pragma once
// The guard of the file mappings (FileMap): a fault in one turns into a flag
// instead of ending the process.
//
// A page of a shared mapping whose bytes the file no longer holds (another
// program cut the file shorter) or that the disk cannot read raises SIGBUS
// when it is touched. The guard's handler looks whether the faulting address
// lies inside one of the registered mappings; if so it puts zero-filled
// private memory in place of the rest of that mapping (so the instruction
// that faulted, and every later touch, goes on without a fault), raises the
// mapping's fault flag and returns. The reader checks the flag after it has
// copied from the mapping (FileMap::intact) and then reads from the file,
// which reports what is wrong with it as every read does; a store through a
// writable mapping checked the same way is reported as a failed write.
//
// A fault at any other address is handed to the handler that was there
// before (for the default one: the process ends with SIGBUS as without the
// guard). The hot path pays one load of the flag: no system call, no
// setjmp.
#include <atomic>
#include <cstddef>

namespace velt::platform::mapguard {

// Registers the mapping [p, p + n): returns its slot, or -1 when every slot
// is taken (the caller then reads from the file). Installs the handler on
// first use.
int add(const void* p, size_t n) noexcept;
// Forgets the slot; call before the mapping is unmapped.
void remove(int slot) noexcept;
// The slot's fault flag: true once a fault was taken inside its mapping.
// Read it after the copy with faulted() below.
const std::atomic<bool>* flag(int slot) noexcept;

inline bool faulted(const std::atomic<bool>* f) noexcept
{
    // The handler runs on the thread that touched the mapping, between that
    // touch and this load: keeping the compiler from moving the load before
    // the copy is all the ordering needed.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return f && f->load(std::memory_order_relaxed);
}

} // namespace velt::platform::mapguard
