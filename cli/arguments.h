#pragma once
// The dvsav command line, parsed (with CLI11) into what each command needs. Only the syntax
// is checked here (option values present, operand counts, slot names, numbers); whether a
// value fits the module's catalogues or the save is the command's question.
#include "catalogues/item_kind.h"
#include "cli/outcome.h"
#include "game/startup_options.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dv::cli {

enum class Command { None, Saves, Catalogue, Show, SetSlot, SetStack, Edit, Games, Add, Backups, Restore, Modules, Languages };
enum class CatalogueKind { Items, Modifiers, Troops };

// One slot edit as the user wrote it: the slot is known, the item and modifier are texts
// that name catalogue entries (an index, an id, or "none").
struct SlotEditRequest {
    int slot = 0;
    std::string item;
    std::string modifier = "0";
    std::string source;  // how the user wrote it, to name it in messages (empty: the only edit)
    // From a document in the shape show --json prints: a slot that already holds this item
    // and modifier is left as it is (its aux kept), whatever the catalogues hold.
    bool fromDocument = false;
};

// One stack edit as the user wrote it; numbers are checked when it is applied, so a
// malformed and an out-of-range value get the same answer.
struct StackEditRequest {
    std::string stack;
    std::string troop;
    std::string count;
    std::string source;
    bool fromDocument = false;  // as for slots: a stack that holds this already is left alone
};

// One edit of the character as the user wrote it: `field` is "gold", "attribute", "skill" or
// "proficiency", `name` the attribute, skill (id or number) or proficiency; checked when applied.
struct CharacterEditRequest {
    std::string field;
    std::string name;
    std::string value;
    std::string source;
    bool fromDocument = false;  // as for slots: a value the save holds already is left alone
};

struct Arguments {
    // The options of every command; each may stand before or after the command, as
    // "--name VALUE" or "--name=VALUE". A command's own options follow the command.
    StartupOptions startup;  // --game, --documents, --codepage
    std::optional<std::string> module;
    std::optional<std::string> language;
    bool json = false;

    Command command = Command::None;
    CatalogueKind catalogue = CatalogueKind::Items;  // catalogue
    std::string save;                                // show, set-slot, set-stack, edit: as given
    // set-slot and set-stack give one edit; edit any number (--slot, --stack), and --from
    // names a JSON document in the shape `show --json` prints.
    std::vector<SlotEditRequest> slotEdits;
    std::vector<StackEditRequest> stackEdits;
    std::optional<std::string> from;
    // edit --bag: one request per bag slot edit, its `slot` the bag slot (0 to 95).
    std::vector<SlotEditRequest> bagEdits;
    // edit --gold, --attribute, --skill, --proficiency.
    std::vector<CharacterEditRequest> characterEdits;
    // add SAVE ITEM [MODIFIER] [--count K]: what to put into the first K empty bag slots.
    std::string addItem;
    std::string addModifier = "0";
    int addCount = 1;
    // restore SAVE [BACKUP]: the backup named (empty: the newest).
    std::string backup;
    // Every command that writes: how many backups besides the first stay (0: all); none
    // given: the core's default.
    std::optional<int> keepBackups;
    // set-slot, edit: an item that does not fit its slot, or a modifier its item does not
    // take, fails the edit instead of being written with a warning.
    bool strict = false;
    // catalogue: only the entries whose id or name holds --find (as typed, in the locale's
    // character set), and for items only those of the --kind given (a kind or a group).
    std::optional<std::string> find;
    std::optional<std::string> kindText;
    std::optional<std::variant<ItemKind, KindGroup>> kind;
};

struct ParsedArguments {
    Arguments arguments;
    Outcome outcome;  // a usage error when the line cannot be parsed
    // --help (the program's, or the command's when one is named) or --version: the text to
    // print; nothing else is run.
    std::optional<std::string> helpOrVersion;
};

// Parses the arguments after the program's name.
[[nodiscard]] ParsedArguments parseArguments(std::span<const std::string> args);

// "SLOT=ITEM[:MODIFIER]" and "STACK=TROOP:COUNT" as --slot and --stack take them; a usage
// error names the text.
[[nodiscard]] Outcome parseSlotEdit(std::string_view text, SlotEditRequest& request);
[[nodiscard]] Outcome parseStackEdit(std::string_view text, StackEditRequest& request);
// "NAME=N" of --attribute, --skill or --proficiency (`field` without its dashes).
[[nodiscard]] Outcome parseCharacterEdit(std::string_view field, std::string_view text, CharacterEditRequest& request);
// "N=ITEM[:MODIFIER]" as --bag takes it, N a bag slot from 0 to 95.
[[nodiscard]] Outcome parseBagEdit(std::string_view text, SlotEditRequest& request);
// A bag slot number, 0 to 95; nullopt for anything else.
std::optional<int> parseBagSlot(std::string_view text);

// Whether `word` is `keyword` in any letter case.
bool isWord(std::string_view word, std::string_view keyword);

// A whole decimal number, optionally signed; values beyond int64 clamp to its limits.
// Nullopt for anything else (blanks, a sign alone, other characters).
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace dv::cli
