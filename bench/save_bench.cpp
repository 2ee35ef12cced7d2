// The save round trip the editor makes (load, locate, index the party, one edit, safe
// save), against copying the same file with the standard library.
#include "bench/inputs.h"
#include "bench/workspace.h"
#include "save/dvsavfile.h"
#include "save/save_writer.h"

#include <fstream>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

constexpr int32_t kTroopCount = 10000;
constexpr int kStacks = 32;

fs::path saveFile()
{
    return inputFile("sg_round_trip.sav", [] { return makeSave(SaveLayout{64u << 20, kStacks, kTroopCount}); });
}

// One round trip; false (with the reason in `state`) when a step fails.
bool roundTrip(benchmark::State& state, Dvsavfile& image, SaveWriter& writer, const fs::path& file, int32_t item)
{
    FileStamp stamp;
    if (Status loaded = image.Load(file.string(), &stamp); !loaded) {
        state.SkipWithError(loaded.message().c_str());
        return false;
    }
    writer.noteLoaded(image, stamp);
    if (!image.slotsLocated() || image.IndexParty(kTroopCount) != kStacks) {
        state.SkipWithError("the generated save was not located");
        return false;
    }
    image.setSlotItem(0, item);
    if (SaveWriter::Outcome saved = writer.writeBack(image); !saved.status) {
        state.SkipWithError(saved.status.message().c_str());
        return false;
    }
    return true;
}

void removeBackups(const fs::path& file)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(file.filename().string() + ".") && name.ends_with(".bak")) fs::remove(entry.path());
    }
}

void BM_SaveRoundTrip(benchmark::State& state)
{
    const fs::path file = saveFile();
    Dvsavfile image;
    SaveWriter writer;
    // The first write over a file in a run copies it to a backup; that happens once, here,
    // so every timed round trip does the same work as the editor's later saves.
    int32_t item = 1;
    if (!roundTrip(state, image, writer, file, item)) return;
    for (auto _ : state) {
        if (!roundTrip(state, image, writer, file, ++item)) break;
    }
    removeBackups(file);
}

void BM_CopyFileBaseline(benchmark::State& state)
{
    const fs::path file = saveFile();
    const fs::path copy = workDir() / "sg_copy.sav";
    for (auto _ : state) {
        const std::string bytes = readFile(file);
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            state.SkipWithError("cannot write the copy");
            break;
        }
    }
    fs::remove(copy);
}

DV_BENCHMARK(BM_SaveRoundTrip);
DV_BENCHMARK(BM_CopyFileBaseline);

}  // namespace
}  // namespace dv::bench
