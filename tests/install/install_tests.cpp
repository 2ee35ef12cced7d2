// The install rules: `cmake --install` of this build into a temporary prefix holds every file
// the package ships, and the installed programs find their own files from where they are.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// These values are macros supplied by the build, so the test program is tied to the build tree and
// source tree it was compiled for.
const fs::path kBuildDir = DV_BUILD_DIR;
const fs::path kSourceDir = DV_SOURCE_DIR;
const fs::path kDemoGame = DV_DEMO_GAME;
const fs::path kDemoDocuments = DV_DEMO_DOCUMENTS;
constexpr bool kWithWindow = DV_WITH_WINDOW;
// The icon, the desktop entry and the metainfo file are all named after this id.
constexpr const char* kAppId = "org.dremvale.SaveEditor";

struct ProcessRun {
    // Stays -1 when the command could not be started or did not exit normally, so it never equals
    // a real exit code, which lies between 0 and 255.
    int status = -1;
    std::string output;  // standard output and standard error
};

// Wraps a path in single quotes for the shell, where only the quote itself needs care: it closes
// the text, adds an escaped quote and opens it again. A folder named it's becomes 'it'\''s'.
std::string quoted(const fs::path& path)
{
    std::string text = "'";
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Runs the command through the shell, so callers must quote their paths. The added redirection
// merges standard error into the output, which lets failure messages show both.
ProcessRun run(const std::string& command)
{
    ProcessRun result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer {};
    // The output is read to its end before pclose. Closing earlier could break the pipe under a
    // program that is still writing and change its status.
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
    int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code. The code has to be taken out of it, and a
    // process killed by a signal has none.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Every test installs afresh into its own prefix, so one test may add files, as the "moved" folder
// does, without upsetting the exact file list in another.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProcessRun install = run(std::string(DV_CMAKE_COMMAND) + " --install " + quoted(kBuildDir) + " --prefix " +
                          quoted(prefix.path()));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // half-filled prefix.
        ASSERT_EQ(install.status, 0) << install.output;
    }

    // Returns paths relative to the prefix, so they can be compared with fixed names. Folders are
    // left out, which means an empty installed folder goes unnoticed.
    std::set<std::string> installedFiles() const
    {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
            if (!entry.is_directory()) files.insert(fs::relative(entry.path(), prefix.path()).string());
        return files;
    }

    // Must stay declared before data, whose initialiser uses it: members are initialised in
    // declaration order.
    dv::test::TempFolder prefix;
    const fs::path data = prefix / "share/dremvale-save-editor";
};

TEST_F(InstallTest, EveryFileIsInstalledAndNothingElse)
{
    const std::string icon = std::string(kAppId) + ".svg";
    std::set<std::string> expected = {
        "bin/dvsav",
        "share/dremvale-save-editor/EditorUI.csv",
        "share/dremvale-save-editor/languages/de/EditorUI.csv",
        "share/dremvale-save-editor/languages/fr/EditorUI.csv",
        "share/man/man1/dvsav.1.gz",
        "share/bash-completion/completions/dvsav",
        "share/doc/dremvale-save-editor/copyright",
        "share/doc/dremvale-save-editor/changelog.gz",
    };
    if (kWithWindow)
        expected.insert({
            "bin/dvedit",
            "share/man/man1/dvedit.1.gz",
            "share/dremvale-save-editor/" + icon,
            "share/icons/hicolor/scalable/apps/" + icon,
            "share/applications/" + std::string(kAppId) + ".desktop",
            "share/metainfo/" + std::string(kAppId) + ".metainfo.xml",
        });
    // Comparing whole sets catches a surplus file as well as a missing one. A newly shipped file
    // therefore has to be added to the list above.
    EXPECT_EQ(installedFiles(), expected);

    for (const char* program : {"bin/dvsav", "bin/dvedit"}) {
        // dvedit is absent from builds without the window. Where it should exist, the set
        // comparison has already reported it missing.
        if (!fs::exists(prefix / program)) continue;
        SCOPED_TRACE(program);
        EXPECT_NE(fs::status(prefix / program).permissions() & fs::perms::others_exec, fs::perms::none);
    }
    // Files shipped as written, not as some other copy.
    struct Same {
        const char* installed;
        const char* source;
    } same[] = {
        {"share/dremvale-save-editor/EditorUI.csv", "packaging/data/EditorUI.csv"},
        {"share/dremvale-save-editor/languages/de/EditorUI.csv", "packaging/data/languages/de/EditorUI.csv"},
        {"share/bash-completion/completions/dvsav", "packaging/completion/dvsav"},
    };
    for (const Same& file : same) {
        SCOPED_TRACE(file.installed);
        EXPECT_EQ(dv::test::readFile(prefix / file.installed), dv::test::readFile(kSourceDir / file.source));
    }
    // The manual pages are whole gzip files that man can read.
    ProcessRun page = run("gzip -dc " + quoted(prefix / "share/man/man1/dvsav.1.gz"));
    // gzip checks the stored checksum and length while unpacking, so a cut-off or damaged page
    // gives a status other than 0.
    EXPECT_EQ(page.status, 0);
    EXPECT_NE(page.output.find(".SH FINDING THE GAME"), std::string::npos);
}

