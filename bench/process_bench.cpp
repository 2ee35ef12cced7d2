// Whole processes, started and waited for: `dvsav show` on a 4 MiB save with catalogues of a
// real module's size, against `cat` of the same four files (save, items, troops,
// modifiers). Registered only when dvbench is told where dvsav is.
#include "bench/inputs.h"
#include "bench/process_bench.h"
#include "bench/workspace.h"

#include <fcntl.h>
#include <spawn.h>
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

// Runs `argv` with its output thrown away and waits for it; false when it could not be
// started or did not exit with 0.
bool runProcess(const std::vector<std::string>& argv)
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
    if (started != 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runEach(benchmark::State& state, const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        if (!runProcess(argv)) {
            state.SkipWithError(("failed: " + argv[0]).c_str());
            break;
        }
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
    benchmark::RegisterBenchmark("BM_DvsavShow", BM_DvsavShow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_CatShowFiles", BM_CatShowFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

}  // namespace dv::bench
