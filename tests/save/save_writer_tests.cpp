// Writing a loaded save back: backups, the changed-on-disk check and refusals.
#include "save/save_document.h"
#include "save/save_writer.h"
#include "support/save_builder.h"
#include "support/fixed_time.h"
#include "support/temp_folder.h"
#include "support/write_fault_scope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace dv {
namespace {

using test::SaveBuilder;
using test::TempFolder;
namespace fs = std::filesystem;

std::chrono::system_clock::time_point fixedTime() { return test::fixedLocalTime(); }

const std::string kBackup = "sg00.sav.20240305-140709-01.bak";

class SaveWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        SaveBuilder builder;
        original_ = builder.build();
        test::writeFile(file(), original_);
    }

    fs::path file() const { return dir_ / "sg00.sav"; }

    // Loads the file into `image` and notes it with `writer`, as SaveDocument does.
    void load(Dvsavfile& image, SaveWriter& writer)
    {
        FileStamp stamp;
        ASSERT_TRUE(image.Load(file().string(), &stamp));
        ASSERT_EQ(image.IndexParty(100), 2);
        writer.setClock(fixedTime);
        writer.noteLoaded(image, stamp);
        loadedInode_ = stamp.inode;
    }

    static FileStamp stampOf(const fs::path& path)
    {
        FileStamp stamp;
        EXPECT_TRUE(stampFile(path, path.string(), stamp));
        return stamp;
    }

    TempFolder dir_;
    std::string original_;
    uintmax_t loadedInode_ = 0;
};

TEST_F(SaveWriterTest, FirstWriteBacksUpTheFileOnDiskThenWritesTheImage)
{
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    image.setStackCount(0, 499);

    SaveWriter::Outcome outcome = writer.writeBack(image);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.backupPath, (dir_ / kBackup).string());
    EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
    EXPECT_EQ(test::readFile(file()), image.bytes());
    EXPECT_EQ(dir_.names(), (std::set<std::string> {"sg00.sav", kBackup}));
    // The backup is the very file that was read, kept under a second name; the save is a
    // new file.
    const FileStamp loaded = stampOf(dir_ / kBackup);
    EXPECT_EQ(loaded.inode, loadedInode_);
    EXPECT_NE(stampOf(file()).inode, loadedInode_);
}

TEST_F(SaveWriterTest, FurtherWritesInARunMakeNoNewBackup)
{
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    for (int count = 1; count <= 3; ++count) {
        image.setStackCount(0, count);
        SaveWriter::Outcome outcome = writer.writeBack(image);
        ASSERT_TRUE(outcome.status) << "write " << count << ": " << outcome.status.message();
        EXPECT_EQ(outcome.backupPath.empty(), count > 1);
        EXPECT_EQ(test::readFile(file()), image.bytes());
    }
    EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
    EXPECT_EQ(dir_.names(), (std::set<std::string> {"sg00.sav", kBackup}));
}

TEST_F(SaveWriterTest, ALaterRunNeverOverwritesAnOlderBackup)
{
    std::string before = original_;
    std::vector<std::string> expected = {kBackup, "sg00.sav.20240305-140709-02.bak", "sg00.sav.20240305-140709-04.bak"};
    for (size_t run = 0; run < expected.size(); ++run) {
        SCOPED_TRACE(run);
        if (run == 2) test::writeFile(dir_ / "sg00.sav.20240305-140709-03.bak", "someone else's");
        Dvsavfile image;
        SaveWriter writer;
        load(image, writer);
        image.setSlotItem(0, static_cast<int32_t>(run));
        SaveWriter::Outcome outcome = writer.writeBack(image);
        ASSERT_TRUE(outcome.status) << outcome.status.message();
        EXPECT_EQ(outcome.backupPath, (dir_ / expected[run]).string());
        EXPECT_EQ(test::readFile(dir_ / expected[run]), before);
        before = std::string(image.bytes());
    }
    EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
    EXPECT_EQ(test::readFile(dir_ / "sg00.sav.20240305-140709-03.bak"), "someone else's");
}

