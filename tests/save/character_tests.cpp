// Whose save it is and the character itself: the header at the start of the file, the
// character's record before the bag (located only when every check holds), and edits of
// gold, attributes, skills and proficiencies that change only their own bytes.
#include "save/character_record.h"
#include "save/save_document.h"
#include "save/save_header.h"
#include "support/byte_diff.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace dv {
namespace {

using test::SaveBuilder;
using Field = CharacterStat::Field;

// ---- the header -----------------------------------------------------------------------------

TEST(SaveHeader, TheFieldsAreReadFromTheStartOfTheFile)
{
    SaveBuilder::Header fields;
    // The names are compared as bytes, and the player name starts with a character that takes two
    // bytes in UTF-8, so a length counted in characters would cut it short.
    fields.saveName = "Winter in Rhodok lands";
    fields.playerName = "Ætheling";
    fields.level = 23;
    fields.hours = 1234.5f;
    const std::optional<SaveHeader> header = readSaveHeader(SaveBuilder::headerBytes(fields));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version, 1168u);
    EXPECT_EQ(header->saveName, "Winter in Rhodok lands");
    EXPECT_EQ(header->playerName, "Ætheling");
    EXPECT_EQ(header->level, 23);
    EXPECT_FLOAT_EQ(header->gameHours, 1234.5f);
    // 1234.5 hours at 100,000 ticks each give 123,450,000.
    EXPECT_EQ(header->gameTicks, 123450000u);
    EXPECT_DOUBLE_EQ(header->daysPlayed(), 1234.5 / 24);
}

struct HeaderCase {
    const char* name;
    std::function<void(SaveBuilder::Header&)> change;
    bool recognised;
};

// Each case starts from a default header that is accepted, so a refusal can be put down to the one
// change its function makes.
class HeaderCheck : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderCheck, IsRecognisedOnlyWhenEveryPartHolds)
{
    SaveBuilder::Header fields;
    GetParam().change(fields);
    EXPECT_EQ(readSaveHeader(SaveBuilder::headerBytes(fields)).has_value(), GetParam().recognised);
}

