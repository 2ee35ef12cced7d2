// The bundled demo game: its save descriptions, the saves built from them, and the game
// folder the editor opens, read the way the editor reads them (from the game folder as the
// current directory, with the paths the editor builds).
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"
#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"
#include "catalogues/slot_fit.h"
#include "catalogues/trpdb.h"
#include "demo/demo_save.h"
#include "lang/languagedb.h"
#include "platform/paths.h"
#include "save/character_record.h"
#include "save/dvsavfile.h"
#include "save/save_document.h"
#include "save/save_header.h"
#include "support/narrow_set_scope.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace dv {
namespace {

namespace fs = std::filesystem;

// The tests compare descriptions from the source tree with the saves and game folder that the
// build has written, so the build step must have run before they can pass. The parameterized suite
// takes each save in the table from its description, through the in-memory builder, to the
// editor's own readers, and expects both sides to agree. The contents tests pin facts of the demo
// data by hand, the generator tests use small descriptions written in code, and the last group
// checks the catalogues, translations and folder listings. Catalogue loads and the module listing
// use relative paths, so they run with the game folder as the current directory.
const fs::path kSourceDir = DV_DEMO_SOURCE_DIR;           // demo/ in the source tree
const fs::path kGameFolder = fs::path(DV_DEMO_BUILD_DIR) / "Dremvale";
const fs::path kDocuments = fs::path(DV_DEMO_BUILD_DIR) / "Documents";

// The editor runs with the game folder as its current folder: inGame(kGameFolder).
using InGameFolder = test::CurrentFolderScope;

// The three tables that give meaning to the numbers in a save: item, modifier and troop indexes.
// Their counts also set the ranges the readers accept, so a save must be read with the catalogues
// of its own module.
struct Catalogues {
    itemdb items;
    itemmodiferdb modifiers;
    trpdb troops;
};

// Loads a module's three catalogues as choosing the module does.
void loadModule(const std::string& module, Catalogues& out)
{
    // The load paths below are relative, so this object must live until the last load is done. An
    // ASSERT in here returns from this function alone, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE; without that a test would go on with half-filled catalogues.
    InGameFolder inGame(kGameFolder);
    Status status = out.items.Load("Modules\\" + module + "\\item_kinds1.txt");
    ASSERT_TRUE(status) << status.message();
    status = out.modifiers.Load("data\\item_modifiers.txt");
    ASSERT_TRUE(status) << status.message();
    status = out.troops.Load("Modules\\" + module + "\\troops.txt");
    ASSERT_TRUE(status) << status.message();
}

// The flags of the module's first troop (the player's) as its troops.txt gives them: the
// fourth word of its first entry, in decimal as the game writes it.
uint32_t firstTroopFlags(const std::string& module)
{
    // A file that cannot be opened makes the reads below fail quietly and leaves the words empty;
    // the check before the return turns that into an exception.
    std::ifstream in(kGameFolder / "Modules" / module / "troops.txt");
    std::string line, id, name, plural, flags;
    std::getline(in, line);  // "troopsfile version 2"
    std::getline(in, line);  // the count
    in >> id >> name >> plural >> flags;
    // Holds how many characters the conversion took, so that a partly numeric word can be told
    // from a whole number. It stays 0 when no conversion is tried.
    size_t used = 0;
    // The first character must be a digit because std::stoul would take a leading sign or blank,
    // and would throw its own less helpful exception on a word without digits.
    const unsigned long value = !flags.empty() && std::isdigit(static_cast<unsigned char>(flags[0])) ? std::stoul(flags, &used, 10) : 0;
    // The whole word must have been used: "0x10" read in base 10 stops after "0", so used is 1
    // against a length of 4 and the word is refused. The function returns a value, so it throws,
    // where a fatal assertion would need a void function.
    if (id != "trp_player" || used != flags.size() || used == 0)
        throw std::runtime_error(module + "'s first troop holds no flags: " + id + " " + flags);
    return static_cast<uint32_t>(value);
}

// ---- the saves ----------------------------------------------------------------------------

struct DemoSaveCase {
    // Names a folder in three places: the module in the game folder, the descriptions in the
    // source tree and the built saves.
    const char* module;
    // The file name without its extension, shared by the description (.txt) and the built save
    // (.sav). It repeats between modules, so it identifies a save only together with the module.
    const char* name;
    bool bag;  // the 768 bytes before the slots are a bag; otherwise the editor refuses them
    // Whether the description has a header. The header test asserts this against the parsed
    // description before it looks at the save, so table and description cannot drift apart
    // unnoticed.
    bool header;
    const char* characterProblem;  // part of why the character is not located; none when it is
};

// Found by GoogleTest through the argument's namespace when it prints a parameter. Without it a
// failure would show the raw bytes of the struct, pointers included.
void PrintTo(const DemoSaveCase& c, std::ostream* out) { *out << c.module << "/" << c.name; }

// A test further down picks entries 0, 1 and 2 of this array by index, so new saves belong at the
// end, or those indexes must change too.
const DemoSaveCase kDemoSaves[] = {
    {"Vale", "sg00", true, true, nullptr},
    {"Vale", "sg01", true, true, nullptr},
    // The older kind: no header, no party's record, no bag, so no character either.
    {"Trial", "sg00", false, false, "the bag and the equipment were not located"},
    {"Marches", "sg00", true, true, "the level before the bag (8) differs from the header's (9)"}};

// Each TEST_P on this fixture runs once for each entry of kDemoSaves. The two paths come from the
// same module and name, so a test always compares a description with the save built from it.
class DemoSaveFile : public ::testing::TestWithParam<DemoSaveCase> {
protected:
    // The description is read from the source tree, not from a copy in the build folder, so an
    // edit to it shows up against a save that was not rebuilt.
    fs::path descriptionFile() const { return kSourceDir / "saves" / GetParam().module / (std::string(GetParam().name) + ".txt"); }
    fs::path builtFile() const
    {
        return kDocuments / "Dremvale Savegames" / GetParam().module / (std::string(GetParam().name) + ".sav");
    }
};

// Builds the save again in memory and compares it byte for byte with the file on disk. This needs
// a generator that gives the same bytes for the same description, filler included; the seed line
// in a description serves that.
TEST_P(DemoSaveFile, BuiltSaveIsExactlyWhatItsDescriptionGives)
{
    demo::SaveDescription description;
    Status status = demo::readDescription(descriptionFile(), description);
    ASSERT_TRUE(status) << status.message();
    demo::DemoSave expected;
    status = demo::buildSave(description, descriptionFile().string(), expected);
    ASSERT_TRUE(status) << status.message();

    EXPECT_EQ(test::readFile(builtFile()), expected.bytes) << "the build's demo save is stale";
    // The size must lie between 40,960 and 204,800 bytes. The rebuilt bytes are measured, so this
    // check holds or fails regardless of the state of the file on disk.
    EXPECT_GE(expected.bytes.size(), 40u * 1024);
    EXPECT_LE(expected.bytes.size(), 200u * 1024);
}

// Compares three views of one save: the numbers in the description, the offsets the builder
// reports in its layout, and what the editor's reader finds by itself in the file. The reader gets
// the path alone, so matching offsets show that its search lands where the builder wrote.
TEST_P(DemoSaveFile, EditorFindsTheDescribedSlotsAndStacks)
{
    demo::SaveDescription description;
    Status status = demo::readDescription(descriptionFile(), description);
    ASSERT_TRUE(status) << status.message();
    demo::DemoSave built;
    ASSERT_TRUE(demo::buildSave(description, descriptionFile().string(), built));
    Catalogues module;
    ASSERT_NO_FATAL_FAILURE(loadModule(GetParam().module, module));

    Dvsavfile image;
    status = image.Load(builtFile().string());
    ASSERT_TRUE(status) << status.message();
    // Fatal, as is the party check after it: the slot and stack readers below work from these
    // positions, so nothing after them has a meaning when they were not found.
    ASSERT_TRUE(image.slotsLocated()) << image.slotsProblem();
    ASSERT_TRUE(image.partyLocated()) << image.partyProblem();
    EXPECT_EQ(image.EquipStart(), built.layout.equipStart);
    EXPECT_EQ(image.PartyStart(), built.layout.partyStart);

    // Goes over all slot records, including those past the editable ones, since an editor that
    // reads or writes the slots as a block must get the hidden ones right as well.
    for (int k = 0; k < demo::kSlotCount; ++k) {
        const demo::SlotSpec& slot = description.slots[static_cast<size_t>(k)];
        SCOPED_TRACE("slot " + std::to_string(k));
        EXPECT_EQ(image.slotItem(k), slot.item);
        EXPECT_EQ(image.slotAux(k), slot.aux);
        // No accessor is used for this byte, so it is read straight from the image, 6 bytes into
        // the 8-byte record. The cast to unsigned keeps values of 128 and more from comparing as
        // negative where the image holds signed characters.
        EXPECT_EQ(static_cast<uint8_t>(image.bytes()[image.slotItemPosition(k) + 6]), slot.byte6);
        // The description holds the modifier as an unsigned byte while the editor reads it as
        // signed. The cast brings both to the same form: a described 200 is expected as -56.
        EXPECT_EQ(image.slotModifier(k), static_cast<int8_t>(slot.modifier));
        // The shown slots name real catalogue entries, so the editor shows names, not fallbacks.
        if (k >= Dvsavfile::kEditableSlots) continue;
        // -1 is an empty slot and the lowest value allowed here; together with the next line it
        // gives the range from -1 to the last catalogue index.
        EXPECT_GE(slot.item, -1);
        EXPECT_LT(slot.item, module.items.Count());
        EXPECT_LT(static_cast<int>(slot.modifier), module.modifiers.Count());
    }

    // The party's record bounds the party by its stored count; the older kind by the walk,
    // which the value after the last stack ends.
    if (description.partyRecord) {
        EXPECT_EQ(image.partyBound(), Dvsavfile::PartyBound::Stored);
        EXPECT_EQ(image.storedStacks(), static_cast<int>(description.stacks.size()));
    } else {
        EXPECT_EQ(image.partyBound(), Dvsavfile::PartyBound::Walk);
        // The walk goes on while the value it reads is below the troop count. An end value smaller
        // than the count would pass for one more stack, so it must be at least as large as this
        // module's count, not merely larger than the troops used.
        EXPECT_GE(description.partyEnd, module.troops.Count());
    }
    // Fatal because the loop below indexes the image's stacks by the description's count; with
    // fewer indexed stacks it would read past them.
    ASSERT_EQ(image.IndexParty(module.troops.Count()), static_cast<int>(description.stacks.size()));
    for (size_t i = 0; i < description.stacks.size(); ++i) {
        const demo::StackSpec& stack = description.stacks[i];
        const int at = static_cast<int>(i);
        SCOPED_TRACE("stack " + std::to_string(i));
        EXPECT_EQ(image.stackTroop(at), stack.troop);
        EXPECT_EQ(image.stackCount(at), stack.count);
        EXPECT_GE(stack.troop, 0);
        // The wounded number is optional in a description. A stack without one has its wounded and
        // flags left unchecked, since there is nothing to compare them with.
        if (!stack.wounded) continue;
        EXPECT_EQ(image.stackWounded(at), *stack.wounded);
        // Compares the whole flag word, so a stray bit beside the prisoner flag fails too, and a
        // member stack must hold exactly 0.
        EXPECT_EQ(image.stackFlags(at), stack.prisoners ? Dvsavfile::kPrisonerFlag : 0u);
    }
}

// Goes through SaveDocument, which combines the image, the header and the character, rather than
// through the image alone. A save whose character is refused must still load, with the reason
// available as text.
TEST_P(DemoSaveFile, EditorReadsTheDescribedHeaderAndLocatesTheCharacterOrSaysWhy)
{
    demo::SaveDescription description;
    Status status = demo::readDescription(descriptionFile(), description);
    ASSERT_TRUE(status) << status.message();
    demo::DemoSave built;
    ASSERT_TRUE(demo::buildSave(description, descriptionFile().string(), built));
    // Checks the table's expectation against the description first, so that a wrong table entry is
    // reported as that and not as a reader failure.
    ASSERT_EQ(description.header.has_value(), GetParam().header);
    Catalogues module;
    ASSERT_NO_FATAL_FAILURE(loadModule(GetParam().module, module));

    SaveDocument document;
    CatalogueCounts counts {module.items.Count(), module.modifiers.Count(), module.troops.Count()};
    // Set apart from the three counts because it comes from the text of troops.txt, not from the
    // loaded catalogue. It gives the document the player's flags as the module defines them, to
    // hold against the character in the save.
    counts.firstTroopFlags = firstTroopFlags(GetParam().module);
    status = document.load(builtFile().string(), counts);
    ASSERT_TRUE(status) << status.message();

    if (description.header) {
        const demo::HeaderSpec& given = *description.header;
        ASSERT_TRUE(document.header());
        // The sixth value is the game time in ticks of 1/100,000 hour: 30.5 hours give 3,050,000.
        // The multiplication is done in double because a float holds whole numbers exactly only up
        // to 16,777,216, which is reached at about 168 hours.
        EXPECT_EQ(*document.header(), (SaveHeader {given.version, given.saveName, given.playerName, given.level, given.hours,
                                                    static_cast<uint64_t>(static_cast<double>(given.hours) * 100000.0)}));
    } else {
        EXPECT_FALSE(document.header());
    }

    const CharacterRecord& character = document.character();
    // Covers two different refusals: a save with no character data, and one whose character is
    // present but disagrees with the header about the level. Both end the test here, since there
    // are no values to compare.
    if (GetParam().characterProblem) {
        EXPECT_FALSE(character.located());
        EXPECT_NE(character.problem().find(GetParam().characterProblem), std::string::npos) << character.problem();
        return;
    }
    // Must come before the uses of description.character below, which dereference the optional
    // without a further check.
    ASSERT_TRUE(description.character);
    ASSERT_TRUE(character.located()) << character.problem();
    EXPECT_EQ(character.start(), built.layout.characterStart);
    // The record has a fixed size apart from the text of its notes, so the start moves down by one
    // byte for each byte of text. The start plus all note text must therefore land a fixed
    // distance before the equipment, however long the notes are.
    size_t notesText = 0;
    for (const std::string& note : description.character->notes) notesText += note.size();
    EXPECT_EQ(character.start() + notesText, *built.layout.equipStart - CharacterLayout::kStartBeforeEquipment);

    const demo::CharacterSpec& given = *description.character;
    // Read through the document after the record has been located. Every value below is compared
    // with the description, not with constants, so the demo character can be edited without
    // touching this test.
    const CharacterValues values = document.characterValues();
    EXPECT_EQ(values.flags, given.flags);
    EXPECT_EQ(values.level, given.level);
    EXPECT_EQ(values.gold, given.gold);
    EXPECT_EQ(values.experience, given.experience);
    EXPECT_EQ(values.hitPoints, given.hitPoints);
    EXPECT_EQ(values.faction, given.faction);
    EXPECT_EQ(values.attributes, given.attributes);
    EXPECT_EQ(values.proficiencies, given.proficiencies);
    EXPECT_EQ(values.skills, given.skills);
}

// The bag has no position of its own in the layout: it is the 768 bytes right before the slots.
// The reader has to judge from the content whether that region is a bag, so both outcomes are
// tested.
TEST_P(DemoSaveFile, EditorFindsTheDescribedBagOrRefusesTheRegion)
{
    demo::SaveDescription description;
    Status status = demo::readDescription(descriptionFile(), description);
    ASSERT_TRUE(status) << status.message();
    demo::DemoSave built;
    ASSERT_TRUE(demo::buildSave(description, descriptionFile().string(), built));
    ASSERT_EQ(description.bag.has_value(), GetParam().bag);
    Catalogues module;
    ASSERT_NO_FATAL_FAILURE(loadModule(GetParam().module, module));

    SaveDocument document;
    // The first troop's flags are left at their default here, unlike in the header test, because
    // nothing below looks at the character.
    status = document.load(builtFile().string(), {module.items.Count(), module.modifiers.Count(), module.troops.Count()});
    ASSERT_TRUE(status) << status.message();
    // The builder must report no bag and the reader must refuse the region for the expected
    // reason. A refusal on other grounds would not contain the text looked for.
    if (!GetParam().bag) {
        EXPECT_FALSE(built.layout.bagStart);
        EXPECT_FALSE(document.bagLocated());
        EXPECT_NE(document.bagProblem().find("are not a bag"), std::string::npos) << document.bagProblem();
        return;
    }
    ASSERT_TRUE(document.bagLocated()) << document.bagProblem();
    EXPECT_EQ(document.image().BagStart(), built.layout.bagStart);
    int used = 0;
    for (int r = 0; r < demo::kBagSlots; ++r) {
        const demo::SlotSpec& record = (*description.bag)[static_cast<size_t>(r)];
        SCOPED_TRACE("bag record " + std::to_string(r));
        EXPECT_EQ(document.bagContent(r), (SlotContent {record.item, record.aux, record.modifier}));
        // bagContent covers item, aux and modifier but not the byte between aux and modifier, so
        // that one is taken from the raw image, 6 bytes into the record.
        EXPECT_EQ(static_cast<uint8_t>(document.image().bytes()[document.image().bagItemPosition(r) + 6]), record.byte6);
        // Adds 1 for a record that holds an item; -1 marks an empty one.
        used += record.item != -1;
    }
    // Some used slots, some with what is left of them.
    EXPECT_GE(used, 5);
    // Used and empty records must add up to the 96 of a bag, so an editor that counted some record
    // twice or not at all would fail here.
    EXPECT_EQ(document.emptyBagSlots(), demo::kBagSlots - used);
}

// The generator turns an entry into a suffix such as Vale_sg00. The module is needed in it because
// test names must be unique and sg00 occurs in three modules; the underscore is used because
// GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Demo, DemoSaveFile, ::testing::ValuesIn(kDemoSaves),
                         [](const auto& info) { return std::string(info.param.module) + "_" + info.param.name; });

