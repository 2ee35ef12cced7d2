/*
 * Finds the game folders on this machine and either lists them or settles on one to work in. Both
 * entry points read the search places from the environment on each call. runGames prints what the
 * search returns, while findGameFolderFor stores its choice in args.startup.game, so it has to run
 * before anything that reads that field.
 */
#include "cli/games_command.h"

#include "cli/json_output.h"
#include "game/game_finder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace dv::cli {
namespace {

// ProgramFolder leaves the switch and shares the final return, so a value outside the enumerators
// also reads "programs".
std::string_view sourceName(FoundGame::Source source)
{
    switch (source) {
    case FoundGame::Source::SteamLibrary: return "steam";
    case FoundGame::Source::WinePrefix: return "wine";
    case FoundGame::Source::ProgramFolder: break;
    }
    return "programs";
}

}  // namespace

Outcome runGames(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const GameSearchPlaces places = GameSearchPlaces::fromEnvironment();
    const std::vector<FoundGame> found = findGameFolders(places);
    if (args.json) {
        // Starting from an explicit array makes an empty search print [] rather than null.
        Json listed = Json::array();
        for (const FoundGame& game : found)
            listed.push_back({{"folder", utf8(game.folder.string())},
                              {"source", std::string(sourceName(game.source))},
                              {"place", utf8(game.place.string())}});
        printJson(out, listed);
    } else {
        for (const FoundGame& game : found) out << game.folder.string() << '\t' << describePlace(game) << '\n';
    }
    // The note goes to err in both modes, so out holds nothing but the listing.
    if (found.empty())
        err << "dvsav: no game folder found in " << searchedPlaces(places) << " (see dvsav games --help)\n";
    return {};
}

Outcome findGameFolderFor(Arguments& args)
{
    if (args.startup.game) return {};
    std::error_code ec;
    // With an error code this call gives an empty path on failure instead of throwing, and the
    // search below still runs.
    const fs::path current = fs::current_path(ec);
    const GameSearchPlaces places = GameSearchPlaces::fromEnvironment();
    GameFolderChoice choice = chooseGameFolder(current, std::nullopt, places);
    if (choice.folder) {
        args.startup.game = choice.folder->string();
        return {};
    }
    // No choice and an empty list means nothing was found; past this point the list holds the
    // candidates to name.
    if (choice.found.empty())
        return Outcome::failure(notAGameFolderMessage(current) +
                                ", and none was found in " + searchedPlaces(places) + "; name one with --game DIR");
    std::string message = "several game folders were found; name one with --game DIR:";
    for (const FoundGame& game : choice.found) message += "\n  " + game.folder.string() + "  (" + describePlace(game) + ")";
    return Outcome::failure(message);
}

}  // namespace dv::cli
