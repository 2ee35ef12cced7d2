#pragma once
// The options both programs start with: the game folder to work in, the documents folder
// that holds "Dremvale Savegames", and the character set of the game's texts. Applying them
// is one rule for the window and dvsav alike.
#include "platform/status.h"

#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace dv {

struct StartupOptions {
    std::optional<std::string> game;       // --game DIR
    std::optional<std::string> documents;  // --documents DIR
    std::optional<std::string> codepage;   // --codepage NAME
};

// Sets up `program`'s parser (dvedit, dvsav) as both have it: -h/--help, --version (the
// version text), and --game, --documents and --codepage, whose values go to `options` (which
// must outlive the parse). A value given twice counts the last time; a flag takes no value;
// an empty value is refused, naming the option. The help says COMMAND in its usage line,
// and its descriptions are wrapped beside the names to fit 80 columns.
void setUpParser(CLI::App& parser, std::string_view program, StartupOptions& options);

// Adds an option that takes a text that must not be empty ("--game ''" would mean the current
// folder): the message names it, "--game: needs a folder" for `what` "a folder".
void addTextOption(CLI::App& parser, const std::string& name, std::optional<std::string>& value,
                   const std::string& typeName, const std::string& what, const std::string& help);

struct StartupOutcome {
    enum class Kind { Started, UnknownCodepage, NoGameFolder };
    Kind kind = Kind::Started;
    std::string message;  // what went wrong, naming the value or the folder
    bool started() const { return kind == Kind::Started; }
};

// Sets the narrow character set, the documents folder and enters the game folder, in that
// order. Relative folders are taken from where the program was started: the documents folder
// is made absolute before the game folder becomes the current directory. A game folder that
// Steam runs under Proton makes the game's Proton prefix the Wine prefix, unless $WINEPREFIX
// names one.
[[nodiscard]] StartupOutcome applyStartupOptions(const StartupOptions& options);

}  // namespace dv