// Unlike the parameterized tests, this one compares with names and numbers written here, so a
// change to the description, the catalogues or the way names are shown has to be repeated in these
// tables.
TEST(DemoSaveContents, Sg00OfValeHoldsTheCompanyOnTheRoad)
{
    Catalogues vale;
    ASSERT_NO_FATAL_FAILURE(loadModule("Vale", vale));
    Dvsavfile image;
    ASSERT_TRUE(image.Load((kDocuments / "Dremvale Savegames/Vale/sg00.sav").string()));
    // The troop count is needed to index the party, and 8 is the length of the table below. The
    // assertion is fatal so that the later loop cannot run past that table.
    ASSERT_EQ(image.IndexParty(vale.troops.Count()), 8);

    // As the game names them: the modifier's "%s" takes the item's name.
    const std::vector<std::string> slots = {"Balanced Long Sword", "Thick Kite Shield",       "Hunting Bow",
                                            "Arrows",              "Rusty Nasal Helm",        "Mail Hauberk",
                                            "Well Made Leather Boots", "(empty)",             "Spirited Courser"};
    // The shown name joins the modifier's pattern and the item's name and turns underscores into
    // spaces: the item Long_Sword appears as "Balanced Long Sword". An item whose modifier adds
    // nothing appears under its plain name, and a slot with nothing in it as "(empty)".
    for (int k = 0; k < Dvsavfile::kEditableSlots; ++k)
        EXPECT_EQ(shownItemName(vale.items, vale.modifiers, image.slotItem(k), image.slotModifier(k)),
                  slots[static_cast<size_t>(k)])
            << "slot " << k;
    // The player's own record is the party's record's; the stacks start with the companion,
    // and the swordsmen are both members and prisoners.
    struct Stack {
        // The catalogue's own spelling, underscores included, since the loop compares it with
        // Name() and not with the shown form.
        std::string troop;
        int count;
        // Part of count, not in addition to it: 24 spearmen with 5 wounded are 24 men in all.
        int wounded;
        bool prisoners;
    };
    // The order matters because stacks are compared by position. Members come first and prisoners
    // last, an order the generator enforces, and this is how the two Mercenary_Swordsman entries
    // are kept apart.
    const Stack party[] = {{"Aldra", 1, 0, false},         {"Vale_Spearman", 24, 5, false},
                           {"Vale_Archer", 18, 3, false},  {"Vale_Squire", 6, 0, false},
                           {"Mercenary_Swordsman", 9, 4, false}, {"Peasant", 12, 2, false},
                           {"Forest_Bandit", 5, 2, true},  {"Mercenary_Swordsman", 3, 1, true}};
    for (int i = 0; i < image.PartyStacks(); ++i) {
        const Stack& expected = party[static_cast<size_t>(i)];
        SCOPED_TRACE("stack " + std::to_string(i));
        EXPECT_EQ(vale.troops.Name(image.stackTroop(i)), expected.troop);
        EXPECT_EQ(image.stackCount(i), expected.count);
        EXPECT_EQ(image.stackWounded(i), expected.wounded);
        // Masks the flag word because this table says only whether the stack is held prisoner.
        EXPECT_EQ((image.stackFlags(i) & Dvsavfile::kPrisonerFlag) != 0, expected.prisoners);
    }
    // After the last stack the game's float, 5.897: read as a troop, far beyond the module's.
    EXPECT_EQ(test::getLe32(image.bytes(), *image.PartyStart() + 16 * 8), std::bit_cast<int32_t>(5.897f));

    // The bag: arrows and a shield partly used, spare arms and armour, a pack mule.
    struct BagRecord {
        // The index of the record within the bag, given explicitly because the table skips some
        // records; those not listed are not compared here.
        int slot;
        std::string item;
        std::string modifier;
        // For arrows and shields the amount left, as in 17 arrows. Items with nothing to use up
        // have 0 in this table, while the mule has 40.
        uint16_t aux;
    };
    // Record 4 is empty: its item is -1, for which the catalogue's Name() gives "0". This differs
    // from the shown name of an empty slot, "(empty)", because the raw name is compared here.
    const BagRecord bag[] = {{0, "Arrows", "plain", 17},         {1, "Short_Sword", "Cheap", 0},
                             {2, "Leather_Jerkin", "Battered", 0}, {3, "Round_Shield", "plain", 54},
                             {4, "0", "plain", 0},                {5, "Pack_Mule", "Swaybacked", 40},
                             {9, "Leather_Cap", "plain", 0}};
    ASSERT_TRUE(image.bagLocated());
    for (const BagRecord& record : bag) {
        EXPECT_EQ(vale.items.Name(image.bagItem(record.slot)), record.item) << "bag " << record.slot;
        // The label is the modifier's word without the item's place: "plain" where the pattern is
        // just "%s", and "Cheap" or "Swaybacked" where a word goes with it.
        EXPECT_EQ(modifierLabel(vale.modifiers, image.bagModifier(record.slot)), record.modifier) << "bag " << record.slot;
        EXPECT_EQ(image.bagAux(record.slot), record.aux) << "bag " << record.slot;
    }
}

