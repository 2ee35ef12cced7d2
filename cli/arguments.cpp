/*
 * Turns dvsav's command line into Arguments, or into a help text or a refusal. The table kCommands
 * describes each command; buildParser makes a CLI11 parser from it that writes plain values
 * straight into Arguments and the rest, as text, into Typed. After the parse, parseArguments finds
 * the command's table entry again, and takeOperands and readKind turn the text into edit requests,
 * counts and kinds. No save or catalogue is opened here, so items, modifiers and troops stay text.
 * The first refusal is kept and ends the later steps.
 */
#include "cli/arguments.h"

#include "catalogues/equipment_slots.h"
#include "platform/ascii.h"
#include "save/save_document.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace dv::cli {
namespace {

// The options a command takes besides those of every command.
enum CommandOptions : unsigned {
    // Each value below is a bit of its own, so a kCommands entry combines them with |: kStrict |
    // kKeep is 36, and addCommandOptions tests each bit separately. A new group takes the next
    // free bit, 64.
    kNoOptions = 0,
    kJson = 1,         // --json
    kFilters = 2,      // --find, --kind
    kStrict = 4,       // --strict
    // Brings --gold, --attribute, --skill and --proficiency too.
    kEdits = 8,        // --slot, --stack, --bag, --from
    kCount = 16,       // --count
    kKeep = 32,        // --keep-backups: every command that writes
};

// One positional word of a command. The name is shown in the help and is also the key into
// kOperandHelp, so the two must be spelled alike.
struct Operand {
    std::string_view name;  // empty: no more operands
    bool optional = false;
};

// All that the parser and the help need to know of one command.
struct CommandShape {
    Command command;
    std::string_view name;
    std::string_view summary;  // a line of the program's help
    // In the order they are typed. Places left out keep an empty name, which ends the loop in
    // buildParser; in each entry the optional operand, where there is one, comes last.
    // Typed::operands has the same four places, and both sizes must change together.
    std::array<Operand, 4> operands;
    unsigned options;
    std::string_view details;  // after the command's own help
    // False lets the command run without --module; parseArguments checks it after the parse, so
    // the parser itself never demands a module.
    bool needsModule = true;
};

// Read in three places: buildParser makes the subcommands from it, usageMessage asks which of them
// take an option, and parseArguments gets from the chosen name back to the Command. A new command
// needs an entry here, the array size raised by one, and a case in takeOperands, without which its
// operands are parsed but never reach Arguments. The order is the one in which usageMessage lists
// commands.
constexpr std::array<CommandShape, 12> kCommands = {{
    {Command::Saves, "saves", "the module's save files, as the editor lists them", {}, kJson,
     "Lists the files matching \"sg*.sav\" in DOCUMENTS/Dremvale Savegames/MODULE, sorted by name: one line "
     "each with the name, the size in bytes, the time it was written, the save's name, the player, the "
     "level, the days played and the path, tab-separated; the four from the save's header are empty for a "
     "file that has none.\n"
     "--json prints [{\"name\", \"path\", \"size\", \"time\", \"save_name\", \"player_name\", \"level\", "
     "\"game_hours\"}] (null where unknown)."},
    {Command::Catalogue, "catalogue", "one line per entry of a catalogue: index, id, name", {{{"CATALOGUE"}}},
     kJson | kFilters,
     "Lists a catalogue in index order: one line each with the index, the id and the name, tab-separated. "
     "Items come from Modules/MODULE/item_kinds1.txt, modifiers from data/item_modifiers.txt, troops from "
     "Modules/MODULE/troops.txt; --language takes the names from the module's language folder. Each entry "
     "keeps its index, so the lines of a filtered list are not numbered from 0.\n"
     "--json prints [{\"index\", \"id\", \"name\", \"shown_name\", ...}] in UTF-8: \"name\" as the file has it, "
     "\"shown_name\" as the game shows it (underscores as spaces, the spaces at either end left out). Items "
     "also carry what the item file says of them: \"kind\", \"price\", \"weight\", \"modifiers\" (the indexes of "
     "the modifiers the item takes), \"flags\", \"capabilities\", \"abundance\", \"head_armor\", \"body_armor\", "
     "\"leg_armor\", \"difficulty\", \"weapon_length\", \"max_ammo\", and those that mean something for its "
     "kind, null for the others: \"hit_points\" (shields), \"thrust_damage\" and \"swing_damage\" (weapons, each "
     "{\"amount\", \"kind\": cut, pierce or blunt}), \"speed_rating\" and \"missile_speed\" (all but horses), "
     "\"speed\", \"manoeuvre\" and \"charge\" (horses). Each is null for an item whose line does not hold "
     "these facts. Modifiers also carry \"shown_name\" (the name without its \"%s\"), \"price_factor\" and "
     "\"rarity\". Troops also carry \"flags\" and \"hero\" (flag "
     "0x10: one person, never more than one of them in a stack or the party)."},
    {Command::Show, "show", "slots 0-8, the party stacks and the bag, with names", {{{"SAVE"}}}, kJson,
     "A slot shows its item as the game names it with its modifier (Tempered_Long_Sword; an empty slot: "
     "(empty)) and the two indexes, marked \"[does not fit: ...]\" when its item does not fit the slot and "
     "\"[modifier does not fit: ...]\" when its item does not take its modifier. A stack shows troop "
     "name*count, the wounded when there are any (\"Vale Knight*40, 3 wounded\") and the troop index, marked "
     "\"[prisoners]\" for a stack of prisoners and with the reason when a hero stands in it more than once or "
     "twice in the party. The party is the number of stacks its record stores when that record holds, "
     "otherwise the stacks up to the first troop outside the catalogue. The bag is the 96 records of the slot layout right before slot 0; "
     "it is used only when every record holds -1 (empty) or an item of the catalogue with a modifier "
     "below the modifier count; otherwise show says why it is not located, and it cannot be edited.\n"
     "--json prints {\"file\", \"size\", \"slots\": [{\"slot\", \"name\", \"item\", \"item_name\", \"modifier\", "
     "\"modifier_name\", \"shown_name\", \"fits\", \"modifier_fits\"}] (an empty slot: \"item\" -1, \"item_name\" and "
     "\"modifier_name\" null, \"shown_name\" \"(empty)\"), \"party\": [{\"stack\", \"troop\", "
     "\"troop_name\", \"shown_name\", \"count\", \"wounded\", \"prisoner\", \"hero\"}], \"party_bound\" (\"stored\" or \"walk\"), "
     "\"bag\": [{\"slot\", \"item\", \"item_name\", \"modifier\", \"modifier_name\", "
     "\"shown_name\", \"aux\"}]}; \"bag\" is null with \"bag_missing\" (the reason) when it is not located. "
     "\"header\" is the save's header ({\"version\", \"save_name\", \"player_name\", \"level\", "
     "\"game_hours\"}, null when it has none) and \"character\" the character before the bag ({\"level\", "
     "\"gold\", \"experience\", \"hit_points\", \"faction\", \"attributes\", \"skills\": [{\"index\", \"id\", "
     "\"name\", \"level\"}], \"proficiencies\"}), null with \"character_missing\" (the check that failed) "
     "when it is not located. edit --from takes that document back."},
    {Command::SetSlot, "set-slot", "put an item (and a modifier) into a slot, then save",
     {{{"SAVE"}, {"SLOT"}, {"ITEM"}, {"MODIFIER", true}}}, kStrict | kKeep,
     "The slot's aux field becomes 0; its other bytes and every other byte of the file stay as they are. "
     "Prints the change and the name of the backup. An item that does not fit the slot (a horse in the "
     "head slot) or a modifier the item does not take is written with a warning; --strict refuses it."},
    {Command::SetStack, "set-stack", "replace a party stack's troop and count, then save",
     {{{"SAVE"}, {"STACK"}, {"TROOP"}, {"COUNT"}}}, kStrict | kKeep,
     "The number of stacks and every other byte of the file stay as they are, and the stack stays whole: "
     "another troop comes with no wounded, a count below the wounded lowers them to it, prisoners stay "
     "prisoners. Prints the change and the name of the backup. A hero (troop flag 0x10) with a count other "
     "than 1, or put where it stands in the party already, is written with a warning; --strict refuses it."},
    {Command::Edit, "edit", "several edits, all or nothing, one save", {{{"SAVE"}}}, kEdits | kStrict | kKeep,
     "Makes every edit in memory, then writes the save back once, with one backup. When one edit cannot "
     "be made nothing is written and the message names that edit; an edit list that changes no byte "
     "writes nothing. For instance: --slot horse=none --slot head=itm_great_helm:imod_reinforced "
     "--stack 2=trp_vale_knight:40 --bag 7=itm_spear:imod_heavy. So: show --json > s.json, change "
     "s.json, edit SAVE --from s.json."},
    {Command::Games, "games", "the game folders found in Steam and Wine", {}, kJson,
     "Lists the game folders found, in the order dvsav and the editor search them: one line each with "
     "the folder and where it was found, tab-separated. A game folder holds a Modules folder and "
     "data/item_modifiers.txt (names in any case). Searched: the Steam libraries of ~/.steam/steam and "
     "~/.local/share/Steam (steamapps/common/*), then the Wine prefixes $WINEPREFIX, ~/.wine and each "
     "library's steamapps/compatdata/*/pfx (drive_c/Program Files/*, drive_c/Program Files (x86)/*, "
     "drive_c/Games/*). On Windows the Steam folder the registry names (HKEY_CURRENT_USER\\Software\\Valve\\Steam "
     "SteamPath) and its libraries come first, and the Program Files folders (*) last. Without --game, the "
     "other commands work in the current folder when it is a game folder, else in the one folder found.\n"
     "--json prints [{\"folder\", \"source\" (\"steam\", \"wine\" or \"programs\"), \"place\"}].",
     false},
    {Command::Add, "add", "put an item into the first empty bag slots, then save",
     {{{"SAVE"}, {"ITEM"}, {"MODIFIER", true}}}, kCount | kKeep,
     "Puts ITEM with MODIFIER into the first K empty bag slots, in slot order, and writes the save back; "
     "their aux becomes 0. The bag takes any item. When it has fewer than K empty slots, or is not "
     "located (see show --help), nothing is written. Prints each slot filled and the name of the backup."},
    {Command::Backups, "backups", "the backups beside a save, oldest first", {{{"SAVE"}}}, kJson,
     "Lists the backups dvsav and the editor made beside SAVE (SAVE.<yyyymmdd-hhmmss>-NN.bak), oldest first: one "
     "line each with the time it was made, the size in bytes, the player and the level its save header "
     "names (empty without one), the file name, and \"first\" for the oldest, the save as it was before it "
     "was first written. The first is kept always; of the others the newest 10 (--keep-backups) are kept when "
     "a save is written, the older ones removed.\n"
     "--json prints [{\"name\", \"path\", \"time\", \"size\", \"first\", \"player_name\", \"level\"}] (null where "
     "unknown)."},
    {Command::Restore, "restore", "put a backup back in place of the save", {{{"SAVE"}, {"BACKUP", true}}}, kKeep,
     "Puts BACKUP (the newest when none is named) back in place of SAVE, as a write of its own: SAVE as it is "
     "now is backed up first, then replaced whole. A backup that holds what SAVE holds writes nothing; one "
     "that is not a save is refused."},
    {Command::Modules, "modules", "the modules of the game folder", {}, kJson,
     "Lists the module folders under Modules: one line each with the name, the number of items, troops and "
     "save files, and the languages, tab-separated; a module whose catalogues cannot be read shows why. "
     "The save files are counted only when the documents folder is known.\n"
     "--json prints [{\"name\", \"items\", \"troops\", \"saves\", \"languages\", \"problem\"}] (null where "
     "unknown).",
     false},
    {Command::Languages, "languages", "the languages of the module", {}, kJson,
     "Lists the module's language folders (Modules/MODULE/languages/*), the names --language takes, one a line.\n"
     "--json prints [NAME, ...]."},
}};

struct OperandHelp {
    std::string_view name;
    std::string_view help;
};

// Keyed by operand name and shared by the commands, so SAVE reads the same in the help of each.
// The ranges and words are written out by hand and have to follow the code that checks them.
constexpr std::array<OperandHelp, 9> kOperandHelp = {{
    {"SAVE", "a path, or a bare file name in the module's save folder"},
    {"CATALOGUE", "items, modifiers or troops"},
    {"SLOT", "0-8, or weapon1, weapon2, weapon3, weapon4, head, body, leg, hand, horse"},
    {"ITEM", "an item index or id as the catalogue has it; 0, -1 or none empties a slot"},
    {"MODIFIER", "a modifier index or id (default 0; none is 0)"},
    {"STACK", "a stack of the party, 0 the first"},
    {"TROOP", "a troop index or id as the catalogue has it"},
    {"COUNT", "how many, 1 to 500"},
    {"BACKUP", "a backup's file name beside the save (as backups lists it) or a path; default: the newest"},
}};

// The position of a word here is cast to CatalogueKind in takeOperands, so the order must be that
// of the enumerators.
constexpr std::array<std::string_view, 3> kCatalogueNames = {"items", "modifiers", "troops"};

// The exit status lists draw the same line as the code below: values that are not taken give
// Outcome::badValue, and a wrong command, option or missing operand gives Outcome::usage. Moving a
// check from one to the other means changing this text as well.
constexpr std::string_view kProgramDetails =
    "SAVE is a path, or a bare file name in the module's save folder. ITEM, MODIFIER and TROOP are a "
    "catalogue index or an id as the catalogue file has it; commands, slot names and words such as "
    "none may be written in any letter case. A save is backed up beside itself before it is written "
    "(not again while its newest backup holds the same bytes), never written when it changed since it "
    "was read, and not written at all when the edits change no byte. dvsav COMMAND --help tells more.\n"
    "\n"
    "exit status:\n"
    "  0  done\n"
    "  1  refused or failed: a value not taken (a slot name, a count, an index\n"
    "     or id outside the catalogue, a kind, a character set, a module or a\n"
    "     language the game lacks), a file that cannot be read or written, a\n"
    "     save that changed on disk since it was read, an edit --strict refuses\n"
    "  2  wrong usage: an unknown command or option, an option the command does\n"
    "     not take, an operand or an option's value missing, too many operands";

std::string_view operandHelp(std::string_view name)
{
    for (const OperandHelp& operand : kOperandHelp)
        if (operand.name == name) return operand.help;
    // An operand without an entry still parses; its help line is just left without an explanation.
    return {};
}

// What the options and operands hold as typed, before they are read into Arguments.
struct Typed {
    // Shared by all commands, place by place: operand i of whichever command was chosen lands in
    // operands[i], and takeOperands gives it its meaning.
    std::array<std::string, 4> operands {};
    // The repeatable options gather their texts here in the order typed; each text is split only
    // after the whole line has parsed.
    std::vector<std::string> slots;
    std::vector<std::string> stacks;
    std::vector<std::string> bags;
    // An optional keeps "not typed" apart from any text that was typed, so an edit without --gold
    // leaves the gold alone.
    std::optional<std::string> gold;
    std::vector<std::string> attributes;
    std::vector<std::string> skills;
    std::vector<std::string> proficiencies;
    // Kept as text, so the parser accepts "--count x" and takeOperands refuses it as a bad value;
    // a number type here would make it a CLI11 error, which is reported as wrong usage. The same
    // goes for keep.
    std::optional<std::string> count;
    std::optional<std::string> keep;
};

// CLI11 keeps references to the fields bound here and writes to them during the parse, so `a` and
// `typed` must stay in place until app.parse has returned.
void addCommandOptions(CLI::App& command, unsigned options, Arguments& a, Typed& typed)
{
    // Flags and plain texts go straight into `a`; the options that still have to be split or
    // checked as numbers go into `typed`.
    if (options & kJson) command.add_flag("--json", a.json, "print one JSON document, in UTF-8");
    if (options & kFilters) {
        command.add_option("--find", a.find, "only the entries whose id or name holds TEXT, in any letter case (the "
                                             "name as translated, when --language is given)")
            ->type_name("TEXT");
        command.add_option("--kind", a.kindText,
                           "(items) only the items of a group: weapons, armour (or armor), horses, goods (trade goods, "
                           "animals, books); or of one kind: horse one_handed two_handed polearm arrows bolts shield "
                           "bow crossbow thrown head_armor body_armor foot_armor hand_armor pistol musket bullets "
                           "animal book unknown")
            ->type_name("KIND");
    }
    if (options & kStrict)
        command.add_flag("--strict", a.strict,
                         "refuse an item that does not fit its slot, a modifier its item does not take, or a hero "
                         "more than once in a stack or the party, instead of warning (nothing is written)");
    // What is typed here is only collected. takeOperands splits it, and the item, troop and
    // character values stay text in the requests. The ranges in these help texts are therefore
    // descriptions, and nothing in the parser enforces them.
    if (options & kEdits) {
        command.add_option("--slot", typed.slots, "as set-slot; any number of times")->type_name("SLOT=ITEM[:MODIFIER]");
        command.add_option("--stack", typed.stacks, "as set-stack; any number of times")->type_name("STACK=TROOP:COUNT");
        command.add_option("--gold", typed.gold, "the character's gold (0 to 2147483647)")->type_name("N");
        command.add_option("--attribute", typed.attributes,
                           "an attribute (strength, agility, intelligence, charisma; 0 to 1000); any number of times")
            ->type_name("NAME=N");
        command.add_option("--skill", typed.skills,
                           "a skill in use, by its id in skills.txt or its number (0 to 15; above the skill's "
                           "max_level is warned of, refused with --strict); any number of times")
            ->type_name("SKILL=N");
        command.add_option("--proficiency", typed.proficiencies,
                           "a weapon proficiency (one-handed, two-handed, polearms, archery, crossbows, throwing, "
                           "firearms; 0 to 1000); any number of times")
            ->type_name("NAME=N");
        command.add_option("--bag", typed.bags, "bag slot N (0 to 95) as set-slot sets a slot, but any item fits: its aux "
                                               "becomes 0, none (or 0, -1) empties it; any number of times")
            ->type_name("N=ITEM[:MODIFIER]");
        addTextOption(command, "--from", a.from, "FILE", "a file",
                      "a JSON document in the shape show --json prints: its \"slots\" (slot, item, modifier), "
                      "\"party\" (stack, troop, count) and \"bag\" (slot, item, modifier); an entry that holds what "
                      "the save holds already is left as it is");
    }
    // Read in parseArguments and not in takeOperands, because several commands share it and it
    // means the same for each.
    if (options & kKeep)
        command.add_option("--keep-backups", typed.keep,
                           "keep the newest N backups besides the first when the save is written, removing older "
                           "ones (default 10; 0 keeps all)")
            ->type_name("N");
    if (options & kCount)
        command.add_option("--count", typed.count, "fill the first K empty bag slots (default 1)")->type_name("K");
}

// dvsav's parser, writing into `a` and `typed`: the options of every command, then one
// subcommand per entry of kCommands with its operands and its own options.
void buildParser(CLI::App& app, Arguments& a, Typed& typed)
{
    app.description("Edits Dremvale save games from the command line, the way the editor window does.");
    app.footer(std::string(kProgramDetails));
    setUpParser(app, "dvsav", a.startup);
    addTextOption(app, "--module", a.module, "NAME", "a name",
                  "the module's folder name under Modules (every command but games needs it)");
    addTextOption(app, "--language", a.language, "NAME", "a name",
                  "translate item, modifier and troop names with the module's languages/NAME folder");
    // A minimum of 0 lets a line without a command through the parse, so that parseArguments can
    // answer with its own "no command given". A maximum of 1 means that a later word which happens
    // to be a command's name is left to be an operand.
    app.require_subcommand(0, 1);
    app.fallthrough();  // the options above may follow the command too
    for (const CommandShape& shape : kCommands) {
        CLI::App* command = app.add_subcommand(std::string(shape.name), std::string(shape.summary));
        command->group("Commands");
        // Only the matching ignores case. get_name still returns the name as registered, which
        // parseArguments relies on when it looks the command up in kCommands.
        command->ignore_case();
        command->footer(std::string(shape.details));
        // Operands are added in table order, which is the order CLI11 fills positionals in.
        for (size_t i = 0; i < shape.operands.size() && !shape.operands[i].name.empty(); ++i) {
            const Operand& operand = shape.operands[i];
            // The defaults are set while the parser is built, for every command at once, in the
            // shared places: "0" at index 3 for set-slot, "0" at index 2 for add, and an empty
            // text at index 1 for restore. Where another command requires an operand at that
            // place, the typed word replaces the default. Two commands with different defaults at
            // one index would overwrite each other's.
            if (operand.optional) typed.operands[i] = operand.name == "MODIFIER" ? "0" : "";
            CLI::Option* option = command->add_option(std::string(operand.name), typed.operands[i],
                                                      std::string(operandHelp(operand.name)));
            // Removes the type label, such as TEXT, that CLI11 would print after the operand's
            // name.
            option->type_name("");
            if (!operand.optional) option->required();
        }
        addCommandOptions(*command, shape.options, a, typed);
    }
}

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// CLI11's message, or one that says more where it can: a word that is no command, and an
// option that belongs to other commands (or must follow its command).
std::string usageMessage(const CLI::App& app, const CLI::ParseError& error)
{
    // Only words left over after the parse are explained further; a missing operand or a missing
    // option value keeps CLI11's own message.
    if (!dynamic_cast<const CLI::ExtrasError*>(&error)) return error.what();
    // True asks for the leftovers of the subcommands too, not just those of the program.
    const std::vector<std::string> left = app.remaining(true);
    if (left.empty()) return error.what();
    // Only the first leftover word is reported.
    const std::string& word = left.front();
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    // A plain word is an unknown command only if no command was recognised. After a command it is
    // one operand too many, and CLI11's message stands.
    if (word.empty() || word[0] != '-') return chosen.empty() ? "unknown command " + inQuotes(word) : error.what();
    // "--find=helm" is left over as one word; cutting at "=" gives "--find", the name the options
    // are registered under.
    const std::string name = word.substr(0, word.find('='));
    std::vector<std::string> takers;
    // Asks the finished parser and not the option bits, so an option added in addCommandOptions is
    // found here without another list to keep up.
    for (const CommandShape& shape : kCommands)
        if (app.get_subcommand(std::string(shape.name))->get_option_no_throw(name)) takers.emplace_back(shape.name);
    if (takers.empty()) return "unknown option " + name;
    std::string listed;
    // Joins the names as a sentence does: for --strict this gives "set-slot, set-stack and edit",
    // for two names "a and b", for one the name alone.
    for (size_t i = 0; i < takers.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == takers.size() ? " and " : ", ") + takers[i];
    // One the command takes reached the program's options: it stood before the command.
    if (chosen.empty() || chosen.front()->get_option_no_throw(name))
        return name + " is an option of " + listed + ": give it after the command";
    // Here the chosen command lacks the option, as in "games --strict": it is named together with
    // the commands that do take it.
    return chosen.front()->get_name() + " takes no " + name + " (it is an option of " + listed + ")";
}

// Used by set-slot and by --slot, so both refuse a slot in the same words. The list in the message
// has to match what parseSlot takes and the SLOT help.
Outcome unknownSlot(std::string_view text)
{
    return Outcome::badValue("unknown slot " + inQuotes(text) +
                          "; use 0 to 8 or weapon1, weapon2, weapon3, weapon4, head, body, leg, hand, horse");
}

// Reads the typed operands and edit options into the command's fields.
Outcome takeOperands(Arguments& a, const Typed& typed)
{
    // The index of an operand is its place in the command's kCommands entry, so reordering
    // operands in the table means changing the indexes below.
    const std::array<std::string, 4>& ops = typed.operands;
    switch (a.command) {
    case Command::None:
    case Command::Saves:
    case Command::Games:
    case Command::Modules:
    case Command::Languages:
        return {};
    case Command::Backups:
        a.save = ops[0];
        return {};
    case Command::Restore:
        a.save = ops[0];
        a.backup = ops[1];
        return {};
    case Command::Catalogue: {
        const auto named = std::find_if(kCatalogueNames.begin(), kCatalogueNames.end(),
                                        [&](std::string_view name) { return isWord(ops[0], name); });
        if (named == kCatalogueNames.end())
            return Outcome::badValue("unknown catalogue " + inQuotes(ops[0]) + "; use items, modifiers or troops");
        // "modifiers" is the second name, so it becomes the CatalogueKind of value 1.
        a.catalogue = static_cast<CatalogueKind>(named - kCatalogueNames.begin());
        return {};
    }
    case Command::Show:
        a.save = ops[0];
        return {};
    case Command::Edit:
        a.save = ops[0];
        // The edits are read by kind: slots, stacks, bag, then character. With several malformed
        // ones the message is about the first in this order, not the first typed. Each request is
        // added before it is parsed, so a refused one stays half filled in the list; the refusal
        // returned with it is what stops the command.
        for (const std::string& text : typed.slots)
            if (Outcome edit = parseSlotEdit(text, a.slotEdits.emplace_back()); !edit) return edit;
        for (const std::string& text : typed.stacks)
            if (Outcome edit = parseStackEdit(text, a.stackEdits.emplace_back()); !edit) return edit;
        for (const std::string& text : typed.bags)
            if (Outcome edit = parseBagEdit(text, a.bagEdits.emplace_back()); !edit) return edit;
        // Built in the shape parseCharacterEdit gives: the field, the name, the value as typed and
        // the option's text. Gold has no name of its own, so the field's is repeated.
        if (typed.gold) a.characterEdits.push_back({"gold", "gold", *typed.gold, "--gold " + *typed.gold, false});
        // The three options share the NAME=N form and differ only in the field word, which also
        // makes up the option's name in messages.
        for (const auto& [field, texts] : {std::pair {"attribute", &typed.attributes}, std::pair {"skill", &typed.skills},
                                          std::pair {"proficiency", &typed.proficiencies}})
            for (const std::string& text : *texts)
                if (Outcome edit = parseCharacterEdit(field, text, a.characterEdits.emplace_back()); !edit) return edit;
        // Comes after the loops because characterEdits then covers --gold, --attribute, --skill
        // and --proficiency together. --from alone is enough.
        if (typed.slots.empty() && typed.stacks.empty() && typed.bags.empty() && a.characterEdits.empty() && !a.from)
            return Outcome::usage("edit: give the edits with --slot, --stack, --bag, --gold, --attribute, --skill, "
                                  "--proficiency or --from");
        return {};
    case Command::SetSlot: {
        a.save = ops[0];
        std::optional<int> slot = parseSlot(ops[1]);
        if (!slot) return unknownSlot(ops[1]);
        // Goes into the same list as the --slot edits of the edit command, so a set-slot is one
        // slot edit with an empty source, there being no option text to quote.
        a.slotEdits.push_back({*slot, ops[2], ops[3], {}});
        return {};
    }
    case Command::SetStack:
        a.save = ops[0];
        // Stack and count are passed on as text; unlike the slot of set-slot, they are not checked
        // here.
        a.stackEdits.push_back({ops[1], ops[2], ops[3], {}});
        return {};
    case Command::Add: {
        a.save = ops[0];
        a.addItem = ops[1];
        a.addModifier = ops[2];
        // Without --count, addCount keeps the value Arguments starts with.
        if (!typed.count) return {};
        // Beyond what the bag holds is the save's answer (no room), not a usage error.
        std::optional<int64_t> count = parseInteger(*typed.count);
        if (!count || *count < 1)
            return Outcome::badValue("--count " + inQuotes(*typed.count) + " must be a whole number from 1");
        // Limited before narrowing to int: 3000000000 becomes 2147483647, still far more than the
        // bag holds, where a bare cast could give a negative count.
        a.addCount = static_cast<int>(std::min<int64_t>(*count, std::numeric_limits<int>::max()));
        return {};
    }
    }
    // Every case above returns, so this is reached only by a Command value that has no case.
    return {};
}

// --kind: the word read, for catalogue items only.
Outcome readKind(Arguments& a)
{
    // Only the catalogue command has the option, so for the others this returns at once.
    if (!a.kindText) return {};
    // Uses the catalogue that takeOperands has just read, so this function must run after it.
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
    // Walks the enumerators by number, so every value from Horse to Book has to be a kind with a
    // word. A kind added outside that range is missing from the message until it is named there.
    for (int value = static_cast<int>(ItemKind::Horse); value <= static_cast<int>(ItemKind::Book); ++value) {
        const auto kind = static_cast<ItemKind>(value);
        // The message already offers "goods" as a group, and as a typed word it means the group.
        if (kind != ItemKind::Goods) kinds += std::string(kindWord(kind)) + ", ";
    }
    return Outcome::badValue("unknown kind " + inQuotes(*a.kindText) + "; use weapons, armour, horses, goods, or one kind: " +
                          kinds + "unknown");
}

}  // namespace

