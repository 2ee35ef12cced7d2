// Replacing a file whole or not at all, and copying one file to a new one the same way.
#include "platform/file_io.h"
#include "platform/safe_write.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/write_fault_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // stat() follows links, so this is the mode of the file at their end. The mask drops the file
    // type and keeps the permission, set-id and sticky bits.
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(SafeWrite, ReplacesWithExactlyTheNewBytes)
{
    TempFolder dir;
    // The old file is far longer than the 9 new bytes, so anything left of it would show. The NUL
    // inside the new bytes shows that the length counts and not a terminator.
    test::writeFile(dir / "sg00.sav", std::string(4096, 'o'));
    const std::string bytes = std::string("new\0bytes", 9);
    ASSERT_TRUE(replaceFileWhole(dir / "sg00.sav", bytes, "sg00.sav"));
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), bytes);
    EXPECT_EQ(dir.names(), std::set<std::string> {"sg00.sav"});
}

TEST(SafeWrite, CreatesAMissingFileWithDefaultPermissions)
{
    TempFolder dir;
    // The mask belongs to the whole process, so it is put back before the ASSERT below can leave
    // the test. With 022, the usual 0666 for a new file becomes 0644.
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
    // None of these modes is the 0644 a new file gets under the common mask 022, so a replacement
    // that did not take over the old mode would be noticed. The trace prints the mode in decimal:
    // 0640 shows as 416.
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
    // Both link texts are read from the folder that holds the links, not from the current
    // directory.
    fs::create_symlink("middle.sav", dir / "link.sav");

    ASSERT_TRUE(replaceFileWhole(dir / "link.sav", "new", "link.sav"));
    // A rename onto the path as given would put a plain file where the link was. symlink_status()
    // looks at the link itself, so that would be seen here.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.sav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "middle.sav")));
    EXPECT_EQ(test::readFile(dir / "real" / "sg00.sav"), "new");
    EXPECT_EQ(modeOf(dir / "real" / "sg00.sav"), 0640u);
    EXPECT_EQ(dir.names(), (std::set<std::string> {"link.sav", "middle.sav", "real"}));
    // The folder of the real file is listed as well, because a leftover temporary could lie there
    // and not beside the links.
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

// One step made to fail with an errno value, and the text the reason must then contain.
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
    // The hook is asked at each step: 0 lets the step go on, any other value makes it fail with
    // that errno. It also records the steps, so the test can tell how far the write came.
    FaultScope scope([&](WriteStep step) {
        seen.push_back(step);
        return step == fault.step ? fault.error : 0;
    });

    // The name to report differs from the real path, which shows that the status carries the
    // caller's name for the file.
    Status status = replaceFileWhole(dir / "sg00.sav", "new bytes", "Savegames\\sg00.sav");
    EXPECT_FALSE(status);
    EXPECT_EQ(status.file(), "Savegames\\sg00.sav");
    EXPECT_NE(status.reason().find(fault.reason), std::string::npos) << status.reason();
    EXPECT_NE(status.reason().find("not changed"), std::string::npos) << status.reason();
    // The failing step is the last one recorded: nothing later was tried, above all no rename.
    EXPECT_EQ(seen.back(), fault.step);
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), old);
    EXPECT_EQ(dir.names(), std::set<std::string> {"sg00.sav"});
}

// Two of the texts leave out their first letter, so they match whether the system's message starts
// with a capital or not.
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
    // The flush has to come before the rename; otherwise the name could point to a file whose
    // bytes are not on the disk yet.
    EXPECT_EQ(seen, (std::vector<WriteStep> {WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Flush,
                                             WriteStep::Rename}));
}

// The replacement as an ordinary user, whom permissions stop (root writes everywhere): the
// reason it failed, or "written".
std::string replaceAsOrdinaryUser(const fs::path& file)
{
    return test::asOrdinaryUser([&] {
        const Status status = replaceFileWhole(file, "new", "sg00.sav");
        return status ? std::string("written") : status.reason();
    });
}

