#pragma once
// Finding game folders when a program is started outside one and without --game. Searched,
// in this order (each folder reported once):
//   1. Steam: the libraries of the Steam folder the system records (Windows: the registry's
//      SteamPath), of ~/.steam/steam and of ~/.local/share/Steam (the Steam folder itself and
//      each library its steamapps/libraryfolders.vdf lists), each library's
//      steamapps/common/*;
//   2. Wine: the drive_c of $WINEPREFIX, of ~/.wine and of each Proton prefix
//      (steamapps/compatdata/*/pfx of every library above), one folder deep under
//      "Program Files", "Program Files (x86)" and "Games";
//   3. the folders the system installs programs in (Windows: the Program Files folders),
//      one folder deep.
// Names are matched without regard to case, as Windows would; within a folder, entries are
// taken in name order. Folders that cannot be read are passed over.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

// A game folder holds a "Modules" folder and the file "data/item_modifiers.txt", their names
// matched without regard to case.
bool isGameFolder(const std::filesystem::path& folder);

// Where the search starts: the home folder and $WINEPREFIX (empty when unset), and what the
// system records: Steam's folder and the folders programs are installed in.
struct GameSearchPlaces {
    std::filesystem::path home;
    std::filesystem::path winePrefix;
    std::vector<std::filesystem::path> steamFolders = {};
    std::vector<std::filesystem::path> programFolders = {};

    static GameSearchPlaces fromEnvironment();
};

struct FoundGame {
    enum class Source { SteamLibrary, WinePrefix, ProgramFolder };
    std::filesystem::path folder;
    Source source = Source::SteamLibrary;
    std::filesystem::path place;  // the Steam library, the Wine prefix or the programs folder it lies in
};

// "Steam library /x", "Wine prefix /y" or "programs folder C:\Program Files".
std::string describePlace(const FoundGame& game);

// Where `places` sends the search, for a message that found nothing there: "the Steam
// libraries or the Wine prefixes", and "or the Program Files folders" where the system
// records folders programs are installed in.
std::string searchedPlaces(const GameSearchPlaces& places);

// Every game folder found, in the order above.
std::vector<FoundGame> findGameFolders(const GameSearchPlaces& places);

// The Steam libraries the search looks in, in order, each once: those of the Steam folders
// the system records, then those of the home folder's.
std::vector<std::filesystem::path> steamLibraries(const GameSearchPlaces& places);

// The library folders a libraryfolders.vdf text lists, in file order: the "path" of each
// numbered entry, or in the file's older form the value of each numbered key.
std::vector<std::string> steamLibraryPaths(std::string_view vdf);

// The Proton prefix of a game that Steam installed: <library>/steamapps/compatdata/<appid>/pfx,
// where the library's steamapps/appmanifest_<appid>.acf names the game's folder as its
// "installdir". nullopt for a folder outside steamapps/common or a game without a prefix.
std::optional<std::filesystem::path> protonPrefixOf(const std::filesystem::path& gameFolder);

struct GameFolderChoice {
    std::optional<std::filesystem::path> folder;  // where to work, when it is clear
    std::vector<FoundGame> found;                 // what the search found, when it ran
};

// Where a program started without --game works: `current` when it is a game folder; else
// `remembered` while it still is one; else the one game folder the search finds. With none
// or several found, `folder` is empty and `found` lists them.
GameFolderChoice chooseGameFolder(const std::filesystem::path& current,
                                  const std::optional<std::filesystem::path>& remembered,
                                  const GameSearchPlaces& places);

// Why a folder is not a game folder, for messages: "<folder>: not a game folder (no Modules
// folder and data/item_modifiers.txt in it)".
std::string notAGameFolderMessage(const std::filesystem::path& folder);

}  // namespace dv
