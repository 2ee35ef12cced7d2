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
#include <memory>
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

// A side that loads `file` into a new catalogue and reads it with `readAll`, which says
// whether every entry was read as expected; timed in CPU time.
template <class LoadedCatalogue, class ReadAll>
Side loadAndRead(const std::filesystem::path& file, int entries, ReadAll readAll)
{
    return [path = file.string(), entries, readAll]() -> Timing {
        const Stopwatch watch(Stopwatch::Clock::Cpu);
        LoadedCatalogue catalogue;
        if (Status loaded = catalogue.Load(path); !loaded) return {0, loaded.message()};
        const bool complete = readAll(catalogue);
        const double seconds = watch.seconds();
        if (catalogue.Count() != entries || !complete) return {0, "not every entry of " + path + " was read"};
        return {seconds, {}};
    };
}

// Load, then every item's name and facts asked once, as the window's list with its kind
// filter and tooltips does.
Side itemsWithFacts(int entries)
{
    return loadAndRead<itemdb>(itemFile(entries), entries, [](const itemdb& items) {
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
Side troops(int entries)
{
    return loadAndRead<trpdb>(troopFile(entries), entries, [](const trpdb& catalogue) {
        size_t total = 0;
        for (int32_t i = 0; i < catalogue.Count(); ++i) total += catalogue.Name(i).size();
        benchmark::DoNotOptimize(total);
        return true;
    });
}

// A language file of `lines` lines applied to a catalogue of as many items (loaded when the
// side is made), as the player switches languages: the first file a catalogue takes finds
// its ids, untimed here (each repetition would otherwise share that once-only cost over a
// different number of applications), and every timed application replaces all the names.
Side languageApplied(int lines)
{
    struct Applied {
        itemdb items;
        std::string files[2];
        int variant = 0;
    };
    auto applied = std::make_shared<Applied>();
    Status loaded = applied->items.Load(itemFile(lines).string());
    if (!loaded) return [error = loaded.message()] { return Timing {0, error}; };
    applied->files[0] = languageFile(lines, 0).string();
    applied->files[1] = languageFile(lines, 1).string();
    applied->items.ApplyLanguage(applied->files[1]);
    return [applied, lines]() -> Timing {
        const Stopwatch watch(Stopwatch::Clock::Cpu);
        int changed = 0;
        applied->items.ApplyLanguage(applied->files[applied->variant], &changed);
        const double seconds = watch.seconds();
        applied->variant ^= 1;
        if (changed != lines) return {0, "not every name changed"};
        return {seconds, {}};
    };
}

// The file read with the standard library, each line into a string of its own.
Side getlineSplit(const std::filesystem::path& file)
{
    return [file]() -> Timing {
        const Stopwatch watch(Stopwatch::Clock::Cpu);
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
        const double seconds = watch.seconds();
        if (lines.empty()) return {0, "no lines read from " + file.string()};
        return {seconds, {}};
    };
}

}  // namespace

std::vector<Figure> registerCatalogueBenchmarks(const CatalogueSizes& sizes)
{
    // Each repetition loads for this long (in CPU time, both sides together): a few dozen loads.
    const Pace pace {.minSeconds = 0.1};
    const std::string getline = "the file read and split into lines with std::getline";
    const std::string least = "the least any reader of a line-based file does";
    const std::string same = "the same at the real size";
    const std::string growth = "the cost grows no faster than the file";
    const int items = sizes.items;
    const int troopCount = sizes.troops;
    const int lines = sizes.languageLines;
    const std::string times = std::to_string(kGrowth) + "x ";
    const std::vector<std::pair<Figure, std::function<Sides()>>> figures {
        {{"item catalogue, " + grouped(items) + " entries with all facts", getline, least, 5},
         [items] { return Sides {itemsWithFacts(items), getlineSplit(itemFile(items))}; }},
        {{"troop catalogue, " + grouped(troopCount) + " entries with flags", getline, least, 3},
         [troopCount] { return Sides {troops(troopCount), getlineSplit(troopFile(troopCount))}; }},
        {{"language file of " + grouped(lines) + " lines applied", getline, least, 3},
         [lines] { return Sides {languageApplied(lines), getlineSplit(languageFile(lines, 0))}; }},
        {{"item catalogue growth (" + times + "entries)", same, growth, kGrowthTarget},
         [items] { return Sides {itemsWithFacts(items * kGrowth), itemsWithFacts(items)}; }},
        {{"troop catalogue growth (" + times + "entries)", same, growth, kGrowthTarget},
         [troopCount] { return Sides {troops(troopCount * kGrowth), troops(troopCount)}; }},
        {{"language file growth (" + times + "lines)", same, growth, kGrowthTarget},
         [lines] { return Sides {languageApplied(lines * kGrowth), languageApplied(lines)}; }},
    };
    std::vector<Figure> registered;
    for (const auto& [figure, makeSides] : figures) {
        registerFigure(figure, makeSides, pace);
        registered.push_back(figure);
    }
    return registered;
}

}  // namespace dv::bench