// Compares the whole word, so "ITEMS" is the keyword "items" but "item" is not.
bool isWord(std::string_view word, std::string_view keyword)
{
    return equalIgnoringAsciiCase(word, keyword);
}

// Splits at the first "=" and then at the first ":" after it:
// "head=itm_great_helm:imod_reinforced" gives the slot number of head, the item "itm_great_helm"
// and the modifier "imod_reinforced". Item and modifier are not looked up here. On a refusal the
// request may be partly filled and must not be used.
Outcome parseSlotEdit(std::string_view text, SlotEditRequest& request)
{
    const size_t equals = text.find('=');
    // An empty right side is refused: a slot is emptied with "horse=none", never with "horse=".
    if (equals == std::string_view::npos || equals + 1 == text.size())
        return Outcome::badValue("--slot " + inQuotes(text) + " must be SLOT=ITEM or SLOT=ITEM:MODIFIER");
    std::optional<int> slot = parseSlot(text.substr(0, equals));
    if (!slot) return unknownSlot(text.substr(0, equals));
    std::string_view value = text.substr(equals + 1);
    const size_t colon = value.find(':');
    request.slot = *slot;
    // Without a colon the length is npos, and substr then takes the whole value.
    request.item = std::string(value.substr(0, colon));
    // No colon means the plain item, modifier 0, the same default that the MODIFIER operand has.
    request.modifier = colon == std::string_view::npos ? "0" : std::string(value.substr(colon + 1));
    // The option as typed, kept so that a later message can name the edit it is about.
    request.source = "--slot " + std::string(text);
    // Catches "head=:imod_heavy", which has no item, and "head=itm_spear:", where the colon
    // promises a modifier that is not there.
    if (request.item.empty() || request.modifier.empty())
        return Outcome::badValue("--slot " + inQuotes(text) + " must be SLOT=ITEM or SLOT=ITEM:MODIFIER");
    return {};
}

