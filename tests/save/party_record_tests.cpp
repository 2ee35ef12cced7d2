// The party as the game keeps it: bounded by the number of records its record around the
// marker stores, each stack with its wounded and flags, and stack edits that keep a stack
// whole (no more wounded than troops, prisoners stay prisoners).
#include "save/dvsavfile.h"
#include "save/save_document.h"
#include "support/byte_diff.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

namespace dv {
namespace {

using test::SaveBuilder;
using Bound = Dvsavfile::PartyBound;

// Builds saves in memory, loads them and checks how many party stacks the reader finds and which
// bound it used: the count stored in the record, or a walk that goes on until an entry is no valid
// troop. The first cases change one field of the record at a time, the next try file ends and odd
// bytes behind the party. The last group loads a save from disk, edits it through SaveDocument and
// compares its bytes with the original. Troops 0 to 99 are valid here, so 100 ends a party.
constexpr int32_t kTroops = 100;

Dvsavfile loaded(const std::string& bytes)
{
    Dvsavfile image;
    image.LoadBytes(bytes, "sg00.sav");
    return image;
}

// Low byte first: 5 becomes 05 00 00 00. The shift takes 0, 8, 16 and 24, and the mask keeps one
// byte each time.
std::string le32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// What follows the last record in real saves: a float. Its bits read as a troop index, 0.0
// is troop 0, which a walk takes for a stack; the records after it look like stacks too.
std::string zeroFloatThenStackLikeBytes() { return le32(5) + le32(2) + le32(0) + le32(0) + le32(9) + le32(1) + le32(0) + le32(0); }

// Three members (one of them a troop that is also among the prisoners) and a prisoner stack.
SaveBuilder realParty()
{
    SaveBuilder builder;
    builder.partyRecord()
        .stacks({{12, 40, SaveBuilder::woundedAndFlags(3)},
                 {7, 10, SaveBuilder::woundedAndFlags(0)},
                 {30, 5, SaveBuilder::woundedAndFlags(2)},
                 {7, 4, SaveBuilder::woundedAndFlags(1, Dvsavfile::kPrisonerFlag)}})
        .terminator(0)
        .afterParty(zeroFloatThenStackLikeBytes());
    return builder;
}

// ---- the bound ------------------------------------------------------------------------------

struct RecordCase {
    const char* name;
    std::function<void(SaveBuilder::PartyRecord&)> change;
    Bound bound;
    int stacks;  // with troop count 100: the stored 4, or the walk over 0.0 and the bytes after it
};

class PartyRecordCheck : public testing::TestWithParam<RecordCase> {};

TEST_P(PartyRecordCheck, TheStoredCountBoundsThePartyOnlyWhenTheWholeRecordHolds)
{
    const RecordCase& c = GetParam();
    SaveBuilder::PartyRecord record;
    c.change(record);
    SaveBuilder builder = realParty();
    // Replaces the record but keeps the stacks set earlier. The untouched record still yields 4,
    // so its stored count follows the stacks unless a case sets it.
    builder.partyRecord(record);
    Dvsavfile image = loaded(builder.build());
    ASSERT_TRUE(image.partyLocated()) << image.partyProblem();
    EXPECT_EQ(image.partyBound(), c.bound);
    EXPECT_EQ(image.IndexParty(kTroops), c.stacks);
    if (c.bound == Bound::Walk) {
        EXPECT_FALSE(image.storedStacks());
    }
}

// A name of 1024 holds and one of 1025 does not. The stored count includes the player's own
// record, so 3 gives 2 stacks and 1 gives none. The walk's 7 is the 4 written stacks, the zero
// terminator read as troop 0 and the two stack-like records after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartyRecordCheck,
    testing::Values(
        RecordCase {"Holds", [](SaveBuilder::PartyRecord&) {}, Bound::Stored, 4},
        RecordCase {"EmptyName", [](SaveBuilder::PartyRecord& r) { r.name = ""; }, Bound::Stored, 4},
        RecordCase {"LongestName", [](SaveBuilder::PartyRecord& r) { r.name = std::string(1024, 'n'); }, Bound::Stored, 4},
        RecordCase {"NotTwelveBeforeTheMarker", [](SaveBuilder::PartyRecord& r) { r.lengthBefore = 11; }, Bound::Walk, 7},
        RecordCase {"NameLongerThan1024", [](SaveBuilder::PartyRecord& r) { r.name = std::string(1025, 'n'); },
                    Bound::Walk, 7},
        RecordCase {"StoredNameLengthOff", [](SaveBuilder::PartyRecord& r) { r.nameLength = 2; }, Bound::Walk, 7},
        RecordCase {"NoZeroAfterTheOne", [](SaveBuilder::PartyRecord& r) { r.afterNameSecond = 9; }, Bound::Walk, 0},
        RecordCase {"NoRecordsStored", [](SaveBuilder::PartyRecord& r) { r.records = 0; }, Bound::Walk, 7},
        RecordCase {"MoreThan4096Records", [](SaveBuilder::PartyRecord& r) { r.records = 4097; }, Bound::Walk, 7},
        RecordCase {"PlayersRecordNotTroopZero", [](SaveBuilder::PartyRecord& r) { r.playerTroop = 3; }, Bound::Walk, 7},
        RecordCase {"PlayersRecordNotOne", [](SaveBuilder::PartyRecord& r) { r.playerCount = 2; }, Bound::Walk, 7},
        RecordCase {"OnlyThePlayersRecord", [](SaveBuilder::PartyRecord& r) { r.records = 1; }, Bound::Stored, 0},
        RecordCase {"FewerStoredThanWritten", [](SaveBuilder::PartyRecord& r) { r.records = 3; }, Bound::Stored, 2}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(PartyBound, AStackThatFailsTheTroopTestEndsAStoredPartyEarly)
{
    SaveBuilder builder;
    // The middle stack has troop 100, one past the last valid index. The third is valid but lies
    // behind it and is not reached.
    builder.partyRecord().stacks({{12, 40}, {kTroops, 1}, {7, 10}});
    Dvsavfile image = loaded(builder.build());
    ASSERT_EQ(image.partyBound(), Bound::Stored);
    // The stored count is reported as the file gives it; the troop test applies when indexing,
    // hence 3 here and 1 below.
    EXPECT_EQ(image.storedStacks(), 3);
    EXPECT_EQ(image.IndexParty(kTroops), 1);
}

TEST(PartyBound, AStoredCountBeyondTheFileStopsAtItsEnd)
{
    SaveBuilder builder;
    SaveBuilder::PartyRecord record;
    // 4096 is the most a record may store and still hold; it promises 4095 stacks where the file
    // has two.
    record.records = 4096;
    builder.partyRecord(record).stacks({{12, 40}, {7, 10}}).noTerminator().endAfterParty();
    Dvsavfile image = loaded(builder.build());
    ASSERT_EQ(image.partyBound(), Bound::Stored);
    EXPECT_EQ(image.IndexParty(kTroops), 2);
}

TEST(PartyBound, ARecordCutOffByTheFilesEndIsNoBoundOfItsOwn)
{
    // The stored name's length sends N past the end: the record cannot hold, the walk stands.
    SaveBuilder builder;
    SaveBuilder::PartyRecord record;
    record.nameLength = 5000;
    builder.partyRecord(record).stacks({{1, 1}}).noTerminator().endAfterParty();
    Dvsavfile image = loaded(builder.build());
    ASSERT_TRUE(image.partyLocated());
    EXPECT_EQ(image.partyBound(), Bound::Walk);
    EXPECT_EQ(image.IndexParty(kTroops), 1);
}

TEST(PartyBound, AFloatAfterTheLastStackEndsAWalkOnlyWhenLarge)
{
    // The walk is the reading where the record does not hold: a real save's float (5.897)
    // ends it, 0.0 does not.
    for (const auto& [after, stacks] : {std::pair {5.897f, 2}, std::pair {0.0f, 4}}) {
        SaveBuilder builder;
        builder.stacks({{12, 40}, {7, 10}})
            .terminator(std::bit_cast<int32_t>(after))
            .afterParty(le32(3) + le32(1) + le32(0) + le32(0) + le32(kTroops) + std::string(12, '\0'));
        Dvsavfile image = loaded(builder.build());
        ASSERT_EQ(image.partyBound(), Bound::Walk);
        EXPECT_EQ(image.IndexParty(kTroops), stacks) << after;
    }
}

TEST(PartyStacks, WoundedAndFlagsAreReadFromEachRecord)
{
    SaveBuilder builder = realParty();
    Dvsavfile image = loaded(builder.build());
    ASSERT_EQ(image.IndexParty(kTroops), 4);
    EXPECT_EQ(image.stackWounded(0), 3);
    EXPECT_EQ(image.stackFlags(0), 0u);
    EXPECT_EQ(image.stackWounded(2), 2);
    EXPECT_EQ(image.stackTroop(3), 7);
    EXPECT_EQ(image.stackWounded(3), 1);
    EXPECT_EQ(image.stackFlags(3), Dvsavfile::kPrisonerFlag);
    // A stack takes 16 bytes with its flags in the last four, so stack 3 has them at 48 + 12 = 60
    // past the party's start.
    EXPECT_EQ(image.stackFlagsPosition(3), *builder.layout().partyStart + 3 * 16 + 12);
    EXPECT_EQ(image.stackWoundedPosition(4), Dvsavfile::npos);
}

// ---- edits ----------------------------------------------------------------------------------

class PartyEdits : public testing::Test {
protected:
    void SetUp() override
    {
        SaveBuilder builder;
        // Stack 0 is wounded to the last man, so any smaller count must cut the wounded too. Stack
        // 1 is a prisoner stack with some wounded, for the troop change.
        builder.partyRecord().stacks({{12, 10, SaveBuilder::woundedAndFlags(10)},
                                      {7, 8, SaveBuilder::woundedAndFlags(3, Dvsavfile::kPrisonerFlag)}});
        original_ = builder.build();
        partyStart_ = *builder.layout().partyStart;
        test::writeFile(dir_ / "sg00.sav", original_);
        Status status = document_.load((dir_ / "sg00.sav").string(), {.items = 200, .modifiers = 50, .troops = kTroops});
        ASSERT_TRUE(status) << status.message();
        ASSERT_EQ(document_.stacks(), 2);
    }
    // The bytes of the image that differ from the file as loaded.
    std::vector<size_t> changedBytes() const { return test::differingBytes(original_, document_.image().bytes()); }

    test::TempFolder dir_;
    SaveDocument document_;
    std::string original_;
    size_t partyStart_ = 0;
};

TEST_F(PartyEdits, ACountBelowTheWoundedLowersThemToTheCount)
{
    ASSERT_TRUE(document_.setStack(0, 12, 1));
    EXPECT_EQ(document_.stackContent(0), (StackContent {.troop = 12, .count = 1, .wounded = 1, .flags = 0}));
    ASSERT_TRUE(document_.setStack(0, 12, 300));
    EXPECT_EQ(document_.stackContent(0).wounded, 1) << "raising the count heals no one";
}

TEST_F(PartyEdits, AnotherTroopComesWithNoWoundedAndKeepsThePrisonerFlag)
{
    ASSERT_TRUE(document_.setStack(1, 40, 8));
    EXPECT_EQ(document_.stackContent(1), (StackContent {.troop = 40, .count = 8, .wounded = 0, .flags = 1}));
    EXPECT_TRUE(document_.stackContent(1).prisoners());
    // Offsets 16 to 27 are the troop, count and wounded of stack 1. Its flags start at 28 and must
    // not change, nor may stack 0.
    for (size_t at : changedBytes()) EXPECT_TRUE(at >= partyStart_ + 16 && at < partyStart_ + 28) << at;
}

TEST_F(PartyEdits, PuttingBackTheOldContentRestoresAllFourFields)
{
    const StackContent before = document_.stackContent(0);
    // Changing the troop also clears the 10 wounded, so setting troop 12 and count 10 again would
    // not bring them back; that is why the whole content is kept and restored.
    ASSERT_TRUE(document_.setStack(0, 40, 2));
    ASSERT_EQ(document_.changedRecords(), 1);
    ASSERT_TRUE(document_.restoreStack(0, before));
    EXPECT_EQ(document_.stackContent(0), before);
    EXPECT_TRUE(changedBytes().empty());
    // This counts records that differ from the load, not edits made: an edit and its undoing leave
    // 0.
    EXPECT_EQ(document_.changedRecords(), 0);
}

}  // namespace
}  // namespace dv
