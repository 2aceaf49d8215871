/*
 * Supplies the process-wide clock (local date and hundredths since local midnight), which setClock
 * can replace, and a cheap monotonic microsecond reading that uses the coarse clock only when its
 * step is 4 ms or finer.
 */
#include "platform/clock.h"

#include <ctime>
#include <sys/time.h>

namespace velt::platform {
namespace {
class SystemClock : public Clock {
public:
    Date today() const override
    {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return Date::fromYMD(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    }
    long hundredths() const override
    {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        std::tm tm{};
        std::time_t t = tv.tv_sec;
        localtime_r(&t, &tm);
        // Seconds since local midnight times 100, plus the microseconds in hundredths: at
        // 01:00:00.5 this gives 3600*100 + 500000/10000 = 360050.
        return ((tm.tm_hour * 60L + tm.tm_min) * 60L + tm.tm_sec) * 100L + tv.tv_usec / 10000;
    }
};

std::unique_ptr<Clock>& current()
{
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}
} // namespace

Clock& clock() { return *current(); }
void setClock(std::unique_ptr<Clock> c) { current() = std::move(c); }

namespace {
constexpr int64_t kCoarseLimitMicroseconds = 4000;

// The coarse clock's step, or 0 when it is too coarse (or missing) to be used.
int64_t coarseStep()
{
    static const int64_t step = [] {
        timespec r{};
        if (clock_getres(CLOCK_MONOTONIC_COARSE, &r) != 0)
            return int64_t(0);
        // Rounds the resolution up to whole microseconds, so a 1 ns step counts as 1 µs rather
        // than 0.
        const int64_t us = int64_t(r.tv_sec) * 1000000 + (r.tv_nsec + 999) / 1000;
        return us > 0 && us <= kCoarseLimitMicroseconds ? us : int64_t(0);
    }();
    return step;
}
} // namespace

int64_t cheapMicroseconds()
{
    timespec t{};
    clock_gettime(coarseStep() ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The precise clock's readings lag by under one microsecond, hence 1.
int64_t cheapClockStep() { return coarseStep() ? coarseStep() : 1; }

} // namespace velt::platform
