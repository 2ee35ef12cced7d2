// Whole processes, started and waited for: `dvsav show` on a 4 MiB save with catalogues of a
// real module's size, against `cat` of the same four files (save, items, troops,
// modifiers). Registered only when dvbench is told where dvsav is. Each run counts the CPU
// time the process used, user and system, from its exec to its exit (the files are in the
// page cache, so it waits on nothing else): on a machine shared with other work the wall
// time of a process this short is mostly the scheduler's.
#include "bench/inputs.h"
#include "bench/process_bench.h"
#include "bench/workspace.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

constexpr int kItems = 20000;
constexpr int kTroops = 10000;
constexpr int kModifiers = 40;
constexpr size_t kSaveBytes = size_t {4} << 20;
constexpr int kStacks = 32;

struct ShowGame {
    GameFolder folder;
    fs::path save;
};

const ShowGame& showGame()
{
    static const ShowGame game = [] {
        ShowGame made {makeGameFolder(workDir() / "show", kItems, kTroops, kModifiers), {}};
        made.save = made.folder.saveFolder() / "sg00.sav";
        writeFile(made.save, makeSave(SaveLayout {kSaveBytes, kStacks, kTroops}));
        return made;
    }();
    return game;
}

// Runs `argv` with its output thrown away and waits for it; the seconds of CPU time it
// used, or a negative number when it could not be started or did not exit with 0.
double runProcess(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEach(benchmark::State& state, const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        const double seconds = runProcess(argv);
        if (seconds < 0) {
            state.SkipWithError(("failed: " + argv[0]).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

std::string& dvsavPath()
{
    static std::string path;
    return path;
}

void BM_DvsavShow(benchmark::State& state)
{
    const ShowGame& game = showGame();
    runEach(state, {dvsavPath(), "--game", game.folder.game.string(), "--module", game.folder.module, "--documents",
                    game.folder.documents.string(), "show", game.save.string()});
}

void BM_CatShowFiles(benchmark::State& state)
{
    const ShowGame& game = showGame();
    const fs::path module = game.folder.game / "Modules" / game.folder.module;
    runEach(state, {"cat", game.save.string(), (module / "item_kinds1.txt").string(), (module / "troops.txt").string(),
                    (game.folder.game / "data" / "item_modifiers.txt").string()});
}

}  // namespace

void registerProcessBenchmarks(const std::string& dvsav)
{
    dvsavPath() = dvsav;
    // Many short runs in each repetition: a process lives a few milliseconds.
    benchmark::RegisterBenchmark("BM_DvsavShow", BM_DvsavShow)->Unit(benchmark::kMillisecond)->UseManualTime()
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_CatShowFiles", BM_CatShowFiles)->Unit(benchmark::kMillisecond)->UseManualTime()
        ->MinTime(0.5);
}

}  // namespace dv::bench