// Cuts NAME=N in two for the option named by `field`: with "attribute" and "strength=20" the
// request holds "attribute", "strength", "20" and the source "--attribute strength=20". Whether
// the name exists and the value is a number in range is not decided here.
Outcome parseCharacterEdit(std::string_view field, std::string_view text, CharacterEditRequest& request)
{
    // The first "=" divides, so any further one belongs to the value.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == text.size())
        return Outcome::badValue("--" + std::string(field) + " " + inQuotes(std::string(text)) + ": give NAME=N");
    request = {std::string(field), std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)),
               "--" + std::string(field) + " " + std::string(text), false};
    return {};
}

// Splits STACK=TROOP:COUNT and demands all three parts, since a stack edit has no default for its
// count. The parts stay text, so a COUNT that is no number passes here.
Outcome parseStackEdit(std::string_view text, StackEditRequest& request)
{
    const size_t equals = text.find('=');
    // The search starts at the "=", so a colon in front of it is not taken for the one before the
    // count. Without "=" it starts at 0, which does no harm because the check below refuses such a
    // text anyway.
    const size_t colon = text.find(':', equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || colon == std::string_view::npos || equals == 0 || colon == equals + 1 ||
        colon + 1 == text.size())
        return Outcome::badValue("--stack " + inQuotes(text) + " must be STACK=TROOP:COUNT");
    request.stack = std::string(text.substr(0, equals));
    // In "2=trp_vale_knight:40" the "=" is at 1 and the colon at 17, which leaves 17 - 1 - 1 = 15
    // characters for the troop.
    request.troop = std::string(text.substr(equals + 1, colon - equals - 1));
    request.count = std::string(text.substr(colon + 1));
    request.source = "--stack " + std::string(text);
    return {};
}

