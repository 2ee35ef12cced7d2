#include "bench/save_bench.h"

#include "bench/inputs.h"
#include "bench/workspace.h"
#include "platform/file_io.h"
#include "save/save_document.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

constexpr int kStacks = 32;
// What the generated save may hold: its slots name items below 100 and modifiers below 4.
constexpr CatalogueCounts kCounts {20000, 40, 10000};

fs::path saveFile(size_t mebibytes)
{
    return inputFile("sg_" + std::to_string(mebibytes) + ".sav",
                     [mebibytes] { return makeSave(SaveLayout {mebibytes << 20, kStacks, kCounts.troops}); });
}

// Reads `file` through once, untimed, so each timed iteration starts with it in the page
// cache, the round trip and its baseline alike: a machine that reclaims memory it finds
// unused (a virtual machine's host does) otherwise evicts it between repetitions, and the
// figure would measure the eviction.
void bringIntoCache(const fs::path& file)
{
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    static char piece[1 << 20];
    while (::read(in, piece, sizeof piece) > 0) {
    }
    ::close(in);
}

// Each round trip is the first save of a run, as every dvsav command is: a document of its
// own loads the file (mapped, as dvsav does), one slot is edited, and writing it back makes a backup first. The
// edit puts another item than the slot holds, so the file changes every time; the backup
// is removed untimed.
void roundTrip(benchmark::State& state, size_t mebibytes)
{
    const fs::path file = saveFile(mebibytes);
    // As dvsav reads its files: mapped rather than copied.
    struct MappedFiles {
        MappedFiles() { mapWholeFiles(true); }
        ~MappedFiles() { mapWholeFiles(false); }
    } mapped;
    for (auto _ : state) {
        bringIntoCache(file);  // the timed part starts at the watch
        const Stopwatch watch(Stopwatch::Clock::Wall);
        SaveDocument document;
        if (Status loaded = document.load(file.string(), kCounts); !loaded) {
            state.SkipWithError(loaded.message().c_str());
            return;
        }
        if (Status edited = document.setSlot(0, document.slotItem(0) == 1 ? 2 : 1, 0); !edited) {
            state.SkipWithError(edited.message().c_str());
            return;
        }
        const SaveWriter::Outcome saved = document.writeBack();
        state.SetIterationTime(watch.seconds());
        if (!saved.status || !saved.written || saved.backupPath.empty()) {
            state.SkipWithError(saved.status ? "the save was written without its backup" : saved.status.message().c_str());
            return;
        }
        fs::remove(saved.backupPath);
    }
}

// Copies `from` to `to` and flushes the copy to the disk; an error text or empty.
std::string durableCopy(const fs::path& from, const fs::path& to)
{
    const auto failed = [](const char* step) { return std::string(step) + ": " + std::strerror(errno); };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failed("open");
    struct stat info {};
    if (::fstat(in, &info) != 0) return ::close(in), failed("stat");
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t got = ::read(in, bytes.data() + done, bytes.size() - done);
        if (got <= 0) return ::close(in), failed("read");
        done += static_cast<size_t>(got);
    }
    ::close(in);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return failed("create");
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(out, bytes.data() + done, bytes.size() - done);
        if (put <= 0) return ::close(out), failed("write");
        done += static_cast<size_t>(put);
    }
    if (::fsync(out) != 0) return ::close(out), failed("fsync");
    ::close(out);
    return {};
}

void durableCopyBaseline(benchmark::State& state, size_t mebibytes)
{
    const fs::path file = saveFile(mebibytes);
    const fs::path copy = workDir() / "sg_durable_copy.sav";
    for (auto _ : state) {
        bringIntoCache(file);  // the timed part starts at the watch
        const Stopwatch watch(Stopwatch::Clock::Wall);
        if (std::string error = durableCopy(file, copy); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(watch.seconds());
    }
    fs::remove(copy);
}

}  // namespace

std::vector<Figure> registerSaveBenchmarks(size_t mebibytes)
{
    const size_t grown = mebibytes * kGrowth;
    const auto named = [](const char* what, size_t size) { return std::string(what) + " " + std::to_string(size) + " MiB"; };
    // Each iteration writes the whole file and waits for the disk: one per repetition, and
    // more repetitions than the rest (how long a write into the page cache takes varies most).
    constexpr int kRepetitions = 9;
    registerTimed(named("save round trip", mebibytes), [mebibytes](benchmark::State& s) { roundTrip(s, mebibytes); })
        ->Iterations(1)
        ->Repetitions(kRepetitions);
    registerTimed(named("save round trip", grown), [grown](benchmark::State& s) { roundTrip(s, grown); })
        ->Iterations(1)
        ->Repetitions(kRepetitions);
    registerTimed(named("durable copy", mebibytes), [mebibytes](benchmark::State& s) { durableCopyBaseline(s, mebibytes); })
        ->Iterations(1)
        ->Repetitions(kRepetitions);
    return {
        {"save round trip, " + std::to_string(mebibytes) + " MiB (load, edit, save with backup)",
         named("save round trip", mebibytes), named("durable copy", mebibytes),
         "a durable copy of the file (read it, write it, fsync): a save must do at least that", 1.5},
        {"save round trip growth (" + std::to_string(kGrowth) + "x size)", named("save round trip", grown),
         named("save round trip", mebibytes), "the same at the real size: the cost grows no faster than the file",
         kGrowthTarget},
    };
}

}  // namespace dv::bench
