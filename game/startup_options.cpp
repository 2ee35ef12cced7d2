#include "game/startup_options.h"

#include "game/game_finder.h"
#include "platform/codepage.h"
#include "platform/documents_folder.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_version.h"
#include "platform/system_text.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>

namespace dv {
namespace {

constexpr size_t kHelpNameColumn = 26;
constexpr size_t kHelpWidth = 80;

// `text` broken at spaces into lines of at most `width` characters; its own line breaks stay.
std::string wrapped(const std::string& text, size_t width)
{
    std::string out;
    size_t lineStart = 0;
    size_t lastSpace = std::string::npos;
    for (char c : text) {
        if (c == '\n') {
            lineStart = out.size() + 1;
            lastSpace = std::string::npos;
        } else if (c == ' ') {
            lastSpace = out.size();
        }
        out += c;
        if (out.size() - lineStart > width && lastSpace != std::string::npos) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

// CLI11's layout with its texts wrapped to 80 columns: the program's or command's
// description, each option's beside the names (CLI11 indents what follows a line break), and
// the text after the lists.
class WrappingFormatter : public CLI::Formatter {
public:
    std::string make_description(const CLI::App* app) const override
    {
        return wrapped(CLI::Formatter::make_description(app), kHelpWidth);
    }

    std::string make_option_desc(const CLI::Option* option) const override
    {
        return wrapped(CLI::Formatter::make_option_desc(option), kHelpWidth - kHelpNameColumn);
    }

    std::string make_footer(const CLI::App* app) const override
    {
        return wrapped(CLI::Formatter::make_footer(app), kHelpWidth);
    }
};

}  // namespace

void addTextOption(CLI::App& parser, const std::string& name, std::optional<std::string>& value,
                   const std::string& typeName, const std::string& what, const std::string& help)
{
    const CLI::Validator notEmpty(
        [what](std::string& text) { return text.empty() ? "needs " + what : std::string(); }, "", "not empty");
    parser.add_option(name, value, help)->type_name(typeName)->check(notEmpty);
}

void setUpParser(CLI::App& parser, std::string_view program, StartupOptions& options)
{
    auto formatter = std::make_shared<WrappingFormatter>();
    formatter->column_width(kHelpNameColumn);
    formatter->label("SUBCOMMAND", "COMMAND");
    parser.formatter(formatter);
    // A value given twice: the last counts (a script may add to a line that names one).
    parser.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->disable_flag_override();
    // Options are written with dashes on every system; a word starting with "/" is a path
    // (a Wine user's /home/..., say), never an option as CLI11 would take it on Windows.
    parser.allow_windows_style_options(false);
    parser.set_help_flag("-h,--help", "this help");
    parser.set_version_flag(
        "--version", [name = std::string(program)] { return versionText(name); },
        "the version, the source revision and where the program's files are");
    addTextOption(parser, "--game", options.game, "DIR", "a folder",
                  "the game's folder, the one that holds Modules and data (default: the current folder when it is one, "
                  "else the game folder found in Steam's libraries, the Wine prefixes and, on Windows, the Program Files "
                  "folders)");
    addTextOption(parser, "--documents", options.documents, "DIR", "a folder",
                  "the documents folder that holds \"Dremvale Savegames\" (default: the Wine prefix's registry, else "
                  "the XDG documents folder)");
    addTextOption(parser, "--codepage", options.codepage, "NAME", "a name",
                  "the character set of the game's texts, an iconv name such as CP936, GB18030 or CP1252 (default: "
                  "the locale's)");
}

StartupOutcome applyStartupOptions(const StartupOptions& options)
{
    if (options.codepage && !codepage::setNarrowCharset(*options.codepage))
        return {StartupOutcome::Kind::UnknownCodepage,
                "unknown character set '" + *options.codepage + "' (give an iconv name such as CP936 or CP1252)"};
    if (options.documents) {
        std::error_code ignored;
        setDocumentsOverride(narrowName(std::filesystem::absolute(pathFromNarrow(*options.documents), ignored)));
    }
    if (options.game) {
        std::error_code error;
        // As named, before entering it: the current directory would have its links resolved,
        // and a Steam library often reaches a game through one.
        const std::filesystem::path named = pathFromNarrow(*options.game);
        const std::filesystem::path game = std::filesystem::absolute(named, error);
        std::filesystem::current_path(named, error);
        if (error)
            return {StartupOutcome::Kind::NoGameFolder,
                    *options.game + ": cannot enter the game folder (" + reasonForErrno(error.value()) + ")"};
        // A game that Steam runs under Proton keeps its documents in the game's own prefix,
        // which does not hold the game folder; $WINEPREFIX still comes first.
        if (!std::getenv("WINEPREFIX"))
            if (std::optional<std::filesystem::path> prefix = protonPrefixOf(game)) paths::setWinePrefix(*prefix);
    }
    return {};
}

}  // namespace dv
