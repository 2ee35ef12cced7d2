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

// A side that runs `argv` once: the CPU time of the whole process, from its exec to its exit.
Side eachRun(std::vector<std::string> argv)
{
    return [argv = std::move(argv)]() -> Timing {
        const ChildRun run = runChild(argv);
        if (!run.succeeded) return {0, "failed: " + argv[0]};
        return {run.cpuSeconds, {}};
    };
}

// A side that starts the window program once in the game folder on the offscreen platform:
// the CPU time it had used when its window was first painted, as it reports it.
Side eachFirstPaint(const std::string& program)
{
    return [program, game = showGame().folder.game.string()]() -> Timing {
        const ChildRun run = runChild({program, game}, true);
        char* end = nullptr;
        const double seconds = std::strtod(run.report.c_str(), &end);
        if (!run.succeeded || end == run.report.c_str()) return {0, "the window was never painted: " + program};
        return {seconds, {}};
    };
}

}  // namespace

std::vector<Figure> registerProcessBenchmarks(const Programs& programs)
{
    std::vector<Figure> figures;
    if (!programs.dvsav.empty()) {
        const Figure figure {"dvsav show, 4 MiB save, " + grouped(kItems) + " items, " + grouped(kTroops) + " troops",
                             "cat of the four files it reads (save, items, troops, modifiers)",
                             "starting a process and reading its files", 3};
        registerFigure(
            figure,
            [dvsav = programs.dvsav] {
                const ShowGame& game = showGame();
                const fs::path module = game.folder.game / "Modules" / game.folder.module;
                return Sides {eachRun({dvsav, "--game", game.folder.game.string(), "--module", game.folder.module,
                                       "--documents", game.folder.documents.string(), "show", game.save.string()}),
                              eachRun({"cat", game.save.string(), (module / "item_kinds1.txt").string(),
                                       (module / "troops.txt").string(),
                                       (game.folder.game / "data" / "item_modifiers.txt").string()})};
            },
            {.iterations = kRunsOfDvsav});
        figures.push_back(figure);
    }
    if (!programs.window.empty() && !programs.bareWindow.empty()) {
        // Qt's offscreen platform, for these children only.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const Figure figure {"the window, start to first paint (offscreen)", "a bare QWidget program started the same way",
                             "what Qt itself costs", 2.5};
        registerFigure(
            figure,
            [window = programs.window, bare = programs.bareWindow] {
                return Sides {eachFirstPaint(window), eachFirstPaint(bare)};
            },
            {.iterations = kRunsOfWindow});
        figures.push_back(figure);
    }
    return figures;
}

}  // namespace dv::bench
