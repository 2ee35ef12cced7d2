#include "bench/memory_figure.h"

#include "bench/child_process.h"
#include "bench/inputs.h"
#include "bench/workspace.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

constexpr const char* kGnuTime = "/usr/bin/time";
constexpr int kRuns = 3;

// The peak resident size of `argv` in KiB, or -1 when it failed.
long peakKiB(const std::vector<std::string>& argv)
{
    const fs::path peakFile = workDir() / "peak.txt";
    std::vector<std::string> timed {kGnuTime, "-f", "%M", "-o", peakFile.string()};
    timed.insert(timed.end(), argv.begin(), argv.end());
    if (!runChild(timed).succeeded) return -1;
    const std::string text = readFile(peakFile);
    // GNU time writes the number on the file's last line.
    const size_t line = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
    return std::strtol(text.c_str() + (line == std::string::npos ? 0 : line + 1), nullptr, 10);
}

long median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void removeBackups(const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".bak") fs::remove(entry.path());
}

}  // namespace

std::optional<Result> measureFirstSaveMemory(const std::string& dvsav, size_t mebibytes, std::string& error)
{
    static const std::pair<GameFolder, fs::path> game = [mebibytes] {
        GameFolder folder = makeGameFolder(workDir() / "first-save", 20000, 10000, 40);
        fs::path save = folder.saveFolder() / "sg00.sav";
        writeFile(save, makeSave(SaveLayout {mebibytes << 20, 32, 10000}));
        return std::pair {folder, save};
    }();
    const auto& [folder, save] = game;

    // The item slot 0 is given next: another than it holds, in every run of this program.
    static int edits = 0;
    std::vector<long> startup;
    std::vector<long> peak;
    for (int run = 0; run < kRuns; ++run) {
        startup.push_back(peakKiB({dvsav, "--help"}));
        // No backup beside the save, and an item other than the one it holds, so the save is
        // written and backed up first.
        removeBackups(folder.saveFolder());
        const std::string item = std::to_string(22 + edits++ % 2);
        peak.push_back(peakKiB({dvsav, "--game", folder.game.string(), "--module", folder.module, "--documents",
                                folder.documents.string(), "set-slot", save.string(), "0", item, "1"}));
        bool backedUp = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.saveFolder()))
            backedUp = backedUp || entry.path().extension() == ".bak";
        if (startup.back() < 0 || peak.back() < 0 || !backedUp) {
            error = startup.back() < 0 ? "dvsav --help failed under " + std::string(kGnuTime)
                    : peak.back() < 0  ? "dvsav set-slot failed under " + std::string(kGnuTime)
                                       : "the first save made no backup";
            return std::nullopt;
        }
    }
    removeBackups(folder.saveFolder());
    const double size = static_cast<double>(fs::file_size(save)) / (1 << 20);
    const double above = static_cast<double>(median(peak) - median(startup)) / 1024;
    return Result {"first save with its backup, " + std::to_string(mebibytes) + " MiB, peak memory above start-up",
                   above, size, above / size, "MiB", kFirstSaveMemoryTarget};
}

}  // namespace dv::bench
