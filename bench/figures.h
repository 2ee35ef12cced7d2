#pragma once
// The figures the benchmark prints: each a measured value as a ratio to a baseline measured
// in the same run, judged against its target; and the check that two runs in a row agree.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace dv::bench {

// Times one side of a figure (Side).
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

// A number as the figures' names show it: 20000 as "20,000".
std::string grouped(long long number);

// One run of one side of a figure: the seconds it took by the clock that suits it
// (Stopwatch), or why it failed.
struct Timing {
    double seconds = 0;
    std::string error;  // empty when it ran as expected
};
using Side = std::function<Timing()>;

// A figure's two sides, made when its benchmark starts: what is measured and its baseline.
// Set-up neither side should pay for each time (generating an input, loading a catalogue
// a language is applied to) happens while they are made.
struct Sides {
    Side measured;
    Side baseline;
};

// How many times a figure's repetition runs its two sides: a fixed number of times, or as
// many as take `minSeconds` (both sides' time together); and how many repetitions, when
// not the --benchmark_repetitions flag's.
struct Pace {
    int iterations = 0;
    double minSeconds = 0;
    int repetitions = 0;
};

// A figure: the measured side over its baseline, judged against a target.
struct Figure {
    std::string name;      // as printed
    std::string baseline;  // what it is divided by, in a few words
    std::string why;       // why that baseline
    double target = 0;     // the largest acceptable ratio
};

// Registers `figure` as one benchmark whose every iteration runs both sides back to back,
// the measured side first in one iteration and the baseline first in the next: the two are
// timed within milliseconds of each other, so whatever state the machine is in, both sides
// meet it alike. Each repetition gives the two sides' mean times (see Result).
void registerFigure(const Figure& figure, std::function<Sides()> makeSides, const Pace& pace);

// One figure of one run: each side's time is the lower quartile of its repetitions, and
// the figure their ratio. A virtual machine's CPU runs at speeds up to 1.6 times apart for
// seconds at a time, and work that reads much memory (the getline baseline) slows more than
// the rest in the slow stretches; a median moves with the share of slow stretches a run
// happens to meet, while the lower quartile is the cost on the machine's usual footing and
// holds as long as three quarters of the repetitions are undisturbed.
struct Result {
    std::string name;
    double measured = 0;
    double baseline = 0;
    double ratio = 0;
    std::string unit;  // of measured and baseline
    double target = 0;
    bool met() const { return ratio <= target; }
};

struct Run {
    std::vector<Result> results;
    bool failed = false;  // a benchmark reported an error
};

// Reads the --benchmark_* flags (default: 11 repetitions interleaved at random); false after
// printing what was not understood.
bool initialiseBenchmarks(int argc, char** argv);

// Runs every selected figure's benchmark once more; the figures that ran, in `figures`' order.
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
