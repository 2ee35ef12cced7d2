/*
 * Holds the help texts as raw string literals and hands out the one that belongs to a command.
 * Each literal opens with its usage line straight after the parenthesis and closes after a line
 * break, so a text prints without a leading blank line and needs no newline added. Backslashes and
 * quotes stand for themselves, but a closing parenthesis directly followed by a double quote would
 * end a literal early. The texts repeat names, limits and file paths that other code defines, so a
 * change there has to be carried over here by hand.
 */
#include "cli/help_text.h"

namespace dv::cli {
namespace {

// Shown for Command::None, and also the fallback at the end of helpText. The exit statuses listed
// at its end are the constants of Outcome: success is 0, a failure or a bad value is 1, and a
// usage error is 2. So an option dvsav does not know ends with 2, while a slot name it does not
// take is a bad value and ends with 1. The --game default described here is the choice
// findGameFolderFor makes.
constexpr const char* kOverview = R"(usage: dvsav [OPTIONS] COMMAND ...

Edits Dremvale save games from the command line, the way the editor window does.

commands:
  saves                               the module's save files, as the editor lists them
  catalogue items|modifiers|troops    one line per entry: index, id, name (--find, --kind)
  show SAVE                           slots 0-8, the party stacks and the bag, with names
  set-slot SAVE SLOT ITEM [MODIFIER]  put an item (and a modifier, default 0) into a slot, then save
  set-stack SAVE STACK TROOP COUNT    replace a party stack's troop and count, then save
  edit SAVE --slot ... --stack ...    several edits (or --from FILE), all or nothing, one save
  games                               the game folders found in Steam libraries and Wine prefixes
  add SAVE ITEM [MODIFIER]            put an item into the first empty bag slot (--count K:
                                      the first K), then save

options:
  --game DIR        the game's folder (default: the current folder when it is one, else
                    the one game folder found as `dvsav games` lists them); a relative
                    SAVE path and --documents are taken from where dvsav is started
  --module NAME     the module's folder name under Modules (every command but games
                    needs it)
  --documents DIR   the documents folder that holds "Dremvale Savegames"
                    (default: the Wine prefix's registry, else the XDG documents folder)
  --codepage NAME   the character set of the game's files, an iconv name (CP936,
                    GB18030, CP1252 ...; default: the locale's); what dvsav prints is
                    in the locale's set all the same (JSON in UTF-8)
  --language NAME   translate item, modifier and troop names with the module's
                    languages/NAME folder
  --json            (saves, catalogue, show) print one JSON document, in UTF-8
  --find TEXT       (catalogue) only entries whose id or name holds TEXT, in any
                    letter case
  --kind KIND       (catalogue items) only items of one kind or group: weapons,
                    armour, horses, goods, or a kind word (see catalogue --help)
  --strict          (set-slot, edit) refuse an item that does not fit its slot or a
                    modifier its item does not take, instead of warning
  --help            this help; dvsav COMMAND --help for one command's
  --version         the version, the source revision and where the program's files are

SAVE is a path, or a bare file name in the module's save folder. ITEM, MODIFIER and TROOP
are a catalogue index or an id as the catalogue file has it; words such as none and slot
names may be written in any letter case. An item is shown as the game names it with its
modifier ("Tempered_Long_Sword"). A save is backed up beside itself before it is
written (not again while its newest backup holds the same bytes), never written when it
changed since it was read, and not written at all when the edits change no byte.

exit status: 0 done, 1 failed (the message names the file and the reason), 2 usage error.
)";

// The folder and the pattern match what ModuleContext::saveMask builds: the documents folder,
// "\Dremvale Savegames\", the module name and "\sg*.sav". The single backslashes are right in a
// raw literal; in an ordinary one each would have to be doubled.
constexpr const char* kSaves = R"(usage: dvsav --module NAME [--documents DIR] saves [--json]

Lists the files matching "sg*.sav" in DOCUMENTS\Dremvale Savegames\NAME, sorted by name: one
line each with the name, the size in bytes and the path, tab-separated.
--json prints [{"name", "path", "size"}].
)";

// The three paths and their order mirror itemFile, modifierFile and troopFile as loadCatalogues
// reads them, so they change together. Because a filtered list keeps catalogue indexes, its first
// line may well start with 40 instead of 0, and that 40 is the number to pass as ITEM to the
// editing commands. The "%s" near the end is plain text, which holds only while this string is
// streamed and not used as a format string.
constexpr const char* kCatalogue = R"(usage: dvsav --module NAME [--language LANG] catalogue items|modifiers|troops [--json]
                                     [--find TEXT] [--kind KIND]

