/*
 * Collects candidate folders from Steam libraries, Wine prefixes and program folders and keeps
 * those that isGameFolder accepts. chooseGameFolder is the entry point for a starting program: it
 * tries the current and the remembered folder first and runs findGameFolders only when both fail.
 * steamLibraries feeds that search twice, once for the installed games and once for the Proton
 * prefixes below each library. protonPrefixOf goes the other way, from a known game folder through
 * Steam's manifests to its prefix. File system queries here take an error_code, so a place that
 * cannot be read counts as absent and the search goes on.
 */
#include "game/game_finder.h"

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/installed_places.h"
#include "platform/paths.h"
#include "platform/system_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace dv {
namespace {

// Where Steam keeps itself, from the home folder: the link Steam makes and its usual place.
constexpr std::array<const char*, 2> kSteamFolders = {".steam/steam", ".local/share/Steam"};
// Where a Steam folder lists its libraries: the current place, then the one newer clients
// also write.
constexpr std::array<const char*, 2> kLibraryFileFolders = {"steamapps", "config"};
constexpr const char* kLibraryFile = "libraryfolders.vdf";
// The folders of a Wine drive C: that hold installed programs, one folder deep.
constexpr std::array<const char*, 3> kProgramFolders = {"Program Files", "Program Files (x86)", "Games"};

// Digits only: "228980" passes, while "", "-1" and "1a" fail. Nothing is converted, so a long
// number cannot overflow.
bool isNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `start` followed by the components of `relative`, each matched without regard to case.
fs::path childPath(fs::path start, std::string_view relative)
{
    // "steamapps/common" is walked as child(start, "steamapps"), then child(that, "common"). At
    // the last component slash is npos, so substr(0, npos) takes the whole rest and the loop ends
    // on an empty view.
    while (!relative.empty()) {
        size_t slash = relative.find('/');
        start = paths::child(start, std::string(relative.substr(0, slash)));
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    }
    return start;
}

bool isFolder(const fs::path& path)
{
    // The error_code overload answers false for a path that is missing or cannot be read, where
    // the other overload could throw and end the whole search.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The folders in `folder` (links to folders included), in name order without regard to case.
std::vector<fs::path> subfolders(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code ec;
    // An error while opening or advancing ends the loop without throwing; the folders found up to
    // then are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isFolder(it->path())) found.push_back(it->path());
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.filename().string();
        const std::string y = b.filename().string();
        // The lowered names decide first and the raw names break ties, so "Mod" and "mod" side by
        // side have a fixed order (capital first) whatever order the directory yields them in.
        const std::string lx = asciiLowered(x);
        const std::string ly = asciiLowered(y);
        return lx != ly ? lx < ly : x < y;
    });
    return found;
}

// Keeps each folder once, however it is reached (~/.steam/steam is usually a link).
class SeenFolders {
public:
    // Asking also records the folder, so callers test everything else first; a folder refused for
    // another reason must not be marked as seen. Links are resolved for the key, and where that
    // fails the path is compared as text after normalizing.
    bool firstTime(const fs::path& folder)
    {
        std::error_code ec;
        fs::path key = fs::weakly_canonical(folder, ec);
        return seen_.insert(ec ? folder.lexically_normal() : key).second;
    }

private:
    std::set<fs::path> seen_;
};

struct VdfToken {
    // Open and Close carry no text; only Text tokens fill the field below.
    enum class Kind { Text, Open, Close };
    Kind kind;
    std::string text;
};

