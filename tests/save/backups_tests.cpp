// The backups beside a save: names that sort in the order they were made, the list of them
// (older names too), which are kept after a write, and a backup put back.
#include "save/backups.h"
#include "save/save_document.h"
#include "support/save_builder.h"
#include "support/fixed_time.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace dv {
namespace {

using test::SaveBuilder;
using test::TempFolder;
namespace fs = std::filesystem;

constexpr CatalogueCounts kCounts {.items = 200, .modifiers = 50, .troops = 100};

std::chrono::system_clock::time_point at(int seconds) { return test::fixedLocalTime(seconds); }

// The name of the first backup made `seconds` (below 51) past the fixed time.
std::string backupAt(int seconds)
{
    const int second = 9 + seconds;
    return backupFileName("sg00.sav", "20240305-1407" + std::string(second < 10 ? "0" : "") + std::to_string(second), 1);
}

std::vector<std::string> namesOf(const std::vector<BackupFile>& backups)
{
    std::vector<std::string> names;
    for (const BackupFile& backup : backups) names.push_back(backup.name);
    return names;
}

TEST(BackupNames, AreReadBackAndRejectWhatIsNoBackupOfTheSave)
{
    EXPECT_EQ(backupFileName("sg00.sav", "20240305-140709", 3), "sg00.sav.20240305-140709-03.bak");
    struct Case {
        const char* name;
        bool backup;
        int number;
    };
    const Case cases[] = {
        {"sg00.sav.20240305-140709-03.bak", true, 3},
        {"sg00.sav.20240305-140709-99.bak", true, 99},
        // The names made before numbers were zero-padded.
        {"sg00.sav.20240305-140709.bak", true, 1},
        {"sg00.sav.20240305-140709-2.bak", true, 2},
        {"sg01.sav.20240305-140709-01.bak", false, 0},   // another save's
        {"sg00.sav.bak", false, 0},
        {"sg00.sav.20240305-1407-01.bak", false, 0},    // a time cut short
        {"sg00.sav.2024030x-140709-01.bak", false, 0},
        {"sg00.sav.20240305-140709-x1.bak", false, 0},
        {"sg00.sav.20240305-140709-01.bak.tmp", false, 0},
        {"sg00.sav.20240305-140709-01.bak~", false, 0},
        {"sg00.sav20240305-140709-01.bak", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BackupStamp> stamp = parseBackupName("sg00.sav", c.name);
        ASSERT_EQ(stamp.has_value(), c.backup);
        if (!stamp) continue;
        EXPECT_EQ(stamp->time, "20240305-140709");
        EXPECT_EQ(stamp->number, c.number);
    }
}

// Older and newer names side by side are listed in the order they were made, which a plain
// sort of the names gets wrong ("-2" sorts before ".bak", "-10" before "-9").
TEST(BackupList, IsInTheOrderTheBackupsWereMadeTheOldestMarkedFirst)
{
    TempFolder dir;
    const std::vector<std::string> made = {
        "sg00.sav.20240305-140709.bak",    "sg00.sav.20240305-140709-2.bak", "sg00.sav.20240305-140709-03.bak",
        "sg00.sav.20240305-140709-09.bak", "sg00.sav.20240305-140709-10.bak", "sg00.sav.20240306-000000-01.bak",
    };
    // Written in reverse, so neither the folder's order nor the files' times give the answer.
    for (auto name = made.rbegin(); name != made.rend(); ++name) test::writeFile(dir / *name, *name);
    test::writeFile(dir / "sg00.sav", "save");
    test::writeFile(dir / "sg01.sav.20240101-000000-01.bak", "another save's");
    test::writeFile(dir / "sg00.sav.notes.bak", "no time");
    fs::create_directory(dir / "sg00.sav.20240101-000000-01.bak");  // a folder is no backup

    const std::vector<BackupFile> backups = listBackups(dir / "sg00.sav");
    EXPECT_EQ(namesOf(backups), made);
    ASSERT_FALSE(backups.empty());
    EXPECT_TRUE(backups.front().first);
    EXPECT_EQ(backups.front().time, "2024-03-05 14:07:09");
    EXPECT_EQ(backups.front().size, made.front().size());
    for (size_t i = 1; i < backups.size(); ++i) EXPECT_FALSE(backups[i].first) << backups[i].name;
    EXPECT_TRUE(listBackups(dir / "sg01.sav").front().first);
    EXPECT_TRUE(listBackups(dir / "sg02.sav").empty());
}

class BackupWrites : public testing::Test {
protected:
    void SetUp() override { test::writeFile(file(), SaveBuilder().build()); }

    fs::path file() const { return dir_ / "sg00.sav"; }

    // One run of the editor: the save loaded, stack 0's count set to `count`, written back
    // with the clock at `second` seconds past the fixed time.
    SaveWriter::Outcome writeRun(int count, int second, std::optional<int> keep = std::nullopt)
    {
        SaveDocument document;
        document.setBackupClock([second] { return at(second); });
        if (keep) document.setKeptBackups(*keep);
        EXPECT_TRUE(document.load(file().string(), kCounts));
        EXPECT_TRUE(document.setStack(0, document.stackTroop(0), count));
        SaveWriter::Outcome outcome = document.writeBack();
        EXPECT_TRUE(outcome.status) << outcome.status.message();
        return outcome;
    }

    std::vector<std::string> backupNames() const { return namesOf(listBackups(file())); }

    TempFolder dir_;
};

TEST_F(BackupWrites, TheFirstAndTheNewestTenStay)
{
    const std::string original = test::readFile(file());
    std::vector<std::string> bytesBefore;  // what each run's backup holds
    for (int run = 0; run < 14; ++run) {
        bytesBefore.push_back(test::readFile(file()));
        const SaveWriter::Outcome outcome = writeRun(run + 1, run);
        // Runs 11 to 13 each remove the oldest of the others.
        if (run >= 11) {
            EXPECT_EQ(outcome.removedBackups, std::vector<std::string> {backupAt(run - 10)}) << run;
        } else {
            EXPECT_TRUE(outcome.removedBackups.empty()) << run;
        }
    }
    const std::vector<BackupFile> backups = listBackups(file());
    ASSERT_EQ(backups.size(), 11u);
    EXPECT_TRUE(backups.front().first);
    EXPECT_EQ(backups.front().name, "sg00.sav.20240305-140709-01.bak");
    EXPECT_EQ(test::readFile(backups.front().path), original);
    // The others are runs 4 to 13, each holding the file as that run found it.
    for (size_t i = 1; i < backups.size(); ++i) {
        const int run = static_cast<int>(i) + 3;
        EXPECT_EQ(backups[i].name, backupAt(run));
        EXPECT_EQ(test::readFile(backups[i].path), bytesBefore[static_cast<size_t>(run)]) << backups[i].name;
    }
}

TEST_F(BackupWrites, KeepingNoneMeansKeepingAll)
{
    for (int run = 0; run < 13; ++run) EXPECT_TRUE(writeRun(run + 1, run, 0).removedBackups.empty()) << run;
    EXPECT_EQ(backupNames().size(), 13u);
    // A smaller number set later removes the surplus at the next write.
    const SaveWriter::Outcome outcome = writeRun(99, 20, 2);
    EXPECT_EQ(outcome.removedBackups.size(), 11u);
    EXPECT_EQ(backupNames(), (std::vector<std::string> {"sg00.sav.20240305-140709-01.bak",
                                                        "sg00.sav.20240305-140721-01.bak",
                                                        "sg00.sav.20240305-140729-01.bak"}));
}

// Within one second the numbers go on after the highest there is, so the newest backup is
// the last in the list even after an older one of that second was removed.
TEST_F(BackupWrites, ANewBackupOfTheSameSecondSortsLast)
{
    for (int run = 0; run < 4; ++run) writeRun(run + 1, 0, 1);
    EXPECT_EQ(backupNames(), (std::vector<std::string> {"sg00.sav.20240305-140709-01.bak",
                                                        "sg00.sav.20240305-140709-04.bak"}));
    // An older name of that second counts as its number.
    fs::rename(dir_ / "sg00.sav.20240305-140709-04.bak", dir_ / "sg00.sav.20240305-140709-7.bak");
    EXPECT_EQ(writeRun(9, 0, 0).backupPath, (dir_ / "sg00.sav.20240305-140709-08.bak").string());
}

class BackupRestore : public BackupWrites {
protected:
    void SetUp() override
    {
        BackupWrites::SetUp();
        original_ = test::readFile(file());
        writeRun(7, 0);  // the first backup holds the original
        edited_ = test::readFile(file());
        ASSERT_NE(edited_, original_);
    }

    fs::path firstBackup() const { return dir_ / "sg00.sav.20240305-140709-01.bak"; }

    std::string original_;
    std::string edited_;
};

TEST_F(BackupRestore, BacksUpTheCurrentFileFirstThenPutsTheBackupBack)
{
    SaveDocument document;
    document.setBackupClock([] { return at(60); });
    ASSERT_TRUE(document.load(file().string(), kCounts));
    // An edit not written is dropped by the restore.
    ASSERT_TRUE(document.setStack(1, document.stackTroop(1), 3));

    const SaveWriter::Outcome outcome = document.restoreBackup(firstBackup());
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(test::readFile(file()), original_);
    EXPECT_EQ(outcome.backupPath, (dir_ / "sg00.sav.20240305-140809-01.bak").string());
    EXPECT_EQ(test::readFile(outcome.backupPath), edited_);
    EXPECT_EQ(test::readFile(firstBackup()), original_);
    // The document holds what the file holds, and edits from there write as usual.
    EXPECT_EQ(document.image().bytes(), original_);
    EXPECT_FALSE(document.hasChanges());
    ASSERT_TRUE(document.setStack(0, document.stackTroop(0), 11));
    EXPECT_TRUE(document.writeBack().status);
}

TEST_F(BackupRestore, ABackupHoldingTheSavesBytesWritesNothing)
{
    fs::copy_file(file(), dir_ / "copy.sav");
    const auto time = fs::last_write_time(file());
    const std::set<std::string> names = dir_.names();
    SaveDocument document;
    ASSERT_TRUE(document.load(file().string(), kCounts));
    const SaveWriter::Outcome outcome = document.restoreBackup(dir_ / "copy.sav");
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.backupPath.empty());
    EXPECT_EQ(dir_.names(), names);
    EXPECT_EQ(fs::last_write_time(file()), time);
}

TEST_F(BackupRestore, IsRefusedWhenTheSaveChangedOnDiskOrTheBackupIsNoSave)
{
    SaveDocument document;
    ASSERT_TRUE(document.load(file().string(), kCounts));
    std::string changed = edited_;
    changed[changed.size() / 2] ^= 1;
    test::writeFile(file(), changed);  // the game saved meanwhile
    const std::set<std::string> names = dir_.names();

    const SaveWriter::Outcome refused = document.restoreBackup(firstBackup());
    EXPECT_FALSE(refused.status);
    EXPECT_NE(refused.status.reason().find("changed on disk since it was read"), std::string::npos)
        << refused.status.reason();
    EXPECT_EQ(test::readFile(file()), changed);
    EXPECT_EQ(dir_.names(), names);

    SaveDocument fresh;
    ASSERT_TRUE(fresh.load(file().string(), kCounts));
    test::writeFile(dir_ / "notes.bak", "not a save");
    const SaveWriter::Outcome noSave = fresh.restoreBackup(dir_ / "notes.bak");
    EXPECT_FALSE(noSave.status);
    EXPECT_EQ(noSave.status.file(), file().string());
    EXPECT_NE(noSave.status.reason().find("notes.bak is not a save"), std::string::npos) << noSave.status.reason();
    const SaveWriter::Outcome missing = fresh.restoreBackup(dir_ / "gone.bak");
    EXPECT_FALSE(missing.status);
    EXPECT_NE(missing.status.reason().find("gone.bak: file not found"), std::string::npos) << missing.status.reason();
    EXPECT_EQ(test::readFile(file()), changed);
    EXPECT_EQ(dir_.names(), (std::set<std::string> {"sg00.sav", "sg00.sav.20240305-140709-01.bak", "notes.bak"}));
}

}  // namespace
}  // namespace dv
