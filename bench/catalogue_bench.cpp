// Loading the item and troop catalogues, and the items' facts, against reading the same file.
#include "bench/inputs.h"
#include "bench/workspace.h"
#include "catalogues/item_facts.h"
#include "catalogues/itemdb.h"
#include "catalogues/trpdb.h"

namespace dv::bench {
namespace {

constexpr int kItems = 20000;
constexpr int kTroops = 10000;

std::filesystem::path itemFile()
{
    return inputFile("item_kinds1.txt", [] { return makeItemCatalogue(kItems); });
}

std::filesystem::path troopFile()
{
    return inputFile("troops.txt", [] { return makeTroopCatalogue(kTroops); });
}

template <class LoadedCatalogue>
void loadCatalogue(benchmark::State& state, const std::filesystem::path& file, int expected)
{
    LoadedCatalogue catalogue;
    for (auto _ : state) {
        if (Status loaded = catalogue.Load(file.string()); !loaded) {
            state.SkipWithError(loaded.message().c_str());
            break;
        }
        // Every entry is read at load; the last one's name is asked so nothing is left unused.
        benchmark::DoNotOptimize(catalogue.Name(catalogue.Count() - 1));
    }
    if (catalogue.Count() != expected) state.SkipWithError("wrong entry count");
}

// Load, then every item's kind and price asked once, as a list filtered by kind and showing
// prices would.
void loadItemsWithFacts(benchmark::State& state, const std::filesystem::path& file)
{
    itemdb items;
    int64_t known = 0;
    for (auto _ : state) {
        if (Status loaded = items.Load(file.string()); !loaded) {
            state.SkipWithError(loaded.message().c_str());
            return;
        }
        known = 0;
        int64_t total = 0;
        for (int32_t i = 0; i < items.Count(); ++i) {
            if (const std::optional<ItemFacts> facts = items.facts(i)) {
                total += static_cast<int64_t>(facts->kind) + facts->price;
                ++known;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    if (known != kItems) state.SkipWithError("not every item has facts");
}

void readWhole(benchmark::State& state, const std::filesystem::path& file)
{
    for (auto _ : state) {
        std::string bytes = readFile(file);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_ItemCatalogueLoad(benchmark::State& state) { loadCatalogue<itemdb>(state, itemFile(), kItems); }
void BM_ItemCatalogueRead(benchmark::State& state) { readWhole(state, itemFile()); }
void BM_ItemCatalogueFacts(benchmark::State& state) { loadItemsWithFacts(state, itemFile()); }
void BM_TroopCatalogueLoad(benchmark::State& state) { loadCatalogue<trpdb>(state, troopFile(), kTroops); }
void BM_TroopCatalogueRead(benchmark::State& state) { readWhole(state, troopFile()); }

DV_BENCHMARK(BM_ItemCatalogueLoad);
DV_BENCHMARK(BM_ItemCatalogueRead);
DV_BENCHMARK(BM_ItemCatalogueFacts);
DV_BENCHMARK(BM_TroopCatalogueLoad);
DV_BENCHMARK(BM_TroopCatalogueRead);

}  // namespace
}  // namespace dv::bench
