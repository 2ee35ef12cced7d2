/*
 * Registers each figure as one benchmark that times its two sides, and turns the repetitions into
 * ratios, tables and counts. The benchmark leaves each side's mean time in two counters; the
 * collector gathers them by figure name, and runBenchmarks reduces each side to its lower quartile
 * and divides. The name is the only link between registration, collection and the comparison of
 * two runs, so it must be unique and unchanged throughout. Flags are read and figures registered
 * before runBenchmarks is called.
 */
#include "bench/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace dv::bench {
namespace {

// The counters a figure's benchmark sets on each repetition: the mean time of each side, in
// milliseconds.
constexpr const char* kMeasured = "measured_ms";
constexpr const char* kBaseline = "baseline_ms";

struct Repetition {
    double measured = 0;
    double baseline = 0;
};

// Collects each figure's repetitions (the two sides' mean times, set as counters by the
// figure's benchmark); shows nothing per run (the figures are printed afterwards), apart
// from failures.
class RepetitionCollector : public benchmark::BenchmarkReporter {
public:
    // Returning false here would make the library run no benchmarks at all.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s failed: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                failed = true;
                continue;
            }
            // With several repetitions the library also reports aggregate rows such as mean and
            // median; counted as repetitions, they would distort the quartile.
            if (run.run_type != Run::RT_Iteration) continue;
            const auto measured = run.counters.find(kMeasured);
            const auto baseline = run.counters.find(kBaseline);
            if (measured == run.counters.end() || baseline == run.counters.end()) continue;
            // function_name leaves out the suffixes the library adds to the full name, such as the
            // one for manual time, so the key equals Figure::name, which runBenchmarks looks up.
            repetitions[run.run_name.function_name].push_back({measured->second.value, baseline->second.value});
        }
    }

    std::map<std::string, std::vector<Repetition>> repetitions;
    bool failed = false;
};

// The value a quarter of the way up `values` sorted: the cost of a side on the machine's
// usual, undisturbed footing (see Result).
double lowerQuartile(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With 11 values the index is 10 / 4 = 2, the third smallest; with one to four values it is 0,
    // the smallest. The list must not be empty, as size() - 1 would wrap round; runBenchmarks
    // skips figures without repetitions.
    return values[(values.size() - 1) / 4];
}

bool hasFlag(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

}  // namespace

std::string grouped(long long number)
{
    const std::string digits = std::to_string(number);
    const size_t sign = number < 0 ? 1 : 0;
    std::string shown = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 20000 that is at i =
        // 2, with three left, giving "20,000". The test against sign keeps a comma from leading,
        // as in 100000 or -100.
        if (i > sign && (digits.size() - i) % 3 == 0) shown += ',';
        shown += digits[i];
    }
    return shown;
}

void registerFigure(const Figure& figure, std::function<Sides()> makeSides, const Pace& pace)
{
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(
        figure.name.c_str(),
        [makeSides = std::move(makeSides), measuredFirstNext = std::make_shared<bool>(true)](benchmark::State& state) {
            // The library calls this function anew for each repetition, and also while it looks
            // for an iteration count, so the sides are made each time. That set-up stays out of
            // the figures because only the times the sides return are used.
            const Sides sides = makeSides();
            double measured = 0;
            double baseline = 0;
            // Goes on alternating from the repetition before: a repetition may be one iteration.
            bool& measuredFirst = *measuredFirstNext;
            for (auto _ : state) {
                const Side& first = measuredFirst ? sides.measured : sides.baseline;
                const Side& second = measuredFirst ? sides.baseline : sides.measured;
                const Timing one = first();
                // When the first side fails the second is not run, and its empty Timing leaves the
                // first error as the one reported.
                const Timing other = one.error.empty() ? second() : Timing {};
                if (const std::string& error = one.error.empty() ? other.error : one.error; !error.empty()) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                measured += measuredFirst ? one.seconds : other.seconds;
                baseline += measuredFirst ? other.seconds : one.seconds;
                // The library's clock is the sum of both sides, so Pace::minSeconds covers them
                // together: sides of 20 ms and 5 ms add 25 ms per iteration, and 0.1 s takes about
                // four.
                state.SetIterationTime(one.seconds + other.seconds);
                measuredFirst = !measuredFirst;
            }
            const double iterations = static_cast<double>(state.iterations());
            state.counters[kMeasured] = measured / iterations * 1e3;
            state.counters[kBaseline] = baseline / iterations * 1e3;
        });
    registered->Unit(benchmark::kMillisecond)->UseManualTime();
    // A field left at zero keeps the library's default or the flag's value. Give iterations or
    // minSeconds, not both, as the library treats them as exclusive.
    if (pace.iterations > 0) registered->Iterations(pace.iterations);
    if (pace.minSeconds > 0) registered->MinTime(pace.minSeconds);
    if (pace.repetitions > 0) registered->Repetitions(pace.repetitions);
}

