// The equipment slots by number and by name, as commands name them.
#include "catalogues/equipment_slots.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dv {
namespace {

TEST(EquipmentSlots, ANumberOrANameInAnyCaseNamesASlot)
{
    struct Case {
        const char* text;
        std::optional<int> slot;
    };
    // The numbers run from 0 to 8, so 9 is the first one refused. Weapon names count from one
    // while slots count from zero: "weapon1" is slot 0 and "Weapon4" slot 3. The whole text has to
    // match, so a leading space or a plural "legs" names nothing.
    const Case cases[] = {
        {"0", 0},       {"8", 8},        {"weapon1", 0}, {"Weapon4", 3},       {"HEAD", 4},     {"body", 5},
        {"Leg", 6},     {"hand", 7},     {"horse", 8},   {"9", std::nullopt},  {"10", std::nullopt},
        {"-1", std::nullopt}, {"", std::nullopt}, {"weapon5", std::nullopt}, {" head", std::nullopt},
        {"legs", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseSlot(c.text), c.slot) << '"' << c.text << '"';
}

TEST(EquipmentSlots, EachSlotsNameNamesItAndNoOtherNumberHasOne)
{
    for (int k = 0; k < kEquipmentSlotCount; ++k) {
        ASSERT_FALSE(slotName(k).empty()) << k;
        EXPECT_EQ(parseSlot(slotName(k)), k) << slotName(k);
        // The caption key has to be Button_ followed by exactly what slotName returns, so renaming
        // a slot means renaming its key too.
        EXPECT_EQ(equipmentSlot(k)->captionKey, "Button_" + std::string(slotName(k)));
    }
    // The numbers next to the range on both sides, and one far beyond it.
    for (int k : {-1, kEquipmentSlotCount, 100}) {
        EXPECT_EQ(slotName(k), "") << k;
        EXPECT_FALSE(equipmentSlot(k).has_value()) << k;
    }
}

}  // namespace
}  // namespace dv
