// The player's bag: 96 records of the slot layout ending right before equipment slot 0,
// located only when they lie inside the file, used only when every record holds what a bag
// holds, and edited record by record (put, empty, move, add) touching only item, aux and
// modifier.
#include "save/dvsavfile.h"
#include "save/save_document.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dv {
namespace {

using test::SaveBuilder;
using Slot = SaveBuilder::Slot;

// Large enough for the builder's default slots (items 100 to 109, modifiers 0x20 to 0x29).
constexpr CatalogueCounts kCounts {.items = 200, .modifiers = 50, .troops = 100};

// A bag with used records at both ends and in the middle, aux and byte +6 set, and the
// highest valid item and modifier.
SaveBuilder withUsedBag()
{
    // Item 0 in record 1 is a real item, since only -1 marks a record empty, so five records count
    // as used here and 91 stay empty. The non-zero byte +6 values would show up an edit that
    // touched that byte.
    SaveBuilder builder;
    builder.bagSlot(0, {.item = 13, .aux = 17, .byte6 = 0xB0, .modifier = 0})
        .bagSlot(1, {.item = 0, .aux = 0, .byte6 = 0xB1, .modifier = 9})
        .bagSlot(3, {.item = 199, .aux = 0x1234, .byte6 = 0xB3, .modifier = 49})
        .bagSlot(50, {.item = 36, .aux = 120, .byte6 = 0xB4, .modifier = 26})
        .bagSlot(95, {.item = 3, .aux = 0, .byte6 = 0xBF, .modifier = 16});
    return builder;
}

// Parses the bytes in memory with no catalogue counts, so the tests on it cover only where the bag
// lies. Whether its records hold valid items and modifiers is tested through SaveDocument, which
// gets the counts.
Dvsavfile loaded(const std::string& bytes)
{
    Dvsavfile image;
    image.LoadBytes(std::string(bytes.data(), bytes.size()), "sg00.sav");
    return image;
}

// A save document over `bytes`, written to a temporary folder.
class BagDocument : public testing::Test {
protected:
    // A failed ASSERT in here ends only this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. It may be called again on the same fixture, which
    // rewrites the file and loads it into the same document_.
    void load(const std::string& bytes, const CatalogueCounts& counts = kCounts)
    {
        original_ = bytes;
        test::writeFile(file(), bytes);
        Status status = document_.load(file().string(), counts);
        ASSERT_TRUE(status) << status.message();
    }
    std::filesystem::path file() const { return dir_ / "sg00.sav"; }

    // The original bytes with bag record r's item, aux and modifier as given.
    std::string patched(std::string bytes, size_t bagStart, int r, SlotContent content) const
    {
        // Record 3 begins 24 bytes into the bag, so its item takes bytes 24 to 27, its aux 28 and
        // 29, and its modifier 31. Byte 30 is the record's +6 byte and is deliberately not
        // written.
        const size_t at = bagStart + 8 * static_cast<size_t>(r);
        test::putLe32(bytes, at, content.item);
        // The aux is stored low byte first: 0x1234 becomes 0x34 at +4 and 0x12 at +5.
        bytes[at + 4] = static_cast<char>(content.aux & 0xFF);
        bytes[at + 5] = static_cast<char>(content.aux >> 8);
        bytes[at + 7] = static_cast<char>(content.modifier);
        return bytes;
    }