TEST(SafeWrite, FolderThatIsNotWritableFails)
{
    TempFolder dir;
    fs::create_directory(dir / "locked");
    test::writeFile(dir / "locked" / "sg00.sav", "old");
    ASSERT_EQ(test::giveToOrdinaryUser(dir.path()), "");
    // The user now owns the folder, so the owner bits apply to him. He may list and enter it but
    // not add a name, so no temporary file can be made there.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string reason = replaceAsOrdinaryUser(dir / "locked" / "sg00.sav");
    EXPECT_NE(reason.find("permission denied"), std::string::npos) << reason;
    EXPECT_EQ(test::readFile(dir / "locked" / "sg00.sav"), "old");
    EXPECT_EQ(TempFolder::namesIn(dir / "locked"), std::set<std::string> {"sg00.sav"});
}

TEST(SafeWrite, WriteProtectedFileIsNotReplaced)
{
    TempFolder dir;
    test::writeFile(dir / "sg00.sav", "old");
    ASSERT_EQ(test::giveToOrdinaryUser(dir.path()), "");
    // The folder stays writable, and a rename needs permission on the folder, not on the file it
    // replaces. The refusal therefore has to come from looking at the old file's own permissions.
    fs::permissions(dir / "sg00.sav", fs::perms::owner_read);
    const std::string reason = replaceAsOrdinaryUser(dir / "sg00.sav");
    EXPECT_NE(reason, "written");
    // Any text other than "written" passes the check above, so one that starts with "unprepared"
    // is ruled out separately and does not count as the refusal wanted here.
    EXPECT_FALSE(reason.starts_with("unprepared")) << reason;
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
    // Each link names the other, so following either never reaches a file.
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

// Joining a folder with an absolute path gives the absolute path alone, so "/dev/null" is the real
// device and not a name inside the temporary folder. The other targets lie within it.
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
        // The file appears at the last moment and the hook still lets the step run. An earlier
        // check cannot have seen it, so the final step itself must refuse to overwrite.
        if (step == WriteStep::Rename) test::writeFile(dir / "a.bak", "raced");
        return 0;
    });
    Status status = createFileWhole(dir / "a.bak", "new", "a.bak");
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason().find("already exists"), std::string::npos) << status.reason();
    EXPECT_EQ(test::readFile(dir / "a.bak"), "raced");
    EXPECT_EQ(dir.names(), std::set<std::string> {"a.bak"});
}

