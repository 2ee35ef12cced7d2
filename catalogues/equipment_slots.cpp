/*
 * Looks slots up in kEquipmentSlots by number or by name, giving an empty result for anything
 * outside the table.
 */
#include "catalogues/equipment_slots.h"

#include "platform/ascii.h"

#include <cstddef>

namespace dv {

std::optional<EquipmentSlot> equipmentSlot(int k)
{
    if (k < 0 || k >= kEquipmentSlotCount) return std::nullopt;
    return kEquipmentSlots[static_cast<size_t>(k)];
}

std::optional<int> parseSlot(std::string_view text)
{
    // With nine slots the bound is '9' itself, so "8" is taken and "9" falls through to the names,
    // where nothing matches.
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + kEquipmentSlotCount) return text[0] - '0';
    for (int k = 0; k < kEquipmentSlotCount; ++k)
        if (equalIgnoringAsciiCase(text, kEquipmentSlots[static_cast<size_t>(k)].name)) return k;
    return std::nullopt;
}

std::string_view slotName(int k)
{
    const std::optional<EquipmentSlot> slot = equipmentSlot(k);
    return slot ? slot->name : std::string_view();
}

}  // namespace dv