TEST_F(InstallTest, InstalledProgramsFindTheirDataAndRunOnTheDemoGame)
{
    std::vector<std::string> programs = {"dvsav"};
    if (kWithWindow) programs.push_back("dvedit");
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        ProcessRun version = run(quoted(prefix / "bin" / program) + " --version");
        EXPECT_EQ(version.status, 0) << version.output;
        // rfind with start 0 can match only at the very beginning, so this means "starts with the
        // program's name and version".
        EXPECT_EQ(version.output.rfind(program + " " + DV_PROJECT_VERSION, 0), 0u) << version.output;
        EXPECT_NE(version.output.find("program data: " + data.string() + "\n"), std::string::npos) << version.output;
        // The revision is expected only when the sources are a git checkout; a plain source
        // archive has none to report.
        if (fs::exists(kSourceDir / ".git")) {
            EXPECT_NE(version.output.find(" (revision "), std::string::npos) << version.output;
        }
    }

    ProcessRun show = run(quoted(prefix / "bin/dvsav") + " --game " + quoted(kDemoGame) + " --documents " +
                   quoted(kDemoDocuments) + " --module Vale show sg00.sav");
    EXPECT_EQ(show.status, 0) << show.output;
    // One full output line shows that the game's item names and the save were both read.
    EXPECT_NE(show.output.find("slot 0 weapon1: Balanced Long Sword (item 2, modifier 13)"), std::string::npos) << show.output;

    // Moved elsewhere, the programs look beside their new place and say that nothing is there.
    fs::create_directories(prefix / "moved/bin");
    // Only the program is copied, without its share folder. From moved/bin it should look in
    // moved/share, not in the prefix it was first installed to.
    fs::copy_file(prefix / "bin/dvsav", prefix / "moved/bin/dvsav");
    ProcessRun moved = run(quoted(prefix / "moved/bin/dvsav") + " --version");
    EXPECT_NE(moved.output.find("\nprogram data: not found (looked in " +
                                (prefix / "moved/share/dremvale-save-editor").string() + ")\n"),
              std::string::npos)
        << moved.output;
}

TEST_F(InstallTest, InstalledEditorStartsOnTheOffscreenPlatform)
{
    if (!kWithWindow) GTEST_SKIP() << "built without the window";
    // Still running after a few seconds (timeout ends it with status 124): it started and
    // is showing its window rather than failing or waiting on a missing display.
    ProcessRun editor = run("QT_QPA_PLATFORM=offscreen timeout 3 " + quoted(prefix / "bin/dvedit") + " --game " +
                     quoted(kDemoGame) + " --documents " + quoted(kDemoDocuments));
    // If the editor ends by itself within the three seconds, timeout passes on its own status
    // instead. Even an early exit with 0 therefore fails here.
    EXPECT_EQ(editor.status, 124) << editor.output;
}

}  // namespace
