// Replacing a file whole or not at all.
#include "platform/safe_write.h"
#include "support/temp_folder.h"
#include "support/write_fault_scope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dv {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

using FaultScope = test::WriteFaultScope;

mode_t modeOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(SafeWrite, ReplacesWithExactlyTheNewBytes)
{
    TempFolder dir;
    test::writeFile(dir / "sg00.sav", std::string(4096, 'o'));
    const std::string bytes = std::string("new\0bytes", 9);
    ASSERT_TRUE(replaceFileWhole(dir / "sg00.sav", bytes, "sg00.sav"));
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), bytes);
    EXPECT_EQ(dir.names(), std::set<std::string> {"sg00.sav"});
}

TEST(SafeWrite, CreatesAMissingFileWithDefaultPermissions)
{
    TempFolder dir;
    const mode_t mask = ::umask(022);
    Status status = replaceFileWhole(dir / "new.sav", "abc", "new.sav");
    ::umask(mask);
    ASSERT_TRUE(status) << status.message();
    EXPECT_EQ(test::readFile(dir / "new.sav"), "abc");
    EXPECT_EQ(modeOf(dir / "new.sav"), 0644u);
}

TEST(SafeWrite, KeepsThePermissionsOfTheReplacedFile)
{
    TempFolder dir;
    for (mode_t mode : {0600u, 0640u, 0755u}) {
        SCOPED_TRACE(mode);
        test::writeFile(dir / "sg00.sav", "old");
        ASSERT_EQ(::chmod((dir / "sg00.sav").c_str(), mode), 0);
        ASSERT_TRUE(replaceFileWhole(dir / "sg00.sav", "new", "sg00.sav"));
        EXPECT_EQ(modeOf(dir / "sg00.sav"), mode);
    }
}

TEST(SafeWrite, WritesThroughSymbolicLinks)
{
    TempFolder dir;
    fs::create_directory(dir / "real");
    test::writeFile(dir / "real" / "sg00.sav", "old");
    ::chmod((dir / "real" / "sg00.sav").c_str(), 0640);
    // A relative link to a relative link, as a player's save folder may be set up.
    fs::create_symlink("real/sg00.sav", dir / "middle.sav");
    fs::create_symlink("middle.sav", dir / "link.sav");

    ASSERT_TRUE(replaceFileWhole(dir / "link.sav", "new", "link.sav"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.sav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "middle.sav")));
    EXPECT_EQ(test::readFile(dir / "real" / "sg00.sav"), "new");
    EXPECT_EQ(modeOf(dir / "real" / "sg00.sav"), 0640u);
    EXPECT_EQ(dir.names(), (std::set<std::string> {"link.sav", "middle.sav", "real"}));
    EXPECT_EQ(TempFolder::namesIn(dir / "real"), std::set<std::string> {"sg00.sav"});
}

TEST(SafeWrite, DanglingLinkCreatesTheFileItNames)
{
    TempFolder dir;
    fs::create_symlink("target.sav", dir / "link.sav");
    ASSERT_TRUE(replaceFileWhole(dir / "link.sav", "new", "link.sav"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.sav")));
    EXPECT_EQ(test::readFile(dir / "target.sav"), "new");
}

struct StepFault {
    const char* name;
    WriteStep step;
    int error;
    std::string reason;  // expected inside the message
};

class SafeWriteFault : public testing::TestWithParam<StepFault> {};

TEST_P(SafeWriteFault, LeavesTheOldFileAndNoTemporary)
{
    const StepFault& fault = GetParam();
    TempFolder dir;
    const std::string old = std::string(3000, 'o') + "end";
    test::writeFile(dir / "sg00.sav", old);
    std::vector<WriteStep> seen;
    FaultScope scope([&](WriteStep step) {
        seen.push_back(step);
        return step == fault.step ? fault.error : 0;
    });

    Status status = replaceFileWhole(dir / "sg00.sav", "new bytes", "Savegames\\sg00.sav");
    EXPECT_FALSE(status);
    EXPECT_EQ(status.file(), "Savegames\\sg00.sav");
    EXPECT_NE(status.reason().find(fault.reason), std::string::npos) << status.reason();
    EXPECT_NE(status.reason().find("not changed"), std::string::npos) << status.reason();
    EXPECT_EQ(seen.back(), fault.step);
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), old);
    EXPECT_EQ(dir.names(), std::set<std::string> {"sg00.sav"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SafeWriteFault,
    testing::Values(StepFault {"CreateTemporary", WriteStep::CreateTemporary, EACCES, "permission denied"},
                    StepFault {"Write", WriteStep::Write, ENOSPC, "no space left on device"},
                    StepFault {"Flush", WriteStep::Flush, EIO, "nput/output error"},
                    StepFault {"Rename", WriteStep::Rename, EXDEV, "nvalid cross-device link"}),
    [](const testing::TestParamInfo<StepFault>& info) { return info.param.name; });

TEST(SafeWrite, StepsRunInOrderWhenNothingFails)
{
    TempFolder dir;
    std::vector<WriteStep> seen;
    FaultScope scope([&](WriteStep step) {
        seen.push_back(step);
        return 0;
    });
    ASSERT_TRUE(replaceFileWhole(dir / "sg00.sav", "x", "sg00.sav"));
    EXPECT_EQ(seen, (std::vector<WriteStep> {WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Flush,
                                             WriteStep::Rename}));
}

TEST(SafeWrite, FolderThatIsNotWritableFails)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into every folder";
    TempFolder dir;
    fs::create_directory(dir / "locked");
    test::writeFile(dir / "locked" / "sg00.sav", "old");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    Status status = replaceFileWhole(dir / "locked" / "sg00.sav", "new", "sg00.sav");
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason().find("permission denied"), std::string::npos) << status.reason();
    EXPECT_EQ(test::readFile(dir / "locked" / "sg00.sav"), "old");
    EXPECT_EQ(TempFolder::namesIn(dir / "locked"), std::set<std::string> {"sg00.sav"});
}

