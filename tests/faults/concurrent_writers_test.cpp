// Writers of one save at the same moment: two dvsav runs, or editors in separate processes
// that all read the save before any of them writes. Whatever the timing, every writer that
// reports success has its edit in the file on disk; a writer that read the file before
// another one replaced it fails with "changed on disk since it was read" (dvsav exits with
// 1) and leaves no backup. A writer waits a bounded time for another that keeps the save's
// folder locked.
#include "save/dvsavfile.h"
#include "save/save_document.h"
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace dv {
namespace {

namespace fs = std::filesystem;
using test::DvsavGame;
using test::TempFolder;

// Each race is run this many times: the moments at which the writers meet differ.
constexpr int kRounds = 10;
constexpr const char* kChanged = "changed on disk since it was read";
const CatalogueCounts kCounts {DvsavGame::kItemCount, DvsavGame::kModifierCount, DvsavGame::kTroopCount};

// One edit, as dvsav's command line gives it and as the editor makes it.
struct Edit {
    enum class Kind { Slot, Stack } kind;
    int index;      // slot or stack
    int32_t value;  // item (1 or more: 0 would empty the slot) or troop
    int32_t count = 0;

    std::vector<std::string> command() const
    {
        if (kind == Kind::Slot) return {"set-slot", "sg00.sav", std::to_string(index), std::to_string(value)};
        return {"set-stack", "sg00.sav", std::to_string(index), std::to_string(value), std::to_string(count)};
    }
    Status applyTo(SaveDocument& document) const
    {
        return kind == Kind::Slot ? document.setSlot(index, value, 0) : document.setStack(index, value, count);
    }
    // `bytes` with this edit made, as both writers make it: aux and modifier 0 for a slot.
    std::string appliedTo(const std::string& bytes) const
    {
        Dvsavfile image;
        image.LoadBytes(bytes, "expected");
        (void)image.IndexParty(DvsavGame::kTroopCount);
        if (kind == Kind::Slot) {
            image.setSlotItem(index, value);
            image.setSlotAux(index, 0);
            image.setSlotModifier(index, 0);
        } else {
            // The wounded stay within the count, and none are kept when the troop changes.
            const int32_t wounded = image.stackTroop(index) == value ? image.stackWounded(index) : 0;
            image.setStackTroop(index, value);
            image.setStackCount(index, count);
            image.setStackWounded(index, std::clamp(wounded, 0, count));
        }
        return std::string(image.bytes());
    }
};

Edit slot(int index, int32_t item) { return {Edit::Kind::Slot, index, item}; }
Edit stack(int index, int32_t troop, int32_t count) { return {Edit::Kind::Stack, index, troop, count}; }

// The backups in `folder`, by name; fails the test on any other file but the save.
std::map<std::string, std::string> backupsIn(const fs::path& folder)
{
    std::map<std::string, std::string> backups;
    for (const std::string& name : TempFolder::namesIn(folder)) {
        if (name == "sg00.sav") continue;
        EXPECT_TRUE(name.starts_with("sg00.sav.") && name.ends_with(".bak")) << "left behind: " << name;
        backups[name] = test::readFile(folder / name);
    }
    return backups;
}

void startOver(const fs::path& save, const std::string& bytes)
{
    for (const std::string& name : TempFolder::namesIn(save.parent_path()))
        if (name != save.filename()) fs::remove(save.parent_path() / name);
    test::writeFile(save, bytes);
}

std::multiset<std::string> valuesOf(const std::map<std::string, std::string>& backups)
{
    std::multiset<std::string> values;
    for (const auto& [name, bytes] : backups) values.insert(bytes);
    return values;
}

// --- two dvsav runs started together -------------------------------------------------

struct DvsavPair {
    const char* name;
    Edit first;
    Edit second;
};

class DvsavRace : public testing::TestWithParam<DvsavPair> {};

TEST_P(DvsavRace, EveryReportedEditIsInTheFileAndTheOtherRunSaysWhy)
{
    const DvsavPair& pair = GetParam();
    const Edit* edits[] = {&pair.first, &pair.second};
    // A save of a little over 64 KiB, so that a write takes a while.
    DvsavGame game(64u << 10);
    const std::string start = test::readFile(game.savePath());
    int conflicts = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        startOver(game.savePath(), start);
        test::RunningProgram first(test::kDvsavProgram, game.with(pair.first.command()), game.root());
        test::RunningProgram second(test::kDvsavProgram, game.with(pair.second.command()), game.root());
        const test::DvsavRun results[] = {first.finish(), second.finish()};

        std::vector<int> succeeded;
        for (int run = 0; run < 2; ++run) {
            const test::DvsavRun& result = results[run];
            if (result.exitCode == 0) {
                succeeded.push_back(run);
                continue;
            }
            EXPECT_EQ(result.exitCode, 1) << "run " << run << ": " << result.err;
            EXPECT_NE(result.err.find(game.savePath().filename().string()), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(kChanged), std::string::npos) << result.err;
        }
        ASSERT_FALSE(succeeded.empty()) << "both runs failed:\n" << results[0].err << results[1].err;

        const std::string onDisk = test::readFile(game.savePath());
        const std::map<std::string, std::string> backups = backupsIn(game.saveFolder());
        EXPECT_EQ(backups.size(), succeeded.size()) << "a backup for each run that wrote, none for one that failed";
        if (succeeded.size() == 1) {
            ++conflicts;
            EXPECT_EQ(onDisk, edits[succeeded[0]]->appliedTo(start)) << "the edit reported done is not in the file";
            EXPECT_EQ(valuesOf(backups), std::multiset<std::string> {start});
        } else {
            // One after the other: the later run read the earlier one's file, backed it up and
            // kept its edit.
            bool inSomeOrder = false;
            for (auto [earlier, later] : {std::pair {0, 1}, std::pair {1, 0}}) {
                const std::string between = edits[earlier]->appliedTo(start);
                inSomeOrder |= onDisk == edits[later]->appliedTo(between) &&
                               valuesOf(backups) == std::multiset<std::string> {start, between};
            }
            EXPECT_TRUE(inSomeOrder) << "both runs reported success, but the file and the backups do not show one "
                                        "edit made over the other";
        }
    }
    RecordProperty("rounds_with_a_refused_run", conflicts);
}

INSTANTIATE_TEST_SUITE_P(Cases, DvsavRace,
                         testing::Values(DvsavPair {"DifferentSlots", slot(0, 1), slot(1, 2)},
                                         DvsavPair {"SameSlot", slot(0, 1), slot(0, 2)},
                                         DvsavPair {"SlotAndStack", slot(4, 3), stack(1, 2, 77)}),
                         [](const testing::TestParamInfo<DvsavPair>& info) { return info.param.name; });

// --- editors in separate processes that all read the save first ----------------------

struct EditorsCase {
    const char* name;
    std::vector<Edit> edits;  // one editor per edit
};

class EditorsRace : public testing::TestWithParam<EditorsCase> {};

TEST_P(EditorsRace, OneWritesAndEveryOtherIsRefused)
{
    const std::vector<Edit>& edits = GetParam().edits;
    TempFolder dir;
    const fs::path save = dir / "sg00.sav";
    const std::string start = test::SaveBuilder().middle(std::string(256u << 10, 'm')).build();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        startOver(save, start);
        // Declared first, so on an early return the gate is opened (destroyed) before the
        // editors are waited for.
        std::vector<std::unique_ptr<test::ChildProcess>> editors;
        test::Gate gate;
        ASSERT_TRUE(gate.ok());
        for (const Edit& edit : edits) {
            editors.push_back(std::make_unique<test::ChildProcess>([&] {
                SaveDocument document;
                Status ready = document.load(save.string(), kCounts);
                if (ready) ready = edit.applyTo(document);
                // Every editor arrives, ready or not, so the parent never waits in vain.
                gate.arrive();
                gate.pass();
                if (!ready) return "unprepared: " + ready.message();
                const SaveWriter::Outcome outcome = document.writeBack();
                return outcome.status ? std::string("ok") : outcome.status.message();
            }));
        }
        ASSERT_TRUE(gate.awaitArrivals(static_cast<int>(edits.size())));
        gate.open();

        std::vector<size_t> succeeded;
        for (size_t editor = 0; editor < editors.size(); ++editor) {
            const std::string report = editors[editor]->report();
            ASSERT_FALSE(report.starts_with("unprepared")) << report;
            if (report == "ok") {
                succeeded.push_back(editor);
                continue;
            }
            EXPECT_NE(report.find(save.string()), std::string::npos) << report;
            EXPECT_NE(report.find(kChanged), std::string::npos) << report;
        }
        ASSERT_EQ(succeeded.size(), 1u) << "all read the same file; exactly one may write over it";
        EXPECT_EQ(test::readFile(save), edits[succeeded[0]].appliedTo(start));
        EXPECT_EQ(valuesOf(backupsIn(dir.path())), std::multiset<std::string> {start});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorsRace,
    testing::Values(EditorsCase {"TwoOnDifferentSlots", {slot(0, 1), slot(1, 2)}},
                    EditorsCase {"TwoOnTheSameSlot", {slot(3, 1), slot(3, 2)}},
                    EditorsCase {"SlotAndStack", {slot(2, 3), stack(0, 1, 500)}},
                    EditorsCase {"Nine", {slot(0, 1), slot(1, 2), slot(2, 3), slot(3, 1), slot(4, 2), slot(5, 3),
                                          slot(6, 1), slot(7, 2), slot(8, 3)}}),
    [](const testing::TestParamInfo<EditorsCase>& info) { return info.param.name; });

// --- another program keeps the folder locked -------------------------------------------

// Holds an flock on a folder, as another writer of one of its saves does.
class HeldLock {
public:
    explicit HeldLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock " + folder.string());
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release()
    {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

private:
    int fd_;
};

struct LockedSave {
    TempFolder dir;
    std::string start = test::SaveBuilder().build();
    SaveDocument document;

    // sg00.sav in the test folder (a link to real/sg00.sav when `linked`), loaded and edited.
    explicit LockedSave(bool linked = false)
    {
        fs::create_directory(dir / "real");
        test::writeFile(dir / "real" / "sg00.sav", start);
        if (linked)
            fs::create_symlink("real/sg00.sav", dir / "sg00.sav");
        else
            fs::rename(dir / "real" / "sg00.sav", dir / "sg00.sav");
        if (Status loaded = document.load((dir / "sg00.sav").string(), kCounts); !loaded)
            throw std::runtime_error(loaded.message());
        if (Status edited = document.setSlot(0, 1, 0); !edited) throw std::runtime_error(edited.message());
    }
    std::set<std::string> names() const { return dir.names(); }
};

TEST(FolderLock, AWriterWaitsABoundedTimeThenSaysAnotherProgramIsWriting)
{
    struct Case {
        const char* name;
        bool linked;
        const char* lockedFolder;  // under the test folder
    };
    // A save reached through a link is replaced in the folder the link leads to; that one is locked.
    for (const Case& c : {Case {"plain save", false, "."}, Case {"linked save", true, "real"}}) {
        SCOPED_TRACE(c.name);
        LockedSave save(c.linked);
        HeldLock other(save.dir / c.lockedFolder);
        const std::set<std::string> names = save.names();
        const std::set<std::string> real = TempFolder::namesIn(save.dir / "real");
        constexpr auto kWait = std::chrono::milliseconds(200);
        save.document.setLockWait(kWait);

        const auto began = std::chrono::steady_clock::now();
        const SaveWriter::Outcome outcome = save.document.writeBack();
        const auto took = std::chrono::steady_clock::now() - began;
        ASSERT_FALSE(outcome.status);
        EXPECT_EQ(outcome.status.file(), (save.dir / "sg00.sav").string());
        EXPECT_NE(outcome.status.reason().find("another program is writing it"), std::string::npos)
            << outcome.status.reason();
        EXPECT_GE(took, kWait);
        EXPECT_LT(took, kWait + std::chrono::seconds(2));
        EXPECT_EQ(save.names(), names);
        EXPECT_EQ(TempFolder::namesIn(save.dir / "real"), real);
        EXPECT_EQ(test::readFile(save.dir / "sg00.sav"), save.start);

        // Once the other writer is done the same document saves.
        other.release();
        const SaveWriter::Outcome retry = save.document.writeBack();
        ASSERT_TRUE(retry.status) << retry.status.message();
        EXPECT_EQ(test::readFile(save.dir / "sg00.sav"), save.document.image().bytes());
    }
}

TEST(FolderLock, AWriterGoesOnWhenTheLockIsFreedWithinTheWait)
{
    LockedSave save;
    HeldLock other(save.dir.path());
    std::thread otherFinishes([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other.release();
    });
    const SaveWriter::Outcome outcome = save.document.writeBack();
    otherFinishes.join();
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(test::readFile(save.dir / "sg00.sav"), save.document.image().bytes());
}

}  // namespace
}  // namespace dv