    // Declared before document_, so the folder is created first and removed only after the
    // document is destroyed.
    test::TempFolder dir_;
    SaveDocument document_;
    std::string original_;
};

// ---- locating -------------------------------------------------------------------------------

TEST(BagLocating, NinetySixRecordsEndRightBeforeSlotZero)
{
    for (auto placement : {SaveBuilder::KeyPlacement::Early, SaveBuilder::KeyPlacement::OnlyAtEnd}) {
        SCOPED_TRACE(placement == SaveBuilder::KeyPlacement::Early ? "key early" : "key only at the end");
        SaveBuilder builder = withUsedBag();
        builder.keyPlacement(placement);
        const std::string bytes = builder.build();
        // This refers into the builder, which must therefore outlive it, and it is taken after
        // build() so that it describes the bytes just built.
        const test::SaveLayout& at = builder.layout();
        Dvsavfile image = loaded(bytes);

        ASSERT_TRUE(image.bagLocated()) << image.bagProblem();
        EXPECT_TRUE(image.bagProblem().empty());
        // 96 records of 8 bytes make 768. The bag has no position of its own to look up, so a
        // wrongly located slot 0 would shift the whole bag with it.
        EXPECT_EQ(image.BagStart(), *at.equipStart - 768);
        EXPECT_EQ(image.BagStart(), at.bagStart);
        // The last record starts at 95 * 8 = 760, and 8 more bytes reach 768, so there is no gap
        // and no overlap with slot 0.
        EXPECT_EQ(image.bagItemPosition(95) + 8, *at.equipStart);
        EXPECT_EQ(image.bagAuxPosition(3), *at.bagStart + 3 * 8 + 4);
        EXPECT_EQ(image.bagModifierPosition(3), *at.bagStart + 3 * 8 + 7);
        EXPECT_EQ(image.bagItem(0), 13);
        EXPECT_EQ(image.bagAux(0), 17);
        // Record 2 was never given to the builder, which leaves it empty: its item reads -1, not
        // 0.
        EXPECT_EQ(image.bagItem(2), -1);
        EXPECT_EQ(image.bagItem(3), 199);
        EXPECT_EQ(image.bagAux(3), 0x1234);
        EXPECT_EQ(image.bagModifier(3), 49);
        EXPECT_EQ(image.bagItem(95), 3);
        // The equipment is where it was.
        EXPECT_EQ(image.slotItem(0), 100);
    }
}

TEST(BagLocating, TheRecordsMustLieInsideTheFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool located;
        const char* reason;  // a part of the problem when not located
    };
    // The limit is tested from both sides: 767 bytes before slot 0 are one too few. With an empty
    // head the bag itself supplies the 768, so that it starts at byte 0.
    const Case cases[] = {
        // Slot 0 at 767: the bag would start one byte before the file.
        {"767 bytes before the slots", SaveBuilder().noBag().head(std::string(767, 'h')).build(), false,
         "the equipment slots start 767 bytes from the start of the file, too close for the 768 bytes"},
        {"no bytes before the slots", SaveBuilder().noBag().head("").build(), false, "start 0 bytes from the start"},
        {"the bag starts the file", SaveBuilder().head("").build(), true, ""},
        {"no slots", std::string(20, 's'), false, "the equipment slots, which the bag ends at, could not be located"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& bytes = c.bytes;
        Dvsavfile image = loaded(bytes);
        EXPECT_EQ(image.bagLocated(), c.located);
        if (c.located) {
            // Position 0 is a valid start. Whether a bag was found must be asked of the optional
            // or of bagLocated(), never by testing the position for zero.
            EXPECT_EQ(image.BagStart(), 0u);
            EXPECT_EQ(image.bagItem(0), -1);
            continue;
        }
        EXPECT_NE(image.bagProblem().find(c.reason), std::string::npos) << image.bagProblem();
        EXPECT_FALSE(image.BagStart());
        // Without a bag the setters do nothing and report nothing, so the comparison of the whole
        // image after the loop is what shows that no byte was written.
        for (int r : {0, 95}) {
            EXPECT_EQ(image.bagItemPosition(r), Dvsavfile::npos);
            image.setBagItem(r, 5);
            image.setBagAux(r, 5);
            image.setBagModifier(r, 5);
            // The item reads 0 here, not -1. As 0 is also a valid item, a caller can't tell "no
            // bag" from this value and has to check bagLocated() first.
            EXPECT_EQ(image.bagItem(r), 0);
        }
        EXPECT_EQ(image.bytes(), bytes);
    }
}

TEST(BagLocating, RecordsOutOfRangeReadZeroAndWriteNothing)
{
    const std::string bytes = withUsedBag().build();
    Dvsavfile image = loaded(bytes);
    ASSERT_TRUE(image.bagLocated());
    // Unchecked, record -1 would reach the 8 bytes before the bag and record 96 would be equipment
    // slot 0, both inside the file. The two extremes would overflow a 32-bit multiplication by 8,
    // so the range must be checked before a position is computed.
    for (int r : {-1, 96, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(image.bagItemPosition(r), Dvsavfile::npos);
        image.setBagItem(r, 7);
        image.setBagAux(r, 7);
        image.setBagModifier(r, 7);
        EXPECT_EQ(image.bagItem(r), 0);
        EXPECT_EQ(image.bagAux(r), 0);
    }
    EXPECT_EQ(image.bytes(), bytes);
}

// ---- judging the records against the catalogues ----------------------------------------------

TEST_F(BagDocument, AGoodBagIsShownAsStored)
{
    ASSERT_NO_FATAL_FAILURE(load(withUsedBag().build()));
    ASSERT_TRUE(document_.bagLocated()) << document_.bagProblem();
    EXPECT_TRUE(document_.bagProblem().empty());
    EXPECT_EQ(document_.bagContent(0), (SlotContent {.item = 13, .aux = 17, .modifier = 0}));
    EXPECT_EQ(document_.bagContent(1), (SlotContent {.item = 0, .aux = 0, .modifier = 9}));
    EXPECT_EQ(document_.bagContent(3), (SlotContent {.item = 199, .aux = 0x1234, .modifier = 49}));
    // A default SlotContent equals an empty record, so the tests use it both for empty slots and
    // for the result of clearing one.
    EXPECT_EQ(document_.bagContent(2), SlotContent {});
    // Beyond the last record the document answers with empty content, unlike the image, whose
    // bagItem() gives 0.
    EXPECT_EQ(document_.bagContent(96), SlotContent {});
    // 96 records less the five used ones. Record 1, with item 0, counts as used.
    EXPECT_EQ(document_.emptyBagSlots(), 91);
    EXPECT_EQ(document_.changedRecords(), 0);
}

TEST_F(BagDocument, OneRecordOutOfRangeMeansNoBag)
{
    struct Case {
        const char* name;
        int record;
        Slot slot;
        const char* reason;
    };
    // Each case spoils a single record of an otherwise good bag, at the first, the last or an
    // inner position, so a check that stopped early would miss one. Modifier byte 0xC8 must be
    // read as unsigned 200: as a signed byte it would be -56 and slip under the count of 50.
    const Case cases[] = {
        {"item one past the catalogue", 40, {.item = 200, .modifier = 0}, "bag record 40 "},
        {"item below -1", 0, {.item = -2, .modifier = 0}, "holds item -2, neither -1 nor in the item catalogue (0 to 199)"},
        {"modifier at the count", 95, {.item = 5, .modifier = 50}, "bag record 95 "},
        {"modifier byte above 127", 7, {.item = 5, .modifier = 0xC8}, "holds modifier 200, not below the modifier count 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveBuilder builder = withUsedBag();
        builder.bagSlot(c.record, c.slot);
        ASSERT_NO_FATAL_FAILURE(load(builder.build()));

        // Still a save: only the bag is refused, with the reason.
        EXPECT_TRUE(document_.loaded());
        EXPECT_FALSE(document_.bagLocated());
        EXPECT_NE(document_.bagProblem().find("are not a bag"), std::string::npos) << document_.bagProblem();
        EXPECT_NE(document_.bagProblem().find(c.reason), std::string::npos) << document_.bagProblem();
        // Once the bag is refused none of its content is shown, even for records that are valid in
        // themselves.
        EXPECT_EQ(document_.bagContent(0), SlotContent {});
        // Zero rather than the number of records holding -1, so that nobody reads free room into a
        // bag that can't be edited.
        EXPECT_EQ(document_.emptyBagSlots(), 0);

        // Nothing of it is editable.
        std::vector<int> filled;
        // The edits all run here, while the array is initialised. Their arguments would be valid
        // on a good bag, so the refusal can come only from the missing bag.
        const Status edits[] = {document_.setBagSlot(2, 5, 0), document_.clearBagSlot(0), document_.moveBagSlot(0, 2),
                                document_.restoreBagSlot(0, {}), document_.addToBag(5, 0, 1, filled)};
        for (const Status& edit : edits) {
            EXPECT_FALSE(edit);
            EXPECT_NE(edit.reason().find("the bag is not located"), std::string::npos) << edit.reason();
            EXPECT_EQ(edit.file(), file().string());
        }
        EXPECT_EQ(document_.changedRecords(), 0);
        EXPECT_EQ(document_.image().bytes(), original_);
        // The rest of the save is edited as before.
        EXPECT_TRUE(document_.setSlot(4, 12, 3));
    }
}

TEST_F(BagDocument, AnEmptyRecordsOtherBytesAreNotJudged)
{
    SaveBuilder builder;
    // Modifier 255 is far above the count of 50 and would refuse the bag if the item were not -1.
    // The item therefore has to be looked at before the modifier.
    builder.bagSlot(10, {.item = -1, .aux = 0xFFFF, .byte6 = 0xFF, .modifier = 0xFF});
    ASSERT_NO_FATAL_FAILURE(load(builder.build()));
    EXPECT_TRUE(document_.bagLocated()) << document_.bagProblem();
}

TEST_F(BagDocument, ABagAtTheFilesStartOrNoneBeforeTheSlots)
{
    // The records start at byte 0: located.
    ASSERT_NO_FATAL_FAILURE(load(SaveBuilder().head("").build()));
    EXPECT_TRUE(document_.bagLocated()) << document_.bagProblem();
    // Slot 0 at byte 500: the bag would start before the file; the save still loads.
    ASSERT_NO_FATAL_FAILURE(load(SaveBuilder().noBag().head(std::string(500, 'h')).build()));
    EXPECT_FALSE(document_.bagLocated());
    EXPECT_NE(document_.bagProblem().find("too close for the 768 bytes of the bag"), std::string::npos)
        << document_.bagProblem();
}

TEST_F(BagDocument, OpaqueBytesBeforeTheSlotsAreNoBag)
{
    SaveBuilder builder;
    // There is room for 768 bytes before slot 0, so the position check passes. Only the look at
    // the records themselves can tell that this is no bag.
    builder.seed(3).bagRegion(test::Part::opaque(768));
    ASSERT_NO_FATAL_FAILURE(load(builder.build()));
    EXPECT_FALSE(document_.bagLocated());
    EXPECT_NE(document_.bagProblem().find("are not a bag"), std::string::npos) << document_.bagProblem();
}

// ---- editing --------------------------------------------------------------------------------

TEST_F(BagDocument, EditsChangeExactlyItemAuxAndModifier)
{
    SaveBuilder builder = withUsedBag();
    ASSERT_NO_FATAL_FAILURE(load(builder.build()));
    const size_t bag = *builder.layout().bagStart;
    const SlotContent arrows {.item = 13, .aux = 17, .modifier = 0};
    const SlotContent mace {.item = 199, .aux = 0x1234, .modifier = 49};

    struct Case {
        const char* name;
        // The edit is a function because it has to run on a document loaded afresh for its case,
        // not when the table is built.
        std::function<Status(SaveDocument&)> edit;
        std::vector<std::pair<int, SlotContent>> records;  // what they hold afterwards
    };
    // Putting an item sets aux to 0, so 0x1234 is lost from record 3, while a move carries aux
    // along. Putting -1 keeps the modifier given, here 4, whereas clearing leaves the content of a
    // default SlotContent.
    const Case cases[] = {
        {"put an item over a used slot", [](SaveDocument& d) { return d.setBagSlot(3, 7, 2); },
         {{3, {.item = 7, .aux = 0, .modifier = 2}}}},
        {"put an item into an empty slot", [](SaveDocument& d) { return d.setBagSlot(94, 0, 49); },
         {{94, {.item = 0, .aux = 0, .modifier = 49}}}},
        {"put -1 empties", [](SaveDocument& d) { return d.setBagSlot(0, -1, 4); }, {{0, {.item = -1, .aux = 0, .modifier = 4}}}},
        {"clear", [](SaveDocument& d) { return d.clearBagSlot(3); }, {{3, SlotContent {}}}},
        {"move onto an empty slot", [](SaveDocument& d) { return d.moveBagSlot(0, 60); }, {{0, SlotContent {}}, {60, arrows}}},
        {"swap two used slots", [](SaveDocument& d) { return d.moveBagSlot(3, 0); }, {{3, arrows}, {0, mace}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading drops the edits of the previous case, so that each case is compared with the
        // untouched original.
        ASSERT_NO_FATAL_FAILURE(load(original_));
        Status status = c.edit(document_);
        ASSERT_TRUE(status) << status.message();
        std::string expected = original_;
        for (const auto& [record, content] : c.records) {
            expected = patched(expected, bag, record, content);
            EXPECT_EQ(document_.bagContent(record), content);
        }
        // Byte +6 of every record, the slots and everything else are as they were.
        EXPECT_EQ(document_.image().bytes(), expected);
        // Counts records that differ, not calls: a move is one edit but changes two records.
        EXPECT_EQ(document_.changedRecords(), static_cast<int>(c.records.size()));
    }
}

TEST_F(BagDocument, BadEditsChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(load(withUsedBag().build()));
    struct Case {
        const char* name;
        Status status;
        const char* reason;
    };
    std::vector<int> filled;
    // All of these calls run on the same document while the table is built, so the single byte
    // comparison at the end covers them together. Note that -1 empties a slot in setBagSlot() but
    // is refused by addToBag().
    const Case cases[] = {
        {"slot -1", document_.setBagSlot(-1, 5, 0), "bag slot -1 is not in the bag (0 to 95)"},
        {"slot 96", document_.clearBagSlot(96), "bag slot 96 is not in the bag (0 to 95)"},
        {"move from beyond", document_.moveBagSlot(96, 0), "bag slot 96"},
        {"move to beyond", document_.moveBagSlot(0, -1), "bag slot -1"},
        {"item past the catalogue", document_.setBagSlot(2, 200, 0), "item 200 is not in the item catalogue (0 to 199"},
        {"item -2", document_.setBagSlot(2, -2, 0), "item -2 is not in the item catalogue"},
        {"modifier past the catalogue", document_.setBagSlot(2, 5, 50), "modifier 50 is not in the modifier catalogue"},
        {"negative modifier", document_.setBagSlot(2, 5, -1), "modifier -1"},
        {"restore beyond", document_.restoreBagSlot(96, {}), "bag slot 96"},
        {"add nothing", document_.addToBag(-1, 0, 1, filled), "-1 is no item"},
        {"add no count", document_.addToBag(5, 0, 0, filled), "cannot put 0 items"},
        {"add a bad modifier", document_.addToBag(5, 50, 1, filled), "modifier 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.status);
        EXPECT_NE(c.status.reason().find(c.reason), std::string::npos) << c.status.reason();
    }
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(document_.image().bytes(), original_);
    EXPECT_EQ(document_.changedRecords(), 0);
}

TEST_F(BagDocument, UndoAndPuttingBackAreNoChange)
{
    ASSERT_NO_FATAL_FAILURE(load(withUsedBag().build()));
    // Kept before the edit because setBagSlot() sets aux to 0. Only restoreBagSlot() takes an aux,
    // so it alone can bring 0x1234 back.
    const SlotContent before = document_.bagContent(3);
    ASSERT_TRUE(document_.setBagSlot(3, 8, 1));
    ASSERT_TRUE(document_.moveBagSlot(0, 1));
    // Records 0, 1 and 3: both ends of the move were used, so their contents were swapped.
    EXPECT_EQ(document_.changedRecords(), 3);
    EXPECT_TRUE(document_.hasChanges());

    ASSERT_TRUE(document_.restoreBagSlot(3, before));
    ASSERT_TRUE(document_.moveBagSlot(1, 0));
    // The count compares with the loaded content, so edits that cancel out leave nothing to save.
    // A tally of edits would give a number above 0 here.
    EXPECT_EQ(document_.changedRecords(), 0);
    EXPECT_EQ(document_.image().bytes(), original_);
    // A move onto itself and putting back what a slot holds are no edits either.
    ASSERT_TRUE(document_.moveBagSlot(50, 50));
    // Record 95 already holds item 3, modifier 16 and aux 0, so even setting aux to 0 alters
    // nothing.
    ASSERT_TRUE(document_.setBagSlot(95, 3, 16));
    EXPECT_EQ(document_.changedRecords(), 0);

    // Having nothing to write is a success with `written` false, so callers need to look at both
    // values.
    SaveWriter::Outcome written = document_.writeBack();
    ASSERT_TRUE(written.status) << written.status.message();
    EXPECT_FALSE(written.written);
    EXPECT_EQ(test::readFile(file()), original_);
}

TEST_F(BagDocument, BagEditsAreWrittenBack)
{
    SaveBuilder builder = withUsedBag();
    ASSERT_NO_FATAL_FAILURE(load(builder.build()));
    ASSERT_TRUE(document_.setBagSlot(2, 150, 30));
    SaveWriter::Outcome written = document_.writeBack();
    ASSERT_TRUE(written.status) << written.status.message();
    EXPECT_TRUE(written.written);
    EXPECT_EQ(test::readFile(file()), patched(original_, *builder.layout().bagStart, 2, {.item = 150, .aux = 0, .modifier = 30}));
    // The backup holds the bytes from before the edit, which is what a user needs to go back.
    EXPECT_EQ(test::readFile(written.backupPath), original_);
    // After a successful write the saved bytes are the new basis of comparison, so the edit no
    // longer counts as a change.
    EXPECT_EQ(document_.changedRecords(), 0);
}

TEST_F(BagDocument, AddFillsTheFirstEmptySlotsOrNothing)
{
    SaveBuilder builder = withUsedBag();
    ASSERT_NO_FATAL_FAILURE(load(builder.build()));
    const size_t bag = *builder.layout().bagStart;

    std::vector<int> filled;
    Status added = document_.addToBag(21, 5, 3, filled);
    ASSERT_TRUE(added) << added.message();
    // Records 0, 1 and 3 are used: the first three empty ones are 2, 4 and 5.
    EXPECT_EQ(filled, (std::vector<int> {2, 4, 5}));
    std::string expected = original_;
    for (int r : filled) expected = patched(expected, bag, r, {.item = 21, .aux = 0, .modifier = 5});
    EXPECT_EQ(document_.image().bytes(), expected);
    EXPECT_EQ(document_.emptyBagSlots(), 88);

    // 88 slots are left: 89 is refused whole, 88 fills the bag.
    Status tooMany = document_.addToBag(21, 5, 89, filled);
    EXPECT_FALSE(tooMany);
    EXPECT_NE(tooMany.reason().find("the bag has 88 empty slots, fewer than the 89 asked for"), std::string::npos)
        << tooMany.reason();
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(document_.image().bytes(), expected);

    ASSERT_TRUE(document_.addToBag(22, 0, 88, filled));
    EXPECT_EQ(filled.size(), 88u);
    // Record 95 has been in use from the start, so the last slot to be filled is 94.
    EXPECT_EQ(filled.back(), 94);
    EXPECT_EQ(document_.emptyBagSlots(), 0);
    // Copied out so that the comparison below is with the bytes before the refused call, not with
    // the live image.
    const std::string full(document_.image().bytes());
    Status none = document_.addToBag(22, 0, 1, filled);
    EXPECT_FALSE(none);
    EXPECT_NE(none.reason().find("the bag has 0 empty slots"), std::string::npos) << none.reason();
    EXPECT_EQ(document_.image().bytes(), full);
}

}  // namespace
}  // namespace dv
