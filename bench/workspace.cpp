#include "bench/workspace.h"

#include "bench/inputs.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

fs::path& workFolder()
{
    static fs::path folder = fs::temp_directory_path() / "dv-bench";
    return folder;
}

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
            const double ms = toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = ms;
            // With a single repetition there is no aggregate: the one run stands for it.
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) medians.try_emplace(run.run_name.function_name, ms);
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

const fs::path& workDir() { return workFolder(); }

void setWorkDir(const fs::path& folder) { workFolder() = folder; }

fs::path inputFile(const std::string& name, const std::function<std::string()>& make)
{
    static std::set<std::string> made;
    const fs::path file = workDir() / name;
    if (made.insert(name).second) {
        fs::create_directories(workDir());
        writeFile(file, make());
    }
    return file;
}

int runFigures(int argc, char** argv, const std::vector<Figure>& figures)
{
    // Defaults first, so flags given on the command line (parsed later) win.
    std::vector<std::string> defaults;
    if (!hasFlag(argc, argv, "--benchmark_repetitions")) defaults.emplace_back("--benchmark_repetitions=9");
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        defaults.emplace_back("--benchmark_enable_random_interleaving=true");
    if (!hasFlag(argc, argv, "--benchmark_report_aggregates_only"))
        defaults.emplace_back("--benchmark_report_aggregates_only=true");
    std::vector<char*> args{argv[0]};
    for (std::string& flag : defaults) args.push_back(flag.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return -1;

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    int missed = 0;
    for (const Figure& figure : figures) {
        auto measured = collector.medians.find(figure.benchmark);
        auto baseline = collector.medians.find(figure.baseline);
        if (measured == collector.medians.end() || baseline == collector.medians.end()) continue;
        const double ratio = measured->second / baseline->second;
        char target[32] = "no target";
        if (figure.target > 0) std::snprintf(target, sizeof target, "target %g", figure.target);
        std::printf("%s: median %.3f ms, baseline %.3f ms, ratio %.2f (%s)\n", figure.name.c_str(), measured->second,
                    baseline->second, ratio, target);
        if (figure.target > 0 && ratio > figure.target) ++missed;
    }
    std::fflush(stdout);
    return collector.failed ? -1 : missed;
}

}  // namespace dv::bench