TEST_F(SaveWriterTest, NoNewBackupWhileTheNewestBackupHoldsTheSameBytes)
{
    {
        Dvsavfile image;
        SaveWriter writer;
        load(image, writer);
        image.setStackCount(0, 7);
        ASSERT_TRUE(writer.writeBack(image).status);
    }
    // The user put the original back (from that backup): a later run that writes over it
    // needs no second copy of the same bytes, but one of other bytes still gets its own.
    test::writeFile(file(), original_);
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    image.setStackCount(0, 8);
    SaveWriter::Outcome outcome = writer.writeBack(image);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_TRUE(outcome.backupPath.empty()) << outcome.backupPath;
    EXPECT_EQ(dir_.names(), (std::set<std::string> {"sg00.sav", kBackup}));

    const std::string eight(image.bytes());
    Dvsavfile next;
    SaveWriter nextWriter;
    load(next, nextWriter);
    next.setStackCount(0, 9);
    outcome = nextWriter.writeBack(next);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.backupPath, (dir_ / "sg00.sav.20240305-140709-02.bak").string());
    EXPECT_EQ(test::readFile(dir_ / "sg00.sav.20240305-140709-02.bak"), eight);
}

struct DiskChange {
    const char* name;
    std::function<void(const fs::path&)> change;
};

class SaveWriterDiskChange : public SaveWriterTest, public testing::WithParamInterface<DiskChange> {};