Lists a catalogue in index order: one line each with the index, the id and the name,
tab-separated. Items come from Modules\NAME\item_kinds1.txt, modifiers from
data\item_modifiers.txt, troops from Modules\NAME\troops.txt; all three are read, in that
order, as the editor reads them. --language takes the names from the module's language folder.
  --find TEXT   only the entries whose id or name holds TEXT (letters in any case; the
                name as translated, when --language is given)
  --kind KIND   (items) only the items of a group: weapons (what the weapon slots take),
                armour (or armor), horses, goods (trade goods, animals, books); or of one
                kind: horse one_handed two_handed polearm arrows bolts shield bow crossbow
                thrown head_armor body_armor foot_armor hand_armor pistol musket bullets
                animal book unknown (unknown: an item whose line does not say its kind)
Each entry keeps its index, so the lines of a filtered list are not numbered from 0.
--json prints [{"index", "id", "name", ...}] with the names in UTF-8. Items also carry what
the item file says of them: "kind" (a kind word), "price", "weight", "modifiers" (the indexes
of the modifiers the item takes, 0 included), "flags", "capabilities", "abundance",
"head_armor", "body_armor", "leg_armor", "difficulty", "hit_points", "speed_rating",
"missile_speed", "weapon_length", "max_ammo", "thrust_damage" and "swing_damage" (each
{"amount", "kind": cut, pierce or blunt}); for a horse, speed_rating is its speed,
missile_speed its manoeuvre and thrust_damage its charge. Each is null for an item whose
line does not hold these facts. Modifiers also carry "shown_name" (the name without its
"%s"), "price_factor" and "rarity" (null when the line does not give them).
)";

// The JSON shape given here is also an input format: edit --from reads "slots", "party" and "bag"
// back, so a field renamed here has to be renamed in the edit help too. The 96 bag records are the
// source of the 0 to 95 range that the edit help gives for --bag. As described, one record that
// fails the check makes the whole bag unavailable, with "bag" null and the reason in
// "bag_missing", instead of dropping that record alone.
constexpr const char* kShow = R"(usage: dvsav --module NAME [--language LANG] show SAVE [--json]

Shows equipment slots 0 to 8, the stacks of the party (troop name*count and the troop index)
and the used slots of the bag (item, modifier, and aux: what is left of it, when not 0). A slot
shows its item as the game names it with its modifier, Tempered_Long_Sword for instance (an
empty slot: (empty)), and the two indexes, and is marked "[does not fit: ...]" when its item
does not fit the slot and "[modifier does not fit: ...]" when its item does not take its
modifier. A file where the slots or the party cannot be located fails as no save, as it does
in the window.
The bag is the 96 records of the slot layout right before slot 0. It is used only when every
record holds -1 (empty) or an item of the catalogue with a modifier below the modifier count;
otherwise show says it is not located, and why, and it cannot be edited.
--json prints {"file", "size", "slots": [{"slot", "name", "item", "item_name", "modifier",
"modifier_name", "shown_name", "fits", "modifier_fits"}], "party": [{"stack", "troop",
"troop_name", "count"}], "bag": [{"slot", "item", "item_name", "modifier", "modifier_name",
"shown_name", "aux"}]}: item_name and modifier_name as the catalogues hold them, shown_name
as the game names the two together; fits and modifier_fits are false only when the item
file says the item does not fit (an empty slot fits). "bag" holds all 96 bag slots, or is
null with "bag_missing" (the reason) when it is not located. edit --from takes that
document back.
)";

// Nine slot names stand beside the nine numbers 0 to 8. The three spellings for emptying a slot,
// 0, -1 and none, all end up stored as -1, so item index 0 cannot be put into a slot as an item.
// The upper limit of 255 for a modifier comes from its single byte of storage.
constexpr const char* kSetSlot = R"(usage: dvsav --module NAME set-slot SAVE SLOT ITEM [MODIFIER] [--strict]

Puts ITEM with MODIFIER (default 0) into SLOT and writes the save back.
  SLOT      0-8, or weapon1, weapon2, weapon3, weapon4, head, body, leg, hand, horse
  ITEM      an item index or id; 0, -1 or none empties the slot (stored as -1)
  MODIFIER  a modifier index or id (0 to 255: the slot stores one byte); none is 0