// Together the demo saves hold every kind of record a real save holds, and the cases a reader
// must get right: a save of the older kind, notes with text, 0.0 after the last stack, a
// character that is not trusted.
TEST(DemoSaveContents, TheSavesTogetherHoldWhatRealSavesHold)
{
    // Each counter stands for one kind of save or record. They are summed over all demo saves and
    // judged after the loop, so it does not matter which save supplies a case, as long as one
    // does.
    int withHeader = 0, withoutHeader = 0, notesWithText = 0, zeroAfterParty = 0, untrusted = 0, bothWays = 0;
    std::set<std::string> saveNames, playerNames;
    std::set<int32_t> levels;
    for (const DemoSaveCase& c : kDemoSaves) {
        SCOPED_TRACE(std::string(c.module) + "/" + c.name);
        const fs::path file = kSourceDir / "saves" / c.module / (std::string(c.name) + ".txt");
        demo::SaveDescription d;
        // Reads the descriptions, not the built files, so this test depends on the source tree and
        // the generator alone.
        ASSERT_TRUE(demo::readDescription(file, d));
        demo::DemoSave built;
        ASSERT_TRUE(demo::buildSave(d, file.string(), built));
        if (d.header) {
            ++withHeader;
            saveNames.insert(d.header->saveName);
            playerNames.insert(d.header->playerName);
            levels.insert(d.header->level);
            // A header goes with the party's record and the character's.
            EXPECT_TRUE(d.partyRecord);
            EXPECT_TRUE(d.character);
        } else {
            ++withoutHeader;
        }
        if (d.character) {
            // Adds at most 1 for a save, however many of its notes have text.
            notesWithText += std::any_of(d.character->notes.begin(), d.character->notes.end(),
                                         [](const std::string& note) { return !note.empty(); });
            // Counted only where the description gives a character. The older save also has a
            // character problem in the table, but no character that could be distrusted, so it
            // adds nothing.
            untrusted += c.characterProblem != nullptr;
        }
        // Both conditions are needed: 0.0 can end a party only where the stored count bounds it.
        // In a save read by walking, the same bytes would pass for a stack of troop 0.
        if (d.partyRecord && d.partyEndFloat == 0.0f) {
            ++zeroAfterParty;
            // Read as a troop, the record after the last stack holds the player's: a walk would go on.
            EXPECT_EQ(test::getLe32(built.bytes, *built.layout.partyEnd), 0);
        }
        // Starts empty for each save. One pass is enough to find a troop on both sides, because
        // member stacks always come before prisoner stacks in a description the builder accepts.
        std::set<int32_t> members;
        for (const demo::StackSpec& stack : d.stacks) {
            if (stack.wounded && !stack.prisoners) members.insert(stack.troop);
            if (stack.prisoners && members.contains(stack.troop)) ++bothWays;
        }
    }
    EXPECT_GT(withHeader, withoutHeader);
    EXPECT_GE(withoutHeader, 1);
    // A set drops duplicates, so equal sizes mean that no two saves with a header share a save
    // name; the next two lines ask the same of the player names and the levels. A reader that
    // mixed up two saves would then show a visible difference.
    EXPECT_EQ(saveNames.size(), static_cast<size_t>(withHeader));
    EXPECT_EQ(playerNames.size(), static_cast<size_t>(withHeader));
    EXPECT_EQ(levels.size(), static_cast<size_t>(withHeader));
    EXPECT_GE(notesWithText, 1);
    EXPECT_GE(zeroAfterParty, 1);
    EXPECT_GE(untrusted, 1);
    EXPECT_GE(bothWays, 1);
}

