// Loading the item and troop catalogues, against reading the same file.
#include "bench/inputs.h"
#include "bench/workspace.h"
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

template <class Catalogue>
void loadCatalogue(benchmark::State& state, const std::filesystem::path& file, int expected)
{
    Catalogue catalogue;
    for (auto _ : state) {
        if (Status loaded = catalogue.Load(file.string()); !loaded) {
            state.SkipWithError(loaded.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(catalogue.Count());
    }
    if (catalogue.Count() != expected) state.SkipWithError("wrong entry count");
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
void BM_TroopCatalogueLoad(benchmark::State& state) { loadCatalogue<trpdb>(state, troopFile(), kTroops); }
void BM_TroopCatalogueRead(benchmark::State& state) { readWhole(state, troopFile()); }

DV_BENCHMARK(BM_ItemCatalogueLoad);
DV_BENCHMARK(BM_ItemCatalogueRead);
DV_BENCHMARK(BM_TroopCatalogueLoad);
DV_BENCHMARK(BM_TroopCatalogueRead);

}  // namespace
}  // namespace dv::bench
