#pragma once
// Timing for the benchmarks: wall-clock time (what the user waits, disk
// syncs included) and processor time of the process (user + system, what
// the work itself costs on a shared machine) taken together, added up over
// the pieces of a timed region, and summarised over several runs as
// minimum, median and maximum.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace velt::bench {

inline double clockSeconds(clockid_t c)
{
    timespec ts{};
    clock_gettime(c, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Times {
    double wall = 0, cpu = 0;
    Times& operator+=(const Times& o)
    {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

// Adds the time between each start() and the stop() after it, so a region
// can leave out work between its pieces (making the next batch of rows).
class Stopwatch {
public:
    void start()
    {
        wall0_ = clockSeconds(CLOCK_MONOTONIC);
        cpu0_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    }
    void stop()
    {
        total_.cpu += clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0_;
        total_.wall += clockSeconds(CLOCK_MONOTONIC) - wall0_;
    }
    const Times& total() const { return total_; }

private:
    double wall0_ = 0, cpu0_ = 0;
    Times total_;
};

template <typename F>
Times timed(F&& f)
{
    Stopwatch w;
    w.start();
    f();
    w.stop();
    return w.total();
}

// The figures of one measure over several runs.
struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), med, v.back()};
}

struct Runs {
    std::vector<double> wall, cpu;
    void add(const Times& t, double scale = 1)
    {
        wall.push_back(t.wall * scale);
        cpu.push_back(t.cpu * scale);
    }
    Spread wallSpread() const { return spread(wall); }
    Spread cpuSpread() const { return spread(cpu); }
};

// "median (min-max)" with the given unit factor and decimals.
inline std::string showSpread(const Spread& s, double factor = 1, int decimals = 3)
{
    char b[96];
    std::snprintf(b, sizeof b, "%.*f (%.*f-%.*f)", decimals, s.median * factor, decimals, s.min * factor, decimals,
                  s.max * factor);
    return b;
}

// One figure over the runs: "label  wall median (min-max)  cpu median
// (min-max)", in milliseconds.
inline void printMsRow(const char* label, const Runs& r)
{
    std::printf("  %-46s %-28s %s\n", label, showSpread(r.wallSpread(), 1000, 3).c_str(),
                showSpread(r.cpuSpread(), 1000, 3).c_str());
}

inline void printMsHeader()
{
    std::printf("  %-46s %-28s %s\n", "", "wall ms, median (min-max)", "processor ms, median (min-max)");
}

} // namespace velt::bench