// Gives the bag slot's number, or nothing when the text is not a whole number or lies outside the
// bag.
std::optional<int> parseBagSlot(std::string_view text)
{
    std::optional<int64_t> number = parseInteger(text);
    // Compared while still 64 bits wide, so the cast below only sees values that fit an int. The
    // help of --bag writes the range out as 0 to 95 and has to follow a change of kBagSlots.
    if (!number || *number < 0 || *number >= SaveDocument::kBagSlots) return std::nullopt;
    return static_cast<int>(*number);
}

// Splits like parseSlotEdit and fills the same request type, but the slot counts bag records from
// 0 and names such as head are not taken. Which list the request stands in, bagEdits or slotEdits,
// is what tells the two meanings of its slot apart.
Outcome parseBagEdit(std::string_view text, SlotEditRequest& request)
{
    // Shared by the check before the split and the one after it, so both give the same message.
    const auto malformed = [&] { return Outcome::badValue("--bag " + inQuotes(text) + " must be N=ITEM or N=ITEM:MODIFIER"); };
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals + 1 == text.size()) return malformed();
    std::optional<int> slot = parseBagSlot(text.substr(0, equals));
    // The upper bound in the message comes from the constant, so it agrees with parseBagSlot.
    if (!slot)
        return Outcome::badValue("unknown bag slot " + inQuotes(text.substr(0, equals)) + "; use 0 to " +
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

// Reads a whole decimal number with an optional sign. Empty text, a sign alone, spaces and any
// other character give nothing, while a number too large for 64 bits gives the nearest limit.
// Callers can thus tell "not a number" from "too big" and answer the second with their own range
// check.
std::optional<int64_t> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Tested after the sign is removed, so "-" and "+" are refused along with the empty text.
    if (text.empty()) return std::nullopt;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    // Once set, the value no longer grows, but the loop goes on: the remaining characters must
    // still be digits, so a long number ending in a letter is refused and not limited.
    bool clamped = false;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // next digit 7 still fits, as (kMax - 7) / 10 is that same number; a digit 8 gives a bound
        // one lower and sets the limit.
        if (!clamped && value > (kMax - digit) / 10) clamped = true;
        if (!clamped) value = value * 10 + digit;
    }
    // The digits of the lowest value, 9223372036854775808, are one more than kMax, so they are
    // limited too and "-9223372036854775808" still comes out exactly.
    if (clamped) return negative ? std::numeric_limits<int64_t>::min() : kMax;
    // The value lies between 0 and kMax here, so negating it cannot overflow.
    return negative ? -value : value;
}

