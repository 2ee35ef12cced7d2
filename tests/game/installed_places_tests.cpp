// The places the system itself records for the search for game folders: Steam's folder (on
// Windows the registry's SteamPath) and the folders programs are installed in (on Windows
// Program Files), searched after the home folder's Steam and the Wine prefixes.
#include "game/game_finder.h"
#include "platform/installed_places.h"

#include "support/found_games.h"
#include "support/game_layouts.h"
#include "support/scratch_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace dv {
namespace {

namespace fs = std::filesystem;
using test::FakeHome;
using test::Found;
using test::simplified;

// A Steam folder recorded by the system, a second library it lists (its name not ASCII, as
// Steam writes it in UTF-8) and a programs folder, each with a game; the programs folder
// also holds a folder that is not a game.
class RecordedPlacesTest : public ::testing::Test {
protected:
    RecordedPlacesTest()
    {
        home.steamLibraries("Steam", {library});
        home.game(steam / "steamapps/common/Dremvale");
        home.game(library / "steamapps/common/Dremvale Gold");
        home.game(programs / "Dremvale Classic");
        home.folder(programs / "Another Game");
    }

    FakeHome home;
    fs::path steam = home / "Steam";
    fs::path library = home.path() / fs::path(u8"Bibliothèque Steam");
    fs::path programs = home / "Program Files";
};

TEST_F(RecordedPlacesTest, TheRecordedSteamFolderItsLibrariesThenTheProgramFoldersAreSearched)
{
    GameSearchPlaces places;
    places.steamFolders = {steam};
    places.programFolders = {programs};
    const std::vector<Found> expected = {
        {steam / "steamapps/common/Dremvale", FoundGame::Source::SteamLibrary, steam},
        {library / "steamapps/common/Dremvale Gold", FoundGame::Source::SteamLibrary, library},
        {programs / "Dremvale Classic", FoundGame::Source::ProgramFolder, programs},
    };
    EXPECT_EQ(simplified(findGameFolders(places)), expected);
    EXPECT_EQ(describePlace(findGameFolders(places).back()), "programs folder " + narrowName(programs));

    // A game reached both ways is reported once, from Steam.
    places.programFolders = {steam / "steamapps/common", programs};
    EXPECT_EQ(simplified(findGameFolders(places)), expected);

    // Nothing recorded, nothing found.
    EXPECT_TRUE(findGameFolders(GameSearchPlaces {}).empty());
}

TEST_F(RecordedPlacesTest, ARecordedSteamFolderThatIsGoneIsPassedOver)
{
    GameSearchPlaces places;
    places.steamFolders = {home / "Uninstalled Steam", steam};
    EXPECT_EQ(steamLibraries(places), (std::vector<fs::path> {steam, library}));
}

#ifdef _WIN32
constexpr wchar_t kSteamKey[] = L"Software\\Valve\\Steam";

TEST_F(RecordedPlacesTest, OnWindowsSteamsFolderIsTheRegistrysSteamPath)
{
    test::ScratchCurrentUser scratch;
    EXPECT_TRUE(steamFoldersOfSystem().empty()) << "Steam is not installed";

    // Steam writes its folder with "/" separators.
    std::wstring written = steam.wstring();
    for (wchar_t& c : written)
        if (c == L'\\') c = L'/';
    scratch.setString(kSteamKey, L"SteamPath", written);
    ASSERT_EQ(steamFoldersOfSystem().size(), 1u);
    EXPECT_EQ(steamFoldersOfSystem().front().lexically_normal(), steam.lexically_normal());

    // Both programs search there: the game in its second library is found too.
    const std::vector<FoundGame> found = findGameFolders(GameSearchPlaces::fromEnvironment());
    std::vector<fs::path> folders;
    for (const FoundGame& game : found) folders.push_back(game.folder.lexically_normal());
    EXPECT_NE(std::find(folders.begin(), folders.end(), (library / "steamapps/common/Dremvale Gold").lexically_normal()),
              folders.end());
}

TEST(InstalledPlacesTest, OnWindowsProgramsAreSoughtInTheProgramFilesFolders)
{
    const std::vector<fs::path> folders = programFoldersOfSystem();
    ASSERT_FALSE(folders.empty());
    // The system names the same folder in the environment of every program.
    const char* programFiles = std::getenv("ProgramFiles");
    ASSERT_NE(programFiles, nullptr);
    EXPECT_EQ(folders.front().lexically_normal(), fs::path(programFiles).lexically_normal());
    if (const char* x86 = std::getenv("ProgramFiles(x86)")) {
        EXPECT_NE(std::find(folders.begin(), folders.end(), fs::path(x86)), folders.end());
    }
    EXPECT_EQ(GameSearchPlaces::fromEnvironment().programFolders, folders);
}
#endif

}  // namespace
}  // namespace dv
