// Finding game folders in fake homes laid out as Steam, Wine and Proton leave them.
#include "game/game_finder.h"

#include "support/found_games.h"
#include "support/game_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dv {
namespace {

namespace fs = std::filesystem;
using test::FakeHome;
using test::Found;
using test::simplified;

// Short names for the source expected with each find. A game inside a Proton prefix counts as
// kWine even though the prefix lies in a Steam library.
constexpr auto kSteam = FoundGame::Source::SteamLibrary;
constexpr auto kWine = FoundGame::Source::WinePrefix;

// A folder passes only with both parts present and each of the right kind: a Modules directory and
// a regular data/item_modifiers.txt, matched without regard to letter case.
TEST(GameFolderTest, HoldsModulesAndTheModifierFileInAnyCase)
{
    FakeHome home;
    struct Case {
        const char* what;
        const char* modules;      // a folder, or "" for none
        const char* modifierFile; // a file, or "" for none
        bool isGame;
    } cases[] = {
        {"as the game writes them", "Modules", "data/item_modifiers.txt", true},
        {"other letter case", "MODULES", "Data/Item_Modifiers.TXT", true},
        {"no Modules folder", "", "data/item_modifiers.txt", false},
        {"no modifier file", "Modules", "", false},
        {"modifier file beside data", "Modules", "item_modifiers.txt", false},
    };
    // The case text doubles as the folder name, so it must stay unique: two cases with the same
    // text would share one folder and see each other's files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = home / c.what;
        home.folder(folder);
        // An empty string means the part is left out. Without the check, the joined path would
        // name the game folder itself.
        if (*c.modules) home.folder(folder / c.modules);
        if (*c.modifierFile) home.file(folder / c.modifierFile, "imod_plain Plain 1.0\n");
        EXPECT_EQ(isGameFolder(folder), c.isGame);
    }
    // Names that are there but of the wrong kind.
    fs::path swapped = home / "swapped";
    // Both names are spelled exactly right here, so only a check of file against folder can turn
    // this one down.
    home.file(swapped / "Modules", "not a folder");
    home.folder(swapped / "data/item_modifiers.txt");
    EXPECT_FALSE(isGameFolder(swapped));
    EXPECT_FALSE(isGameFolder(home / "not there"));
}

