// Saves that fail part-way: at every step of the whole-file replacement, with the errors a
// full disk, a read-only folder or a failing device give, and with real faults (a folder
// the user may not write to, a file size limit that stops the write midway, a temporary
// file or a save that disappears). Each must leave the original byte-identical, leave no
// temporary file behind, and name the file and the reason.
#include "platform/file_io.h"
#include "platform/safe_write.h"
#include "save/dvsavfile.h"
#include "save/save_writer.h"
#include "support/child_process.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"
#include "support/write_fault_scope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace dv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr size_t kSaveFiller = 1u << 20;  // a save of a little over 1 MiB
constexpr int32_t kEditedItem = 4242;

using FaultScope = test::WriteFaultScope;

// Fails `step` of the `nth` replacement (counted from 1 by its CreateTemporary step) with
// `error`; every other step runs.
WriteFaultInjector failStep(WriteStep step, int error, int nth = 1)
{
    auto replacement = std::make_shared<int>(0);
    return [=](WriteStep at) {
        if (at == WriteStep::CreateTemporary) ++*replacement;
        return at == step && *replacement == nth ? error : 0;
    };
}

// `injector`, with a file system that gives a file no second name: backups are copies, the
// first replacement of a write.
WriteFaultInjector withoutSecondNames(WriteFaultInjector injector)
{
    return [injector = std::move(injector)](WriteStep at) { return at == WriteStep::Link ? EXDEV : injector(at); };
}

std::string originalSave() { return test::SaveBuilder().middle(std::string(kSaveFiller, 'm')).build(); }

// A folder holding one save, loaded and edited in memory.
struct EditedSave {
    TempFolder dir;
    fs::path file = dir / "sg00.sav";
    std::string original = originalSave();
    Dvsavfile image;
    FileStamp stamp;  // of the file as it was read

    EditedSave()
    {
        test::writeFile(file, original);
        if (Status loaded = image.Load(file.string(), &stamp); !loaded) throw std::runtime_error(loaded.message());
        image.setSlotItem(0, kEditedItem);
    }
    std::string edited() const { return std::string(image.bytes()); }
};

// Writes the edited save back as the editor does (a backup first) with `fault` injected.
SaveWriter::Outcome writeBackWith(EditedSave& save, SaveWriter& writer, WriteFaultInjector fault)
{
    writer.noteLoaded(save.image, save.stamp);
    FaultScope scope(std::move(fault));
    return writer.writeBack(save.image);
}

struct InjectedFault {
    WriteStep step;
    int error;
};

std::string stepName(WriteStep step)
{
    switch (step) {
    case WriteStep::CreateTemporary: return "CreateTemporary";
    case WriteStep::Write: return "Write";
    case WriteStep::Flush: return "Flush";
    case WriteStep::Rename: return "Rename";
    case WriteStep::CheckSpace: return "CheckSpace";
    case WriteStep::CopyCall: return "CopyCall";
    case WriteStep::Link: return "Link";
    }
    return "?";
}

class InjectedFaultTest : public ::testing::TestWithParam<InjectedFault> {};

TEST_P(InjectedFaultTest, SaveLeavesTheOriginalAndNoTemporaryAndSaysWhy)
{
    const auto [step, error] = GetParam();
    EditedSave save;
    Status status;
    {
        FaultScope fault(failStep(step, error));
        status = save.image.Save(save.file.string());
    }
    ASSERT_FALSE(status);
    EXPECT_EQ(status.file(), save.file.string());
    EXPECT_NE(status.reason().find(reasonForErrno(error)), std::string::npos) << status.message();
    EXPECT_EQ(test::readFile(save.file), save.original);
    EXPECT_EQ(save.dir.names(), std::set<std::string>{"sg00.sav"});

    // Once the fault is gone the same image saves: it was the fault that stopped it.
    ASSERT_TRUE(save.image.Save(save.file.string()));
    EXPECT_EQ(test::readFile(save.file), save.edited());
    EXPECT_EQ(save.dir.names(), std::set<std::string>{"sg00.sav"});
}