// The tokens of Valve's key-value text: quoted or bare words, braces; "//" comments skipped.
std::vector<VdfToken> vdfTokens(std::string_view vdf)
{
    std::vector<VdfToken> tokens;
    size_t pos = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (pos < vdf.size()) {
        char c = vdf[pos];
        if (isSpace(c)) {
            ++pos;
        } else if (vdf.substr(pos, 2) == "//") {
            // A comment without a line end runs to the end of the text.
            size_t end = vdf.find('\n', pos);
            pos = end == std::string_view::npos ? vdf.size() : end + 1;
        } else if (c == '{' || c == '}') {
            tokens.push_back({c == '{' ? VdfToken::Kind::Open : VdfToken::Kind::Close, {}});
            ++pos;
        } else if (c == '"') {
            std::string text;
            for (++pos; pos < vdf.size() && vdf[pos] != '"'; ++pos) {
                char d = vdf[pos];
                // A backslash takes the next character with it, so \" does not end the word and
                // C:\\Games in the file becomes C:\Games. A backslash that is the very last
                // character stands for itself.
                if (d == '\\' && pos + 1 < vdf.size()) {
                    char escaped = vdf[++pos];
                    d = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
                text += d;
            }
            // With an unclosed quote, pos ends one past the size here; the outer loop's < test
            // still stops, and the text read so far is kept as a token.
            ++pos;  // the closing quote
            tokens.push_back({VdfToken::Kind::Text, std::move(text)});
        } else {
            // The branches above have ruled out a space, brace or quote at pos, so at least one
            // character is taken and the outer loop advances. A "//" inside a bare word is part of
            // it.
            size_t start = pos;
            while (pos < vdf.size() && !isSpace(vdf[pos]) && vdf[pos] != '{' && vdf[pos] != '}' && vdf[pos] != '"') ++pos;
            tokens.push_back({VdfToken::Kind::Text, std::string(vdf.substr(start, pos - start))});
        }
    }
    return tokens;
}

// The value of `key` in the outermost block of a key-value text ("AppState" { "installdir" "x" }).
std::optional<std::string> outerValue(std::string_view vdf, std::string_view key)
{
    int depth = 0;
    std::optional<std::string> pendingKey;
    for (VdfToken& token : vdfTokens(vdf)) {
        if (token.kind != VdfToken::Kind::Text) {
            depth += token.kind == VdfToken::Kind::Open ? 1 : -1;
            // A brace drops the waiting key, so a block's name such as "AppState" is never paired
            // with the first word inside the block.
            pendingKey.reset();
        } else if (!pendingKey) {
            pendingKey = std::move(token.text);
        } else {
            // Depth 1 is directly inside the outermost block. The same key in a nested block sits
            // at depth 2 or more and is passed over; the first match wins.
            if (depth == 1 && equalIgnoringAsciiCase(*pendingKey, key)) return std::move(token.text);
            pendingKey.reset();
        }
    }
    return std::nullopt;
}

// The order counts, since findGameFolders credits a game to the first prefix that reaches it.
// Entries may be missing on disk or repeat each other (WINEPREFIX may name ~/.wine); the caller
// sorts that out.
std::vector<fs::path> winePrefixes(const GameSearchPlaces& places, const std::vector<fs::path>& libraries)
{
    std::vector<fs::path> prefixes;
    if (!places.winePrefix.empty()) prefixes.push_back(places.winePrefix);
    if (!places.home.empty()) prefixes.push_back(places.home / ".wine");
    for (const fs::path& library : libraries)
        for (const fs::path& app : subfolders(childPath(library, "steamapps/compatdata")))
            prefixes.push_back(paths::child(app, "pfx"));
    return prefixes;
}

}  // namespace

bool isGameFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(paths::child(folder, "Modules"), ec) &&
           fs::is_regular_file(childPath(folder, "data/item_modifiers.txt"), ec);
}

GameSearchPlaces GameSearchPlaces::fromEnvironment()
{
    GameSearchPlaces places;
    // An unset or empty variable leaves the path empty, which the search tests for. Without that
    // test, an empty home joined with ".wine" would name a folder in the current directory.
    if (const char* home = std::getenv("HOME"); home && *home) places.home = home;
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) places.winePrefix = prefix;
    places.steamFolders = steamFoldersOfSystem();
    places.programFolders = programFoldersOfSystem();
    return places;
}

