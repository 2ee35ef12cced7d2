// dvbench: the core's figures, each a ratio to a baseline measured in the same run.
//   dvbench [--workdir DIR] [--dvsav PATH] [--benchmark_* flags]
//     (--dvsav adds the figures that start dvsav itself)
//   dvbench --make-game DIR [--save-mib N]   writes a game folder and a save for dvsav
#include "bench/inputs.h"
#include "bench/process_bench.h"
#include "bench/workspace.h"
#include "platform/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const std::vector<dv::bench::Figure> kFigures = {
    {"save round trip, 64 MiB (load, locate, index, one edit, safe save), against a durable copy",
     "BM_SaveRoundTrip", "BM_DurableCopyBaseline", 1.2},
    {"save round trip, 64 MiB, against a plain copy (no flush, no rename)", "BM_SaveRoundTrip",
     "BM_CopyFileBaseline", 0},
    {"item catalogue (20,000 entries, load, then the last name asked)", "BM_ItemCatalogueLoad",
     "BM_ItemCatalogueRead", 3.0},
    {"item catalogue with its facts, 20,000 entries (load, then every item's kind and price asked once)",
     "BM_ItemCatalogueFacts", "BM_ItemCatalogueRead", 3.0},
    {"troop catalogue (10,000 entries, load, then the last name asked)", "BM_TroopCatalogueLoad",
     "BM_TroopCatalogueRead", 2.0},
    {"language file applied, 20,000 lines to 20,000 entries", "BM_LanguageApply", "BM_LanguageReadSplit", 2.0},
    {"language file applied, against a split into views", "BM_LanguageApply", "BM_LanguageReadSplitViews", 0},
    {"UTF-16 BE decoding (10 MiB) against iconv", "BM_DecodeUtf16BE", "BM_IconvUtf16BE", 0},
    {"dvsav show on a 4 MiB save with real-size catalogues (20,000 items, 10,000 troops), whole process (CPU time), "
     "against cat of the same four files",
     "BM_DvsavShow", "BM_CatShowFiles", 1.5},
};

constexpr int kGameItems = 2000;
constexpr int kGameTroops = 1000;
constexpr int kGameModifiers = 40;
constexpr const char* kGameSave = "sg00.sav";

// Writes the game folder and prints what dvsav needs, one per line: game folder,
// module, documents folder, save file.
int makeGame(const std::filesystem::path& root, size_t saveMiB)
{
    namespace b = dv::bench;
    const b::GameFolder folder = b::makeGameFolder(root, kGameItems, kGameTroops, kGameModifiers);
    const std::filesystem::path save = folder.saveFolder() / kGameSave;
    b::writeFile(save, b::makeSave(b::SaveLayout{saveMiB << 20, 32, kGameTroops}));
    std::printf("%s\n%s\n%s\n%s\n", folder.game.c_str(), folder.module.c_str(), folder.documents.c_str(), save.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest{argv[0]};
    const char* makeGameRoot = nullptr;
    size_t saveMiB = 64;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--workdir") == 0 && i + 1 < argc)
            dv::bench::setWorkDir(argv[++i]);
        else if (std::strcmp(argv[i], "--make-game") == 0 && i + 1 < argc)
            makeGameRoot = argv[++i];
        else if (std::strcmp(argv[i], "--dvsav") == 0 && i + 1 < argc)
            dv::bench::registerProcessBenchmarks(argv[++i]);
        else if (std::strcmp(argv[i], "--save-mib") == 0 && i + 1 < argc)
            saveMiB = std::strtoul(argv[++i], nullptr, 10);
        else
            rest.push_back(argv[i]);
    }
    if (makeGameRoot) return makeGame(makeGameRoot, saveMiB);

    // Conversions into UTF-8, whatever the locale, so the figures compare like with like.
    if (!dv::codepage::setNarrowCharset("UTF-8")) return 2;
    const int missed = dv::bench::runFigures(static_cast<int>(rest.size()), rest.data(), kFigures);
    return missed < 0 ? 2 : 0;
}
