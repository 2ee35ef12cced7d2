/*
 * Checks on real temporary folders that Windows-style paths reach the right entries on disk, and
 * that shown paths, wildcards and listings come out as a Windows program expects. One fixture
 * makes a game folder the current directory, the other lays out a Wine prefix with its drive
 * links. Most resolved paths are judged by the file or folder they reach and not by their
 * spelling, so that entry has to exist first. Scope objects set the current directory, the
 * environment or the prefix and must stay alive during the calls that depend on them.
 */
#include "platform/paths.h"
#include "platform/system_text.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dv::test {
namespace {

namespace fs = std::filesystem;
using paths::EntryKind;

// Windows form of a POSIX path: "/tmp/x" -> "\tmp\x".
std::string windowsForm(const fs::path& path)
{
    std::string text = path.string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// Whether `resolved` names the same existing file or folder as `expected`.
void expectSameEntry(const fs::path& resolved, const fs::path& expected, std::string_view windowsPath)
{
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(resolved, expected, ec)) << windowsPath << " -> " << resolved << ", expected " << expected;
    EXPECT_FALSE(ec) << windowsPath << " -> " << resolved << ": " << ec.message();
}

// A game folder as current directory: Modules/Vale with its files, data/ and two
// folders that differ only in case.
class GameFolderPaths : public ::testing::Test {
protected:
    GameFolderPaths() : cwd_(game_.path())
    {
        game_.file("Modules/Vale/troops.txt", "troops");
        game_.file("Modules/Vale/Item_Kinds1.txt", "items");
        game_.file("data/item_modifiers.txt", "modifiers");
        // The two folders are separate only on a file system that tells case apart. Each holds a
        // file the other lacks, so choosing the wrong one leaves the file unfound.
        game_.file("Saves/upper.txt", "upper");
        game_.file("saves/lower.txt", "lower");
    }

    // game_ must stay declared before cwd_: members are built in this order, so the folder exists
    // when its path is handed to cwd_, and cwd_ is destroyed first.
    TempFolder game_;
    CurrentFolderScope cwd_;
};

TEST_F(GameFolderPaths, ResolvesSeparatorsCaseAndRelativePaths)
{
    struct Case {
        std::string_view windowsPath;
        std::string_view onDisk;  // relative to the game folder
    };
    // The case with a NUL states its length because a view of the bare literal would stop at the
    // NUL: 23 characters of path, the NUL and the "x" make 25.
    const Case cases[] = {
        {"Modules\\Vale\\troops.txt", "Modules/Vale/troops.txt"},
        {"modules\\vale\\TROOPS.TXT", "Modules/Vale/troops.txt"},
        {"Modules/Vale\\item_kinds1.txt", "Modules/Vale/Item_Kinds1.txt"},
        {"modules/Vale/troops.txt", "Modules/Vale/troops.txt"},
        {"Modules\\\\Vale\\//troops.txt", "Modules/Vale/troops.txt"},
        {"DATA\\item_modifiers.txt", "data/item_modifiers.txt"},
        {"Modules\\Vale\\", "Modules/Vale"},
        {"Modules\\Vale\\..\\Vale\\.\\troops.txt", "Modules/Vale/troops.txt"},
        // A path ends at its first NUL, as for the Windows file functions.
        {std::string_view("data\\ITEM_MODIFIERS.TXT\0x", 25), "data/item_modifiers.txt"},
        // An exact match wins over one that differs in case.
        {"Saves\\upper.txt", "Saves/upper.txt"},
        {"saves\\lower.txt", "saves/lower.txt"},
    };
    for (const Case& c : cases) expectSameEntry(paths::resolve(c.windowsPath), game_.path() / c.onDisk, c.windowsPath);
}

TEST_F(GameFolderPaths, ResolvesRootedPaths)
{
    // With game_ at "/tmp/g" this gives "\tmp\g\MODULES\vale\Troops.txt": rooted but without a
    // drive letter, so it starts at the system's root and needs no prefix.
    std::string rooted = windowsForm(game_.path()) + "\\MODULES\\vale\\Troops.txt";
    fs::path resolved = paths::resolve(rooted);
    EXPECT_TRUE(resolved.is_absolute()) << resolved;
    expectSameEntry(resolved, game_.path() / "Modules/Vale/troops.txt", rooted);
}

TEST_F(GameFolderPaths, KeepsMissingComponentsAsWritten)
{
    // The existing part is matched; what does not exist yet is named as written, so it can
    // be created.
    fs::path resolved = paths::resolve("modules\\VALE\\New Save.sav");
    EXPECT_EQ(resolved.filename(), "New Save.sav");
    expectSameEntry(resolved.parent_path(), game_.path() / "Modules/Vale", "modules\\VALE");

    fs::path deeper = paths::resolve("Modules\\Absent\\Sub\\file.txt");
    // relative_path() drops just the root, so an absolute result would still carry the game
    // folder's own path here. The comparison thus also shows that a relative path stays relative.
    EXPECT_EQ(deeper.relative_path().generic_string(), "Modules/Absent/Sub/file.txt");
}

// A Wine prefix: drive C through dosdevices/c: -> ../drive_c, drive D to a folder
// outside the prefix.
class WinePrefixPaths : public ::testing::Test {
protected:
    WinePrefixPaths()
    {
        prefix_.file("user.reg", "WINE REGISTRY Version 2\n");
        prefix_.file("drive_c/users/Me/Documents/Dremvale Savegames/Vale/sg00.sav", "save");
        other_.file("Games/Dremvale/readme.txt", "readme");
        fs::create_directories(prefix_.path() / "dosdevices");
        // A relative link is read from the folder that holds it, so "../drive_c" in dosdevices
        // leads to the drive_c beside that folder. Drive D lies in another temporary folder, so
        // its files are reached only by following the link.
        fs::create_directory_symlink("../drive_c", prefix_.path() / "dosdevices/c:");
        fs::create_directory_symlink(other_.path(), prefix_.path() / "dosdevices/d:");
    }