std::string describePlace(const FoundGame& game)
{
    switch (game.source) {
    case FoundGame::Source::SteamLibrary: return "Steam library " + narrowName(game.place);
    case FoundGame::Source::WinePrefix: return "Wine prefix " + narrowName(game.place);
    case FoundGame::Source::ProgramFolder: break;
    }
    return "programs folder " + narrowName(game.place);
}

std::string searchedPlaces(const GameSearchPlaces& places)
{
    if (places.programFolders.empty()) return "the Steam libraries or the Wine prefixes";
    return "the Steam libraries, the Wine prefixes or the Program Files folders";
}

// Texts alternate between key and value, and blocks tells where a pair lies. In "libraryfolders" {
// "1" { "path" "/x" "apps" { "7" "5" } } } the pair "path" "/x" is met with two blocks open and
// gives /x, while "7" "5" is met with three open and is ignored.
std::vector<std::string> steamLibraryPaths(std::string_view vdf)
{
    std::vector<std::string> paths;
    std::vector<std::string> blocks;  // the keys of the blocks around the current token
    std::optional<std::string> key;
    for (VdfToken& token : vdfTokens(vdf)) {
        switch (token.kind) {
        case VdfToken::Kind::Open:
            // A block opened without a key gets an empty name. It still has to be pushed, or its
            // closing brace would pop the block around it.
            blocks.push_back(key.value_or(std::string()));
            key.reset();
            break;
        case VdfToken::Kind::Close:
            // A closing brace too many is ignored, since pop_back on an empty vector is undefined.
            if (!blocks.empty()) blocks.pop_back();
            key.reset();
            break;
        case VdfToken::Kind::Text:
            if (!key) {
                key = std::move(token.text);
                break;
            }
            // "libraryfolders" { "1" { "path" "/x" ... } }, or the older "libraryfolders" { "1" "/x" }
            if (blocks.size() == 2 && isNumber(blocks[1]) && equalIgnoringAsciiCase(*key, "path"))
                paths.push_back(std::move(token.text));
            else if (blocks.size() == 1 && isNumber(*key))
                paths.push_back(std::move(token.text));
            // Cleared whether or not the pair was used, so that the next text is read as a key
            // again.
            key.reset();
            break;
        }
    }
    return paths;
}

std::vector<fs::path> steamLibraries(const GameSearchPlaces& places)
{
    std::vector<fs::path> steamFolders = places.steamFolders;
    if (!places.home.empty())
        for (const char* steamFolder : kSteamFolders) steamFolders.push_back(childPath(places.home, steamFolder));
    std::vector<fs::path> libraries;
    SeenFolders seen;
    for (const fs::path& steam : steamFolders) {
        if (!isFolder(steam)) continue;
        // The Steam folder is a library itself, even when no list can be read. If it was seen
        // before under another path, its list is still read, and seen drops the libraries already
        // known.
        if (seen.firstTime(steam)) libraries.push_back(steam);
        for (const char* listFolder : kLibraryFileFolders) {
            fs::path list = childPath(steam, listFolder) / kLibraryFile;
            std::error_code ec;
            std::string text;
            // The second place is tried only when the list in the first is missing or unreadable;
            // the break below ends the loop after one list has been read, even one that names
            // nothing.
            if (!fs::is_regular_file(list, ec) || !readWholeFile(list, list.string(), text)) continue;
            // Steam writes the file in UTF-8.
            for (const std::string& named : steamLibraryPaths(text)) {
                // A path built from a u8string is taken as UTF-8 on every platform; from a plain
                // string, Windows would read the bytes in its narrow code page.
                const fs::path path(std::u8string(named.begin(), named.end()));
                if (isFolder(path) && seen.firstTime(path)) libraries.push_back(path);
            }
            break;
        }
    }
    return libraries;
}