// What the editor marks in the demo saves: sg01 of Vale holds a horse in the head slot and a
// crossbow with a modifier crossbows do not take, so every mark can be seen; every other
// slot of every demo save fits, with a modifier its item takes.
TEST(DemoSaveContents, OnlyTheDescribedSlotsAreMarked)
{
    // A slot the editor is expected to mark, with the exact texts. An empty text means that this
    // kind of mark must be absent, so a slot can have one mark without the other.
    struct Marked {
        int slot;
        std::string misfit;          // misfitText
        std::string modifierMisfit;  // modifierMisfitText
    };
    // Pairs a save with its marked slots. An empty list is a full expectation as well: every
    // editable slot of that save must then give two empty texts.
    struct Case {
        DemoSaveCase save;
        std::vector<Marked> marked;
    };
    const Case cases[] = {
        {kDemoSaves[0], {}},  // Vale/sg00
        {kDemoSaves[1],       // Vale/sg01
         {{2, "", "Crossbow does not take the modifier Tempered"}, {4, "Steppe Pony is a horse, not head armour", ""}}},
        {kDemoSaves[2], {}},  // Trial/sg00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save.module) + "/" + c.save.name);
        Catalogues module;
        ASSERT_NO_FATAL_FAILURE(loadModule(c.save.module, module));
        Dvsavfile image;
        ASSERT_TRUE(image.Load((kDocuments / "Dremvale Savegames" / c.save.module / (std::string(c.save.name) + ".sav")).string()));
        for (int k = 0; k < Dvsavfile::kEditableSlots; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            // Starts from "no marks" and is replaced when the case lists this slot, so unlisted
            // slots are checked just as strictly as listed ones.
            Marked expected {k, "", ""};
            for (const Marked& marked : c.marked)
                if (marked.slot == k) expected = marked;
            const int32_t item = image.slotItem(k);
            const int32_t modifier = image.slotModifier(k);
            // Two separate judgements: whether the item belongs in this slot, and whether the item
            // takes its modifier. The pony in the head slot fails the first and passes the second;
            // the crossbow does the reverse.
            EXPECT_EQ(misfitText(module.items, item, k), expected.misfit);
            EXPECT_EQ(modifierMisfitText(module.items, module.modifiers, item, modifier), expected.modifierMisfit);
            // A slot is marked only where the facts say so: none is left unjudged.
            if (item != -1) {
                // An empty misfit text alone would not tell "fits" from "cannot say". This rules
                // out the second for every slot that holds an item.
                EXPECT_NE(slotFit(module.items, item, k), SlotFit::Unknown);
            }
        }
    }
}

// ---- the generator's guarantees -------------------------------------------------------------

// A complete description; the cases below change one thing in it.
std::string baseDescription()
{
    std::string text = "seed 1\nkey 11 22 33 44 55 66 77 88\norder party slots\nopaque 500 500 500\n";
    for (int k = 0; k < demo::kSlotCount; ++k) text += "slot " + std::to_string(k) + " -1 0 0 0\n";
    text += "slot_gap 00 00 00 00 00 00 00 00\nmarker_rest 00 00 00 00\nrun Band\n";
    // Writes 86 zero bytes, 16 to a line, each line opening with before_stacks. 86 is 5 times 16
    // plus 6, so the last line is short and gets no line end here; the text appended next begins
    // with one.
    for (int i = 0; i < 86; ++i) text += (i % 16 == 0 ? "before_stacks" : "") + std::string(" 00") + (i % 16 == 15 ? "\n" : "");
    text += "\nstack 0 1\nstack 3 7 # comment\nparty_end 10\n";
    return text;
}

