#include "cli/arguments.h"

#include "catalogues/equipment_slots.h"
#include "platform/ascii.h"
#include "save/save_document.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace dv::cli {
namespace {

struct CommandShape {
    Command command;
    std::string_view name;
    size_t minOperands;
    size_t maxOperands;
    bool json;  // takes --json
    bool needsModule = true;
};

constexpr std::array<CommandShape, 8> kCommands = {{
    {Command::Saves, "saves", 0, 0, true},
    {Command::Catalogue, "catalogue", 1, 1, true},
    {Command::Show, "show", 1, 1, true},
    {Command::SetSlot, "set-slot", 3, 4, false},
    {Command::SetStack, "set-stack", 4, 4, false},
    {Command::Edit, "edit", 1, 1, false},
    {Command::Games, "games", 0, 0, true, false},
    {Command::Add, "add", 2, 3, false},
}};

constexpr std::array<std::string_view, 3> kCatalogueNames = {"items", "modifiers", "troops"};

const CommandShape* findCommand(std::string_view name)
{
    for (const CommandShape& shape : kCommands)
        if (isWord(name, shape.name)) return &shape;
    return nullptr;
}

// The options that take a value, and where it goes.
std::optional<std::string>* valueOption(Arguments& a, std::string_view name)
{
    if (name == "--game") return &a.game;
    if (name == "--module") return &a.module;
    if (name == "--documents") return &a.documents;
    if (name == "--codepage") return &a.codepage;
    if (name == "--language") return &a.language;
    if (name == "--from") return &a.from;
    if (name == "--find") return &a.find;
    if (name == "--kind") return &a.kindText;
    return nullptr;
}

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

Outcome unknownSlot(std::string_view text)
{
    return Outcome::usage("unknown slot " + inQuotes(text) +
                          "; use 0 to 8 or weapon1, weapon2, weapon3, weapon4, head, body, leg, hand, horse");
}

// Fills the command's fields from its operands (their number is already checked).
Outcome takeOperands(Arguments& a, const std::vector<std::string>& ops)
{
    switch (a.command) {
    case Command::None:
    case Command::Saves:
    case Command::Games:
        return {};
    case Command::Catalogue:
        for (size_t i = 0; i < kCatalogueNames.size(); ++i)
            if (isWord(ops[0], kCatalogueNames[i])) {
                a.catalogue = static_cast<CatalogueKind>(i);
                return {};
            }
        return Outcome::usage("unknown catalogue " + inQuotes(ops[0]) + "; use items, modifiers or troops");
    case Command::Show:
    case Command::Edit:
        a.save = ops[0];
        return {};
    case Command::SetSlot: {
        a.save = ops[0];
        std::optional<int> slot = parseSlot(ops[1]);
        if (!slot) return unknownSlot(ops[1]);
        a.slotEdits.push_back({*slot, ops[2], ops.size() > 3 ? ops[3] : "0", {}});
        return {};
    }
    case Command::SetStack:
        a.save = ops[0];
        a.stackEdits.push_back({ops[1], ops[2], ops[3], {}});
        return {};
    case Command::Add:
        a.save = ops[0];
        a.addItem = ops[1];
        if (ops.size() > 2) a.addModifier = ops[2];
        return {};
    }
    return {};
}

// --strict, --find and --kind: each on the commands it is for; the kind word read.
Outcome checkFilters(Arguments& a)
{
    if (a.strict && a.command != Command::SetSlot && a.command != Command::Edit)
        return Outcome::usage("--strict is for the set-slot and edit commands");
    if ((a.find || a.kindText) && a.command != Command::Catalogue)
        return Outcome::usage("--find and --kind are for the catalogue command");
    if (!a.kindText) return {};
    if (a.catalogue != CatalogueKind::Items) return Outcome::usage("--kind is for catalogue items");
    // A group first: "goods" names both, and the group (goods, animals, books) is what a
    // list of goods means.
    if (std::optional<KindGroup> group = parseGroupWord(*a.kindText)) {
        a.kind = *group;
        return {};
    }
    if (std::optional<ItemKind> kind = parseKindWord(*a.kindText)) {
        a.kind = *kind;
        return {};
    }
    std::string kinds;
    for (int value = static_cast<int>(ItemKind::Horse); value <= static_cast<int>(ItemKind::Book); ++value) {
        const auto kind = static_cast<ItemKind>(value);
        if (kind != ItemKind::Goods) kinds += std::string(kindWord(kind)) + ", ";
    }
    return Outcome::usage("unknown kind " + inQuotes(*a.kindText) + "; use weapons, armour, horses, goods, or one kind: " +
                          kinds + "unknown");
}

}  // namespace