// A path counts in two places: as "path" directly inside a numbered entry, or as the value of a
// numbered key. In the first case "/not/a/library" sits one level deeper, under "apps", and is
// dropped; in the older form the two statistics keys have values but no numeric name.
TEST(SteamLibraryPathsTest, ReadsEveryFormSteamWrites)
{
    struct Case {
        const char* what;
        // Escapes are undone twice, by the compiler and then by the parser: the file holds /a
        // \"b\" \\c and the path read from it is /a "b" \c. Text that ends inside a string still
        // yields what was read so far, while a key with no value yields nothing.
        std::string vdf;
        // Compared as a vector, so the order in the file matters too.
        std::vector<std::string> paths;
    } cases[] = {
        {"current form, apps and other keys between",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/me/.local/share/Steam\"\n\t\t\"label\"\t\t\"\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t\t\"path\"\t\t\"/not/a/library\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"contentid\"\t\t\"4\"\n\t\t\"path\"\t\t\"/mnt/games/Steam Library\"\n\t}\n}\n",
         {"/home/me/.local/share/Steam", "/mnt/games/Steam Library"}},
        {"older form, numbered keys with the path as value",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1690000000\"\n\t\"ContentStatsID\"\t\t\"-42\"\n"
         "\t\"1\"\t\t\"/media/disk/SteamLibrary\"\n\t\"2\"\t\t\"/media/other\"\n}\n",
         {"/media/disk/SteamLibrary", "/media/other"}},
        {"escapes, comments, a key in other case, braces on one line",
         "// written by hand\n\"libraryfolders\" { \"0\" { \"Path\" \"/a \\\"b\\\" \\\\c\" } // note\n \"1\" { \"path\" \"/d\" } }",
         {"/a \"b\" \\c", "/d"}},
        {"a path outside a numbered entry", "\"libraryfolders\" { \"path\" \"/x\" \"misc\" { \"path\" \"/y\" } }", {}},
        {"cut off inside a string", "\"libraryfolders\" { \"0\" { \"path\" \"/unfinished", {"/unfinished"}},
        {"cut off after a key, unbalanced braces", "}} \"libraryfolders\" { \"0\" { \"path\"", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(steamLibraryPaths(c.vdf), c.paths);
    }
}

// One home with every kind of place, some folders only looking like games, and names in
// other letter cases than the search writes them.
class FindGamesTest : public ::testing::Test {
protected:
    FindGamesTest()
    {
        // ~/.steam/steam links to ~/.local/share/Steam, as Steam sets it up: one Steam, listed once.
        home.steamLibraries(".local/share/Steam", {library2, library3});
        // The parent must exist first, since create_directory_symlink makes only the link itself.
        home.folder(home / ".steam");
        fs::create_directory_symlink(home / ".local/share/Steam", home / ".steam/steam");

        home.game(home / ".local/share/Steam/steamapps/common/Dremvale");
        // It has Modules but no modifier file, so the search must test the contents and not just
        // list what is in common.
        home.folder(home / ".local/share/Steam/steamapps/common/Another Game/Modules");  // only looks like one
        home.game(library2 / "steamapps/COMMON/dremvale_gold", "modules", "DATA/item_modifiers.txt");
        // A prefix kept by Proton: the game is inside its drive and is reached through the library
        // that holds the prefix.
        home.game(library2 / "steamapps/CompatData/4242/pfx/Drive_C/Program Files (x86)/Dremvale Proton");
        // library3 is listed but has no common folder at all.

        home.game(home / ".wine/drive_c/program files/Dremvale");
        home.game(home / ".wine/drive_c/Games/Dremvale Demo");
        home.game(home / ".wine/drive_c/Games/Deeper/Dremvale");  // two folders deep: not searched
        // A plain file among the candidate folders, which the search has to step over.
        home.file(home / ".wine/drive_c/Games/a file", "x");

        // This prefix is outside ~/.wine, so it is found only when a test passes it in the search
        // places.
        home.game(prefix / "drive_c/Program Files/Dremvale");
    }

    // Must stay the first member: members are initialised in declaration order, and the three
    // paths below are built from it.
    FakeHome home;
    fs::path library2 = home / "mnt/Games Disk/SteamLibrary";
    fs::path library3 = home / "mnt/empty";
    fs::path prefix = home / "prefixes/dremvale";
};

// The order checked is the libraries' common folders, the given prefix, ~/.wine, then the Proton
// prefixes. Within a prefix, Program Files comes before other folders.
TEST_F(FindGamesTest, FindsEachGameOnceInSearchOrder)
{
    const fs::path steam = home / ".steam/steam";  // the first way to the one Steam folder
    // The third field is the root the game was reached from: a library folder or a prefix, not the
    // game's parent folder.
    const std::vector<Found> expected = {
        {steam / "steamapps/common/Dremvale", kSteam, steam},
        {library2 / "steamapps/COMMON/dremvale_gold", kSteam, library2},
        {prefix / "drive_c/Program Files/Dremvale", kWine, prefix},
        {home / ".wine/drive_c/program files/Dremvale", kWine, home / ".wine"},
        {home / ".wine/drive_c/Games/Dremvale Demo", kWine, home / ".wine"},
        {library2 / "steamapps/CompatData/4242/pfx/Drive_C/Program Files (x86)/Dremvale Proton", kWine,
         library2 / "steamapps/CompatData/4242/pfx"},
    };
    EXPECT_EQ(simplified(findGameFolders({home.path(), prefix})), expected);
}

TEST_F(FindGamesTest, WithoutWinePrefixOrSteamFolderTheRestIsStillSearched)
{
    // Removing a symlink leaves its target alone, so the real Steam folder needs its own removal
    // below.
    fs::remove(home / ".steam/steam");
    // The second library is still on disk, but the list naming it went with this folder. Its two
    // games therefore drop out, and with no prefix given the six finds shrink to two.
    fs::remove_all(home / ".local/share/Steam");
    const std::vector<Found> expected = {
        {home / ".wine/drive_c/program files/Dremvale", kWine, home / ".wine"},
        {home / ".wine/drive_c/Games/Dremvale Demo", kWine, home / ".wine"},
    };
    EXPECT_EQ(simplified(findGameFolders({home.path(), {}})), expected);
    EXPECT_TRUE(findGameFolders({}).empty());
}

TEST_F(FindGamesTest, TheOlderLibraryFileAndTheConfigCopyAreRead)
{
    fs::remove(home / ".local/share/Steam/steamapps/libraryfolders.vdf");
    home.file(home / ".local/share/Steam/config/libraryfolders.vdf",
              "\"LibraryFolders\"\n{\n\t\"1\"\t\t\"" + library2.string() + "\"\n}\n");
    // The Steam folder itself comes first although the list written here names only the second
    // library.
    std::vector<fs::path> expected = {home / ".steam/steam", library2};
    EXPECT_EQ(steamLibraries(GameSearchPlaces {home.path(), {}}), expected);
}

TEST_F(FindGamesTest, ChoiceTakesTheCurrentFolderThenTheRememberedOneThenASingleFind)
{
    const GameSearchPlaces places {home.path(), prefix};
    const fs::path current = home / ".wine/drive_c/Games/Dremvale Demo";
    const fs::path remembered = library2 / "steamapps/COMMON/dremvale_gold";
    // This folder exists but is no game, so it can stand for a current or a remembered folder that
    // fails the check.
    const fs::path notAGame = home / "mnt";

    GameFolderChoice inGame = chooseGameFolder(current, remembered, places);
    EXPECT_EQ(inGame.folder, current);
    EXPECT_TRUE(inGame.found.empty()) << "no search when the current folder is a game folder";

    GameFolderChoice fromMemory = chooseGameFolder(notAGame, remembered, places);
    EXPECT_EQ(fromMemory.folder, remembered);
    EXPECT_TRUE(fromMemory.found.empty());

    // Six finds leave no single answer, so the folder stays unset and the whole list is returned
    // for the caller to choose from.
    GameFolderChoice several = chooseGameFolder(notAGame, notAGame, places);
    EXPECT_FALSE(several.folder) << "a remembered folder that is no longer a game folder is passed over";
    EXPECT_EQ(several.found.size(), 6u);

    // A separate home keeps the fixture's six games out of the count. The single find is chosen
    // and still listed in found.
    FakeHome lonely;
    lonely.game(lonely / ".wine/drive_c/Games/Dremvale");
    GameFolderChoice single = chooseGameFolder(notAGame, std::nullopt, {lonely.path(), {}});
    EXPECT_EQ(single.folder, lonely / ".wine/drive_c/Games/Dremvale");
    ASSERT_EQ(single.found.size(), 1u);

    // No find also leaves the folder unset; the empty list is what tells this apart from several
    // finds.
    FakeHome empty;
    GameFolderChoice none = chooseGameFolder(notAGame, std::nullopt, {empty.path(), {}});
    EXPECT_FALSE(none.folder);
    EXPECT_TRUE(none.found.empty());
}

// The manifest is matched by its top-level installdir, ignoring case: "Dremvale_Gold" fits the
// folder dremvale_gold, and its number 4242 leads to CompatData/4242/pfx. The "elsewhere" nested
// under UserConfig must not be taken for it.
TEST_F(FindGamesTest, ASteamGamesProtonPrefixIsNamedByItsAppManifest)
{
    const fs::path steamapps = library2 / "steamapps";
    home.file(steamapps / "appmanifest_4242.acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"4242\"\n\t\"name\"\t\t\"Dremvale Gold\"\n"
              "\t\"UserConfig\"\n\t{\n\t\t\"installdir\"\t\t\"elsewhere\"\n\t}\n"
              "\t\"InstallDir\"\t\t\"Dremvale_Gold\"\n}\n");
    // A manifest for another folder, one whose prefix is missing, and files only named like one.
    home.file(steamapps / "appmanifest_7.acf", "\"AppState\" { \"installdir\" \"Other\" }");
    home.file(steamapps / "appmanifest_8.acf", "\"AppState\" { \"installdir\" \"No Prefix\" }");
    // These two name the wanted folder but carry no number, so accepting either would give a wrong
    // prefix or none.
    home.file(steamapps / "appmanifest_x.acf", "\"AppState\" { \"installdir\" \"dremvale_gold\" }");
    home.file(steamapps / "appmanifest_.acf", "\"AppState\" { \"installdir\" \"dremvale_gold\" }");
    // The game folder and its manifest both exist, which leaves the missing CompatData/8 as the
    // only reason for no result.
    home.game(steamapps / "COMMON/No Prefix");

    EXPECT_EQ(protonPrefixOf(steamapps / "COMMON/dremvale_gold"), steamapps / "CompatData/4242/pfx");
    // With a trailing slash, filename() of a std::filesystem path is empty, so the folder name has
    // to be taken with that in mind.
    EXPECT_EQ(protonPrefixOf(steamapps / "COMMON/dremvale_gold/"), steamapps / "CompatData/4242/pfx");
    EXPECT_EQ(protonPrefixOf(steamapps / "COMMON/No Prefix"), std::nullopt);
    EXPECT_EQ(protonPrefixOf(home / ".wine/drive_c/Games/Dremvale Demo"), std::nullopt) << "not a Steam game";
    // The root is its own parent and the empty path has none; both must end in no result when the
    // code looks for the folders above.
    EXPECT_EQ(protonPrefixOf("/"), std::nullopt);
    EXPECT_EQ(protonPrefixOf(""), std::nullopt);
}

}  // namespace
}  // namespace dv
