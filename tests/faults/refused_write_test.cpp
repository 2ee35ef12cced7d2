// Writes that are refused: a read-only save (as root too), a save of another user, a
// folder that takes no new file (as root too, when it is read-only), a full disk. Each is
// refused before the backup is made, so the save's folder is left exactly as it was: the
// same files with the same bytes, permissions and owners, and no backup or temporary file.
#include "platform/safe_write.h"
#include "save/save_document.h"
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"
#include "support/write_fault_scope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const CatalogueCounts kCounts {200, 50, 100};

struct Entry {
    std::string bytes;  // of a file; empty for a folder
    mode_t mode;
    uid_t owner;
    bool operator==(const Entry&) const = default;
};

// Everything in `folder` (and the folder itself, as "."), to tell whether a write left a trace.
std::map<std::string, Entry> snapshot(const fs::path& folder)
{
    std::map<std::string, Entry> entries;
    auto add = [&](const std::string& name, const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot examine " + path.string());
        entries[name] = Entry {S_ISREG(info.st_mode) ? test::readFile(path) : std::string(), info.st_mode, info.st_uid};
    };
    add(".", folder);
    for (const std::string& name : TempFolder::namesIn(folder)) add(name, folder / name);
    return entries;
}

enum class Who { Root, OrdinaryUser };

struct Refusal {
    const char* name;
    Who who;
    // Sets up the save folder; `user` is who will write (nobody when the test runs as root).
    // Returns why the case cannot be set up here, or "".
    std::function<std::string(const fs::path& folder, const fs::path& save, uid_t user)> prepare;
    std::string reason;  // part of the refusal's reason
    WriteFaultInjector fault = {};
};

std::string giveTo(const fs::path& path, uid_t user, mode_t mode)
{
    if (::getuid() != user && ::chown(path.c_str(), user, static_cast<gid_t>(-1)) != 0)
        return "cannot give " + path.string() + " to another user";
    fs::permissions(path, static_cast<fs::perms>(mode));
    return {};
}

std::string needsRoot() { return ::geteuid() == 0 ? std::string() : std::string("needs root to set up"); }

class RefusedWrite : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedWrite, LeavesTheFolderExactlyAsItWas)
{
    const Refusal& refusal = GetParam();
    if (refusal.who == Who::Root && ::geteuid() != 0) GTEST_SKIP() << "runs as root only";
    const uid_t user = refusal.who == Who::Root ? 0 : (::geteuid() == 0 ? test::kNobody : ::geteuid());

    TempFolder dir;
    fs::permissions(dir.path(), fs::perms(0755));  // an ordinary user must reach the save
    const fs::path folder = dir / "saves";
    const fs::path save = folder / "sg00.sav";
    fs::create_directory(folder);
    test::writeFile(save, test::SaveBuilder().middle(std::string(4096, 'm')).build());
    if (std::string problem = refusal.prepare(folder, save, user); !problem.empty()) GTEST_SKIP() << problem;
    const auto before = snapshot(folder);

    test::ChildProcess writer([&] {
        if (refusal.who == Who::OrdinaryUser) {
            if (std::string problem = test::becomeOrdinaryUser(); !problem.empty()) return problem;
        }
        test::WriteFaultScope fault(refusal.fault);
        SaveDocument document;
        if (Status loaded = document.load(save.string(), kCounts); !loaded) return "unprepared: " + loaded.message();
        if (Status edited = document.setSlot(0, 7, 1); !edited) return "unprepared: " + edited.message();
        const SaveWriter::Outcome outcome = document.writeBack();
        return outcome.status ? std::string("written") : outcome.status.message();
    });
    const std::string report = writer.report();
    if (report.starts_with("unprepared")) GTEST_SKIP() << report;