// Gives either a help or version text, or an outcome with the arguments read so far. The arguments
// are complete only when the outcome is a success and helpOrVersion is empty, so a caller has to
// look at both first.
ParsedArguments parseArguments(std::span<const std::string> args)
{
    ParsedArguments parsed;
    Arguments& a = parsed.arguments;
    // Only needed until takeOperands and the --keep-backups check have read it. It and `parsed`
    // are declared before the parser that writes into them and so outlive it.
    Typed typed;
    CLI::App app("", "dvsav");
    buildParser(app, a, typed);
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help and version are ParseErrors to CLI11 as well, so their handlers must stand before
        // the general one. After a command, app.help() gives that command's help. Returning here
        // also means that --help works without --module.
        parsed.helpOrVersion = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        // This exception carries the version text as its message.
        parsed.helpOrVersion = version.what();
        return parsed;
    } catch (const CLI::ParseError& error) {
        // Needs the parser as the failed parse left it, because usageMessage reads the leftover
        // words and the chosen command from it.
        parsed.outcome = Outcome::usage(usageMessage(app, error));
        return parsed;
    }
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    // Finds the table entry by name. No chosen command and a name not in the table both end as
    // kCommands.end().
    const auto shape = chosen.empty() ? kCommands.end()
                                      : std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandShape& s) {
                                            return s.name == chosen.front()->get_name();
                                        });
    if (shape == kCommands.end()) {
        parsed.outcome = Outcome::usage("no command given");
        return parsed;
    }
    // Set before takeOperands, which switches on it.
    a.command = shape->command;
    // Checked before the operands, so a line that lacks the module and also has a bad slot is told
    // of the module.
    if (shape->needsModule && !a.module) parsed.outcome = Outcome::usage("--module NAME is needed");
    if (parsed.outcome) parsed.outcome = takeOperands(a, typed);
    // From here on each step runs only while the outcome is still a success, so the first refusal
    // is the one reported.
    if (parsed.outcome && typed.keep) {
        std::optional<int64_t> keep = parseInteger(*typed.keep);
        // Zero is allowed and keeps every backup; a larger number than an int holds is limited
        // below, not refused.
        if (!keep || *keep < 0)
            parsed.outcome = Outcome::badValue("--keep-backups " + inQuotes(*typed.keep) + " must be a whole number from 0");
        else
            a.keepBackups = static_cast<int>(std::min<int64_t>(*keep, std::numeric_limits<int>::max()));
    }
    // Last, because it checks the kind against the catalogue that takeOperands has read.
    if (parsed.outcome) parsed.outcome = readKind(a);
    return parsed;
}

}  // namespace dv::cli