std::vector<FoundGame> findGameFolders(const GameSearchPlaces& places)
{
    std::vector<FoundGame> found;
    SeenFolders seen;
    // The first place to reach a folder names its source, so a game in a Steam library that a
    // later place also reaches stays a Steam game.
    auto consider = [&](const fs::path& folder, FoundGame::Source source, const fs::path& place) {
        if (isGameFolder(folder) && seen.firstTime(folder)) found.push_back({folder, source, place});
    };

    const std::vector<fs::path> libraries = steamLibraries(places);
    for (const fs::path& library : libraries)
        for (const fs::path& folder : subfolders(childPath(library, "steamapps/common")))
            consider(folder, FoundGame::Source::SteamLibrary, library);

    // Prefixes have a set of their own, so that a prefix reached by two paths has its drive_c
    // walked once.
    SeenFolders seenPrefixes;
    for (const fs::path& prefix : winePrefixes(places, libraries)) {
        if (!isFolder(prefix) || !seenPrefixes.firstTime(prefix)) continue;
        const fs::path driveC = paths::child(prefix, "drive_c");
        for (const char* programs : kProgramFolders)
            for (const fs::path& folder : subfolders(paths::child(driveC, programs)))
                consider(folder, FoundGame::Source::WinePrefix, prefix);
    }

    // No isFolder test is needed here: subfolders returns nothing for a folder it cannot open.
    for (const fs::path& programs : places.programFolders)
        for (const fs::path& folder : subfolders(programs)) consider(folder, FoundGame::Source::ProgramFolder, programs);
    return found;
}

std::optional<fs::path> protonPrefixOf(const fs::path& gameFolder)
{
    constexpr std::string_view kManifestStart = "appmanifest_";
    constexpr std::string_view kManifestEnd = ".acf";
    // Works on the path as text, without resolving links. "/l/steamapps/common/Game/" has an empty
    // last component, so the line below steps up to "/l/steamapps/common/Game", whose name and
    // parents can then be compared.
    fs::path folder = gameFolder.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const fs::path common = folder.parent_path();
    const fs::path steamapps = common.parent_path();
    if (!equalIgnoringAsciiCase(common.filename().string(), "common") || !equalIgnoringAsciiCase(steamapps.filename().string(), "steamapps"))
        return std::nullopt;

    std::error_code ec;
    for (fs::directory_iterator it(steamapps, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than both fixed parts together (12 + 4 characters), which leaves
        // at least one character for the id: "appmanifest_123.acf" has 19 and gives "123".
        if (name.size() <= kManifestStart.size() + kManifestEnd.size() || !name.starts_with(kManifestStart) ||
            !name.ends_with(kManifestEnd))
            continue;
        const std::string appId =
            name.substr(kManifestStart.size(), name.size() - kManifestStart.size() - kManifestEnd.size());
        std::string text;
        // The id becomes a component of the prefix path below, so only digits are let through.
        if (!isNumber(appId) || !readWholeFile(it->path(), it->path().string(), text)) continue;
        std::optional<std::string> installDir = outerValue(text, "installdir");
        if (!installDir || !equalIgnoringAsciiCase(*installDir, folder.filename().string())) continue;
        fs::path prefix = childPath(steamapps, "compatdata/" + appId + "/pfx");
        // A matching manifest without a prefix folder does not end the search; a later manifest
        // may name the same folder.
        if (isFolder(prefix)) return prefix;
    }
    return std::nullopt;
}

GameFolderChoice chooseGameFolder(const fs::path& current, const std::optional<fs::path>& remembered,
                                  const GameSearchPlaces& places)
{
    if (isGameFolder(current)) return {current, {}};
    if (remembered && isGameFolder(*remembered)) return {*remembered, {}};
    GameFolderChoice choice;
    // The search runs only when both quick answers fail; the returns above leave found empty.
    choice.found = findGameFolders(places);
    if (choice.found.size() == 1) choice.folder = choice.found.front().folder;
    return choice;
}

std::string notAGameFolderMessage(const fs::path& folder)
{
    return folder.string() + ": not a game folder (no Modules folder and data/item_modifiers.txt in it)";
}

}  // namespace dv
