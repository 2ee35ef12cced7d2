// dvbench: every figure, each a ratio to a baseline measured in the same run, judged
// against its target; with --runs 2 the whole set twice, and the check that the two runs agree.
//   dvbench [--workdir DIR] [--runs N] [--dvsav PATH] [--window PATH --bare-window PATH]
//           [--benchmark_* flags]
//     (--dvsav adds the figures that start dvsav, the window programs the window's)
//   dvbench --make-game DIR [--save-mib N]   writes a game folder and a save for dvsav
// Exits 0 when every figure of every run met its target and the runs agree, 1 when not,
// 2 when a benchmark failed.
#include "bench/catalogue_bench.h"
#include "bench/figures.h"
#include "bench/inputs.h"
#include "bench/memory_figure.h"
#include "bench/process_bench.h"
#include "bench/save_bench.h"
#include "bench/workspace.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace b = dv::bench;

// Two runs in a row agree when each figure of one lies within this fraction of the other's.
constexpr double kAgreement = 0.10;
constexpr size_t kSaveMiB = 64;

// Writes a game folder with a module of a big mod's size and prints what dvsav needs, one
// per line: game folder, module, documents folder, save file.
int makeGame(const std::filesystem::path& root, size_t saveMiB)
{
    const b::GameFolder folder = b::makeGameFolder(root, 20000, 10000, 40);
    const std::filesystem::path save = folder.saveFolder() / "sg00.sav";
    b::writeFile(save, b::makeSave(b::SaveLayout {saveMiB << 20, 32, 10000}));
    std::printf("%s\n%s\n%s\n%s\n", folder.game.c_str(), folder.module.c_str(), folder.documents.c_str(), save.c_str());
    return 0;
}

void printLoad(const char* when)
{
    double load[3] = {};
    if (::getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest {argv[0]};
    const char* makeGameRoot = nullptr;
    size_t saveMiB = kSaveMiB;
    int runs = 1;
    b::Programs programs;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&](const char* option) { return std::strcmp(argv[i], option) == 0 && i + 1 < argc; };
        if (value("--workdir"))
            b::setWorkDir(argv[++i]);
        else if (value("--make-game"))
            makeGameRoot = argv[++i];
        else if (value("--save-mib"))
            saveMiB = std::strtoul(argv[++i], nullptr, 10);
        else if (value("--runs"))
            runs = std::max(1, std::atoi(argv[++i]));
        else if (value("--dvsav"))
            programs.dvsav = argv[++i];
        else if (value("--window"))
            programs.window = argv[++i];
        else if (value("--bare-window"))
            programs.bareWindow = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    if (makeGameRoot) return makeGame(makeGameRoot, saveMiB);

    // Conversions into UTF-8, whatever the locale, so the figures compare like with like.
    if (!dv::codepage::setNarrowCharset("UTF-8")) return 2;
    if (!b::initialiseBenchmarks(static_cast<int>(rest.size()), rest.data())) return 2;
    bool filtered = false;
    for (char* arg : rest) filtered = filtered || std::strncmp(arg, "--benchmark_filter", 18) == 0;

    std::vector<b::Figure> figures = b::registerCatalogueBenchmarks();
    for (std::vector<b::Figure> more : {b::registerSaveBenchmarks(kSaveMiB), b::registerProcessBenchmarks(programs)})
        figures.insert(figures.end(), more.begin(), more.end());

    b::printBaselines(figures);
    std::vector<b::Run> done;
    bool failed = false;
    for (int number = 1; number <= runs; ++number) {
        printLoad("before the run");
        b::Run run = b::runBenchmarks(figures);
        // The memory figure is not a benchmark: it is left out when only some are chosen.
        if (!programs.dvsav.empty() && !filtered) {
            std::string error;
            if (std::optional<b::Result> memory = b::measureFirstSaveMemory(programs.dvsav, kSaveMiB, error))
                run.results.push_back(*memory);
            else {
                std::fprintf(stderr, "the first save's memory could not be measured: %s\n", error.c_str());
                run.failed = true;
            }
        }
        failed = failed || run.failed;
        b::printRun(run, number);
        printLoad("after the run");
        done.push_back(std::move(run));
    }
    benchmark::Shutdown();

    std::printf("\n");
    int missed = 0;
    for (size_t i = 0; i < done.size(); ++i) missed += b::printMisses(done[i], static_cast<int>(i + 1));
    int disagreeing = 0;
    for (size_t i = 1; i < done.size(); ++i) disagreeing += b::printDisagreements(done[i - 1], done[i], kAgreement);
    if (failed) return 2;
    if (missed > 0 || disagreeing > 0) {
        std::printf("\n%d figures over their target, %d figures where two runs disagree\n", missed, disagreeing);
        return 1;
    }
    std::printf("\nevery figure met its target%s\n", done.size() > 1 ? " in every run, and the runs agree" : "");
    return 0;
}