    EXPECT_NE(report, "written");
    EXPECT_NE(report.find(save.string()), std::string::npos) << report;
    EXPECT_NE(report.find(refusal.reason), std::string::npos) << report;
    EXPECT_EQ(snapshot(folder), before) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrite,
    testing::Values(
        // access() lets root write anything; no write bit at all says the player protected it.
        Refusal {"ReadOnlySaveAsRoot", Who::Root,
                 [](const fs::path&, const fs::path& save, uid_t) { return giveTo(save, 0, 0444); }, "is read-only"},
        Refusal {"ReadOnlySaveAsOrdinaryUser", Who::OrdinaryUser,
                 [](const fs::path& folder, const fs::path& save, uid_t user) {
                     std::string problem = giveTo(folder, user, 0755);
                     return problem.empty() ? giveTo(save, user, 0444) : problem;
                 },
                 "is read-only"},
        // The folder would let the rename through; the file says no.
        Refusal {"SaveOfAnotherUser", Who::OrdinaryUser,
                 [](const fs::path& folder, const fs::path& save, uid_t) {
                     if (std::string problem = needsRoot(); !problem.empty()) return problem;
                     fs::permissions(folder, fs::perms(0777));
                     return giveTo(save, 0, 0644);
                 },
                 "permission denied"},
        // In a sticky folder only a file's owner may rename over it, however writable the file.
        Refusal {"WritableSaveOfAnotherUserInAStickyFolder", Who::OrdinaryUser,
                 [](const fs::path& folder, const fs::path& save, uid_t) {
                     if (std::string problem = needsRoot(); !problem.empty()) return problem;
                     fs::permissions(folder, fs::perms(01777));
                     return giveTo(save, 0, 0666);
                 },
                 "permission denied"},
        Refusal {"ReadOnlyFolderAsRoot", Who::Root,
                 [](const fs::path& folder, const fs::path& save, uid_t) {
                     fs::permissions(save, fs::perms(0666));
                     return giveTo(folder, 0, 0555);
                 },
                 "is read-only"},
        Refusal {"ReadOnlyFolderAsOrdinaryUser", Who::OrdinaryUser,
                 [](const fs::path& folder, const fs::path& save, uid_t user) {
                     std::string problem = giveTo(save, user, 0666);
                     return problem.empty() ? giveTo(folder, user, 0555) : problem;
                 },
                 "permission denied"},
        Refusal {"NoRoomAsRoot", Who::Root,
                 [](const fs::path&, const fs::path&, uid_t) { return std::string(); }, "no space left on device",
                 [](WriteStep step) { return step == WriteStep::CheckSpace ? ENOSPC : 0; }},
        Refusal {"NoRoomAsOrdinaryUser", Who::OrdinaryUser,
                 [](const fs::path& folder, const fs::path& save, uid_t user) {
                     std::string problem = giveTo(folder, user, 0755);
                     return problem.empty() ? giveTo(save, user, 0644) : problem;
                 },
                 "no space left on device", [](WriteStep step) { return step == WriteStep::CheckSpace ? ENOSPC : 0; }}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The free-space check itself, on the real file system: a plan no disk can hold is refused
// with what it needs, one that fits goes through.
TEST(FreeSpace, APlanLargerThanTheDiskIsRefusedNamingTheNeed)
{
    TempFolder dir;
    const PlannedFile small[] = {{dir.path(), 4096}, {dir.path(), 4096}};
    EXPECT_TRUE(checkFreeSpace(small, "sg00.sav"));

    // Two files that fit one by one but not together on the same file system.
    const PlannedFile huge[] = {{dir.path(), UINTMAX_MAX / 4}, {dir.path(), UINTMAX_MAX / 4}};
    const Status status = checkFreeSpace(huge, "sg00.sav");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.file(), "sg00.sav");
    EXPECT_NE(status.reason().find("not enough free space in " + dir.path().string()), std::string::npos)
        << status.reason();
    EXPECT_NE(status.reason().find("no space left on device"), std::string::npos) << status.reason();
    EXPECT_EQ(dir.names(), std::set<std::string> {});
}

TEST(RefusedDvsavWrite, AReadOnlySaveIsNotWrittenAndNothingIsLeft)
{
    test::DvsavGame game;
    fs::permissions(game.savePath(), fs::perms(0444));
    const auto before = snapshot(game.saveFolder());

    const test::DvsavRun result = test::runDvsav(game.with({"set-slot", "sg00.sav", "0", "1"}), game.root());
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.err.find(game.savePath().filename().string()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("is read-only"), std::string::npos) << result.err;
    EXPECT_EQ(snapshot(game.saveFolder()), before);
}

}  // namespace
}  // namespace dv
