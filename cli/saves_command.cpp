// `saves`: the module's save files, as the window's save list shows them (the names that
// match "sg*.sav" in the save folder, sorted), with their sizes, times and paths on the file
// system, and whose each one is: the save's name, the player, the level and the days played,
// from the save's header when it has one.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "save/save_header.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <sstream>

namespace dv::cli {
namespace {

// The file's last write in local time, "2026-12-13 15:04:05"; none when it cannot be read.
std::optional<std::string> writtenAt(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::tm local = localTime(std::chrono::system_clock::to_time_t(system));
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local));
}

// Days played with one decimal: "10.5".
std::string days(const SaveHeader& header)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << header.daysPlayed();
    return text.str();
}

}  // namespace

Outcome runSaves(const CommandContext& context)
{
    const std::string folder = context.module.saveFolder();
    const std::vector<std::string> names = context.module.saves();

    Json listed = Json::array();
    for (const std::string& name : names) {
        const std::filesystem::path file = paths::resolve(folder + "\\" + name);
        const std::string path = paths::shown(file.string());
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(file, ec);
        const std::optional<uintmax_t> known = ec ? std::nullopt : std::optional<uintmax_t>(size);
        const std::optional<std::string> time = writtenAt(file);
        const std::optional<SaveHeader> header = readSaveHeaderOf(file);
        if (context.args.json) {
            Json entry = {{"name", utf8(name)}, {"path", utf8(path)}, {"size", nullptr}, {"time", nullptr},
                          {"save_name", nullptr}, {"player_name", nullptr}, {"level", nullptr}, {"game_hours", nullptr}};
            if (known) entry["size"] = *known;
            if (time) entry["time"] = *time;
            if (header) {
                // The header's texts are UTF-8 already, checked when read.
                entry["save_name"] = header->saveName;
                entry["player_name"] = header->playerName;
                entry["level"] = header->level;
                entry["game_hours"] = header->gameHours;
            }
            listed.push_back(std::move(entry));
        } else {
            context.out << name << '\t' << (known ? std::to_string(*known) : std::string("?")) << '\t'
                        << time.value_or("?") << '\t' << (header ? header->saveName : "") << '\t'
                        << (header ? header->playerName : "") << '\t'
                        << (header ? std::to_string(header->level) : "") << '\t' << (header ? days(*header) : "")
                        << '\t' << path << '\n';
        }
    }
    if (context.args.json) printJson(context.out, listed);
    if (names.empty()) context.err << "dvsav: no save files match " << paths::shown(context.module.savesMask()) << '\n';
    return {};
}

}  // namespace dv::cli