The slot's aux field becomes 0; its other bytes and every other byte of the file stay as they
are. Prints the change and the name of the backup. An item that does not fit the slot (a horse
in the head slot) or a modifier the item does not take is written with a warning; --strict
refuses it instead (exit status 1, nothing written).
)";

// Stacks count from 0, so STACK 2 is the third. With COUNT starting at 1 and the number of stacks
// fixed, this command can replace a stack but neither remove nor add one.
constexpr const char* kSetStack = R"(usage: dvsav --module NAME set-stack SAVE STACK TROOP COUNT

Replaces party stack STACK (0 is the first) with COUNT (1 to 500) of TROOP (an index or id)
and writes the save back. The number of stacks and every other byte of the file stay as they
are. Prints the change and the name of the backup.
)";

// In the examples the part before "=" picks the place and the colon splits what goes there:
// 2=trp_vale_knight:40 puts 40 of that troop into the third stack. The modifier is optional, as in
// horse=none, but a stack edit needs its count. The field names listed for --from are a subset of
// those in the show help, which is what lets the output of show --json be fed back.
constexpr const char* kEdit = R"(usage: dvsav --module NAME edit SAVE [--slot SLOT=ITEM[:MODIFIER]]... [--stack STACK=TROOP:COUNT]...
                                     [--bag N=ITEM[:MODIFIER]]... [--from FILE] [--strict]

Makes every edit in memory, then writes the save back once, with one backup. When one edit
cannot be made (an unknown id, a value out of range) nothing is written and the message
names that edit. An edit list that changes no byte writes nothing.
  --slot horse=none, --slot head=itm_great_helm:imod_reinforced   as set-slot
  --stack 2=trp_vale_knight:40                                     as set-stack
  --bag 7=itm_spear:imod_heavy, --bag 7=none    bag slot N (0 to 95) as set-slot sets a slot,
                but any item fits: its aux becomes 0, none (or 0, -1) empties it
  --from FILE   a JSON document in the shape show --json prints: its "slots" (slot, item,
                modifier), "party" (stack, troop, count) and "bag" (slot, item, modifier);
                other fields are ignored, and an entry that holds what the save holds
                already is left as it is. So
                show --json > s.json, change s.json, edit SAVE --from s.json.
  --strict      a slot edit whose item does not fit the slot, or whose modifier the item
                does not take, fails like any other (without it: a warning)
Prints each change and the name of the backup.
)";

constexpr const char* kGames = R"(usage: dvsav games [--json]

Lists the game folders found, in the order dvsav and the editor search them: one line each
with the folder and where it was found, tab-separated. A game folder holds a Modules folder
and data/item_modifiers.txt (names in any case). Searched:
  1. the Steam libraries of ~/.steam/steam and ~/.local/share/Steam (the Steam folder and each
     library its steamapps/libraryfolders.vdf lists): steamapps/common/*
  2. the Wine prefixes $WINEPREFIX, ~/.wine and each library's steamapps/compatdata/*/pfx:
     drive_c/Program Files/*, drive_c/Program Files (x86)/* and drive_c/Games/*
Without --game, the other commands work in the current folder when it is a game folder, else
in the one folder found; with several found they name them and stop.
--json prints [{"folder", "source" ("steam" or "wine"), "place"}].
)";

// The request is met in full or not at all. With only bag slots 0 and 2 empty, --count 2 fills
// those two, while --count 3 writes nothing and fails.
constexpr const char* kAdd = R"(usage: dvsav --module NAME add SAVE ITEM [MODIFIER] [--count K]

Puts ITEM (an item index or id) with MODIFIER (default 0) into the first K (default 1) empty
bag slots, in slot order, and writes the save back; their aux becomes 0. The bag takes any
item. When the bag has fewer than K empty slots, or is not located (see show --help), nothing
is written and dvsav fails. Prints each slot filled and the name of the backup.
)";

}  // namespace

// Returning std::string copies the chosen literal, so the caller owns its text and may change it.
std::string helpText(Command command)
{
    // Without a default label, a compiler that checks enum switches can point out a new Command
    // that has no text here.
    switch (command) {
    case Command::None: return kOverview;
    case Command::Saves: return kSaves;
    case Command::Catalogue: return kCatalogue;
    case Command::Show: return kShow;
    case Command::SetSlot: return kSetSlot;
    case Command::SetStack: return kSetStack;
    case Command::Edit: return kEdit;
    case Command::Games: return kGames;
    case Command::Add: return kAdd;
    }
    // Reached only by a value that no case names; without it such a value would run off the end of
    // the function.
    return kOverview;
}

}  // namespace dv::cli
