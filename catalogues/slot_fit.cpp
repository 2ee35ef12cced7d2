/*
 * Judges an item against the kinds its slot takes and words the result. Both slotFit forms and
 * misfitText end in the same test on the item's facts, and slotProblems pairs that sentence with
 * the one about the modifier.
 */
#include "catalogues/slot_fit.h"

#include "catalogues/equipment_slots.h"
#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"

namespace dv {

SlotFit slotFit(const std::optional<ItemFacts>& item, int slot)
{
    const std::optional<EquipmentSlot> equipment = equipmentSlot(slot);
    if (!item || item->kind == ItemKind::Unknown || !equipment) return SlotFit::Unknown;
    return inSet(equipment->takes, item->kind) ? SlotFit::Fits : SlotFit::Misfit;
}

SlotFit slotFit(const itemdb& items, int32_t item, int slot)
{
    if (item == -1) return SlotFit::Fits;
    return slotFit(items.facts(item), slot);
}

std::string misfitText(const itemdb& items, int32_t item, int slot)
{
    if (item == -1) return {};
    const std::optional<ItemFacts> facts = items.facts(item);
    // Misfit is returned only when the facts and the slot's rule both exist, so the two
    // dereferences below cannot meet an empty optional.
    if (slotFit(facts, slot) != SlotFit::Misfit) return {};
    return shownName(items.Name(item)) + " is " + std::string(kindTextWithArticle(facts->kind)) + ", not " +
           std::string(equipmentSlot(slot)->wants);
}

std::string SlotProblems::sentence() const
{
    // With either text empty, joining them gives the other alone, without a stray "; ".
    if (misfit.empty() || modifierMisfit.empty()) return misfit + modifierMisfit;
    return misfit + "; " + modifierMisfit;
}

SlotProblems slotProblems(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier,
                          int slot)
{
    return {misfitText(items, item, slot), modifierMisfitText(items, modifiers, item, modifier)};
}

}  // namespace dv
