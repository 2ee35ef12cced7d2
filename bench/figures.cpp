#include "bench/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace dv::bench {
namespace {

// Collects the median of every benchmark; shows nothing per run (the figures are printed
// afterwards), apart from failures.
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s failed: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                failed = true;
                continue;
            }
            // Every benchmark sets its iteration times itself, with the clock that suits it
            // (Stopwatch); the reporter keeps them as its "real time".
            const double ms = toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = ms;
            // With a single repetition there is no aggregate: the one run stands for it.
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians.try_emplace(run.run_name.function_name, ms);
        }
    }

    std::map<std::string, double> medians;
    bool failed = false;

private:
    static double toMilliseconds(double value, benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return value / 1e6;
        case benchmark::kMicrosecond: return value / 1e3;
        case benchmark::kMillisecond: return value;
        case benchmark::kSecond: return value * 1e3;
        }
        return value;
    }
};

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
        if (i > sign && (digits.size() - i) % 3 == 0) shown += ',';
        shown += digits[i];
    }
    return shown;
}

bool initialiseBenchmarks(int argc, char** argv)
{
    // Defaults first, so flags given on the command line (parsed later) win.
    std::vector<std::string> defaults;
    if (!hasFlag(argc, argv, "--benchmark_repetitions")) defaults.emplace_back("--benchmark_repetitions=7");
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        defaults.emplace_back("--benchmark_enable_random_interleaving=true");
    if (!hasFlag(argc, argv, "--benchmark_report_aggregates_only"))
        defaults.emplace_back("--benchmark_report_aggregates_only=true");
    // Initialize keeps pointers into the arguments: they live as long as the program.
    static std::vector<std::string> kept;
    kept = std::move(defaults);
    static std::vector<char*> args;
    args = {argv[0]};
    for (std::string& flag : kept) args.push_back(flag.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

Run runBenchmarks(const std::vector<Figure>& figures)
{
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    Run run;
    run.failed = collector.failed;
    for (const Figure& figure : figures) {
        auto measured = collector.medians.find(figure.benchmark);
        auto baseline = collector.medians.find(figure.baseline);
        if (measured == collector.medians.end() || baseline == collector.medians.end()) continue;
        run.results.push_back({figure.name, measured->second, baseline->second, "ms", figure.target});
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
        std::printf("%-62s %12s %12s %7.2f %7.2f%s\n", result.name.c_str(), measured, baseline, result.ratio(),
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
            std::printf("%-62s %7.2f %7s  ONE RUN ONLY\n", one.name.c_str(), one.ratio(), "-");
            ++disagreeing;
            continue;
        }
        const double apart = std::fabs(one.ratio() - other->ratio()) / std::min(one.ratio(), other->ratio());
        const bool agree = apart <= tolerance;
        std::printf("%-62s %7.2f %7.2f %6.1f%%%s\n", one.name.c_str(), one.ratio(), other->ratio(), apart * 100,
                    agree ? "" : "  DISAGREE");
        if (!agree) ++disagreeing;
    }
    for (const Result& other : second.results) {
        const auto one = std::find_if(first.results.begin(), first.results.end(),
                                      [&other](const Result& result) { return result.name == other.name; });
        if (one == first.results.end()) {
            std::printf("%-62s %7s %7.2f  ONE RUN ONLY\n", other.name.c_str(), "-", other.ratio());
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
        if (result.met()) continue;
        std::printf("run %d missed: %s, ratio %.2f over its target %.2f\n", number, result.name.c_str(), result.ratio(),
                    result.target);
        ++missed;
    }
    return missed;
}

}  // namespace dv::bench