bool isWord(std::string_view word, std::string_view keyword)
{
    return equalIgnoringAsciiCase(word, keyword);
}

Outcome parseSlotEdit(std::string_view text, SlotEditRequest& request)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals + 1 == text.size())
        return Outcome::usage("--slot " + inQuotes(text) + " must be SLOT=ITEM or SLOT=ITEM:MODIFIER");
    std::optional<int> slot = parseSlot(text.substr(0, equals));
    if (!slot) return unknownSlot(text.substr(0, equals));
    std::string_view value = text.substr(equals + 1);
    const size_t colon = value.find(':');
    request.slot = *slot;
    request.item = std::string(value.substr(0, colon));
    request.modifier = colon == std::string_view::npos ? "0" : std::string(value.substr(colon + 1));
    request.source = "--slot " + std::string(text);
    if (request.item.empty() || request.modifier.empty())
        return Outcome::usage("--slot " + inQuotes(text) + " must be SLOT=ITEM or SLOT=ITEM:MODIFIER");
    return {};
}

Outcome parseStackEdit(std::string_view text, StackEditRequest& request)
{
    const size_t equals = text.find('=');
    const size_t colon = text.find(':', equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || colon == std::string_view::npos || equals == 0 || colon == equals + 1 ||
        colon + 1 == text.size())
        return Outcome::usage("--stack " + inQuotes(text) + " must be STACK=TROOP:COUNT");
    request.stack = std::string(text.substr(0, equals));
    request.troop = std::string(text.substr(equals + 1, colon - equals - 1));
    request.count = std::string(text.substr(colon + 1));
    request.source = "--stack " + std::string(text);
    return {};
}

std::optional<int> parseBagSlot(std::string_view text)
{
    std::optional<int64_t> number = parseInteger(text);
    if (!number || *number < 0 || *number >= SaveDocument::kBagSlots) return std::nullopt;
    return static_cast<int>(*number);
}

Outcome parseBagEdit(std::string_view text, SlotEditRequest& request)
{
    const auto malformed = [&] { return Outcome::usage("--bag " + inQuotes(text) + " must be N=ITEM or N=ITEM:MODIFIER"); };
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals + 1 == text.size()) return malformed();
    std::optional<int> slot = parseBagSlot(text.substr(0, equals));
    if (!slot)
        return Outcome::usage("unknown bag slot " + inQuotes(text.substr(0, equals)) + "; use 0 to " +
                              std::to_string(SaveDocument::kBagSlots - 1));
    std::string_view value = text.substr(equals + 1);
    const size_t colon = value.find(':');
    request.slot = *slot;
    request.item = std::string(value.substr(0, colon));
    request.modifier = colon == std::string_view::npos ? "0" : std::string(value.substr(colon + 1));
    request.source = "--bag " + std::string(text);
    if (request.item.empty() || request.modifier.empty()) return malformed();
    return {};
}

std::optional<int64_t> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    bool clamped = false;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        if (!clamped && value > (kMax - digit) / 10) clamped = true;
        if (!clamped) value = value * 10 + digit;
    }
    if (clamped) return negative ? std::numeric_limits<int64_t>::min() : kMax;
    return negative ? -value : value;
}

std::string_view commandName(Command command)
{
    for (const CommandShape& shape : kCommands)
        if (shape.command == command) return shape.name;
    return {};
}

std::string_view catalogueName(CatalogueKind kind) { return kCatalogueNames.at(static_cast<size_t>(kind)); }