// A complete description of the kind real saves are: a header, the party's record with
// wounded and prisoners, the float after the last stack, a character with a note and a bag.
std::string recordDescription()
{
    // The header line gives version, level and hours in that order. The names are on lines of
    // their own, so they may contain spaces, as "Test run" does.
    std::string text = "seed 1\nkey 11 22 33 44 55 66 77 88\norder party slots\nopaque 500 500 500\n"
                       "header 1168 7 30.5\nsave_name Test run\nplayer_name Ada\n";
    for (int k = 0; k < demo::kSlotCount; ++k) text += "slot " + std::to_string(k) + " -1 0 0 0\n";
    // party_record stands in place of the marker_rest, run and before_stacks lines of the simpler
    // description. The stack lines gain a wounded number and, for captives, the word prisoners.
    text += "slot_gap 00 00 00 00 00 00 00 00\nparty_record 2 Ada\n"
            "stack 3 7 2\nstack 5 4 0 prisoners\nparty_end_float 5.897\n"
            "character flags 0x10\ncharacter level 7\ncharacter gold 100\ncharacter experience 200\n"
            "character hit_points 40.5\ncharacter faction 2\ncharacter attributes 1 2 3 4\n"
            "character proficiencies 10 20 30 40 50 60 0.5\ncharacter skill 41 15\ncharacter skill 0 3\n"
            "character note 2 abc\nbag 0 1 0 0 0\n";
    return text;
}

// Changes the first occurrence only, so the text looked for must be long enough to hit the
// intended line first.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    // A text that is not found would leave the description valid and make a rejected case fail for
    // a confusing reason, or let a variant test the unchanged text. Throwing points at the case
    // itself.
    if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" in the base description");
    return text.replace(at, from.size(), to);
}

// Runs the same description with the party before the slots and after them. The reader must find
// both blocks by their content in either order, and the total size must not depend on the order.
TEST(DemoSaveGenerator, BuildsTheLayoutAReaderFinds)
{
    for (const char* order : {"order party slots", "order slots party"}) {
        SCOPED_TRACE(order);
        demo::SaveDescription description;
        ASSERT_TRUE(demo::parseDescription(replaced(baseDescription(), "order party slots", order), "t.txt", description));
        demo::DemoSave save;
        ASSERT_TRUE(demo::buildSave(description, "t.txt", save));

        Dvsavfile image;
        // Loads from memory, so the generator and the reader are tested together without a file;
        // the second argument is just the name to go by.
        image.LoadBytes(save.bytes, "t.sav");
        EXPECT_EQ(image.EquipStart(), save.layout.equipStart);
        EXPECT_EQ(image.PartyStart(), save.layout.partyStart);
        // The party starts after 16 bytes from the marker on, the 4 characters of "Band", 1 more
        // byte and the 86 bytes of before_stacks: 16 + 4 + 87 = 107 bytes past the marker.
        EXPECT_EQ(save.layout.partyStart, *save.layout.marker + 16 + 4 + 87);  // the run "Band"
        // With 10 as the troop count, the end value 10 is the first number not below it, so the
        // walk stops after the stacks of troops 0 and 3.
        ASSERT_EQ(image.IndexParty(10), 2);
        EXPECT_EQ(image.stackTroop(1), 3);
        EXPECT_EQ(image.stackCount(1), 7);
        // 1500 bytes from the three opaque runs, 96 for the slots with their key and gap, 155 for
        // the party block with its two 16-byte stacks, and 24 more: 1775 bytes. The slot block's
        // 80 bytes are ten records of 8.
        EXPECT_EQ(save.bytes.size(), 1500 + (80 + 8 + 8) + (16 + 4 + 1 + 86 + 2 * 16 + 16) + 24u);
        EXPECT_FALSE(save.layout.bagStart) << "no bag lines, no bag";
    }
}

// Gives just the first and the last record, which pins both ends of the bag: an offset wrong by
// one record would move one of them out of place.
TEST(DemoSaveGenerator, BagLinesPutTheBagRightBeforeTheSlots)
{
    demo::SaveDescription description;
    // The fields are index, item, aux, byte 6 and modifier, so the first line puts item 7 with aux
    // 5 and modifier 2 into record 0. The trailing remark on the second line must be ignored.
    ASSERT_TRUE(demo::parseDescription(baseDescription() + "bag 0 7 5 1 2\nbag 95 3 0 0 1 # last\n", "t.txt", description));
    demo::DemoSave save;
    ASSERT_TRUE(demo::buildSave(description, "t.txt", save));
    ASSERT_TRUE(save.layout.bagStart);
    // 96 records of 8 bytes make 768, with no gap between the last record and the first slot.
    EXPECT_EQ(*save.layout.bagStart + 768, *save.layout.equipStart);
    // The same sum as without a bag plus 768, so 2543 bytes: the bag is added to the save and
    // takes nothing from the opaque bytes.
    EXPECT_EQ(save.bytes.size(), 1500 + 768 + (80 + 8 + 8) + (16 + 4 + 1 + 86 + 2 * 16 + 16) + 24u);

    Dvsavfile image;
    image.LoadBytes(save.bytes, "t.sav");
    ASSERT_TRUE(image.bagLocated());
    EXPECT_EQ(image.BagStart(), save.layout.bagStart);
    EXPECT_EQ(image.bagItem(0), 7);
    EXPECT_EQ(image.bagAux(0), 5);
    EXPECT_EQ(image.bagModifier(0), 2);
    EXPECT_EQ(image.bagItem(95), 3);
    // Records that no line mentions must be written as empty, with -1 and not 0, because 0 is a
    // catalogue index.
    for (int r = 1; r < 95; ++r) EXPECT_EQ(image.bagItem(r), -1) << "record " << r << " is empty";
}

// Takes one description with all the newer records through the generator and back through the
// three readers, for the header, the party and the character.
TEST(DemoSaveGenerator, RecordLinesGiveWhatTheEditorReads)
{
    // 0.0 after the last stack reads as troop 0, below any troop count: the stored count alone ends the party.
    for (const char* after : {"party_end_float 5.897", "party_end_float 0.0"}) {
        SCOPED_TRACE(after);
        demo::SaveDescription description;
        ASSERT_TRUE(demo::parseDescription(replaced(recordDescription(), "party_end_float 5.897", after), "t.txt", description));
        demo::DemoSave save;
        Status status = demo::buildSave(description, "t.txt", save);
        ASSERT_TRUE(status) << status.message();

        Dvsavfile image;
        image.LoadBytes(save.bytes, "t.sav");
        const std::optional<SaveHeader> header = readSaveHeader(image.bytes());
        // Also fixes the derived tick count: 30.5 hours times 100,000 is 3,050,000.
        EXPECT_EQ(header, (SaveHeader {1168, "Test run", "Ada", 7, 30.5f, 3050000}));

        ASSERT_TRUE(image.partyLocated()) << image.partyProblem();
        EXPECT_EQ(image.PartyStart(), save.layout.partyStart);
        EXPECT_EQ(image.partyBound(), Dvsavfile::PartyBound::Stored);
        // The troop count is again 10, so for the 0.0 variant a walk would accept the value after
        // the last stack as one more; a result of 2 shows that the stored count was used.
        ASSERT_EQ(image.IndexParty(10), 2);
        EXPECT_EQ(image.stackTroop(0), 3);
        EXPECT_EQ(image.stackWounded(0), 2);
        EXPECT_EQ(image.stackFlags(0), 0u);
        EXPECT_EQ(image.stackTroop(1), 5);
        EXPECT_EQ(image.stackCount(1), 4);
        EXPECT_EQ(image.stackFlags(1), Dvsavfile::kPrisonerFlag);

        // The note's 3 bytes of text move the record's start down by 3.
        const CharacterRecord character = locateCharacter(image, header, 0x10);
        ASSERT_TRUE(character.located()) << character.problem();
        EXPECT_EQ(character.start(), save.layout.characterStart);
        EXPECT_EQ(character.start(), *image.EquipStart() - CharacterLayout::kStartBeforeEquipment - 3);
        const CharacterValues values = character.read(image.bytes());
        EXPECT_EQ(values.gold, 100);
        EXPECT_EQ(values.experience, 200);
        EXPECT_EQ(values.hitPoints, 40.5f);
        EXPECT_EQ(values.faction, 2);
        EXPECT_EQ(values.attributes, (std::array<int32_t, 4> {1, 2, 3, 4}));
        // The description writes six whole proficiencies and one fraction; the last one shows that
        // they are kept as floats and not rounded.
        EXPECT_EQ(values.proficiencies[6], 0.5f);
        EXPECT_EQ(values.skills[0], 3);
        // 15 is the highest level that fits in 4 bits. With skill 0 at 3, the two values differ,
        // so packing in the wrong order would show.
        EXPECT_EQ(values.skills[41], 15);
    }
}

