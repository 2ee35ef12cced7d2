// dvsav finding the game: `games` on fake homes, the folder the other commands work in when
// no --game is given, and --version.
#include "cli/arguments.h"
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/game_layouts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dv::test {
namespace {

namespace fs = std::filesystem;

// Makes a path one word for the shell that runs the export line. Nothing is special inside single
// quotes except the quote itself, which is written by closing the quotes, adding an escaped quote
// and opening them again: a'b becomes 'a'\''b'.
std::string shellQuoted(const fs::path& path)
{
    std::string text = "'";
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// A home with the fixture's game in a Steam library (reached through a link, as a library on
// another disk often is) and, when asked, a second game under Wine.
class FindingTheGameTest : public ::testing::Test {
protected:
    FindingTheGameTest()
    {
        home.steamLibraries(".local/share/Steam", {library});
        // The link needs its parent folder to exist. The link's own name, Dremvale, is the game
        // folder name that the search reports and that the Steam manifest refers to below.
        fs::create_directories(library / "steamapps/common");
        fs::create_directory_symlink(fixture.game(), steamGame);
    }

    // Not part of the constructor, because a second game makes the choice ambiguous and commands
    // without --game then refuse to run.
    void addWineGame() { home.game(wineGame); }

    // dvsav started in `workDir` with the fake home.
    DvsavRun dvsav(const std::vector<std::string>& args, const fs::path& workDir) const
    {
        // HOME is replaced only in the shell that starts dvsav, so the search looks at the fake
        // home and the test process keeps its own environment.
        return runDvsavAfter("export HOME=" + shellQuoted(home.path()), args, workDir);
    }

    DvsavGame fixture;
    FakeHome home;
    // Members are initialised in the order they are declared, so `home` must stay above this line
    // and `library` above `steamGame`, which is built from it.
    fs::path library = home / "disk/SteamLibrary";
    fs::path steamGame = library / "steamapps/common/Dremvale";
    fs::path wineGame = home / ".wine/drive_c/Games/Dremvale";
    fs::path outside = fixture.root();  // not a game folder
};

TEST_F(FindingTheGameTest, GamesListsWhatItFindsInSearchOrderAsTextAndJson)
{
    addWineGame();
    DvsavRun text = dvsav({"games"}, outside);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // The Steam game comes first although it was found through a link, and it is listed under the
    // link's path, not the folder the link points to.
    EXPECT_EQ(text.out, steamGame.string() + "\tSteam library " + library.string() + "\n" + wineGame.string() +
                            "\tWine prefix " + (home / ".wine").string() + "\n");
    EXPECT_EQ(text.err, "");

    DvsavRun json = dvsav({"games", "--json"}, outside);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The outer array() is explicit, while each inner list of pairs that start with a string
    // becomes an object. Comparing parsed values leaves key order and spacing free.
    nlohmann::json expected = nlohmann::json::array({
        {{"folder", steamGame.string()}, {"source", "steam"}, {"place", library.string()}},
        {{"folder", wineGame.string()}, {"source", "wine"}, {"place", (home / ".wine").string()}},
    });
    EXPECT_EQ(nlohmann::json::parse(json.out), expected);
}

TEST_F(FindingTheGameTest, GamesJsonIsValidWhateverBytesAFolderNameHolds)
{
    // The byte FF can never occur in UTF-8 and the quote has to be escaped in JSON, so the name
    // tests both ways a raw path could spoil the output.
    home.game(home / ".wine/drive_c/Games/Dremvale\xFF\"");
    DvsavRun json = dvsav({"games", "--json"}, outside);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json found = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(found.is_discarded()) << json.out;
    ASSERT_EQ(found.size(), 2u);
    // The bad byte comes out as EF BF BD, the UTF-8 form of the replacement character U+FFFD. The
    // entry is second because the Steam game is listed first.
    EXPECT_EQ(found.at(1).at("folder"), (home / ".wine/drive_c/Games").string() + "/Dremvale\xEF\xBF\xBD\"");
}

TEST_F(FindingTheGameTest, GamesFindingNoneSaysSoAndSucceeds)
{
    // Removes the link itself and not its target, so the fixture's game stays whole.
    fs::remove(steamGame);
    DvsavRun run = dvsav({"games", "--json"}, outside);
    EXPECT_EQ(run.exitCode, 0);
    // Standard output stays valid JSON for a script to read, and the notice goes to standard
    // error. Finding nothing is an answer here, not a failure.
    EXPECT_EQ(run.out, "[]\n");
    EXPECT_EQ(run.err, "dvsav: no game folder found in the Steam libraries or the Wine prefixes (see dvsav games --help)\n");
}

TEST_F(FindingTheGameTest, WithoutGameTheOneFoundIsUsed)
{
    // With --documents given, the game folder is the only thing left for dvsav to find by itself.
    DvsavRun run = dvsav({"--module", "Vale", "--documents", fixture.documents().string(), "show", "sg00.sav"}, outside);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("slot 0 weapon1: Rusty Long Sword (item 1, modifier 1)"), std::string::npos) << run.out;
}

TEST_F(FindingTheGameTest, SeveralFoundAreNamedAndNothingRuns)
{
    addWineGame();
    DvsavRun run = dvsav({"--module", "Vale", "--documents", fixture.documents().string(), "show", "sg00.sav"}, outside);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "dvsav: several game folders were found; name one with --game DIR:\n  " + steamGame.string() +
                           "  (Steam library " + library.string() + ")\n  " + wineGame.string() + "  (Wine prefix " +
                           (home / ".wine").string() + ")\n");

    // Started inside a game folder, or told with --game, dvsav does not search.
    DvsavRun inside = dvsav({"--module", "Vale", "--documents", fixture.documents().string(), "show", "sg00.sav"},
                            fixture.game());
    EXPECT_EQ(inside.exitCode, 0) << inside.err;
    DvsavRun told = dvsav(fixture.with({"show", "sg00.sav"}), outside);
    EXPECT_EQ(told.exitCode, 0) << told.err;
}

TEST_F(FindingTheGameTest, NoneFoundSaysWhereItLookedAndAsksForGame)
{
    fs::remove(steamGame);
    DvsavRun run = dvsav({"--module", "Vale", "saves"}, outside);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "dvsav: " + outside.string() +
                           ": not a game folder (no Modules folder and data/item_modifiers.txt in it), and none was "
                           "found in the Steam libraries or the Wine prefixes; name one with --game DIR\n");
}