ParsedArguments parseArguments(std::span<const std::string> args)
{
    ParsedArguments parsed;
    Arguments& a = parsed.arguments;
    auto fail = [&](std::string message) {
        parsed.outcome = Outcome::usage(std::move(message));
        return parsed;
    };

    const CommandShape* shape = nullptr;
    std::vector<std::string> operands;
    bool editOptions = false;  // --slot, --stack or --bag given
    bool countGiven = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || arg == "-h") && arg != "--";
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (isOption) {
            size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            if (name == "--help" || name == "-h") {
                if (eq != std::string::npos) return fail(name + " takes no value");
                a.help = true;
            } else if (name == "--version") {
                if (eq != std::string::npos) return fail("--version takes no value");
                a.version = true;
            } else if (name == "--json") {
                if (eq != std::string::npos) return fail("--json takes no value");
                a.json = true;
            } else if (name == "--strict") {
                if (eq != std::string::npos) return fail("--strict takes no value");
                a.strict = true;
            } else if (std::optional<std::string>* slot = valueOption(a, name)) {
                if (eq != std::string::npos) {
                    *slot = arg.substr(eq + 1);
                } else {
                    if (i + 1 >= args.size()) return fail(name + " needs a value");
                    *slot = args[++i];
                }
            } else if (name == "--slot" || name == "--stack" || name == "--bag") {
                std::string value;
                if (eq != std::string::npos) {
                    value = arg.substr(eq + 1);
                } else {
                    if (i + 1 >= args.size()) return fail(name + " needs a value");
                    value = args[++i];
                }
                Outcome edit;
                if (name == "--slot") {
                    edit = parseSlotEdit(value, a.slotEdits.emplace_back());
                } else if (name == "--bag") {
                    edit = parseBagEdit(value, a.bagEdits.emplace_back());
                } else {
                    edit = parseStackEdit(value, a.stackEdits.emplace_back());
                }
                if (!edit) {
                    parsed.outcome = edit;
                    return parsed;
                }
                editOptions = true;
            } else if (name == "--count") {
                std::string value;
                if (eq != std::string::npos) {
                    value = arg.substr(eq + 1);
                } else {
                    if (i + 1 >= args.size()) return fail(name + " needs a value");
                    value = args[++i];
                }
                // Beyond what the bag holds is the save's answer (no room), not a usage error.
                std::optional<int64_t> count = parseInteger(value);
                if (!count || *count < 1) return fail("--count " + inQuotes(value) + " must be a whole number from 1");
                a.addCount = static_cast<int>(std::min<int64_t>(*count, std::numeric_limits<int>::max()));
                countGiven = true;
            } else {
                return fail("unknown option " + name);
            }
        } else if (!shape) {
            shape = findCommand(arg);
            if (!shape) return fail("unknown command " + inQuotes(arg));
            a.command = shape->command;
        } else {
            operands.push_back(arg);
        }
    }

    if (a.help || a.version) return parsed;  // neither needs anything else, and ignores what cannot be used
    if (!shape) return fail("no command given");
    if (operands.size() < shape->minOperands) return fail(std::string(shape->name) + ": too few arguments");
    if (operands.size() > shape->maxOperands) return fail(std::string(shape->name) + ": too many arguments");
    if (a.json && !shape->json) return fail(std::string(shape->name) + " takes no --json");
    if ((editOptions || a.from) && a.command != Command::Edit)
        return fail("--slot, --stack, --bag and --from are for the edit command");
    if (a.command == Command::Edit && !editOptions && !a.from)
        return fail("edit: give the edits with --slot, --stack, --bag or --from");
    if (countGiven && a.command != Command::Add) return fail("--count is for the add command");
    if (a.from && a.from->empty()) return fail("--from needs a file");
    if (shape->needsModule && (!a.module || a.module->empty())) return fail("--module NAME is needed");
    if (a.game && a.game->empty()) return fail("--game needs a folder");
    if (a.documents && a.documents->empty()) return fail("--documents needs a folder");
    if (a.language && a.language->empty()) return fail("--language needs a name");
    if (Outcome taken = takeOperands(a, operands); !taken) {
        parsed.outcome = taken;
        return parsed;
    }
    if (Outcome filters = checkFilters(a); !filters) {
        parsed.outcome = filters;
        return parsed;
    }
    return parsed;
}

}  // namespace dv::cli
