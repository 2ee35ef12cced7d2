#include "cli/games_command.h"

#include "cli/json_writer.h"
#include "game/game_finder.h"
#include "platform/codepage.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace dv::cli {
namespace {

std::string_view sourceName(FoundGame::Source source)
{
    return source == FoundGame::Source::SteamLibrary ? "steam" : "wine";
}

}  // namespace

Outcome runGames(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const std::vector<FoundGame> found = findGameFolders(GameSearchPlaces::fromEnvironment());
    if (args.json) {
        JsonWriter json;
        json.beginArray();
        for (const FoundGame& game : found) {
            json.beginObject().key("folder").value(codepage::narrowToUtf8(game.folder.string()));
            json.key("source").value(sourceName(game.source));
            json.key("place").value(codepage::narrowToUtf8(game.place.string())).endObject();
        }
        out << json.endArray().text() << '\n';
    } else {
        for (const FoundGame& game : found) out << game.folder.string() << '\t' << describePlace(game) << '\n';
    }
    if (found.empty())
        err << "dvsav: no game folder found in the Steam libraries or the Wine prefixes (see dvsav games --help)\n";
    return {};
}

Outcome findGameFolderFor(Arguments& args)
{
    if (args.game) return {};
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    GameFolderChoice choice = chooseGameFolder(current, std::nullopt, GameSearchPlaces::fromEnvironment());
    if (choice.folder) {
        args.game = choice.folder->string();
        return {};
    }
    if (choice.found.empty())
        return Outcome::failure(notAGameFolderMessage(current) +
                                ", and none was found in the Steam libraries or the Wine prefixes; name one with --game DIR");
    std::string message = "several game folders were found; name one with --game DIR:";
    for (const FoundGame& game : choice.found) message += "\n  " + game.folder.string() + "  (" + describePlace(game) + ")";
    return Outcome::failure(message);
}

}  // namespace dv::cli