TEST_F(FindingTheGameTest, ASteamGameUnderProtonHasItsDocumentsInItsOwnPrefix)
{
    // The prefix Steam made for app 4242, whose manifest names the game's folder; its registry
    // points the documents folder into it, where the save is.
    const fs::path steamapps = library / "steamapps";
    // The manifest ties the two places together: installdir matches the folder under
    // steamapps/common, and appid 4242 gives the name of the folder under compatdata.
    home.file(steamapps / "appmanifest_4242.acf", "\"AppState\"\n{\n\t\"appid\"\t\"4242\"\n\t\"installdir\"\t\"Dremvale\"\n}\n");
    const fs::path prefix = steamapps / "compatdata/4242/pfx";
    home.file(prefix / "user.reg",
              "WINE REGISTRY Version 2\n\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n"
              "\"Personal\"=\"C:\\\\users\\\\steamuser\\\\Documents\"\n\n");
    const fs::path saves = prefix / "drive_c/users/steamuser/Documents/Dremvale Savegames/Vale";
    fs::create_directories(saves);
    // The fixture's own documents hold no sg07.sav, so seeing this name proves that the saves were
    // read from the prefix.
    fs::copy_file(fixture.savePath(), saves / "sg07.sav");

    DvsavRun found = dvsav({"--module", "Vale", "saves"}, outside);
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out.substr(0, found.out.find('\t')), "sg07.sav") << found.out;
    // Naming the game with --game skips the search, yet the prefix must still be worked out from
    // the game's path.
    DvsavRun told = dvsav({"--game", steamGame.string(), "--module", "Vale", "show", "sg07.sav"}, outside);
    EXPECT_EQ(told.exitCode, 0) << told.err;

    // $WINEPREFIX still names the prefix when it is set.
    DvsavRun named = runDvsavAfter("export HOME=" + shellQuoted(home.path()) + " WINEPREFIX=" + shellQuoted(home / "none"),
                                   {"--module", "Vale", "saves"}, outside);
    EXPECT_EQ(named.out, "") << named.out;
}

TEST(DvsavVersionTest, NamesTheVersionAndTheProgramsFilesInTheBuildTree)
{
    DvsavRun run = runDvsav({"--version"}, fs::temp_directory_path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("dvsav ", 0), 0u) << run.out;
    // The newlines on both sides make this match a complete line, so a longer path that merely
    // starts with the expected one fails.
    EXPECT_NE(run.out.find("\nprogram data: " + fs::path(DV_BUILD_DATA_DIR).string() + "\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(GamesArgumentsTest, GamesNeedsNoModuleAndTakesNoOperands)
{
    struct Case {
        std::vector<std::string> args;
        // The bare text from the parser: the "dvsav: " in front and the hint about --help that the
        // command prints are not part of it, so it can be compared for equality.
        const char* error;  // "" when the line parses
    } cases[] = {
        {{"games"}, ""},
        {{"games", "--json"}, ""},
        {{"--version", "show"}, ""},
        {{"--version=1"}, "version was given a disallowed flag override"},
        {{"games", "extra"}, "The following argument was not expected: extra"},
        {{"show", "sg00.sav"}, "--module NAME is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        cli::ParsedArguments parsed = cli::parseArguments(c.args);
        EXPECT_EQ(parsed.outcome.message(), c.error);
    }
    EXPECT_EQ(cli::parseArguments(std::vector<std::string> {"games"}).arguments.command, cli::Command::Games);
    const std::optional<std::string> version = cli::parseArguments(std::vector<std::string> {"--version"}).helpOrVersion;
    // A missing value becomes an empty string, which fails this prefix check in the ordinary way.
    EXPECT_EQ(version.value_or("").rfind("dvsav ", 0), 0u);
}

}  // namespace
}  // namespace dv::test
