#include "platform/mapguard.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace velt::platform::mapguard {

namespace {

// Enough for every table and index a process keeps open; past it a mapping
// is not made and the file is read instead.
constexpr int kSlots = 4096;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<uintptr_t> begin{0}, end{0};  // begin 0: not in use by the handler
    std::atomic<bool> faulted{false};
};
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler reads the slots without locks");

Slot slots[kSlots];
std::atomic<int> used{0};     // slots below this index may be in use
uintptr_t pageSize = 4096;
struct sigaction previous {};
std::once_flag installed;

// Everything here is async-signal-safe: atomics, mmap (one system call on
// Linux), sigaction.
void onBus(int sig, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const uintptr_t a = reinterpret_cast<uintptr_t>(info->si_addr);
    const int n = used.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
        const uintptr_t b = slots[i].begin.load(std::memory_order_acquire);
        const uintptr_t e = slots[i].end.load(std::memory_order_acquire);
        if (b == 0 || a < b || a >= e) continue;
        // The rest of the mapping from the faulting page on becomes private
        // zeros: the copy under way ends without another fault and the
        // reader, seeing the flag, throws its result away.
        const uintptr_t from = a & ~(pageSize - 1);
        void* r = ::mmap(reinterpret_cast<void*>(from), e - from, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (r == MAP_FAILED) break;
        slots[i].faulted.store(true, std::memory_order_relaxed);
        errno = savedErrno;
        return;
    }
    errno = savedErrno;
    // Not ours: what the process would have done without the guard.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
    } else {
        // Back to the default action; the faulting instruction runs again
        // and the process ends with SIGBUS.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        ::sigaction(SIGBUS, &dfl, nullptr);
    }
}

void install()
{
    long ps = ::sysconf(_SC_PAGESIZE);
    if (ps > 0) pageSize = uintptr_t(ps);
    struct sigaction sa {};
    sa.sa_sigaction = onBus;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &previous);
}

} // namespace

int add(const void* p, size_t n) noexcept
{
    std::call_once(installed, install);
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!slots[i].taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
        const uintptr_t b = reinterpret_cast<uintptr_t>(p);
        // The kernel maps whole pages: the last one belongs to the mapping too.
        const uintptr_t e = (b + n + pageSize - 1) & ~(pageSize - 1);
        slots[i].faulted.store(false, std::memory_order_relaxed);
        slots[i].end.store(e, std::memory_order_release);
        slots[i].begin.store(b, std::memory_order_release);
        int u = used.load(std::memory_order_relaxed);
        while (u < i + 1 && !used.compare_exchange_weak(u, i + 1, std::memory_order_release)) {
        }
        return i;
    }
    return -1;
}

void remove(int slot) noexcept
{
    if (slot < 0 || slot >= kSlots) return;
    slots[slot].begin.store(0, std::memory_order_release);
    slots[slot].end.store(0, std::memory_order_release);
    slots[slot].taken.store(false, std::memory_order_release);
}

const std::atomic<bool>* flag(int slot) noexcept
{
    return slot >= 0 && slot < kSlots ? &slots[slot].faulted : nullptr;
}

} // namespace velt::platform::mapguard