TEST_P(SaveWriterDiskChange, RefusesToWriteOverIt)
{
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    image.setSlotItem(1, 5);
    GetParam().change(file());
    const std::set<std::string> names = dir_.names();
    const std::string onDisk = fs::exists(file()) ? test::readFile(file()) : "";

    SaveWriter::Outcome outcome = writer.writeBack(image);
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(outcome.status.file(), file().string());
    EXPECT_NE(outcome.status.reason().find("changed on disk since it was read"), std::string::npos)
        << outcome.status.reason();
    EXPECT_NE(outcome.status.reason().find("load it again"), std::string::npos) << outcome.status.reason();
    EXPECT_TRUE(outcome.backupPath.empty());
    EXPECT_EQ(dir_.names(), names);
    if (fs::exists(file())) {
        EXPECT_EQ(test::readFile(file()), onDisk);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveWriterDiskChange,
    testing::Values(
        DiskChange {"Grew", [](const fs::path& f) { test::writeFile(f, test::readFile(f) + "more"); }},
        // Same length and new bytes, as the game writing the same slot again.
        DiskChange {"SameSizeNewTime",
                    [](const fs::path& f) {
                        auto time = fs::last_write_time(f);
                        std::string bytes = test::readFile(f);
                        bytes[0] ^= 1;
                        test::writeFile(f, bytes);
                        fs::last_write_time(f, time + std::chrono::seconds(2));
                    }},
        // The same length rewritten in place a moment later, as the game saving again.
        DiskChange {"SameSizeRewrittenAMillisecondLater",
                    [](const fs::path& f) {
                        std::string bytes = test::readFile(f);
                        bytes[0] ^= 1;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        test::writeFile(f, bytes);
                    }},
        // A clock coarser than the writes gives the rewrite the time of the read.
        DiskChange {"SameSizeAndTime",
                    [](const fs::path& f) {
                        auto time = fs::last_write_time(f);
                        std::string bytes = test::readFile(f);
                        bytes[bytes.size() / 2] ^= 1;
                        test::writeFile(f, bytes);
                        fs::last_write_time(f, time);
                    }},
        // Another file with the same bytes and time put in its place (a sync tool restoring it).
        DiskChange {"ReplacedByACopy",
                    [](const fs::path& f) {
                        auto time = fs::last_write_time(f);
                        fs::path copy = f.parent_path() / "copy.tmp";
                        test::writeFile(copy, test::readFile(f));
                        fs::last_write_time(copy, time);
                        fs::rename(copy, f);
                    }},
        DiskChange {"Removed", [](const fs::path& f) { fs::remove(f); }}),
    [](const testing::TestParamInfo<DiskChange>& info) { return info.param.name; });

// The editor's own road: a save the game writes again while it is open is not written
// over; loading it again gives the game's bytes, and that edit saves.
TEST_F(SaveWriterTest, ADocumentRewrittenByTheGameIsRefusedUntilLoadedAgain)
{
    const CatalogueCounts counts {200, 50, 100};
    SaveDocument document;
    document.setBackupClock(fixedTime);
    ASSERT_TRUE(document.load(file().string(), counts));
    ASSERT_TRUE(document.setSlot(0, 42, 1));
    std::string games = original_;
    games[games.size() / 3] ^= 0x55;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    test::writeFile(file(), games);

    SaveWriter::Outcome refused = document.writeBack();
    ASSERT_FALSE(refused.status);
    EXPECT_EQ(refused.status.file(), file().string());
    EXPECT_NE(refused.status.reason().find("changed on disk since it was read"), std::string::npos)
        << refused.status.reason();
    EXPECT_EQ(test::readFile(file()), games);
    EXPECT_EQ(dir_.names(), std::set<std::string> {"sg00.sav"});

    ASSERT_TRUE(document.load(file().string(), counts));
    ASSERT_TRUE(document.setSlot(0, 42, 1));
    SaveWriter::Outcome saved = document.writeBack();
    ASSERT_TRUE(saved.status) << saved.status.message();
    EXPECT_EQ(test::readFile(dir_ / kBackup), games);
    EXPECT_EQ(test::readFile(file()), document.image().bytes());
    EXPECT_EQ(static_cast<char>(document.image().bytes()[games.size() / 3]), games[games.size() / 3]);
}

// A document that is only looked at never digests its bytes; the first edit does, from the
// bytes as read. A same-size, same-time rewrite before that edit is still told.
TEST_F(SaveWriterTest, ADocumentRewrittenBeforeItsFirstEditIsRefused)
{
    const CatalogueCounts counts {200, 50, 100};
    SaveDocument document;
    document.setBackupClock(fixedTime);
    ASSERT_TRUE(document.load(file().string(), counts));
    const auto time = fs::last_write_time(file());
    std::string games = original_;
    games[games.size() / 2] ^= 0x55;
    test::writeFile(file(), games);
    fs::last_write_time(file(), time);

    ASSERT_TRUE(document.setSlot(0, 42, 1));
    SaveWriter::Outcome refused = document.writeBack();
    ASSERT_FALSE(refused.status);
    EXPECT_NE(refused.status.reason().find("changed on disk since it was read"), std::string::npos)
        << refused.status.reason();
    EXPECT_EQ(test::readFile(file()), games);
    EXPECT_EQ(dir_.names(), std::set<std::string> {"sg00.sav"});
}

// A load noted without its digest is not written until the digest is taken.
TEST_F(SaveWriterTest, AStampWithoutItsDigestIsNotWrittenOver)
{
    Dvsavfile image;
    FileStamp stamp;
    ASSERT_TRUE(image.Load(file().string(), &stamp, StampDigest::Deferred));
    SaveWriter writer;
    writer.setClock(fixedTime);
    writer.noteLoaded(image, stamp, StampDigest::Deferred);
    image.setSlotItem(1, 5);
    SaveWriter::Outcome outcome = writer.writeBack(image);
    EXPECT_FALSE(outcome.status);
    EXPECT_NE(outcome.status.reason().find("load it again before saving"), std::string::npos)
        << outcome.status.reason();
    EXPECT_EQ(test::readFile(file()), original_);
}

TEST_F(SaveWriterTest, RefusesAnImageWithNothingLoaded)
{
    Dvsavfile image;
    SaveWriter writer;
    writer.noteLoaded(image, FileStamp {});
    SaveWriter::Outcome outcome = writer.writeBack(image);
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(outcome.status.reason(), "nothing loaded to save");
    EXPECT_EQ(dir_.names(), std::set<std::string> {"sg00.sav"});
}

TEST_F(SaveWriterTest, RefusesALoadItWasNotTold)
{
    test::writeFile(dir_ / "sg01.sav", original_);
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    // The image now holds another file, loaded without telling the writer.
    ASSERT_TRUE(image.Load((dir_ / "sg01.sav").string()));
    SaveWriter::Outcome outcome = writer.writeBack(image);
    EXPECT_FALSE(outcome.status);
    EXPECT_NE(outcome.status.reason().find("load it again"), std::string::npos) << outcome.status.reason();
    EXPECT_EQ(dir_.names(), (std::set<std::string> {"sg00.sav", "sg01.sav"}));
}

// The backup cannot be made: the file gets no second name for a reason other than the file
// system's having none, or (where it has none) the copy finds no room.
TEST_F(SaveWriterTest, FailedBackupMeansNoWrite)
{
    const struct {
        const char* what;
        WriteFaultInjector fault;
        const char* reason;
    } cases[] = {
        {"second name", [](WriteStep step) { return step == WriteStep::Link ? EIO : 0; }, "input/output error"},
        {"copy",
         [](WriteStep step) { return step == WriteStep::Link ? EXDEV : step == WriteStep::Write ? ENOSPC : 0; },
         "no space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(file(), original_);
        for (const std::string& name : dir_.names())
            if (name != "sg00.sav") fs::remove(dir_ / name);
        Dvsavfile image;
        SaveWriter writer;
        load(image, writer);
        image.setSlotItem(0, 42);
        {
            test::WriteFaultScope faults(c.fault);
            SaveWriter::Outcome outcome = writer.writeBack(image);
            EXPECT_FALSE(outcome.status);
            EXPECT_FALSE(outcome.changedOnDisk);
            EXPECT_NE(outcome.status.reason().find("backup"), std::string::npos) << outcome.status.reason();
            EXPECT_NE(outcome.status.reason().find(c.reason), std::string::npos) << outcome.status.reason();
            EXPECT_TRUE(outcome.backupPath.empty());
        }
        EXPECT_EQ(test::readFile(file()), original_);
        EXPECT_EQ(dir_.names(), std::set<std::string> {"sg00.sav"});

        // Once the fault is gone the backup is made after all.
        SaveWriter::Outcome retry = writer.writeBack(image);
        ASSERT_TRUE(retry.status) << retry.status.message();
        EXPECT_EQ(retry.backupPath, (dir_ / kBackup).string());
        EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
    }
}

TEST_F(SaveWriterTest, FailedWriteAfterTheBackupKeepsTheFileAndCanBeRetried)
{
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    image.setSlotItem(0, 42);
    {
        // The backup is the file under a second name: the only rename is the save's.
        test::WriteFaultScope faults([&](WriteStep step) { return step == WriteStep::Rename ? EIO : 0; });
        SaveWriter::Outcome outcome = writer.writeBack(image);
        EXPECT_FALSE(outcome.status);
        EXPECT_EQ(outcome.status.file(), file().string());
        EXPECT_NE(outcome.status.reason().find("input/output error"), std::string::npos) << outcome.status.reason();
    }
    EXPECT_EQ(test::readFile(file()), original_);
    EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
    EXPECT_EQ(dir_.names(), (std::set<std::string> {"sg00.sav", kBackup}));

    SaveWriter::Outcome retry = writer.writeBack(image);
    ASSERT_TRUE(retry.status) << retry.status.message();
    EXPECT_TRUE(retry.backupPath.empty());
    EXPECT_EQ(test::readFile(file()), image.bytes());
    EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
}

TEST_F(SaveWriterTest, LinkedSaveIsWrittenThroughAndBackedUpBesideTheLink)
{
    fs::create_directory(dir_ / "real");
    fs::rename(file(), dir_ / "real" / "sg00.sav");
    std::error_code linkError;
    fs::create_symlink("real/sg00.sav", file(), linkError);
    // Windows lets only some users make symbolic links, and Wine makes none.
    if (linkError) GTEST_SKIP() << "this system made no symbolic link: " << linkError.message();
    Dvsavfile image;
    SaveWriter writer;
    load(image, writer);
    image.setSlotItem(0, 42);

    SaveWriter::Outcome outcome = writer.writeBack(image);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(test::readFile(dir_ / "real" / "sg00.sav"), image.bytes());
    EXPECT_EQ(test::readFile(dir_ / kBackup), original_);
}

// Another program rewrites the save in place (same size) while the backup is being made:
// just before the file gets its second name, or (where the file system gives none) while it
// is copied. Either way the backup no longer holds what was read, and nothing is kept or
// written.
TEST_F(SaveWriterTest, ASaveRewrittenWhileItIsBackedUpIsRefused)
{
    std::string rewritten = original_;
    rewritten[rewritten.size() / 2] ^= 1;
    const struct {
        const char* what;
        bool copied;
        WriteStep rewriteAt;
    } cases[] = {{"second name", false, WriteStep::Link}, {"copy", true, WriteStep::Write}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(file(), original_);
        Dvsavfile image;
        SaveWriter writer;
        load(image, writer);
        image.setSlotItem(0, 42);
        {
            test::WriteFaultScope faults([&](WriteStep step) {
                if (step == c.rewriteAt) test::writeFile(file(), rewritten);
                return step == WriteStep::Link && c.copied ? EXDEV : 0;
            });
            SaveWriter::Outcome outcome = writer.writeBack(image);
            EXPECT_FALSE(outcome.status);
            EXPECT_EQ(outcome.status.file(), file().string());
            EXPECT_NE(outcome.status.reason().find("changed on disk"), std::string::npos) << outcome.status.reason();
            EXPECT_TRUE(outcome.backupPath.empty());
        }
        EXPECT_EQ(test::readFile(file()), rewritten);
        EXPECT_EQ(dir_.names(), std::set<std::string> {"sg00.sav"});
    }
}

}  // namespace
}  // namespace dv
