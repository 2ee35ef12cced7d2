// Locating the equipment slots and the party in the bytes of a save, counting the party's
// stacks, and editing fields in place.
#include "save/dvsavfile.h"
#include "save/save_document.h"
#include "support/save_builder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace dv {
namespace {

using test::SaveBuilder;
using Slot = SaveBuilder::Slot;

// Builds an image from memory, without the disk. Malformed bytes load too, so callers check
// slotsLocated() and partyLocated() on what they get back.
Dvsavfile loaded(const std::string& bytes)
{
    Dvsavfile image;
    // A fresh copy holds no spare capacity, so a read past the end reaches the sanitizer.
    image.LoadBytes(std::string(bytes.data(), bytes.size()), "sg00.sav");
    return image;
}

TEST(DvsavfileLayout, SlotsStart88BytesBeforeTheKeysFirstOccurrence)
{
    SaveBuilder builder;
    std::string bytes = builder.build();
    test::SaveLayout at = builder.layout();
    Dvsavfile image = loaded(bytes);

    ASSERT_TRUE(image.slotsLocated());
    EXPECT_TRUE(image.slotsProblem().empty());
    // The ten slots fill 80 of the 88 bytes, which leaves 8 more between the last slot and the
    // key.
    EXPECT_EQ(image.EquipStart(), *at.keyFirst - 88);
    for (int k = 0; k < Dvsavfile::kSlotCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(image.slotItemPosition(k), *at.equipStart + 8 * k);
        EXPECT_EQ(image.slotAuxPosition(k), *at.equipStart + 8 * k + 4);
        EXPECT_EQ(image.slotModifierPosition(k), *at.equipStart + 8 * k + 7);
        // Each field has its own range of values, so a read at the wrong offset or from a
        // neighbouring slot shows. Slot 3 holds item 103 at +24, aux 0x1103 at +28 and modifier
        // 0x23 at +31.
        EXPECT_EQ(image.slotItem(k), 100 + k);
        EXPECT_EQ(image.slotAux(k), 0x1100 + k);
        EXPECT_EQ(image.slotModifier(k), 0x20 + k);
    }
}

TEST(DvsavfileLayout, KeyOnlyAtItsOwnPlaceGivesSlotsAtSizeMinus112)
{
    SaveBuilder builder;
    builder.keyPlacement(SaveBuilder::KeyPlacement::OnlyAtEnd).slot(3, {.item = -1, .modifier = 0xF0});
    std::string bytes = builder.build();
    Dvsavfile image = loaded(bytes);

    ASSERT_TRUE(image.slotsLocated());
    // The key's own place is 24 bytes before the end, and the slots start 88 bytes before that: 24
    // + 88 = 112.
    EXPECT_EQ(image.EquipStart(), bytes.size() - 112);
    EXPECT_EQ(image.slotItem(0), 100);
    EXPECT_EQ(image.slotItem(3), -1);
    EXPECT_EQ(image.slotModifier(3), -16);  // the modifier byte reads back signed
    EXPECT_EQ(image.slotItem(9), 109);
}

TEST(DvsavfileLayout, EarliestOccurrenceOfTheKeyIsUsed)
{
    SaveBuilder builder;
    // A copy of the key at offset 100 comes before the one after the slots.
    builder.head(std::string(100, 'h') + std::string(SaveBuilder::kDefaultKey));
    Dvsavfile image = loaded(builder.build());
    // This puts the slots at 12, among the 'h' filler. The position follows from the key's offset
    // alone and not from whether the bytes there look like slots.
    EXPECT_EQ(image.EquipStart(), 100u - 88u);
}

// A key that holds zero bytes, in a save that is mostly zero bytes, beside near-misses that
// share all but one of its bytes: the first whole occurrence is found at every distance from
// the start, and the key's own place at the end when it occurs nowhere else.
TEST(DvsavfileLayout, KeyWithZeroBytesIsFoundAmongNearMisses)
{
    // The length is given because the key starts with a zero byte: built from the literal alone,
    // the string would be empty.
    const std::string key("\0\x07\0k\0\0y\0", 8);
    std::vector<std::string> nearMisses;
    for (size_t changed = 0; changed < key.size(); ++changed) {
        std::string miss = key;
        // No byte of the key is 1, so this makes a real difference at every place, and a
        // comparison that skipped any one byte would accept one of the eight copies.
        miss[changed] = '\x01';
        nearMisses.push_back(miss);
    }
    const auto saveWith = [&](std::optional<size_t> keyAt) {
        std::string bytes(600, '\0');
        // The near-misses start at 90, 120 and so on up to 300, with zeros between them.
        for (size_t i = 0; i < nearMisses.size(); ++i) bytes.replace(90 + 30 * i, key.size(), nearMisses[i]);
        // Written after the near-misses, since at the tested distances it can overlap the one at
        // 90. The key must be the piece that stays whole.
        if (keyAt) bytes.replace(*keyAt, key.size(), key);
        bytes += key + std::string(16, '\0');  // the key's own place, Size - 24
        return bytes;
    };
    // Starts at 88, the smallest offset that leaves room for the slots, and tries 24 neighbouring
    // offsets, so a search that handles several bytes at a time meets the key at every alignment.
    // From 98 on, a whole near-miss lies before it.
    for (size_t at = 88; at < 88 + 3 * key.size(); ++at) {
        SCOPED_TRACE("key at " + std::to_string(at));
        Dvsavfile image = loaded(saveWith(at));
        ASSERT_TRUE(image.slotsLocated());
        EXPECT_EQ(image.EquipStart(), at - 88);
    }
    const std::string onlyAtEnd = saveWith(std::nullopt);
    Dvsavfile image = loaded(onlyAtEnd);
    ASSERT_TRUE(image.slotsLocated());
    // The save has 600 + 8 + 16 = 624 bytes, so the key lies at 600 and the slots start at 512.
    EXPECT_EQ(image.EquipStart(), onlyAtEnd.size() - 24 - 88);
}

TEST(DvsavfileLayout, KeyExactly88BytesFromTheStartPutsSlotsAtZero)
{
    SaveBuilder builder;
    builder.head("").noBag();
    Dvsavfile image = loaded(builder.build());
    ASSERT_TRUE(image.slotsLocated());
    // Zero is a valid start, which is why a missing part has to be told by an empty optional and
    // not by position 0.
    EXPECT_EQ(image.EquipStart(), 0u);
    EXPECT_EQ(image.slotItem(0), 100);
}

TEST(DvsavfileLayout, PartyStartsAt87BytesFromTheZeroEndingTheRun)
{
    // The 8 bytes after "p_main_p" hold zeros; the run is searched only from 16 bytes
    // after the marker's start.
    SaveBuilder builder;
    // These 8 bytes complete the 16 that start with the marker. A search for the zero that began
    // too early would stop at marker + 12 and place the party 14 bytes too low.
    builder.markerRest(std::string("arty\0\0\0\0", 8)).run("Main Party").stacks({{7, 70}, {8, 80}});
    std::string bytes = builder.build();
    test::SaveLayout at = builder.layout();
    // Checks the builder first: the ten characters of the run put the zero at marker + 26, well
    // past the zeros inside the marker's 16 bytes.
    ASSERT_EQ(*at.zero, *at.marker + 16 + 10);
    Dvsavfile image = loaded(bytes);

    ASSERT_TRUE(image.partyLocated());
    EXPECT_TRUE(image.partyProblem().empty());
    EXPECT_EQ(image.PartyStart(), *at.zero + 87);
    ASSERT_EQ(image.IndexParty(100), 2);
    // Records are 16 bytes long, with the troop at +0 and the count at +4, hence +16 and +20 for
    // the second stack.
    EXPECT_EQ(image.stackTroopPosition(1), *at.partyStart + 16);
    EXPECT_EQ(image.stackCountPosition(1), *at.partyStart + 20);
    EXPECT_EQ(image.stackTroop(0), 7);
    EXPECT_EQ(image.stackCount(0), 70);
    EXPECT_EQ(image.stackTroop(1), 8);
    EXPECT_EQ(image.stackCount(1), 80);
}

TEST(DvsavfileLayout, ZeroByteRightAtMarkerPlus16GivesPartyAtMarkerPlus103)
{
    SaveBuilder builder;
    builder.run("");
    std::string bytes = builder.build();
    Dvsavfile image = loaded(bytes);
    // With an empty run the zero sits at marker + 16 itself, and 16 + 87 = 103. The search has to
    // include its own first byte.
    EXPECT_EQ(image.PartyStart(), *builder.layout().marker + 103);
}

struct MarkerCase {
    const char* name;
    std::string head;        // bytes before the builder's own marker
    size_t expectedMarker;   // where the first full "p_main_p" lies, npos: the builder's own
    size_t runLength;        // of the run after the expected marker
};

class DvsavfileMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(DvsavfileMarker, EarliestEightByteMatchIsUsed)
{
    const MarkerCase& c = GetParam();
    SaveBuilder builder;
    builder.head(c.head);
    std::string bytes = builder.build();
    size_t marker = c.expectedMarker == std::string::npos ? *builder.layout().marker : c.expectedMarker;
    // For npos the case's runLength is ignored and 10 is used, the length of the builder's default
    // run.
    size_t run = c.expectedMarker == std::string::npos ? 10 : c.runLength;
    Dvsavfile image = loaded(bytes);
    // In EarlierCopyWithOtherEnding the marker is at 2 and the run has 3 characters, so the zero
    // is at 21 and the party starts at 108.
    EXPECT_EQ(image.PartyStart(), marker + 16 + run + 87);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DvsavfileMarker,
    testing::Values(
        // Only 8 characters are compared: what follows them does not matter.
        MarkerCase {"EarlierCopyWithOtherEnding", std::string("xx") + "p_main_pXXXXXXXXrun" + std::string(1, '\0'), 2, 3},
        MarkerCase {"TwoEarlierCopies", std::string("p_main_prisoners") + "ab" + std::string(1, '\0') + "p_main_party1234",
                    0, 2},
        MarkerCase {"SevenCharactersDoNotMatch", "p_main_" + std::string(40, 'h'), std::string::npos, 0},
        MarkerCase {"OtherEighthCharacterDoesNotMatch", "p_main_q" + std::string(40, 'h'), std::string::npos, 0}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

struct PartyCase {
    const char* name;
    std::vector<SaveBuilder::Stack> stacks;
    // Troop value of the record that ends the party. Without a value, no such record is written
    // and only the end of the file can stop the walk.
    std::optional<int32_t> terminator;
    std::string afterParty;
    // Makes the file end right after afterParty, so the walk meets the end of the buffer instead
    // of the rest of a save.
    bool endAfterParty;
    int32_t troopCount;
    int expected;
};

class DvsavfileIndexParty : public testing::TestWithParam<PartyCase> {};

// Counting stops at the first record whose troop is not below the troop count. The comparison is
// signed, so negative troops count as stacks.
TEST_P(DvsavfileIndexParty, CountsRecordsBelowTheTroopCount)
{
    const PartyCase& c = GetParam();
    SaveBuilder builder;
    builder.stacks(c.stacks).afterParty(c.afterParty);
    if (c.terminator)
        builder.terminator(*c.terminator);
    else
        builder.noTerminator();
    if (c.endAfterParty) builder.endAfterParty();
    std::string bytes = builder.build();
    Dvsavfile image = loaded(bytes);
    ASSERT_TRUE(image.partyLocated());

    EXPECT_EQ(image.IndexParty(c.troopCount), c.expected);
    EXPECT_EQ(image.PartyStacks(), c.expected);
    for (int i = 0; i < c.expected; ++i) {
        EXPECT_EQ(image.stackTroop(i), c.stacks[static_cast<size_t>(i)].troop);
        EXPECT_EQ(image.stackCount(i), c.stacks[static_cast<size_t>(i)].count);
    }
    // The first index past the counted stacks must have no position, even when a whole record lies
    // there in the file.
    EXPECT_EQ(image.stackTroopPosition(c.expected), Dvsavfile::npos);
}

// In NegativeTroopsCount, 5, -1 and 99 are below 100 and the ending 100 is not, which gives 3.
// With a troop count of 0, -1 and -7 still count and the ending 0 stops the walk. The last case
// leaves 15 bytes, one short of a record.
INSTANTIATE_TEST_SUITE_P(
    Cases, DvsavfileIndexParty,
    testing::Values(
        PartyCase {"NegativeTroopsCount", {{5, 1}, {-1, 2}, {99, 3}}, 100, "", false, 100, 3},
        PartyCase {"FirstRecordEndsTheParty", {}, 100, "", false, 100, 0},
        PartyCase {"TerminatorAboveTheCount", {{0, 1}}, 5000, "", false, 100, 1},
        PartyCase {"TroopCountZeroStillCountsNegatives", {{-1, 1}, {-7, 2}}, 0, "", false, 0, 2},
        // No terminator: the walk stops at the end of the file; a cut-off record is not counted.
        // The bytes after the last whole record start with a troop below the count.
        PartyCase {"LastRecordCutOff", {{1, 1}, {2, 2}}, std::nullopt, std::string("\x03\0\0\0\x01\x01\x01\x01\x01\x01", 10),
                   true, 100, 2},
        PartyCase {"RecordsEndExactlyAtTheEnd", {{1, 1}, {2, 2}, {3, 3}}, std::nullopt, "", true, 100, 3},
        PartyCase {"FewerThan16BytesAfterTheStart", {}, std::nullopt, std::string("\x03\0\0\0", 4) + std::string(11, '\x01'),
                   true, 100, 0}),
    [](const testing::TestParamInfo<PartyCase>& info) { return info.param.name; });

TEST(DvsavfileIndexParty, ReindexingReplacesTheStacks)
{
    SaveBuilder builder;
    builder.stacks({{5, 1}, {50, 2}, {7, 3}}).terminator(1000);
    Dvsavfile image = loaded(builder.build());
    EXPECT_EQ(image.IndexParty(100), 3);
    // Troop 50 is not below 10 and ends the party there. The 7 behind it is not counted, although
    // it is below 10 itself.
    EXPECT_EQ(image.IndexParty(10), 1);
    EXPECT_EQ(image.stackTroopPosition(1), Dvsavfile::npos);
    EXPECT_EQ(image.stackTroop(1), 0);
}

// Files whose computed positions fall outside the buffer: they load, the part concerned is
// marked missing, and nothing is read or written for it.
struct MalformedCase {
    const char* name;
    std::string bytes;
    // Whether the slots are expected to be located; the next field says the same for the party.
    bool slots;
    bool party;
};

std::string text(size_t n, char c) { return std::string(n, c); }

// The key is the 8 bytes found 24 before the end, whatever they are, so filler can act as a key.
// In "Marker ends the file" (212 bytes) they are all 'a' and first occur at 0, too close to the
// start for slots. With 223 bytes, in "Zero byte is the last byte", they first occur at 199 and
// the slots start at 111.
std::vector<MalformedCase> malformedCases()
{
    // Used to place a copy of the key at 87, where the slots would start at -1. The later copy
    // that would fit is not tried, because the first occurrence alone decides.
    std::string key = std::string(SaveBuilder::kDefaultKey);
    // The last two cases differ by one byte. The zero is at 216, so the party starts at 303. A
    // file of 303 bytes has nothing there, while one of 304 bytes has a single byte, enough for a
    // start but not for a record.
    std::vector<MalformedCase> cases = {
        {"Empty", "", false, false},
        {"Shorter than 24 bytes", text(23, 'a'), false, false},
        {"Exactly 24 bytes", text(24, 'a'), false, false},
        {"Short file with marker", "p_main_party" + text(11, 'a'), false, false},
        {"Key first 87 bytes from the start", SaveBuilder().head(text(87, 'h') + key).build(), false, true},
        {"No marker", SaveBuilder().noMarker().build(), true, false},
        {"Marker is the last 8 bytes", text(200, 'a') + "p_main_p", false, false},
        {"Marker ends the file", text(200, 'a') + "p_main_party", false, false},
        {"Nothing after marker + 16", text(200, 'a') + "p_main_party" + "abcd", false, false},
        {"No zero byte after marker + 16", text(200, 'a') + std::string("p_main_party\0\0\0\0", 16) + text(40, 'b'),
         true, false},
        {"Zero byte is the last byte", text(200, 'a') + "p_main_party" + text(10, 'b') + '\0', true, false},
        {"Party start exactly at the end", text(200, 'a') + "p_main_party" + text(4, 'b') + '\0' + text(86, 'c'), true,
         false},
        {"Party start on the last byte", text(200, 'a') + "p_main_party" + text(4, 'b') + '\0' + text(87, 'c'), true,
         true},
    };
    return cases;
}

class DvsavfileMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(DvsavfileMalformed, LoadsWithUnusablePartsLeftOut)
{
    const MalformedCase& c = GetParam();
    Dvsavfile image = loaded(c.bytes);
    ASSERT_TRUE(image.loaded());
    EXPECT_EQ(image.Size(), c.bytes.size());
    EXPECT_EQ(image.slotsLocated(), c.slots);
    EXPECT_EQ(image.partyLocated(), c.party);
    // A problem text is present exactly when its part is missing, so each flag must agree with its
    // text.
    EXPECT_EQ(image.slotsProblem().empty(), c.slots);
    EXPECT_EQ(image.partyProblem().empty(), c.party);

    // A file is a save only with both parts; the verdict names what is missing.
    Status verdict = SaveDocument::isSave(image);
    EXPECT_EQ(verdict.ok(), c.slots && c.party) << verdict.message();
    if (!c.slots) {
        EXPECT_NE(verdict.reason().find("equipment slots"), std::string::npos) << verdict.reason();
    }
    if (!c.party) {
        EXPECT_NE(verdict.reason().find("party"), std::string::npos) << verdict.reason();
    }

    if (!c.party) {
        // With the highest possible troop count nearly every record passes, so the bounds of the
        // file have to stop the walk and not the data.
        EXPECT_EQ(image.IndexParty(INT32_MAX), 0);
        EXPECT_EQ(image.stackTroopPosition(0), Dvsavfile::npos);
        // Setters on a missing part must do nothing, quietly. The comparison of all bytes at the
        // end of the test catches any write.
        image.setStackTroop(0, 1);
        image.setStackCount(0, 1);
        EXPECT_EQ(image.stackTroop(0), 0);
    } else {
        // Whatever the bytes say, only whole records inside the file are taken.
        int stacks = image.IndexParty(INT32_MAX);
        // For a party that starts on the last byte this reads 303 + 0 <= 304: the party is
        // located, yet it has no stacks.
        EXPECT_LE(*image.PartyStart() + 16 * static_cast<size_t>(stacks), c.bytes.size());
    }
    if (!c.slots) {
        EXPECT_EQ(image.slotItemPosition(0), Dvsavfile::npos);
        for (int k = 0; k < Dvsavfile::kSlotCount; ++k) {
            image.setSlotItem(k, 1);
            image.setSlotAux(k, 1);
            image.setSlotModifier(k, 1);
            EXPECT_EQ(image.slotItem(k), 0);
            EXPECT_EQ(image.slotAux(k), 0);
            EXPECT_EQ(image.slotModifier(k), 0);
        }
    }
    EXPECT_EQ(image.bytes(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DvsavfileMalformed, testing::ValuesIn(malformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                             std::string name;
                             // Test names may not hold spaces, so only letters and digits are
                             // kept: "No marker" becomes "Nomarker". Case names must still differ
                             // after that. The cast is needed because isalnum is undefined for
                             // negative char values.
                             for (char ch : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

TEST(DvsavfileEdit, SettersWriteLittleEndianFieldsAndNothingElse)
{
    SaveBuilder builder;
    builder.stacks({{1, 10}, {2, 20}, {3, 30}});
    const std::string original = builder.build();
    test::SaveLayout at = builder.layout();
    Dvsavfile image = loaded(original);
    ASSERT_EQ(image.IndexParty(100), 3);

    // Four different bytes, so a wrong byte order cannot go unnoticed: they must be stored as 04
    // 03 02 01.
    image.setSlotItem(2, 0x01020304);
    image.setSlotAux(2, 0);
    image.setSlotModifier(2, 0xFE);
    image.setStackTroop(1, -2);
    image.setStackCount(1, 500);

    const size_t slot2 = *at.equipStart + 16;
    const size_t stack1 = *at.partyStart + 16;
    // The expected bytes are made from the original by separate helpers, so comparing the whole
    // image shows both that the edits landed and that nothing else moved.
    std::string expected = original;
    test::putLe32(expected, slot2, 0x01020304);
    // The aux field is two bytes wide. The byte at +6 is left out on purpose and has to keep its
    // original value.
    expected[slot2 + 4] = expected[slot2 + 5] = '\0';
    expected[slot2 + 7] = '\xFE';
    test::putLe32(expected, stack1, -2);
    test::putLe32(expected, stack1 + 4, 500);
    EXPECT_EQ(image.bytes(), expected);
    EXPECT_EQ(image.slotItem(2), 0x01020304);
    // The byte 0xFE is 254 unsigned and reads back as 254 - 256 = -2.
    EXPECT_EQ(image.slotModifier(2), -2);
    EXPECT_EQ(image.stackTroop(1), -2);
}

TEST(DvsavfileEdit, OutOfRangeIndexesReadZeroAndWriteNothing)
{
    SaveBuilder builder;
    const std::string original = builder.build();
    Dvsavfile image = loaded(original);
    ASSERT_EQ(image.IndexParty(100), 2);
    // Covers one below the range, the first index past it and the largest int. Eight times
    // INT32_MAX does not fit in 32 bits, so the index itself has to be checked before a position
    // is computed from it.
    for (int k : {-1, Dvsavfile::kSlotCount, INT32_MAX}) {
        image.setSlotItem(k, 5);
        image.setSlotModifier(k, 5);
        EXPECT_EQ(image.slotItem(k), 0);
        EXPECT_EQ(image.slotItemPosition(k), Dvsavfile::npos);
    }
    // Two stacks are indexed, so 2 is the first index past them. The record there does exist in
    // the file, as the one ending the party, and must not be changed.
    for (int i : {-1, 2, INT32_MIN}) {
        image.setStackTroop(i, 5);
        image.setStackCount(i, 5);
        EXPECT_EQ(image.stackCount(i), 0);
    }
    EXPECT_EQ(image.bytes(), original);
}

TEST(DvsavfileEdit, EmptyImageHasNothingToReadOrEdit)
{
    Dvsavfile image;
    EXPECT_FALSE(image.loaded());
    EXPECT_EQ(image.Size(), 0u);
    EXPECT_FALSE(image.slotsLocated());
    EXPECT_FALSE(image.partyLocated());
    // An image that never loaded anything has neither part, so the verdict is a failed Status
    // rather than a crash or a pass.
    EXPECT_FALSE(SaveDocument::isSave(image));
    EXPECT_EQ(image.IndexParty(100), 0);
    image.setSlotItem(0, 1);
    EXPECT_EQ(image.slotItem(0), 0);
    EXPECT_TRUE(image.bytes().empty());
}

}  // namespace
}  // namespace dv