bool initialiseBenchmarks(int argc, char** argv)
{
    // Defaults first, so flags given on the command line (parsed later) win.
    std::vector<std::string> defaults;
    if (!hasFlag(argc, argv, "--benchmark_repetitions")) defaults.emplace_back("--benchmark_repetitions=11");
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        defaults.emplace_back("--benchmark_enable_random_interleaving=true");
    // Initialize keeps pointers into the arguments: they live as long as the program.
    static std::vector<std::string> kept;
    kept = std::move(defaults);
    static std::vector<char*> args;
    // Filled only after kept has its final contents, since these are pointers into its strings.
    // Defaults go ahead of the user's arguments, and count is taken before the closing null is
    // added.
    args = {argv[0]};
    for (std::string& flag : kept) args.push_back(flag.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize removes the flags it recognises and lowers count to match, so whatever remains
    // after the program name was not understood.
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

Run runBenchmarks(const std::vector<Figure>& figures)
{
    // A new collector for each call keeps the repetitions of two successive runs apart.
    RepetitionCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    Run run;
    run.failed = collector.failed;
    for (const Figure& figure : figures) {
        const auto found = collector.repetitions.find(figure.name);
        // A figure that was filtered out, or that failed in every repetition, gets no row; in the
        // second case run.failed is what tells the caller.
        if (found == collector.repetitions.end() || found->second.empty()) continue;
        std::vector<double> measured;
        std::vector<double> baseline;
        for (const Repetition& repetition : found->second) {
            measured.push_back(repetition.measured);
            baseline.push_back(repetition.baseline);
        }
        // Each side is sorted on its own, so the two times may come from different repetitions.
        const double measuredTime = lowerQuartile(measured);
        const double baselineTime = lowerQuartile(baseline);
        run.results.push_back(
            {figure.name, measuredTime, baselineTime, measuredTime / baselineTime, "ms", figure.target});
    }
    return run;
}

void printBaselines(const std::vector<Figure>& figures)
{
    std::printf("baselines\n");
    for (const Figure& figure : figures)
        std::printf("  %s: %s (%s)\n", figure.name.c_str(), figure.baseline.c_str(), figure.why.c_str());
    std::fflush(stdout);
}

void printRun(const Run& run, int number)
{
    std::printf("\nrun %d\n%-62s %12s %12s %7s %7s\n", number, "figure", "measured", "baseline", "ratio", "target");
    for (const Result& result : run.results) {
        char measured[32];
        char baseline[32];
        std::snprintf(measured, sizeof measured, "%.2f %s", result.measured, result.unit.c_str());
        std::snprintf(baseline, sizeof baseline, "%.2f %s", result.baseline, result.unit.c_str());
        std::printf("%-62s %12s %12s %7.2f %7.2f%s\n", result.name.c_str(), measured, baseline, result.ratio,
                    result.target, result.met() ? "" : "  MISSED");
    }
    std::fflush(stdout);
}

int printDisagreements(const Run& first, const Run& second, double tolerance)
{
    std::printf("\nthe two runs (ratios; they agree within %.0f %%)\n%-62s %7s %7s %7s\n", tolerance * 100, "figure",
                "run 1", "run 2", "apart");
    int disagreeing = 0;
    for (const Result& one : first.results) {
        const auto other = std::find_if(second.results.begin(), second.results.end(),
                                        [&one](const Result& result) { return result.name == one.name; });
        if (other == second.results.end()) {
            std::printf("%-62s %7.2f %7s  ONE RUN ONLY\n", one.name.c_str(), one.ratio, "-");
            ++disagreeing;
            continue;
        }
        // Dividing by the smaller ratio gives the same answer whichever run comes first: 3.0 and
        // 3.3 are 0.3 / 3.0 = 10 % apart.
        const double apart = std::fabs(one.ratio - other->ratio) / std::min(one.ratio, other->ratio);
        const bool agree = apart <= tolerance;
        std::printf("%-62s %7.2f %7.2f %6.1f%%%s\n", one.name.c_str(), one.ratio, other->ratio, apart * 100,
                    agree ? "" : "  DISAGREE");
        if (!agree) ++disagreeing;
    }
    // Finds the figures only the second run has; those in both were already judged above, so no
    // figure is counted twice.
    for (const Result& other : second.results) {
        const auto one = std::find_if(first.results.begin(), first.results.end(),
                                      [&other](const Result& result) { return result.name == other.name; });
        if (one == first.results.end()) {
            std::printf("%-62s %7s %7.2f  ONE RUN ONLY\n", other.name.c_str(), "-", other.ratio);
            ++disagreeing;
        }
    }
    std::fflush(stdout);
    return disagreeing;
}

int printMisses(const Run& run, int number)
{
    int missed = 0;
    for (const Result& result : run.results) {
        // A ratio equal to its target is still met, so only a larger one is printed and counted.
        if (result.met()) continue;
        std::printf("run %d missed: %s, ratio %.2f over its target %.2f\n", number, result.name.c_str(), result.ratio,
                    result.target);
        ++missed;
    }
    return missed;
}

}  // namespace dv::bench