// The editor's way: a backup first, then the save. The backup is the file under a second
// name (the save is the only replacement), or a copy where the file system gives the file
// none (the first replacement, the save the second).
TEST_P(InjectedFaultTest, SaveWriterKeepsTheBackupAndTheOriginal)
{
    const auto [step, error] = GetParam();
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "backup copied" : "backup under a second name");
        EditedSave save;
        SaveWriter writer;
        const SaveWriter::Outcome outcome = writeBackWith(
            save, writer, copied ? withoutSecondNames(failStep(step, error, 2)) : failStep(step, error, 1));
        ASSERT_FALSE(outcome.status);
        EXPECT_EQ(outcome.status.file(), save.file.string());
        EXPECT_NE(outcome.status.reason().find(reasonForErrno(error)), std::string::npos) << outcome.status.message();
        EXPECT_EQ(test::readFile(save.file), save.original);
        std::set<std::string> names = save.dir.names();
        ASSERT_EQ(names.size(), 2u) << "the save and its backup only";
        names.erase("sg00.sav");
        const std::string backup = *names.begin();
        EXPECT_TRUE(backup.starts_with("sg00.sav.") && backup.ends_with(".bak")) << backup;
        EXPECT_EQ(test::readFile(save.dir / backup), save.original);

        // A retry writes the edit and makes no second backup; the backup keeps the original.
        const SaveWriter::Outcome retry = writer.writeBack(save.image);
        ASSERT_TRUE(retry.status) << retry.status.message();
        EXPECT_EQ(test::readFile(save.file), save.edited());
        EXPECT_EQ(save.dir.names(), (std::set<std::string>{"sg00.sav", backup}));
        EXPECT_EQ(test::readFile(save.dir / backup), save.original);
    }
}

// A copied backup (no second names here) fails at each step of its own replacement.
TEST_P(InjectedFaultTest, AFailedBackupWritesNothing)
{
    const auto [step, error] = GetParam();
    EditedSave save;
    SaveWriter writer;
    const SaveWriter::Outcome outcome = writeBackWith(save, writer, withoutSecondNames(failStep(step, error, 1)));
    ASSERT_FALSE(outcome.status);
    EXPECT_NE(outcome.status.reason().find("backup"), std::string::npos) << outcome.status.message();
    EXPECT_NE(outcome.status.reason().find(reasonForErrno(error)), std::string::npos) << outcome.status.message();
    EXPECT_EQ(test::readFile(save.file), save.original);
    EXPECT_EQ(save.dir.names(), std::set<std::string>{"sg00.sav"});
}

// The errors each step meets in practice: a folder that refuses new files, a read-only or
// full file system, a quota, a device error, a file that is busy or another device.
const InjectedFault kInjectedFaults[] = {
    {WriteStep::CreateTemporary, EACCES}, {WriteStep::CreateTemporary, EROFS}, {WriteStep::CreateTemporary, ENOSPC},
    {WriteStep::Write, ENOSPC},           {WriteStep::Write, EIO},            {WriteStep::Write, EDQUOT},
    {WriteStep::Flush, EIO},              {WriteStep::Flush, ENOSPC},         {WriteStep::Rename, EACCES},
    {WriteStep::Rename, EBUSY},           {WriteStep::Rename, EXDEV},         {WriteStep::Rename, EIO},
};

INSTANTIATE_TEST_SUITE_P(EveryStep, InjectedFaultTest, ::testing::ValuesIn(kInjectedFaults),
                         [](const ::testing::TestParamInfo<InjectedFault>& info) {
                             return stepName(info.param.step) + "_errno" + std::to_string(info.param.error);
                         });

// The backup's second name fails: where the error says only that the file system gives a
// file none, the backup is copied instead; any other error refuses the write and leaves the
// folder as it was.
struct LinkFault {
    int error;
    bool copied;
};

class LinkFaultTest : public ::testing::TestWithParam<LinkFault> {};

TEST_P(LinkFaultTest, TheBackupIsCopiedOrNothingIsWritten)
{
    const auto [error, copied] = GetParam();
    EditedSave save;
    SaveWriter writer;
    const SaveWriter::Outcome outcome =
        writeBackWith(save, writer, [error](WriteStep step) { return step == WriteStep::Link ? error : 0; });
    if (!copied) {
        ASSERT_FALSE(outcome.status);
        EXPECT_EQ(outcome.status.file(), save.file.string());
        EXPECT_NE(outcome.status.reason().find("backup"), std::string::npos) << outcome.status.message();
        EXPECT_NE(outcome.status.reason().find(reasonForErrno(error)), std::string::npos) << outcome.status.message();
        EXPECT_EQ(test::readFile(save.file), save.original);
        EXPECT_EQ(save.dir.names(), std::set<std::string>{"sg00.sav"});
        return;
    }
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(test::readFile(save.file), save.edited());
    ASSERT_FALSE(outcome.backupPath.empty());
    EXPECT_EQ(test::readFile(outcome.backupPath), save.original);
    EXPECT_EQ(save.dir.names().size(), 2u);
    // A copy: a file of its own, not the one that was read.
    struct stat backup {};
    ASSERT_EQ(::stat(outcome.backupPath.c_str(), &backup), 0);
    EXPECT_NE(static_cast<uintmax_t>(backup.st_ino), save.stamp.inode);
}

const LinkFault kLinkFaults[] = {
    {EXDEV, true}, {EPERM, true}, {ENOTSUP, true}, {EMLINK, true}, {EIO, false}, {EACCES, false}, {ENOSPC, false},
};