// One change to a valid description and the refusal it must cause. Because the rest stays valid,
// the failure can be put down to that change.
struct RejectedCase {
    const char* what;
    // The text to look for in the base description. It must occur there, or replaced() throws
    // before anything is parsed.
    const char* from;
    // What takes its place. An empty text removes the line, and a text that repeats the original
    // with more lines after it inserts them.
    const char* to;
    const char* reason;  // a part of the failure's text
};

// Changes to the description without records. Some break the search a reader relies on: a second
// copy of the key or of the marker text would give it two places to find. Others break a range,
// such as modifier 256, one more than a byte holds.
const RejectedCase kRejected[] = {
    {"a stack that would end the party", "stack 3 7", "stack 10 7", "not below the party's end value 10"},
    {"a negative end value", "party_end 10", "party_end -1", "must not be negative"},
    {"the key in a stack's opaque bytes", "stack 3 7 #", "stack 3 7 11 22 33 44 55 66 77 88 #", "the key occurs at"},
    {"the marker in the run", "run Band", "run my p_main_party", "\"p_main_p\" occurs at"},
    {"a missing slot", "slot 4 -1 0 0 0\n", "", "no line for slot 4"},
    {"a slot given twice", "slot 4 -1 0 0 0\n", "slot 3 -1 0 0 0\n", "line 9: slot 3 is given twice"},
    {"85 bytes before the stacks", "before_stacks 00", "before_stacks", "holds 85 bytes, not 86"},
    {"a modifier beyond a byte", "slot 2 -1 0 0 0", "slot 2 -1 0 0 256", "\"256\" is not a valid modifier"},
    {"a short key", "key 11 22 33 44 55 66 77 88", "key 11 22 33", "key takes 8 hex bytes here, not 3"},
    {"an unknown setting", "run Band", "run Band\nrunn x", "line 18: unknown setting \"runn\""},
    {"a bag record beyond 95", "run Band", "run Band\nbag 96 1 0 0 0", "\"96\" is not a valid bag index (0 to 95)"},
    {"a bag record given twice", "run Band", "run Band\nbag 4 1 0 0 0\nbag 4 2 0 0 0", "line 19: bag record 4 is given twice"},
    {"a bag line without its modifier", "run Band", "run Band\nbag 4 1 0 0", "bag takes: index item aux byte6 modifier"},
};

// Changes to the description with records, mostly about lines that depend on each other: a header
// needs its names, a character needs a bag, and a party record excludes the lines it replaces. The
// ranges are tested one step past the limit, as with skill level 16 and note 16.
const RejectedCase kRejectedRecords[] = {
    {"more wounded than the stack holds", "stack 3 7 2", "stack 3 7 8", "stack 0 has 8 wounded, not 0 to its count 7"},
    {"fewer than no wounded", "stack 3 7 2", "stack 3 7 -1", "stack 0 has -1 wounded"},
    {"a member after the prisoners", "party_end_float", "stack 6 1 0\nparty_end_float", "stack 2 is a member after a prisoner stack"},
    {"a flag word other than prisoners", "4 0 prisoners", "4 0 captives", "\"captives\" is not \"prisoners\""},
    {"the older lines beside the party's record", "party_record 2 Ada", "party_record 2 Ada\nrun Band",
     "party_record takes the place of run"},
    {"the older 86 bytes beside the party's record", "party_record 2 Ada", "party_record 2 Ada\nbefore_stacks 00",
     "party_record takes the place of before_stacks"},
    {"a header without the player's name", "player_name Ada\n", "", "the header has no player_name line"},
    {"a name without a header", "header 1168 7 30.5\n", "", "save_name and player_name belong to a header line"},
    {"an unknown version", "header 1168", "header 1000", "\"1000\" is not a valid version (1100 or 1168)"},
    {"a player's name that is not UTF-8", "player_name Ada", "player_name Ad\xff", "the player's name is not valid UTF-8"},
    {"both kinds of party end", "party_end_float 5.897", "party_end_float 5.897\nparty_end 99",
     "party_end and party_end_float are both given"},
    {"a character without a bag", "bag 0 1 0 0 0\n", "", "give bag lines"},
    {"a character field left out", "character faction 2\n", "", "no \"character faction\" line"},
    {"an unknown character field", "character gold 100", "character silver 100", "unknown character field \"silver\""},
    {"a skill level beyond 4 bits", "skill 41 15", "skill 41 16", "\"16\" is not a valid skill level (0 to 15)"},
    {"a skill given twice", "skill 0 3", "skill 41 3", "character skill 41 is given twice"},
    {"a note beyond the sixteenth", "note 2 abc", "note 16 abc", "character note takes a note number (0 to 15)"},
};

// Each case carries its own base text, so all the tables run through one loop. A case passes when
// either the parser or the builder refuses it, as some rules can be judged line by line and others
// only on the whole layout.
TEST(DemoSaveGenerator, RefusesDescriptionsThatBreakTheLayout)
{
    // A float after the party needs the party's record: without it, 0.0 would be read as troop 0.
    const RejectedCase floatWithoutRecord = {"0.0 ending a walk", "party_end 10", "party_end_float 0.0",
                                             "stack 0's troop 0 is not below the party's end value 0"};
    std::vector<std::pair<std::string, RejectedCase>> cases;
    for (const RejectedCase& c : kRejected) cases.emplace_back(baseDescription(), c);
    cases.emplace_back(baseDescription(), floatWithoutRecord);
    for (const RejectedCase& c : kRejectedRecords) cases.emplace_back(recordDescription(), c);
    for (const auto& [base, c] : cases) {
        SCOPED_TRACE(c.what);
        demo::SaveDescription description;
        demo::DemoSave save;
        Status status = demo::parseDescription(replaced(base, c.from, c.to), "broken.txt", description);
        // The builder runs only on a description that was parsed, and its result takes the place
        // of the parser's. The checks below then see the first failure, whichever step gave it.
        if (status) status = demo::buildSave(description, "broken.txt", save);
        ASSERT_FALSE(status);
        // Both steps were given this name, so a failure from either must lead the user back to the
        // description.
        EXPECT_EQ(status.file(), "broken.txt");
        EXPECT_NE(status.reason().find(c.reason), std::string::npos) << status.reason();
    }
}

// ---- the game folder ----------------------------------------------------------------------

struct ModuleCase {
    const char* module;
    // The number of entries, so the last valid index is one less: 38 items are 0 to 37.
    int32_t items;
    int32_t troops;
    // Chosen indexes with the names expected there. An index equal to the count is allowed on
    // purpose and expects the fallback text.
    std::vector<std::pair<int32_t, std::string>> itemNames;
    std::vector<std::pair<int32_t, std::string>> troopNames;
};