TEST(SafeWrite, WriteProtectedFileIsNotReplaced)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
    TempFolder dir;
    test::writeFile(dir / "sg00.sav", "old");
    fs::permissions(dir / "sg00.sav", fs::perms::owner_read);
    Status status = replaceFileWhole(dir / "sg00.sav", "new", "sg00.sav");
    EXPECT_FALSE(status);
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), "old");
}

struct BadTarget {
    const char* name;
    std::string relative;
    std::string reason;
};

class SafeWriteBadTarget : public testing::TestWithParam<BadTarget> {};

TEST_P(SafeWriteBadTarget, FailsAndCreatesNothing)
{
    TempFolder dir;
    fs::create_directory(dir / "folder");
    test::writeFile(dir / "file", "old");
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    const std::set<std::string> before = dir.names();

    Status status = replaceFileWhole(dir / GetParam().relative, "new", GetParam().relative);
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason().find(GetParam().reason), std::string::npos) << status.reason();
    EXPECT_EQ(dir.names(), before);
    EXPECT_TRUE(TempFolder::namesIn(dir / "folder").empty());
    EXPECT_EQ(test::readFile(dir / "file"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeWriteBadTarget,
    testing::Values(BadTarget {"Folder", "folder", "is a folder"},
                    BadTarget {"MissingFolder", "nowhere/sg00.sav", "file not found"},
                    BadTarget {"ThroughAFile", "file/sg00.sav", "not a folder"},
                    BadTarget {"LinkLoop", "loop1", "symbolic links"},
                    BadTarget {"NotARegularFile", "/dev/null", "not a regular file"}),
    [](const testing::TestParamInfo<BadTarget>& info) { return info.param.name; });

TEST(SafeWrite, CreateNeverReplacesAnExistingFile)
{
    TempFolder dir;
    test::writeFile(dir / "a.bak", "older backup");
    Status status = createFileWhole(dir / "a.bak", "new", "a.bak");
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason().find("already exists"), std::string::npos) << status.reason();
    EXPECT_EQ(test::readFile(dir / "a.bak"), "older backup");

    ASSERT_TRUE(createFileWhole(dir / "b.bak", "fresh", "b.bak"));
    EXPECT_EQ(test::readFile(dir / "b.bak"), "fresh");
    EXPECT_EQ(dir.names(), (std::set<std::string> {"a.bak", "b.bak"}));
}

TEST(SafeWrite, CreateDoesNotReplaceAFileThatAppearsWhileWriting)
{
    TempFolder dir;
    // The name is taken after the check, just before the rename.
    FaultScope scope([&](WriteStep step) {
        if (step == WriteStep::Rename) test::writeFile(dir / "a.bak", "raced");
        return 0;
    });
    Status status = createFileWhole(dir / "a.bak", "new", "a.bak");
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason().find("already exists"), std::string::npos) << status.reason();
    EXPECT_EQ(test::readFile(dir / "a.bak"), "raced");
    EXPECT_EQ(dir.names(), std::set<std::string> {"a.bak"});
}

}  // namespace
}  // namespace dv
