// The save round trip the editor makes (load, locate, index the party, one edit, safe
// save), against the fastest durable replacement of the same bytes (read whole, write a
// temporary file, flush it, rename it over the target, flush the folder), and against a
// plain copy with the standard library that neither flushes nor renames.
#include "bench/inputs.h"
#include "bench/workspace.h"
#include "save/dvsavfile.h"
#include "save/save_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

// The durable copy, each step once and with nothing around it; an error string or empty.
std::string durableCopy(const fs::path& from, const fs::path& temporary, const fs::path& to)
{
    const auto failed = [](const char* step) { return std::string(step) + ": " + std::strerror(errno); };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failed("open");
    struct stat info {};
    ::fstat(in, &info);
    const auto size = static_cast<size_t>(info.st_size);
    const std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(size);
    for (size_t done = 0; done < size;) {
        const ssize_t got = ::read(in, bytes.get() + done, size - done);
        if (got <= 0) return ::close(in), failed("read");
        done += static_cast<size_t>(got);
    }
    ::close(in);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) return failed("create");
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(out, bytes.get() + done, size - done);
        if (put <= 0) return ::close(out), failed("write");
        done += static_cast<size_t>(put);
    }
    if (::fsync(out) != 0) return ::close(out), failed("fsync");
    ::close(out);
    if (::rename(temporary.c_str(), to.c_str()) != 0) return failed("rename");
    const int folder = ::open(to.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0) return failed("folder fsync");
    ::close(folder);
    return {};
}

void BM_DurableCopyBaseline(benchmark::State& state)
{
    const fs::path file = saveFile();
    const fs::path copy = workDir() / "sg_durable.sav";
    const fs::path temporary = workDir() / ".sg_durable.sav.tmp";
    for (auto _ : state) {
        if (std::string error = durableCopy(file, temporary, copy); !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    fs::remove(copy);
    fs::remove(temporary);
}

DV_BENCHMARK(BM_SaveRoundTrip);
DV_BENCHMARK(BM_DurableCopyBaseline);
DV_BENCHMARK(BM_CopyFileBaseline);

}  // namespace
}  // namespace dv::bench