// Bytes of every value, in a pattern that does not repeat at any power of two.
std::string patternBytes(size_t size)
{
    std::string bytes(size, '\0');
    // i * 7 alone would repeat after 256 bytes, and a block copied to the wrong place could go
    // unnoticed. i / 251 shifts the pattern: byte 0 is 0, but byte 256 is (1792 + 1) & 0xFF = 1.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

struct CopyRoute {
    const char* name;
    int refusal;  // what the system's copy call answers; 0 lets it run
};

class CopyFileWhole : public testing::TestWithParam<CopyRoute> {};

// Through the system's copy call, and through the buffer when every such call refuses
// these files: the bytes can then only have come through the buffer.
TEST_P(CopyFileWhole, CopiesEveryByteToANewFile)
{
    const int refusal = GetParam().refusal;
    TempFolder dir;
    // The sizes are an empty file, a single byte, exactly 1 MiB, and 3 MiB plus one byte, which
    // leaves a remainder after whole blocks.
    for (size_t size : {0u, 1u, 1048576u, 3145729u}) {
        SCOPED_TRACE(size);
        const std::string bytes = patternBytes(size);
        const fs::path source = dir / ("sg" + std::to_string(size) + ".sav");
        const fs::path copy = dir / ("sg" + std::to_string(size) + ".sav.bak");
        test::writeFile(source, bytes);
        std::vector<WriteStep> seen;
        FaultScope scope([&](WriteStep step) {
            seen.push_back(step);
            return step == WriteStep::CopyCall ? refusal : 0;
        });

        const Status copied = copyFileWhole(source, copy, "sg.sav.bak");
        ASSERT_TRUE(copied) << copied.message();
        EXPECT_EQ(test::readFile(copy), bytes);
        EXPECT_EQ(test::readFile(source), bytes);
        EXPECT_EQ(seen.front(), WriteStep::CreateTemporary);
        // The copy call is tried even for the empty file, and first on the routes where it is
        // refused.
        EXPECT_NE(std::find(seen.begin(), seen.end(), WriteStep::CopyCall), seen.end());
        EXPECT_EQ(seen.back(), WriteStep::Rename);
    }
    EXPECT_EQ(dir.names().size(), 8u) << "four files and their copies, no temporary file";
}

// These three errors say that the call cannot serve the files, so the copy goes on through the
// buffer. EIO and ENOSPC, used further down, are real failures and end it.
INSTANTIATE_TEST_SUITE_P(Routes, CopyFileWhole,
                         testing::Values(CopyRoute {"SystemCall", 0}, CopyRoute {"NoSuchCall", ENOSYS},
                                         CopyRoute {"OtherFileSystem", EXDEV}, CopyRoute {"NotSupported", EOPNOTSUPP}),
                         [](const testing::TestParamInfo<CopyRoute>& info) { return info.param.name; });

TEST(CopyFileWhole, TheCopyIsCheckedAgainstTheStampGiven)
{
    TempFolder dir;
    const fs::path source = dir / "sg00.sav";
    test::writeFile(source, patternBytes(300000));
    FileStamp stamp;
    ASSERT_TRUE(stampFile(source, "sg00.sav", stamp));
    ASSERT_TRUE(copyFileWhole(source, dir / "first.bak", "first.bak", &stamp));
    EXPECT_EQ(test::readFile(dir / "first.bak"), test::readFile(source));

    // The source changed after its stamp was taken: same size, one byte different.
    std::string changed = patternBytes(300000);
    // Flipping one bit in the middle keeps the size at 300000, so comparing sizes would not reveal
    // the change.
    changed[150000] ^= 1;
    test::writeFile(source, changed);
    const Status status = copyFileWhole(source, dir / "second.bak", "second.bak", &stamp);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.file(), "second.bak");
    // The reason names the source by its full path, because file() already names the copy.
    EXPECT_NE(status.reason().find(source.string() + " changed on disk while it was copied"), std::string::npos)
        << status.reason();
    EXPECT_EQ(dir.names(), (std::set<std::string> {"sg00.sav", "first.bak"}));
}

TEST(CopyFileWhole, FailuresNameTheFileAndLeaveNothing)
{
    TempFolder dir;
    const fs::path source = dir / "sg00.sav";
    test::writeFile(source, patternBytes(5000));
    test::writeFile(dir / "taken.bak", "older backup");
    struct Case {
        const char* name;
        fs::path source;
        std::string target;
        int copyCallError;
        std::string reason;
    };
    // Trouble with the source names the source's path inside the reason; trouble with the target
    // does not, since file() gives the name shown for it. An error of 0 leaves the copy call
    // alone, so those cases fail by the state of the folder.
    const Case cases[] = {
        {"missing source", dir / "missing.sav", "a.bak", 0, "could not read " + (dir / "missing.sav").string() + ": file not found"},
        {"source is a folder", dir.path(), "a.bak", 0, "could not read " + dir.path().string() + ": is a folder"},
        {"target exists", source, "taken.bak", 0, "already exists"},
        {"device error while copying", source, "a.bak", EIO, "could not write the file: " + reasonForErrno(EIO)},
        {"disk full while copying", source, "a.bak", ENOSPC, "could not write the file: no space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultScope scope([&](WriteStep step) { return step == WriteStep::CopyCall ? c.copyCallError : 0; });
        const Status status = copyFileWhole(c.source, dir / c.target, "Shown\\" + c.target);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.file(), "Shown\\" + c.target);
        EXPECT_NE(status.reason().find(c.reason), std::string::npos) << status.reason();
        // The exact list shows that neither a partial copy nor a temporary file stays behind, and
        // it lets the next case use "a.bak" again.
        EXPECT_EQ(dir.names(), (std::set<std::string> {"sg00.sav", "taken.bak"}));
        EXPECT_EQ(test::readFile(dir / "taken.bak"), "older backup");
    }
}

}  // namespace
}  // namespace dv