const ModuleCase kModules[] = {
    // Items 11 and 37 carry two faction numbers and two extra lines, item 20 faction numbers
    // only, item 2 one extra line: the entries after them must still line up.
    {"Vale", 38, 32,
     {{-1, "0"}, {0, "no_item"}, {2, "Long_Sword"}, {3, "Bastard_Sword"}, {11, "Yew_Longbow"}, {12, "Crossbow"},
      {20, "Vale_Circlet"}, {21, "Padded_Tunic"}, {37, "Dremvale_Charger"}, {38, "????item38"}},
     {{0, "Player"}, {12, "Warden_of_the_Vale"}, {31, "Captive_Noble"}, {32, "????item32"}}},
    {"Trial", 6, 5, {{0, "no_item"}, {5, "Old_Nag"}}, {{0, "Player"}, {4, "Straw_Dummy"}}},
    // Generated at build time, the size of a big mod's.
    {"Marches", 2001, 1200,
     {{0, "no_item"}, {1, "Ashen_Courser"}, {963, "Iron_Longsword"}, {2000, "Cinder_War_Hammer"}, {2001, "????item2001"}},
     {{0, "Player"}, {1099, "Briarholt_Captain_of_the_Keep"}, {1200, "????item1200"}}},
};

TEST(DemoGameFolder, CataloguesReadEveryEntryInLine)
{
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.module);
        Catalogues module;
        ASSERT_NO_FATAL_FAILURE(loadModule(c.module, module));
        // The counts are fatal since the loops below run up to them; a short catalogue would
        // otherwise report a failure for each missing entry.
        ASSERT_EQ(module.items.Count(), c.items);
        ASSERT_EQ(module.troops.Count(), c.troops);
        ASSERT_EQ(module.modifiers.Count(), 30);
        // An entry read out of line would take a number or a mesh name as its id.
        for (int32_t i = 0; i < c.items; ++i) EXPECT_EQ(module.items.Id(i).rfind("itm_", 0), 0u) << "item " << i;
        // rfind with position 0 can match at the start alone, so the result 0 means that the id
        // begins with the prefix.
        for (int32_t i = 0; i < c.troops; ++i) EXPECT_EQ(module.troops.Id(i).rfind("trp_", 0), 0u) << "troop " << i;
        for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(module.modifiers.Id(i).rfind("imod_", 0), 0u) << "modifier " << i;
        for (const auto& [index, name] : c.itemNames) EXPECT_EQ(module.items.Name(index), name) << "item " << index;
        for (const auto& [index, name] : c.troopNames) EXPECT_EQ(module.troops.Name(index), name) << "troop " << index;
        EXPECT_EQ(module.modifiers.Name(0), "%s");
        // 29 is the last of the 30 modifiers, so its name shows that the file was read in step to
        // the end.
        EXPECT_EQ(module.modifiers.Name(29), "Timid_%s");
    }
}

// Every item and modifier line carries its facts, in values that suit what it is, so the
// editor's marks, tooltips and kind filter have something to go on in the demo.
TEST(DemoGameFolder, EveryItemAndModifierHasFactsThatSuitIt)
{
    for (const char* name : {"Vale", "Trial", "Marches"}) {
        SCOPED_TRACE(name);
        Catalogues module;
        ASSERT_NO_FATAL_FAILURE(loadModule(name, module));
        ASSERT_TRUE(module.items.facts(0)) << "no_item";
        // Starts at 1 because entry 0, no_item, must have facts but not a price, an abundance or a
        // usable kind.
        for (int32_t i = 1; i < module.items.Count(); ++i) {
            SCOPED_TRACE(module.items.Id(i));
            const std::optional<ItemFacts> facts = module.items.facts(i);
            // Fatal because facts is dereferenced throughout the rest of the loop.
            ASSERT_TRUE(facts);
            EXPECT_NE(facts->kind, ItemKind::Unknown);
            EXPECT_GT(facts->price, 0);
            EXPECT_GT(facts->abundance, 0);
            // Bits only for modifiers the module has, and at least one besides plain.
            EXPECT_EQ(facts->modifierBits >> module.modifiers.Count(), 0u);
            EXPECT_GT(modifiersTaken(facts, module.modifiers.Count()), 0);
            // Comparing the sum with one part shows that the other two add nothing. A helmet with
            // 20 for the head and 5 for the body has a sum of 25 and fails against 20.
            const int32_t armour = facts->headArmour + facts->bodyArmour + facts->legArmour;
            switch (facts->kind) {
            case ItemKind::Horse:
                EXPECT_GT(facts->speed, 0);
                EXPECT_GT(facts->manoeuvre(), 0);
                EXPECT_GT(facts->charge(), 0);
                EXPECT_GT(facts->hitPoints, 0);
                break;
            case ItemKind::HeadArmor: EXPECT_EQ(armour, facts->headArmour); EXPECT_GT(armour, 0); break;
            // Uses no sum because body armour may cover the legs too; what it must not do is
            // protect the head.
            case ItemKind::BodyArmor: EXPECT_GT(facts->bodyArmour, 0); EXPECT_EQ(facts->headArmour, 0); break;
            case ItemKind::FootArmor: EXPECT_EQ(armour, facts->legArmour); EXPECT_GT(armour, 0); break;
            // Gloves carry their protection in the body value, so that is the part compared here.
            case ItemKind::HandArmor: EXPECT_EQ(armour, facts->bodyArmour); EXPECT_GT(armour, 0); break;
            case ItemKind::Shield: EXPECT_GT(facts->hitPoints, 0); EXPECT_GT(facts->bodyArmour, 0); break;
            // Ammunition deals its damage through the thrust value, and it must be piercing.
            case ItemKind::Arrows:
            case ItemKind::Bolts:
                EXPECT_GT(facts->maxAmmo, 0);
                EXPECT_EQ(facts->thrust.kind, DamageKind::Pierce);
                break;
            case ItemKind::Bow:
            case ItemKind::Crossbow:
                EXPECT_GT(facts->missileSpeed, 0);
                EXPECT_GT(facts->thrust.amount, 0);
                break;
            // Whatever has no case above must be a weapon. A catalogue item of another kind fails
            // here until it gets a case with checks of its own.
            default:
                EXPECT_TRUE(inGroup(facts->kind, KindGroup::Weapons)) << kindWord(facts->kind);
                // The larger of the two is tested because a weapon may have just one kind of
                // attack, with 0 for the other.
                EXPECT_GT(std::max(facts->thrust.amount, facts->swing.amount), 0);
                EXPECT_GT(facts->length, 0);
                break;
            }
        }
        for (int32_t i = 0; i < module.modifiers.Count(); ++i) {
            SCOPED_TRACE(module.modifiers.Id(i));
            const std::optional<ModifierFacts> facts = module.modifiers.facts(i);
            ASSERT_TRUE(facts);
            EXPECT_GT(facts->priceFactor, 0);
            EXPECT_GT(facts->rarity, 0);
            EXPECT_NE(module.modifiers.Name(i).find("%s"), std::string::npos) << "the game's names hold the item's place";
        }
    }
}

// A language of the Vale module with the results expected after its three files are applied. The
// counts show how many names changed, the lists what some of them became.
struct LanguageCase {
    const char* language;
    // Names are compared as bytes, so the expected texts are right only in this character set.
    const char* narrowSet;  // as --codepage would give it
    // Entries whose name really became different. A line that gives an entry the name it already
    // had is read but not counted.
    int itemsChanged, modifiersChanged, troopsChanged;  // every line of each file names an entry
    // Index and expected name. Some entries are listed because they have no translation and must
    // keep the catalogue's name, as modifier 3, Bent_%s, does in French.
    std::vector<std::pair<int32_t, std::string>> items, modifiers, troops;
};

