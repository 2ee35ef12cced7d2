#include "bench/process_bench.h"

#include "bench/child_process.h"
#include "bench/inputs.h"
#include "bench/workspace.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

constexpr int kItems = 20000;
constexpr int kTroops = 10000;
constexpr int kModifiers = 40;
constexpr size_t kSaveBytes = size_t {4} << 20;
constexpr int kStacks = 32;
// Several runs in each repetition: a process lives a few milliseconds.
constexpr int kRunsOfDvsav = 20;
constexpr int kRunsOfWindow = 4;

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

// The CPU time of the whole process, from its exec to its exit.
void eachRun(benchmark::State& state, const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        const ChildRun run = runChild(argv);
        if (!run.succeeded) {
            state.SkipWithError(("failed: " + argv[0]).c_str());
            return;
        }
        state.SetIterationTime(run.cpuSeconds);
    }
}

// The CPU time the window program had used when its window was first painted, as it
// reports it; it runs in the game folder on the offscreen platform.
void eachFirstPaint(benchmark::State& state, const std::string& program)
{
    const std::string game = showGame().folder.game.string();
    for (auto _ : state) {
        const ChildRun run = runChild({program, game}, true);
        char* end = nullptr;
        const double seconds = std::strtod(run.report.c_str(), &end);
        if (!run.succeeded || end == run.report.c_str()) {
            state.SkipWithError(("the window was never painted: " + program).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

std::vector<Figure> registerProcessBenchmarks(const Programs& programs)
{
    std::vector<Figure> figures;
    if (!programs.dvsav.empty()) {
        registerTimed("dvsav show", [dvsav = programs.dvsav](benchmark::State& state) {
            const ShowGame& game = showGame();
            eachRun(state, {dvsav, "--game", game.folder.game.string(), "--module", game.folder.module, "--documents",
                            game.folder.documents.string(), "show", game.save.string()});
        })->Iterations(kRunsOfDvsav);
        registerTimed("cat", [](benchmark::State& state) {
            const ShowGame& game = showGame();
            const fs::path module = game.folder.game / "Modules" / game.folder.module;
            eachRun(state, {"cat", game.save.string(), (module / "item_kinds1.txt").string(),
                            (module / "troops.txt").string(),
                            (game.folder.game / "data" / "item_modifiers.txt").string()});
        })->Iterations(kRunsOfDvsav);
        figures.push_back({"dvsav show, 4 MiB save, " + grouped(kItems) + " items, " + grouped(kTroops) + " troops",
                           "dvsav show", "cat",
                           "cat of the four files it reads (save, items, troops, modifiers): starting a process and "
                           "reading its files",
                           3});
    }
    if (!programs.window.empty() && !programs.bareWindow.empty()) {
        // Qt's offscreen platform, for these children only.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        registerTimed("window", [program = programs.window](benchmark::State& state) {
            eachFirstPaint(state, program);
        })->Iterations(kRunsOfWindow);
        registerTimed("bare window", [program = programs.bareWindow](benchmark::State& state) {
            eachFirstPaint(state, program);
        })->Iterations(kRunsOfWindow);
        figures.push_back({"the window, start to first paint (offscreen)", "window", "bare window",
                           "a bare QWidget program started the same way: what Qt itself costs", 2.5});
    }
    return figures;
}

}  // namespace dv::bench
