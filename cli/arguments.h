#pragma once
// The dvsav command line, parsed into what each command needs. Only the syntax is checked
// here (option values present, operand counts, slot names, numbers); whether a value fits
// the module's catalogues or the save is the command's question.
#include "cli/outcome.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dv::cli {

enum class Command { None, Saves, Catalogue, Show, SetSlot, SetStack, Games };
enum class CatalogueKind { Items, Modifiers, Troops };

struct Arguments {
    // Options; each may stand before or after the command, as "--name VALUE" or "--name=VALUE".
    std::optional<std::string> game;
    std::optional<std::string> module;
    std::optional<std::string> documents;
    std::optional<std::string> codepage;
    std::optional<std::string> language;
    bool json = false;
    bool help = false;  // the whole program's help, or the command's when one is named
    bool version = false;

    Command command = Command::None;
    CatalogueKind catalogue = CatalogueKind::Items;  // catalogue
    std::string save;                                // show, set-slot, set-stack: as given
    int slot = 0;                                    // set-slot: 0 to 8
    std::string item;                                // set-slot: an index or an id, as given
    std::string modifier = "0";                      // set-slot: an index or an id, as given
    int stack = 0;                                   // set-stack: 0 or more (large values clamp)
    std::string troop;                               // set-stack: an index or an id, as given
    int64_t count = 0;                               // set-stack: as written (large values clamp)
};

struct ParsedArguments {
    Arguments arguments;
    Outcome outcome;  // a usage error when the line cannot be parsed
};

// Parses the arguments after the program's name.
[[nodiscard]] ParsedArguments parseArguments(std::span<const std::string> args);

std::string_view commandName(Command command);
std::string_view catalogueName(CatalogueKind kind);

// A whole decimal number, optionally signed; values beyond int64 clamp to its limits.
// Nullopt for anything else (blanks, a sign alone, other characters).
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace dv::cli