const LanguageCase kLanguages[] = {
    // de: item_kinds.csv UTF-8 with a mark, item_modifiers.csv UTF-8 without, troops.csv
    // UTF-16LE. The glaive's translation is empty, the charger and Aldra have none; plain's
    // "%s" is the name it had, so it changes nothing.
    {"de", "UTF-8", 35, 28, 29,
     {{2, "Langschwert"}, {3, "Anderthalbhänder"}, {8, "Spieß"}, {9, "Glaive"}, {37, "Dremvale_Charger"}},
     {{0, ""}, {6, "Ärmlich %s"}, {13, "Ausgewogen %s"}, {27, "Lame_%s"}},
     {{0, "Spieler"}, {1, "Aldra"}, {8, "Bogenschütze des Tals"}, {29, "Bäuerin"}}},
    // fr: UTF-8 with CR LF line ends.
    {"fr", "UTF-8", 10, 5, 5,
     {{1, "Épée courte"}, {35, "Coursier"}, {0, "no_item"}},
     {{0, ""}, {2, "%s rouillé"}, {3, "Bent_%s"}},
     {{10, "Écuyer du Val"}, {23, "Épéiste mercenaire"}, {8, "Archer du Val"}}},
    // zh: code page 936 with no mark and CR LF, as many translations of real mods are: the
    // bytes are the names, right in a CP936 narrow set.
    {"zh", "CP936", 10, 5, 5,
     {{1, "\xb6\xcc\xbd\xa3"}, {35, "\xbf\xa5\xc2\xed"}, {0, "no_item"}},
     {{0, ""}, {2, "\xc9\xfa\xd0\xe2\xb5\xc4 %s"}, {3, "Bent_%s"}},
     {{0, "\xcd\xe6\xbc\xd2"}, {5, "\xb9\xc8\xb5\xd8\xc3\xf1\xb1\xf8"}, {8, "Vale_Archer"}}},
};

TEST(DemoGameFolder, LanguageFilesTranslateTheCatalogues)
{
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.language);
        // Set before the catalogues are loaded and kept until the end of this pass, so loading,
        // translating and comparing all use the same character set.
        test::NarrowSetScope narrowSet(c.narrowSet);
        // Loaded afresh for each language. Names left from the language before would change the
        // counts and hide entries that have no translation.
        Catalogues vale;
        ASSERT_NO_FATAL_FAILURE(loadModule("Vale", vale));
        // Needed again because the folder change inside loadModule ends when that function
        // returns, and the language paths are relative too.
        InGameFolder inGame(kGameFolder);
        const std::string folder = std::string("Modules\\Vale\\languages\\") + c.language;
        // -1 cannot be a count, so a first call that left it unset would fail the comparison.
        int changed = -1;
        EXPECT_TRUE(vale.items.ApplyLanguage(folder + "\\item_kinds.csv", &changed));
        EXPECT_EQ(changed, c.itemsChanged);
        EXPECT_TRUE(vale.modifiers.ApplyLanguage(folder + "\\item_modifiers.csv", &changed));
        EXPECT_EQ(changed, c.modifiersChanged);
        EXPECT_TRUE(vale.troops.ApplyLanguage(folder + "\\troops.csv", &changed));
        EXPECT_EQ(changed, c.troopsChanged);
        for (const auto& [index, name] : c.items) EXPECT_EQ(vale.items.Name(index), name) << "item " << index;
        for (const auto& [index, name] : c.modifiers) EXPECT_EQ(vale.modifiers.Name(index), name) << "modifier " << index;
        for (const auto& [index, name] : c.troops) EXPECT_EQ(vale.troops.Name(index), name) << "troop " << index;
    }
}

// A real game folder has no EditorUI.csv, so neither has the demo: the window takes its
// captions from the program's own file, which names every one.
TEST(DemoGameFolder, HoldsNoEditorUiAndTheShippedOneNamesEveryCaption)
{
    EXPECT_FALSE(fs::exists(kGameFolder / "EditorUI.csv"));
    // The program's own file is loaded by its bare name, so the folder that holds it becomes the
    // current one; the check of the game folder above uses a full path and comes first.
    InGameFolder inData(fs::path(DV_SHIPPED_DATA_DIR));
    Languagedb ui;
    ASSERT_TRUE(ui.Load("EditorUI.csv"));
    // The Button_ and SlotCaption_ entries for the nine slots repeat the same texts under separate
    // keys, and both sets are listed so that neither can be dropped from the file.
    const std::pair<const char*, const char*> captions[] = {
        {"Button_weapon1", "Weapon 1"}, {"Button_weapon2", "Weapon 2"}, {"Button_weapon3", "Weapon 3"},
        {"Button_weapon4", "Weapon 4"}, {"Button_body", "Body"},         {"Button_hand", "Hands"},
        {"Button_head", "Head"},        {"Button_leg", "Legs"},          {"Button_horse", "Horse"},
        {"Button_ModSelect", "Choose module"}, {"Button_Load", "Load save"}, {"Button_Save", "Save"},
        {"Button_Language", "Apply language"},
        // The names shown above the slots.
        {"SlotCaption_weapon1", "Weapon 1"}, {"SlotCaption_weapon2", "Weapon 2"}, {"SlotCaption_weapon3", "Weapon 3"},
        {"SlotCaption_weapon4", "Weapon 4"}, {"SlotCaption_head", "Head"},         {"SlotCaption_body", "Body"},
        {"SlotCaption_leg", "Legs"},          {"SlotCaption_hand", "Hands"},       {"SlotCaption_horse", "Horse"},
    };
    // Find gives an optional, so a missing key compares unequal and is reported by name without
    // being dereferenced.
    for (const auto& [key, text] : captions) EXPECT_EQ(ui.Find(key), std::optional<std::string_view>(text)) << key;
    // Equal counts, 22 on both sides, show that the file holds no caption this table does not
    // know. A new caption has to be added in both places.
    EXPECT_EQ(ui.EntryCount(), static_cast<int>(std::size(captions)));
}

// Uses the patterns the editor lists with and compares whole lists, so an extra module folder or
// save fails as much as a missing one.
TEST(DemoGameFolder, ModulesAndSavesAreWhereTheEditorLists)
{
    {
        // The inner block limits the folder change to the module listing; the save lists below
        // start from kDocuments instead.
        InGameFolder inGame(kGameFolder);
        // The listing includes the two dot entries and puts folder names in brackets, so a caller
        // that wants a module name has to deal with both.
        EXPECT_EQ(paths::listMatches("modules/*.*", paths::EntryKind::Folders),
                  (std::vector<std::string> {"[.]", "[..]", "[Marches]", "[Trial]", "[Vale]"}));
    }
    // Ends with a separator because the module's name is appended directly in each listing below.
    const std::string saveFolder = kDocuments.string() + "\\Dremvale Savegames\\";
    EXPECT_EQ(paths::listMatches(saveFolder + "Vale\\sg*.sav", paths::EntryKind::Files),
              (std::vector<std::string> {"sg00.sav", "sg01.sav"}));
    EXPECT_EQ(paths::listMatches(saveFolder + "Trial\\sg*.sav", paths::EntryKind::Files),
              (std::vector<std::string> {"sg00.sav"}));
    EXPECT_EQ(paths::listMatches(saveFolder + "Marches\\sg*.sav", paths::EntryKind::Files),
              (std::vector<std::string> {"sg00.sav"}));
}

}  // namespace
}  // namespace dv