// A name may be 1024 bytes long but not 1025, and the version is read without being restricted.
// The huge length is set apart from the text: added to a position in 32 bits it would wrap round
// and seem to fit. 0xE9 and 0xC3 both announce continuation bytes that do not follow.
INSTANTIATE_TEST_SUITE_P(
    , HeaderCheck,
    testing::Values(
        HeaderCase {"Unchanged", [](SaveBuilder::Header&) {}, true},
        HeaderCase {"EmptyNames", [](SaveBuilder::Header& h) { h.saveName = h.playerName = ""; }, true},
        HeaderCase {"FourByteCharacterInTheName", [](SaveBuilder::Header& h) { h.playerName = "Ada \xF0\x9F\x90\x89"; }, true},
        HeaderCase {"OtherVersion", [](SaveBuilder::Header& h) { h.version = 1100; }, true},
        HeaderCase {"NamesOfTheLongestLength", [](SaveBuilder::Header& h) { h.saveName = h.playerName = std::string(1024, 'n'); },
                    true},
        HeaderCase {"OtherMagic", [](SaveBuilder::Header& h) { h.magic = "WRDX"; }, false},
        HeaderCase {"ZeroWordNotZero", [](SaveBuilder::Header& h) { h.zero = 1; }, false},
        HeaderCase {"SaveNameTooLong", [](SaveBuilder::Header& h) { h.saveName = std::string(1025, 'n'); }, false},
        HeaderCase {"PlayerNameLengthHuge", [](SaveBuilder::Header& h) { h.playerNameLength = 0xFFFFFFF0u; }, false},
        HeaderCase {"PlayerNameNotUtf8", [](SaveBuilder::Header& h) { h.playerName = "Ad\xE9le"; }, false},
        HeaderCase {"SaveNameCutSequence", [](SaveBuilder::Header& h) { h.saveName = "Vale \xC3"; }, false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(SaveHeader, AFileShorterThanTheHeaderHasNone)
{
    const std::string bytes = SaveBuilder::headerBytes({});
    // The cuts range from no bytes at all, through one inside the four-byte magic, to one that
    // keeps most of the header. Each must give an empty optional without a read past the end of
    // the view.
    for (size_t size : {size_t {0}, size_t {3}, size_t {12}, bytes.size() - 13})
        EXPECT_FALSE(readSaveHeader(std::string_view(bytes).substr(0, size))) << size;
}

// ---- locating the character -----------------------------------------------------------------

struct Built {
    std::string bytes;
    test::SaveLayout layout;
};

// Builds a save with a valid header and character, apart from what `change` does to them. The
// layout is returned with the bytes so that tests can compare the positions found with the ones
// built.
Built build(const std::function<void(SaveBuilder&, SaveBuilder::Character&)>& change = {})
{
    SaveBuilder builder;
    SaveBuilder::Character character;
    // Set before the change runs, so that a case can replace the header with a broken one.
    builder.header({});
    // The default argument is an empty function, and calling one would throw. The character goes
    // to the builder only afterwards, when the change is complete.
    if (change) change(builder, character);
    builder.character(character);
    Built built;
    built.bytes = builder.build();
    built.layout = builder.layout();
    return built;
}

class CharacterDocument : public testing::Test {
protected:
    // Loads `bytes` as sg00.sav with a first troop whose flags are `firstTroopFlags`.
    void load(const std::string& bytes, std::optional<uint32_t> firstTroopFlags = 0x10)
    {
        // Kept as the basis for changedBytes(). It stays the same when the document is edited or
        // written back.
        original_ = bytes;
        test::writeFile(dir_ / "sg00.sav", bytes);
        const Status status = document_.load((dir_ / "sg00.sav").string(),
                                             {.items = 200, .modifiers = 50, .troops = 100, .firstTroopFlags = firstTroopFlags});
        ASSERT_TRUE(status) << status.message();
    }
    // Compares the image as it is now with the loaded bytes, so an edit that has been undone
    // leaves the list empty.
    std::vector<size_t> changedBytes() const { return test::differingBytes(original_, document_.image().bytes()); }

    test::TempFolder dir_;
    SaveDocument document_;
    std::string original_;
};

TEST_F(CharacterDocument, WithEmptyNotesTheRecordStarts1088BytesBeforeTheEquipment)
{
    const Built built = build();
    load(built.bytes);
    ASSERT_TRUE(document_.character().located()) << document_.character().problem();
    // Of the 1088 bytes, 768 are the bag, so with empty notes the record starts 320 bytes before
    // the bag.
    EXPECT_EQ(document_.character().start(), *built.layout.equipStart - 1088);
    EXPECT_EQ(document_.character().start(), *built.layout.characterStart);

    const CharacterValues values = document_.characterValues();
    // build() was given no change, so a default character is exactly what the file holds.
    const SaveBuilder::Character expected;
    EXPECT_EQ(values.attributes, expected.attributes);
    EXPECT_EQ(values.proficiencies, expected.proficiencies);
    EXPECT_EQ(values.gold, 1234);
    EXPECT_EQ(values.experience, 4500);
    EXPECT_EQ(values.level, 7);
    EXPECT_FLOAT_EQ(values.hitPoints, 47.0f);
    // Words 0x321 and 0x540: skills 0..2 are 1, 2, 3; skill 9 is 4, skill 10 is 5; word 3's
    // sixth nibble is skill 29; skill 40 is the last word's first nibble.
    EXPECT_EQ(values.skills[0], 1);
    EXPECT_EQ(values.skills[1], 2);
    EXPECT_EQ(values.skills[2], 3);
    // Eight skills share a word, lowest nibble first. Skill 8 is therefore the lowest nibble of
    // word 1, the 0 of 0x540, and skill 9 is the 4 beside it.
    EXPECT_EQ(values.skills[8], 0);
    EXPECT_EQ(values.skills[9], 4);
    EXPECT_EQ(values.skills[10], 5);
    EXPECT_EQ(values.skills[29], 1);
    EXPECT_EQ(values.skills[40], 2);
    ASSERT_TRUE(document_.header());
    EXPECT_EQ(document_.header()->playerName, "Ada");
}

TEST_F(CharacterDocument, NotesWithTextMoveTheStartDown)
{
    const Built built = build([](SaveBuilder&, SaveBuilder::Character& c) {
        c.notes[0] = "Met the reeve of Ulmsted";
        c.notes[7] = std::string(300, 'x');
        c.notes[15] = "z";
        c.gold = 77;
        c.attributes[3] = 21;
    });
    load(built.bytes);
    ASSERT_TRUE(document_.character().located()) << document_.character().problem();
    // The three texts are 24, 300 and 1 bytes long, 325 together, so the start moves from 1088 to
    // 1413 bytes before the equipment. No fixed distance can find it: the lengths of the notes
    // have to be taken into account.
    EXPECT_EQ(document_.character().start(), *built.layout.equipStart - 1088 - 24 - 300 - 1);
    // Read as well as the position, because a start that is off by a few bytes would still give
    // numbers, only the wrong ones.
    EXPECT_EQ(document_.characterValues().gold, 77);
    EXPECT_EQ(document_.characterValues().attributes[3], 21);
}

struct CharacterCase {
    const char* name;
    std::function<void(SaveBuilder&, SaveBuilder::Character&)> change;
    std::optional<uint32_t> firstTroopFlags;
    std::string reason;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from CharacterDocument.
class CharacterCheck : public CharacterDocument, public testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterCheck, EachFailingCheckGivesItsReasonAndNoEdit)
{
    load(build(GetParam().change).bytes, GetParam().firstTroopFlags);
    const CharacterRecord& character = document_.character();
    ASSERT_FALSE(character.located());
    // Compared whole, so the check that fails must be the intended one and not another that
    // happens to refuse the same save.
    EXPECT_EQ(character.problem(), "character not located: " + GetParam().reason);
    const Status edit = document_.setCharacterValue({Field::Gold, 0}, 5);
    EXPECT_FALSE(edit);
    EXPECT_NE(edit.message().find(GetParam().reason), std::string::npos) << edit.message();
    EXPECT_TRUE(changedBytes().empty());
}

// Each case is meant to fail one check alone. The first passes no troop flags, since 0x1 would
// also differ from 0x10. NaN makes every comparison false, so the hit points must be tested as
// "not above 0", not as "0 or less". Word 5 holds just skills 40 and 41 in its low 8 bits, so
// 0x100 sets the first unused one.
const std::vector<CharacterCase> kCharacterCases = {
    {"NoHeroFlag", [](SaveBuilder&, SaveBuilder::Character& c) { c.flags = 0x1; }, std::nullopt,
     "the flags before the bag do not mark a hero"},
    {"FlagsDifferFromTheFirstTroop", [](SaveBuilder&, SaveBuilder::Character& c) { c.flags = 0x11; }, 0x10,
     "the flags before the bag differ from the first troop's"},
    {"NoHeader", [](SaveBuilder& b, SaveBuilder::Character&) { b.header({.magic = "XXXX"}); }, 0x10,
     "the save has no header to compare the level with"},
    {"LevelDiffers", [](SaveBuilder&, SaveBuilder::Character& c) { c.level = 8; }, 0x10,
     "the level before the bag (8) differs from the header's (7)"},
    {"FaceCodeDiffers", [](SaveBuilder&, SaveBuilder::Character& c) { c.faceCodeMatches = false; }, 0x10,
     "the face code does not match the end of the file"},
    {"HitPointsZero", [](SaveBuilder&, SaveBuilder::Character& c) { c.hitPoints = 0.0f; }, 0x10,
     "the hit points are not above 0"},
    {"HitPointsNotANumber",
     [](SaveBuilder&, SaveBuilder::Character& c) { c.hitPoints = std::numeric_limits<float>::quiet_NaN(); }, 0x10,
     "the hit points are not above 0"},
    {"UnusedSkillBitsSet", [](SaveBuilder&, SaveBuilder::Character& c) { c.skillWords[5] = 0x00000100; }, 0x10,
     "the unused skill bits are set"},
    {"NoBag", [](SaveBuilder& b, SaveBuilder::Character&) { b.bagRegion(std::string(768, '\x7F')); }, 0x10,
     "the bag and the equipment were not located"},
};

INSTANTIATE_TEST_SUITE_P(, CharacterCheck, testing::ValuesIn(kCharacterCases),
                         [](const testing::TestParamInfo<CharacterCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterDocument, NotesThatDoNotEndAtTheFlagsAreNoCharacter)
{
    Built built = build([](SaveBuilder&, SaveBuilder::Character& c) { c.notes[15] = "abc"; });
    // The last note claims more text than lies before the flags.
    test::putLe32(built.bytes, *built.layout.equipStart - 812 - 16, 40);
    // The length was altered after building, so no byte has moved and the flags are where they
    // were. The notes have to end exactly there, and a claim of 40 bytes for a text of 3 breaks
    // that.
    load(built.bytes);
    EXPECT_EQ(document_.character().problem(), "character not located: the notes do not end where the flags start");
}

TEST_F(CharacterDocument, TheFirstTroopsFlagsAreComparedOnlyWhenKnown)
{
    // These are the flags refused in the FlagsDifferFromTheFirstTroop case. They still contain the
    // 0x10 that marks a hero, so with nothing to compare them with they are accepted.
    load(build([](SaveBuilder&, SaveBuilder::Character& c) { c.flags = 0x11; }).bytes, std::nullopt);
    EXPECT_TRUE(document_.character().located()) << document_.character().problem();
}

// ---- edits ----------------------------------------------------------------------------------

struct EditCase {
    const char* name;
    CharacterStat stat;
    // One type serves both the whole numbers and the float proficiencies. A double holds every
    // 32-bit integer exactly, so the tests can compare without a tolerance.
    double value;
    // A function, because positions are known only once the character of the loaded save has been
    // located.
    std::function<size_t(const CharacterRecord&)> field;  // the first byte of the field's word
    std::vector<size_t> changedOffsets;                     // within the word
};

class CharacterEdit : public CharacterDocument, public testing::WithParamInterface<EditCase> {};

TEST_P(CharacterEdit, ChangesOnlyTheFieldsBytesAndIsUndone)
{
    load(build().bytes);
    ASSERT_TRUE(document_.character().located());
    const EditCase& edit = GetParam();
    // Taken before the edit, as restoreCharacterValue() is handed the old value by its caller.
    const double before = document_.characterValue(edit.stat);
    ASSERT_TRUE(document_.setCharacterValue(edit.stat, edit.value));
    EXPECT_EQ(document_.characterValue(edit.stat), edit.value);

    const size_t word = edit.field(document_.character());
    std::vector<size_t> expected;
    for (size_t offset : edit.changedOffsets) expected.push_back(word + offset);
    // An exact match of the lists: a byte changed elsewhere fails the test, and so does an
    // expected byte that stayed the same.
    EXPECT_EQ(changedBytes(), expected);
    EXPECT_EQ(document_.changedRecords(), 1);

    ASSERT_TRUE(document_.restoreCharacterValue(edit.stat, before));
    EXPECT_TRUE(changedBytes().empty());
    EXPECT_FALSE(document_.hasChanges());
}

// Offsets count from the low byte, which comes first in the file. Gold goes from D2 04 00 00 to 40
// 42 0F 00, leaving the last byte alone. Archery goes from 00 00 20 42 to 00 00 7A 43, so only its
// upper two bytes differ.
INSTANTIATE_TEST_SUITE_P(
    , CharacterEdit,
    testing::Values(
        // 1234 is 0x4D2; 1,000,000 is 0xF4240: three bytes differ.
        EditCase {"Gold", {Field::Gold, 0}, 1000000, [](const CharacterRecord& r) { return r.goldPosition(); }, {0, 1, 2}},
        EditCase {"Charisma", {Field::Attribute, 3}, 30, [](const CharacterRecord& r) { return r.attributePosition(3); }, {0}},
        // Skill 9 is bits 4..7 of word 1 (0x540): 4 becomes 7, only byte 0 changes, only its high nibble.
        EditCase {"SkillInTheHighNibble", {Field::Skill, 9}, 7, [](const CharacterRecord& r) { return r.skillWordPosition(9); },
                  {0}},
        // Skill 13 is bits 20..23 of word 1: byte 2.
        EditCase {"SkillInAnotherByte", {Field::Skill, 13}, 15,
                  [](const CharacterRecord& r) { return r.skillWordPosition(13); }, {2}},
        // 40.0f is 0x42200000, 250.0f is 0x437A0000.
        EditCase {"Archery", {Field::Proficiency, 3}, 250, [](const CharacterRecord& r) { return r.proficiencyPosition(3); },
                  {2, 3}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterDocument, ASkillEditKeepsTheOtherNibblesOfItsWord)
{
    load(build().bytes);
    // Word 0 goes from 0x321 to 0x391. Writing the new value without masking in the old word would
    // wipe out skills 0 and 2.
    ASSERT_TRUE(document_.setCharacterValue({Field::Skill, 1}, 9));
    const CharacterValues values = document_.characterValues();
    EXPECT_EQ(values.skills[0], 1);
    EXPECT_EQ(values.skills[1], 9);
    EXPECT_EQ(values.skills[2], 3);
}

struct RangeCase {
    CharacterStat stat;
    // A double can carry 2147483648 and 2.5 to the check as they are. An int parameter would have
    // altered them before they could be refused.
    double value;
    const char* message;
};

TEST_F(CharacterDocument, ValuesOutOfRangeAreRefusedNamingTheRange)
{
    load(build().bytes);
    // The last three cases use the value 3, which is in range, so it is the index that gets them
    // refused. The index has to be checked before a position is worked out from it, or -1 would
    // point outside the proficiencies.
    const std::vector<RangeCase> cases = {
        {{Field::Gold, 0}, -1, "gold must be a whole number from 0 to 2147483647, not -1"},
        {{Field::Gold, 0}, 2147483648.0, "gold must be a whole number from 0 to 2147483647, not 2147483648"},
        {{Field::Attribute, 0}, 1001, "strength must be a whole number from 0 to 1000, not 1001"},
        {{Field::Attribute, 1}, 2.5, "agility must be a whole number from 0 to 1000, not 2.5"},
        {{Field::Skill, 5}, 16, "skill 5 must be a whole number from 0 to 15, not 16"},
        {{Field::Proficiency, 6}, 1000.5, "firearms must be a whole number from 0 to 1000, not 1000.5"},
        {{Field::Attribute, 4}, 3, "attribute 4 is not one (0 to 3)"},
        {{Field::Skill, 42}, 3, "skill 42 is not one (0 to 41)"},
        {{Field::Proficiency, -1}, 3, "proficiency -1 is not one (0 to 6)"},
    };
    for (const RangeCase& c : cases) {
        const Status status = document_.setCharacterValue(c.stat, c.value);
        EXPECT_FALSE(status) << c.message;
        EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    }
    EXPECT_TRUE(changedBytes().empty());
    // The upper limits themselves are allowed, and 15 fills a skill's nibble completely. These two
    // edits succeed and change bytes, so they come after the check that nothing changed.
    EXPECT_TRUE(document_.setCharacterValue({Field::Gold, 0}, 2147483647.0));
    EXPECT_TRUE(document_.setCharacterValue({Field::Skill, 41}, 15));
}

TEST_F(CharacterDocument, TheEditsAreWrittenBackWithEveryOtherByteAsItWas)
{
    load(build().bytes);
    ASSERT_TRUE(document_.setCharacterValue({Field::Gold, 0}, 99));
    ASSERT_TRUE(document_.setCharacterValue({Field::Skill, 40}, 0));
    // Gold goes from D2 04 to 63 00, two bytes, and skill 40 from 2 to 0, one more. The file on
    // disk must differ from the original in these three places and nowhere else.
    const std::vector<size_t> changed = changedBytes();
    ASSERT_TRUE(document_.writeBack().status);
    const std::string written = test::readFile(dir_ / "sg00.sav");
    // Asserted first, because comparing byte by byte means little if the file has grown or shrunk.
    ASSERT_EQ(written.size(), original_.size());
    EXPECT_EQ(test::differingBytes(original_, written), changed);
    EXPECT_EQ(test::getLe32(written, document_.character().goldPosition()), 99);
}

}  // namespace
}  // namespace dv
