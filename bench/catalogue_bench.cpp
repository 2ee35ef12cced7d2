// Loading the item catalogue with every item's facts, the troop catalogue, and applying a
// language file, each at its real size and at four times that; and the plain way of reading
// each file: its lines split off with std::getline.
#include "bench/catalogue_bench.h"

#include "bench/inputs.h"
#include "bench/workspace.h"
#include "catalogues/item_facts.h"
#include "catalogues/itemdb.h"
#include "catalogues/trpdb.h"

#include <fstream>
#include <string>
#include <vector>

namespace dv::bench {
namespace {

std::filesystem::path itemFile(int entries)
{
    return inputFile("item_kinds1_" + std::to_string(entries) + ".txt", [entries] { return makeItemCatalogue(entries); });
}

std::filesystem::path troopFile(int entries)
{
    return inputFile("troops_" + std::to_string(entries) + ".txt", [entries] { return makeTroopCatalogue(entries); });
}

// Two files that translate every item differently, applied in turn, so every application
// replaces all the names.
std::filesystem::path languageFile(int lines, int variant)
{
    return inputFile("item_kinds_" + std::to_string(lines) + "_" + std::to_string(variant) + ".csv",
                     [lines, variant] { return makeItemLanguageFile(lines, variant); });
}

// Loads `file` into a new catalogue and reads it with `readAll`, which says whether every
// entry was read as expected; each iteration timed.
template <class LoadedCatalogue, class ReadAll>
void loadAndRead(benchmark::State& state, const std::filesystem::path& file, int entries, ReadAll readAll)
{
    const std::string path = file.string();
    for (auto _ : state) {
        const Stopwatch watch(Stopwatch::Clock::Cpu);
        LoadedCatalogue catalogue;
        if (Status loaded = catalogue.Load(path); !loaded) {
            state.SkipWithError(loaded.message().c_str());
            return;
        }
        const bool complete = readAll(catalogue);
        state.SetIterationTime(watch.seconds());
        if (catalogue.Count() != entries || !complete) {
            state.SkipWithError("not every entry was read");
            return;
        }
    }
}

// Load, then every item's name and facts asked once, as the window's list with its kind
// filter and tooltips does.
void itemsWithFacts(benchmark::State& state, int entries)
{
    loadAndRead<itemdb>(state, itemFile(entries), entries, [](const itemdb& items) {
        int64_t total = 0;
        int32_t withFacts = 0;
        for (int32_t i = 0; i < items.Count(); ++i) {
            total += static_cast<int64_t>(items.Name(i).size());
            if (const std::optional<ItemFacts> facts = items.facts(i)) {
                total += facts->price + facts->headArmour + facts->swing.amount + static_cast<int64_t>(facts->weight);
                ++withFacts;
            }
        }
        benchmark::DoNotOptimize(total);
        return withFacts == items.Count();
    });
}

// Load, then every troop's name asked once, as the troop list does.
void troops(benchmark::State& state, int entries)
{
    loadAndRead<trpdb>(state, troopFile(entries), entries, [](const trpdb& catalogue) {
        size_t total = 0;
        for (int32_t i = 0; i < catalogue.Count(); ++i) total += catalogue.Name(i).size();
        benchmark::DoNotOptimize(total);
        return true;
    });
}

// A language file of `lines` lines applied to a catalogue of as many items (loaded once),
// as the player switches languages: the first file a catalogue takes finds its ids, untimed
// here (each repetition would otherwise share that once-only cost over a different number of
// applications), and every timed application replaces all the names.
void languageApplied(benchmark::State& state, int lines)
{
    itemdb items;
    if (Status loaded = items.Load(itemFile(lines).string()); !loaded) {
        state.SkipWithError(loaded.message().c_str());
        return;
    }
    const std::string files[] = {languageFile(lines, 0).string(), languageFile(lines, 1).string()};
    items.ApplyLanguage(files[1]);
    int variant = 0;
    for (auto _ : state) {
        const Stopwatch watch(Stopwatch::Clock::Cpu);
        int changed = 0;
        items.ApplyLanguage(files[variant], &changed);
        state.SetIterationTime(watch.seconds());
        variant ^= 1;
        if (changed != lines) {
            state.SkipWithError("not every name changed");
            return;
        }
    }
}

// The file read with the standard library, each line into a string of its own.
void getlineSplit(benchmark::State& state, const std::filesystem::path& file)
{
    for (auto _ : state) {
        const Stopwatch watch(Stopwatch::Clock::Cpu);
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
        state.SetIterationTime(watch.seconds());
        if (lines.empty()) {
            state.SkipWithError("no lines read");
            return;
        }
    }
}

}  // namespace

std::vector<Figure> registerCatalogueBenchmarks(const CatalogueSizes& sizes)
{
    // Each repetition runs a load for this long (in its CPU time): a few dozen loads.
    constexpr double kMinSeconds = 0.1;
    const auto named = [](const char* what, int entries) { return std::string(what) + " " + std::to_string(entries); };
    for (int scale : {1, kGrowth}) {
        const int items = sizes.items * scale;
        const int troopCount = sizes.troops * scale;
        const int lines = sizes.languageLines * scale;
        registerTimed(named("items", items), [items](benchmark::State& s) { itemsWithFacts(s, items); })
            ->MinTime(kMinSeconds);
        registerTimed(named("troops", troopCount), [troopCount](benchmark::State& s) { troops(s, troopCount); })
            ->MinTime(kMinSeconds);
        registerTimed(named("language", lines), [lines](benchmark::State& s) { languageApplied(s, lines); })
            ->MinTime(kMinSeconds);
    }
    registerTimed(named("items getline", sizes.items),
                  [items = sizes.items](benchmark::State& s) { getlineSplit(s, itemFile(items)); })
        ->MinTime(kMinSeconds);
    registerTimed(named("troops getline", sizes.troops),
                  [troopCount = sizes.troops](benchmark::State& s) { getlineSplit(s, troopFile(troopCount)); })
        ->MinTime(kMinSeconds);
    registerTimed(named("language getline", sizes.languageLines),
                  [lines = sizes.languageLines](benchmark::State& s) { getlineSplit(s, languageFile(lines, 0)); })
        ->MinTime(kMinSeconds);

    const std::string getline = "the file read and split into lines with std::getline: the least any reader does";
    const std::string growth = "the same at the real size: the cost grows no faster than the file";
    const int items = sizes.items;
    const int troopCount = sizes.troops;
    const int lines = sizes.languageLines;
    return {
        {"item catalogue, " + grouped(items) + " entries with all facts", named("items", items),
         named("items getline", items), getline, 5},
        {"troop catalogue, " + grouped(troopCount) + " entries with flags", named("troops", troopCount),
         named("troops getline", troopCount), getline, 3},
        {"language file of " + grouped(lines) + " lines applied", named("language", lines),
         named("language getline", lines), getline, 3},
        {"item catalogue growth (" + std::to_string(kGrowth) + "x entries)", named("items", items * kGrowth),
         named("items", items), growth, kGrowthTarget},
        {"troop catalogue growth (" + std::to_string(kGrowth) + "x entries)", named("troops", troopCount * kGrowth),
         named("troops", troopCount), growth, kGrowthTarget},
        {"language file growth (" + std::to_string(kGrowth) + "x lines)", named("language", lines * kGrowth),
         named("language", lines), growth, kGrowthTarget},
    };
}

}  // namespace dv::bench
