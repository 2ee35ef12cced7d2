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

// Runs `side` once untimed and then once timed. The untimed run leaves what the timed one
// needs at hand: the save in the page cache, and memory for the file it writes (the pages
// the untimed run's file freed a moment before). A virtual machine's host takes back memory
// its guest leaves unused, and a write into such memory waits for the host (a 256 MiB write
// 0.6-0.9 s instead of 0.08 s on the machine these figures were taken on), more or less
// often depending on what ran before rather than on the save.
Side afterAnUntimedRun(Side side)
{
    return [side = std::move(side)]() -> Timing {
        if (Timing untimed = side(); !untimed.error.empty()) return untimed;
        return side();
    };
}

// The round trip as the first save of a run, as every dvsav command makes it: a document
// of its own loads the file (mapped, as dvsav does), one slot is edited, and writing it
// back makes a backup first. The edit puts another item than the slot holds, so the file
// changes every time; the backup is removed untimed.
Side roundTrip(size_t mebibytes)
{
    return [file = saveFile(mebibytes)]() -> Timing {
        struct MappedFiles {
            MappedFiles() { mapWholeFiles(true); }
            ~MappedFiles() { mapWholeFiles(false); }
        } mapped;
        const Stopwatch watch(Stopwatch::Clock::Wall);
        SaveDocument document;
        if (Status loaded = document.load(file.string(), kCounts); !loaded) return {0, loaded.message()};
        if (Status edited = document.setSlot(0, document.slotItem(0) == 1 ? 2 : 1, 0); !edited)
            return {0, edited.message()};
        const SaveWriter::Outcome saved = document.writeBack();
        const double seconds = watch.seconds();
        if (!saved.status) return {0, saved.status.message()};
        if (!saved.written || saved.backupPath.empty()) return {0, "the save was written without its backup"};
        fs::remove(saved.backupPath);
        return {seconds, {}};
    };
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

Side durableCopyOf(size_t mebibytes)
{
    return [file = saveFile(mebibytes)]() -> Timing {
        const fs::path copy = workDir() / "sg_durable_copy.sav";
        const Stopwatch watch(Stopwatch::Clock::Wall);
        std::string error = durableCopy(file, copy);
        const double seconds = watch.seconds();
        fs::remove(copy);
        return {seconds, std::move(error)};
    };
}

}  // namespace

std::vector<Figure> registerSaveBenchmarks(size_t mebibytes)
{
    const size_t grown = mebibytes * kGrowth;
    // Each side writes the whole file and waits for the disk: once per repetition (after its
    // untimed run), and more repetitions than the rest (how long a write waits varies most).
    const Pace pace {.iterations = 1, .repetitions = 21};
    const Figure roundTripFigure {"save round trip, " + std::to_string(mebibytes) + " MiB (load, edit, save with backup)",
                                  "a durable copy of the file (read it, write it, fsync)",
                                  "a save must do at least that", 1.5};
    const Figure growthFigure {"save round trip growth (" + std::to_string(kGrowth) + "x size)",
                               "the same at the real size", "the cost grows no faster than the file", kGrowthTarget};
    registerFigure(
        roundTripFigure,
        [mebibytes] {
            return Sides {afterAnUntimedRun(roundTrip(mebibytes)), afterAnUntimedRun(durableCopyOf(mebibytes))};
        },
        pace);
    registerFigure(
        growthFigure,
        [mebibytes, grown] {
            return Sides {afterAnUntimedRun(roundTrip(grown)), afterAnUntimedRun(roundTrip(mebibytes))};
        },
        pace);
    return {roundTripFigure, growthFigure};
}

}  // namespace dv::bench
