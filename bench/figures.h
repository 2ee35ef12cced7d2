#pragma once
// The figures the benchmark prints: each a measured value as a ratio to a baseline measured
// in the same run, judged against its target; and the check that two runs in a row agree.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace dv::bench {

// Times one iteration of a benchmark registered with UseManualTime (see DV_BENCHMARK).
// CPU time of the whole process for work that only computes on files in the page cache:
// on a machine shared with other work, wall time would mostly be the scheduler's. Wall time
// where the work waits on the disk (a flush).
class Stopwatch {
public:
    enum class Clock { Cpu, Wall };
    explicit Stopwatch(Clock clock) : id_(clock == Clock::Cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC)
    {
        ::clock_gettime(id_, &start_);
    }
    double seconds() const
    {
        timespec now {};
        ::clock_gettime(id_, &now);
        return static_cast<double>(now.tv_sec - start_.tv_sec) + static_cast<double>(now.tv_nsec - start_.tv_nsec) / 1e9;
    }

private:
    clockid_t id_;
    timespec start_ {};
};

// Each catalogue and save figure is measured again at this many times the size; the time
// at that size over the time at the real size is a figure of its own (kGrowthTarget).
constexpr int kGrowth = 4;
constexpr double kGrowthTarget = 5;

// Registers a benchmark that times its iterations with a Stopwatch, in milliseconds.
template <class Function>
benchmark::internal::Benchmark* registerTimed(const std::string& name, Function&& function)
{
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Function>(function))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

// A number as the figures' names show it: 20000 as "20,000".
std::string grouped(long long number);

// A figure made of two benchmarks' medians: `benchmark` over `baseline` (registered names).
struct Figure {
    std::string name;       // as printed
    std::string benchmark;  // the measured benchmark
    std::string baseline;   // the benchmark it is divided by
    std::string why;        // why that baseline, in a few words
    double target = 0;      // the largest acceptable ratio
};

// One figure of one run.
struct Result {
    std::string name;
    double measured = 0;
    double baseline = 0;
    std::string unit;  // of measured and baseline
    double target = 0;
    double ratio() const { return measured / baseline; }
    bool met() const { return ratio() <= target; }
};

struct Run {
    std::vector<Result> results;
    bool failed = false;  // a benchmark reported an error
};

// Reads the --benchmark_* flags (defaults: 7 repetitions interleaved at random, only the
// aggregates kept); false after printing what was not understood.
bool initialiseBenchmarks(int argc, char** argv);

// Runs every selected benchmark once more and makes the figures whose two benchmarks both ran.
Run runBenchmarks(const std::vector<Figure>& figures);

// Prints each figure's baseline and why it was chosen.
void printBaselines(const std::vector<Figure>& figures);

// Prints one run as a table, one row per figure.
void printRun(const Run& run, int number);

// Two runs agree when each figure's ratio in one lies within `tolerance` (a fraction) of
// the other's, both measured against the smaller. Prints a row per figure with both ratios;
// returns the number of figures that do not agree or that only one run has.
int printDisagreements(const Run& first, const Run& second, double tolerance);

// The number of figures over their target, each printed.
int printMisses(const Run& run, int number);

}  // namespace dv::bench