    // The caller sets the prefix in its own way and keeps it set until this returns. "C:" alone
    // stands for the drive's root folder; the SG00.SAV case needs all components below drive_c
    // matched without regard to case.
    void expectDrivesMapped() const
    {
        struct Case {
            std::string_view windowsPath;
            fs::path onDisk;
        };
        const Case cases[] = {
            {"C:\\users\\me\\Documents", prefix_.path() / "drive_c/users/Me/Documents"},
            {"c:/USERS/ME/documents/dremvale savegames\\vale\\SG00.SAV",
             prefix_.path() / "drive_c/users/Me/Documents/Dremvale Savegames/Vale/sg00.sav"},
            {"C:\\users\\me\\Documents\\\\Dremvale Savegames\\Vale", prefix_.path() / "drive_c/users/Me/Documents/Dremvale Savegames/Vale"},
            {"C:", prefix_.path() / "drive_c"},
            {"d:\\games\\DREMVALE\\ReadMe.txt", other_.path() / "Games/Dremvale/readme.txt"},
        };
        for (const Case& c : cases) expectSameEntry(paths::resolve(c.windowsPath), c.onDisk, c.windowsPath);
    }

    TempFolder prefix_;
    TempFolder other_;
};

TEST_F(WinePrefixPaths, DriveLettersMapThroughAFixedPrefix)
{
    WinePrefixScope fixed(prefix_.path());
    EXPECT_EQ(paths::winePrefix(), prefix_.path());
    expectDrivesMapped();
}

TEST_F(WinePrefixPaths, PrefixComesFromWineprefixOrTheCurrentFolder)
{
    {
        EnvironmentVariableScope wineprefix("WINEPREFIX", prefix_.path().string());
        EXPECT_EQ(paths::winePrefix(), prefix_.path());
        expectDrivesMapped();
    }
    {
        // A game installed inside the prefix finds the prefix from its own folder.
        EnvironmentVariableScope wineprefix("WINEPREFIX", std::nullopt);
        CurrentFolderScope cwd(prefix_.folder("drive_c/Games/Dremvale"));
        // The system reports the current directory with symbolic links resolved, which may spell
        // the temporary folder differently, so both sides are made canonical.
        EXPECT_EQ(fs::canonical(paths::winePrefix()), fs::canonical(prefix_.path()));
        expectDrivesMapped();
    }
}

TEST_F(WinePrefixPaths, DriveCWithoutItsLinkIsDriveC)
{
    // This removes the link and not the folder behind it, so drive C can still be found as
    // drive_c.
    fs::remove(prefix_.path() / "dosdevices/c:");
    WinePrefixScope fixed(prefix_.path());
    expectSameEntry(paths::resolve("C:\\Users\\me\\documents"), prefix_.path() / "drive_c/users/Me/Documents", "C:\\Users\\me\\documents");
}

// A path as it is shown: the system's separator throughout and no "." pieces; ".." stays.
TEST(ShownPaths, UseTheSystemsSeparatorAndLeaveOutDotPieces)
{
    const auto system = [](std::string text) {
        for (char& ch : text)
            if (ch == '/') ch = kFolderSeparator;
        return text;
    };
    struct Case {
        const char* path;
        std::string shown;  // with "/" for the system's separator
    };
    // Only whole "." pieces go: ".hidden" keeps its dot, and a lone "." stays because nothing else
    // would be left. "/x/.hidden/./." loses both last pieces but keeps the separator before them,
    // and the double separator that opens "//server/share" is not merged.
    const Case cases[] = {
        {"/x/./t.sav", "/x/t.sav"},
        {"./t.sav", "t.sav"},
        {"docs\\Dremvale Savegames\\Vale\\sg*.sav", "docs/Dremvale Savegames/Vale/sg*.sav"},
        {"C:\\users\\.\\me", "C:/users/me"},
        {"/x/../t.sav", "/x/../t.sav"},
        {"/x/.hidden/./.", "/x/.hidden/"},
        {"//server/share", "//server/share"},
        {".", "."},
        {"", ""},
        {"sg00.sav", "sg00.sav"},
    };
    for (const Case& c : cases) EXPECT_EQ(paths::shown(c.path), system(c.shown)) << c.path;
}

TEST(Wildcards, FollowWindowsRules)
{
    struct Case {
        std::string_view pattern;
        std::string_view name;
        bool matches;
    };
    const Case cases[] = {
        {"sg*.sav", "sg00.sav", true},
        {"sg*.sav", "SG01.SAV", true},
        {"SG*.SAV", "sg01.sav", true},
        {"sg*.sav", "sg.sav", true},
        {"sg*.sav", "sg01.sav.20261212-101010.bak", false},
        {"sg*.sav", "sg01.sav2", false},
        {"sg*.sav", "xsg01.sav", false},
        {"sg*.sav", "sg01.sa", false},
        {"*.*", "noext", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*", "anything", true},
        {"sg??.sav", "sg07.sav", true},
        {"sg??.sav", "sg7.sav", false},
        {"*.txt", "troops.txt", true},
        {"*.txt", "troops.txt.old", false},
        {"troops.*", "troops", true},
        {"troops.*", "troops.txt", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*x", "x*x", true},
        {"a*", "a*b", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths::wildcardMatch(c.pattern, c.name), c.matches) << '"' << c.pattern << "\" vs \"" << c.name << '"';
}

TEST_F(GameFolderPaths, ListsFoldersInBracketsWithDotsFirst)
{
    game_.folder("Modules/beta");
    game_.folder("Modules/Alpha");
    game_.folder("Modules/-old");
    game_.folder("Modules/Star Wars");
    game_.file("Modules/readme.txt", "not a module");

    // The order ignores case: by byte values "beta" would come after "Vale". Vale itself comes
    // from the fixture, and readme.txt is left out as a file.
    std::vector<std::string> expected = {"[.]", "[..]", "[-old]", "[Alpha]", "[beta]", "[Star Wars]", "[Vale]"};
    EXPECT_EQ(paths::listMatches("modules/*.*", EntryKind::Folders), expected);
    EXPECT_EQ(paths::listMatches("Modules\\*.*", EntryKind::Folders), expected);
    EXPECT_EQ(paths::listMatches("MODULES\\*a*", EntryKind::Folders), (std::vector<std::string>{"[Alpha]", "[beta]", "[Star Wars]", "[Vale]"}));
    // A folder that does not exist gives an empty list, without the dot entries that "*.*" finds
    // in an existing one.
    EXPECT_EQ(paths::listMatches("Modules\\Vale\\languages\\*.*", EntryKind::Folders), std::vector<std::string>{});
}

TEST_F(GameFolderPaths, ListsMatchingFilesByBareName)
{
    const std::string saves = windowsForm(game_.path()) + "\\Documents\\Dremvale Savegames\\Vale\\";
    game_.file("Documents/Dremvale Savegames/Vale/sg00.sav", "a");
    game_.file("Documents/Dremvale Savegames/Vale/SG01.SAV", "b");
    game_.file("Documents/Dremvale Savegames/Vale/sg01.sav.20261212-101010.bak", "c");
    game_.file("Documents/Dremvale Savegames/Vale/notes.txt", "d");
    game_.folder("Documents/Dremvale Savegames/Vale/sg99.sav");  // a folder, not a save

    EXPECT_EQ(paths::listMatches(saves + "sg*.sav", EntryKind::Files), (std::vector<std::string>{"sg00.sav", "SG01.SAV"}));
    // Case aside, "SG01.SAV" is the beginning of the backup's name, so it sorts before it; both
    // keep their case from disk.
    EXPECT_EQ(paths::listMatches(saves + "*.*", EntryKind::Files),
              (std::vector<std::string>{"notes.txt", "sg00.sav", "SG01.SAV", "sg01.sav.20261212-101010.bak"}));
    EXPECT_EQ(paths::listMatches(saves + "sg*.sav", EntryKind::Folders), (std::vector<std::string>{"[sg99.sav]"}));
    EXPECT_TRUE(paths::listMatches(saves + "Absent\\sg*.sav", EntryKind::Files).empty());
    EXPECT_TRUE(paths::listMatches(saves + "Absent\\*.*", EntryKind::Folders).empty());
}

}  // namespace
}  // namespace dv::test