INSTANTIATE_TEST_SUITE_P(SecondName, LinkFaultTest, ::testing::ValuesIn(kLinkFaults),
                         [](const ::testing::TestParamInfo<LinkFault>& info) {
                             return "errno" + std::to_string(info.param.error);
                         });

// Runs `write` in a child process, after `prepare` there, and returns what it reported:
// "ok", or the failure message. "unprepared: ..." when `prepare` could not be done.
std::string inChildProcess(const std::function<std::string()>& prepare, const std::function<Status()>& write)
{
    test::ChildProcess child([&] {
        std::string report = prepare();
        if (!report.empty()) return report;
        const Status status = write();
        return status ? std::string("ok") : status.message();
    });
    return child.report();
}

TEST(RealWriteFault, AFolderTheUserMayNotWriteTo)
{
    TempFolder dir;
    const fs::path folder = dir / "saves";
    fs::create_directory(folder);
    const fs::path file = folder / "sg00.sav";
    const std::string original = originalSave();
    test::writeFile(file, original);
    // The file itself may be written; its folder takes no new file (the temporary).
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(file, fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));

    const std::string report = inChildProcess(test::becomeOrdinaryUser, [&] {
        Dvsavfile image;
        if (Status loaded = image.Load(file.string()); !loaded) return loaded;
        image.setSlotItem(0, kEditedItem);
        return image.Save(file.string());
    });
    if (report.starts_with("unprepared")) GTEST_SKIP() << report;
    EXPECT_NE(report.find(file.string()), std::string::npos) << report;
    EXPECT_NE(report.find("permission denied"), std::string::npos) << report;
    EXPECT_EQ(test::readFile(file), original);
    EXPECT_EQ(TempFolder::namesIn(folder), std::set<std::string>{"sg00.sav"});
}

TEST(RealWriteFault, AFileSizeLimitStopsTheWriteMidway)
{
    EditedSave save;
    // The limit lets a quarter of the save be written, then write() fails (EFBIG).
    const std::string report = inChildProcess(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kSaveFiller / 4, kSaveFiller / 4};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : std::string("unprepared: no limit");
        },
        [&] { return save.image.Save(save.file.string()); });
    if (report.starts_with("unprepared")) GTEST_SKIP() << report;
    EXPECT_NE(report.find(save.file.string()), std::string::npos) << report;
    EXPECT_NE(report.find(reasonForErrno(EFBIG)), std::string::npos) << report;
    EXPECT_EQ(test::readFile(save.file), save.original);
    EXPECT_EQ(save.dir.names(), std::set<std::string>{"sg00.sav"});
}

TEST(RealWriteFault, TheTemporaryFileDisappearsBeforeTheRename)
{
    EditedSave save;
    int removed = 0;
    Status status;
    {
        // Another program removes the temporary file just before it would replace the save.
        FaultScope fault([&](WriteStep step) {
            if (step != WriteStep::Rename) return 0;
            for (const std::string& name : save.dir.names())
                if (name != "sg00.sav") removed += fs::remove(save.dir / name) ? 1 : 0;
            return 0;
        });
        status = save.image.Save(save.file.string());
    }
    ASSERT_EQ(removed, 1);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.file(), save.file.string());
    EXPECT_NE(status.reason().find(reasonForErrno(ENOENT)), std::string::npos) << status.message();
    EXPECT_EQ(test::readFile(save.file), save.original);
    EXPECT_EQ(save.dir.names(), std::set<std::string>{"sg00.sav"});
}

TEST(RealWriteFault, TheSaveDisappearsAfterItWasLoaded)
{
    EditedSave save;
    SaveWriter writer;
    writer.noteLoaded(save.image, save.stamp);
    fs::remove(save.file);

    const SaveWriter::Outcome outcome = writer.writeBack(save.image);
    ASSERT_FALSE(outcome.status);
    EXPECT_EQ(outcome.status.file(), save.file.string());
    EXPECT_NE(outcome.status.reason().find("gone"), std::string::npos) << outcome.status.message();
    // Not written anew, no backup, no temporary.
    EXPECT_TRUE(save.dir.names().empty());
}

TEST(RealWriteFault, TheSaveFolderDisappearsAfterTheSaveWasLoaded)
{
    EditedSave save;
    const fs::path folder = save.dir / "saves";
    fs::create_directory(folder);
    const fs::path file = folder / "sg01.sav";
    test::writeFile(file, save.original);
    Dvsavfile image;
    ASSERT_TRUE(image.Load(file.string()));
    fs::remove_all(folder);

    const Status status = image.Save(file.string());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.file(), file.string());
    EXPECT_FALSE(status.reason().empty());
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace dv
