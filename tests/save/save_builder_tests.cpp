// The save builder the tests, the demo saves and the benchmarks share: every part lands where
// its layout says and where the editor's reader finds it, in either block order and key
// placement, and opaque filler is the same for one seed.
#include "save/dvsavfile.h"
#include "support/save_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace dv {
namespace {

using test::Part;
using test::SaveBuilder;

// Builds saves part by part in four shapes and checks the bytes twice: against the offsets in the
// builder's own layout, and through Dvsavfile, which has to find the same positions and values
// from the bytes alone. The layout is read after build has run. Later tests check that filler
// repeats for the same seed and changes with another, and that a part of the wrong size or a bag
// slot past the last is refused with an exception.
struct ShapeCase {
    const char* name;
    SaveBuilder::Order order;
    SaveBuilder::KeyPlacement placement;
};

const ShapeCase kShapes[] = {
    {"equipment first, key early", SaveBuilder::Order::EquipmentFirst, SaveBuilder::KeyPlacement::Early},
    {"party first, key early", SaveBuilder::Order::PartyFirst, SaveBuilder::KeyPlacement::Early},
    {"equipment first, key only at the end", SaveBuilder::Order::EquipmentFirst, SaveBuilder::KeyPlacement::OnlyAtEnd},
    {"party first, key only at the end", SaveBuilder::Order::PartyFirst, SaveBuilder::KeyPlacement::OnlyAtEnd},
};

TEST(SaveBuilder, EveryShapePutsThePartsWhereTheReaderFindsThem)
{
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        SaveBuilder builder;
        builder.order(c.order)
            .keyPlacement(c.placement)
            .head(Part::opaque(300))
            .middle(Part::opaque(200))
            .padding(Part::opaque(100))
            .slot(4, {.item = 12, .aux = 7, .byte6 = 0x44, .modifier = 3})
            .bagSlot(95, {.item = 9, .aux = 6, .byte6 = 0x55, .modifier = 2})
            .stacks({{5, 10}, {7, 70}})
            .terminator(100);
        const std::string bytes = builder.build();
        const test::SaveLayout& at = builder.layout();

        ASSERT_EQ(at.size, bytes.size());
        ASSERT_TRUE(at.keyFirst && at.equipStart && at.bagStart && at.marker && at.zero && at.partyStart && at.partyEnd);
        // The bag's 96 slots of 8 bytes make 768 and end where the equipment starts.
        EXPECT_EQ(*at.bagStart, *at.equipStart - 768);
        EXPECT_EQ(bytes.substr(*at.keyFirst, 8), builder.keyBytes());
        // Behind the last copy of the key come 16 more bytes: 8 + 16 = 24.
        EXPECT_EQ(bytes.substr(bytes.size() - 24, 8), builder.keyBytes());
        EXPECT_EQ(bytes.substr(*at.marker, 8), "p_main_p");
        EXPECT_EQ(bytes[*at.zero], '\0');
        // One byte for the zero itself and 86 of filler.
        EXPECT_EQ(*at.partyStart, *at.zero + 87);
        EXPECT_EQ(*at.partyEnd, *at.partyStart + 2 * 16);
        EXPECT_EQ(test::getLe32(bytes, *at.partyEnd), 100);
        // True for three of the four shapes: only equipment first with an early key puts the
        // equipment ahead of the marker.
        EXPECT_EQ(*at.marker < *at.equipStart, c.order == SaveBuilder::Order::PartyFirst ||
                                                    c.placement == SaveBuilder::KeyPlacement::OnlyAtEnd);

        Dvsavfile image;
        image.LoadBytes(bytes, "built.sav");
        EXPECT_EQ(image.EquipStart(), at.equipStart);
        EXPECT_EQ(image.PartyStart(), at.partyStart);
        EXPECT_EQ(image.slotItem(4), 12);
        EXPECT_EQ(image.slotAux(4), 7);
        EXPECT_EQ(image.slotModifier(4), 3);
        EXPECT_EQ(image.BagStart(), at.bagStart);
        EXPECT_EQ(image.bagItem(95), 9);
        EXPECT_EQ(image.bagAux(95), 6);
        EXPECT_EQ(image.bagModifier(95), 2);
        // A slot that was not set reads as -1, so slot 95 did not spill into its neighbour.
        EXPECT_EQ(image.bagItem(94), -1);
        ASSERT_EQ(image.IndexParty(100), 2);
        EXPECT_EQ(image.stackTroop(1), 7);
        EXPECT_EQ(image.stackCount(1), 70);
    }
}

TEST(SaveBuilder, OpaqueBytesFollowTheSeedAndTakeTheirSize)
{
    const auto build = [](uint64_t seed) {
        SaveBuilder builder;
        builder.seed(seed).head(Part::opaque(5000)).stacks({{1, 2, Part::opaque(8)}}).terminator(9, Part::opaque(12));
        std::string bytes = builder.build();
        // The sum is 5888. EXPECT rather than ASSERT, since a fatal check cannot sit in a lambda
        // that returns a value.
        EXPECT_EQ(*builder.layout().marker, 5000u + 768 + 80 + 8 + 8 + 24);  // head, bag, slots, gap, key, middle
        return bytes;
    };
    const std::string first = build(7);
    EXPECT_EQ(build(7), first);
    const std::string other = build(8);
    ASSERT_EQ(other.size(), first.size());
    EXPECT_NE(other.substr(0, 5000), first.substr(0, 5000));
    // Filler shaped like a save: some runs of zeros, not all zeros.
    EXPECT_NE(first.substr(0, 5000).find(std::string(4, '\0')), std::string::npos);
    EXPECT_NE(first.substr(0, 5000).find_first_not_of('\0'), std::string::npos);
}

TEST(SaveBuilder, PartsOfAFixedSizeRefuseAnyOther)
{
    SaveBuilder builder;
    EXPECT_THROW(builder.gap("short"), std::invalid_argument);
    EXPECT_THROW(builder.tail(Part::opaque(15)), std::invalid_argument);
    EXPECT_THROW(builder.markerRest(Part::opaque(9)), std::invalid_argument);
    EXPECT_THROW(builder.filler86(std::string(85, 'f')), std::invalid_argument);
    // A stack's 16 bytes are troop, count and 8 more, so 7 are too few; a terminator has 12 after
    // its first four.
    EXPECT_THROW(builder.stacks({{1, 1, Part("seven b")}}), std::invalid_argument);
    EXPECT_THROW(builder.terminator(5, Part::opaque(8)), std::invalid_argument);
    // The explicit length 3 keeps the zero and the b; from the literal alone the string would be
    // just a.
    EXPECT_THROW(builder.run(std::string("a\0b", 3)), std::invalid_argument);
    EXPECT_THROW(builder.key("K"), std::invalid_argument);
    EXPECT_THROW(builder.bagRegion(Part::opaque(767)), std::invalid_argument);
    // Slots run from 0 to 95; a wrong index throws out_of_range where a wrong size throws
    // invalid_argument.
    EXPECT_THROW(builder.bagSlot(96, {}), std::out_of_range);
}

}  // namespace
}  // namespace dv
