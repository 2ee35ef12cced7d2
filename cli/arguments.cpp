#include "cli/arguments.h"

#include "cli/slot_names.h"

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

constexpr std::array<CommandShape, 6> kCommands = {{
    {Command::Saves, "saves", 0, 0, true},
    {Command::Catalogue, "catalogue", 1, 1, true},
    {Command::Show, "show", 1, 1, true},
    {Command::SetSlot, "set-slot", 3, 4, false},
    {Command::SetStack, "set-stack", 4, 4, false},
    {Command::Games, "games", 0, 0, true, false},
}};

constexpr std::array<std::string_view, 3> kCatalogueNames = {"items", "modifiers", "troops"};

const CommandShape* findCommand(std::string_view name)
{
    for (const CommandShape& shape : kCommands)
        if (shape.name == name) return &shape;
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
    return nullptr;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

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
            if (ops[0] == kCatalogueNames[i]) {
                a.catalogue = static_cast<CatalogueKind>(i);
                return {};
            }
        return Outcome::usage("unknown catalogue " + quoted(ops[0]) + "; use items, modifiers or troops");
    case Command::Show:
        a.save = ops[0];
        return {};
    case Command::SetSlot: {
        a.save = ops[0];
        std::optional<int> slot = parseSlot(ops[1]);
        if (!slot)
            return Outcome::usage("unknown slot " + quoted(ops[1]) +
                                  "; use 0 to 8 or weapon1, weapon2, weapon3, weapon4, head, body, leg, hand, horse");
        a.slot = *slot;
        a.item = ops[2];
        if (ops.size() > 3) a.modifier = ops[3];
        return {};
    }
    case Command::SetStack: {
        a.save = ops[0];
        std::optional<int64_t> stack = parseInteger(ops[1]);
        if (!stack || *stack < 0) return Outcome::usage("STACK must be a number from 0, not " + quoted(ops[1]));
        a.stack = *stack > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(*stack);
        a.troop = ops[2];
        std::optional<int64_t> count = parseInteger(ops[3]);
        if (!count) return Outcome::usage("COUNT must be a number, not " + quoted(ops[3]));
        a.count = *count;
        return {};
    }
    }
    return {};
}

}  // namespace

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
            } else if (std::optional<std::string>* slot = valueOption(a, name)) {
                if (eq != std::string::npos) {
                    *slot = arg.substr(eq + 1);
                } else {
                    if (i + 1 >= args.size()) return fail(name + " needs a value");
                    *slot = args[++i];
                }
            } else {
                return fail("unknown option " + name);
            }
        } else if (!shape) {
            shape = findCommand(arg);
            if (!shape) return fail("unknown command " + quoted(arg));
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
    if (shape->needsModule && (!a.module || a.module->empty())) return fail("--module NAME is needed");
    if (a.game && a.game->empty()) return fail("--game needs a folder");
    if (a.documents && a.documents->empty()) return fail("--documents needs a folder");
    if (a.language && a.language->empty()) return fail("--language needs a name");
    if (Outcome taken = takeOperands(a, operands); !taken) {
        parsed.outcome = taken;
        return parsed;
    }
    return parsed;
}

}  // namespace dv::cli
