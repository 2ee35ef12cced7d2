#include "catalogues/slot_fit.h"

#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"

#include <array>

namespace dv {
namespace {

constexpr int kWeaponSlots = 4;

constexpr std::array<std::string_view, kEditableSlots> kSlotWants = {
    "a weapon", "a weapon", "a weapon", "a weapon", "head armour", "body armour", "foot armour", "hand armour", "a horse",
};

bool takes(int slot, ItemKind kind)
{
    if (slot < kWeaponSlots) return inGroup(kind, KindGroup::Weapons);
    switch (slot) {
    case 4: return kind == ItemKind::HeadArmor;
    case 5: return kind == ItemKind::BodyArmor;
    case 6: return kind == ItemKind::FootArmor;
    case 7: return kind == ItemKind::HandArmor;
    case 8: return kind == ItemKind::Horse;
    }
    return false;
}

}  // namespace

SlotFit slotFit(const std::optional<ItemFacts>& item, int slot)
{
    if (!item || item->kind == ItemKind::Unknown || slot < 0 || slot >= kEditableSlots) return SlotFit::Unknown;
    return takes(slot, item->kind) ? SlotFit::Fits : SlotFit::Misfit;
}

SlotFit slotFit(const itemdb& items, int32_t item, int slot)
{
    if (item == -1) return SlotFit::Fits;
    return slotFit(items.facts(item), slot);
}

std::string_view slotWants(int slot)
{
    if (slot < 0 || slot >= kEditableSlots) return {};
    return kSlotWants[static_cast<size_t>(slot)];
}

std::string misfitText(const itemdb& items, int32_t item, int slot)
{
    if (item == -1) return {};
    const std::optional<ItemFacts> facts = items.facts(item);
    if (slotFit(facts, slot) != SlotFit::Misfit) return {};
    return items.Name(item) + " is " + std::string(kindTextWithArticle(facts->kind)) + ", not " +
           std::string(slotWants(slot));
}

std::string slotProblem(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier, int slot)
{
    std::string problem = misfitText(items, item, slot);
    if (item >= 0 && !modifierFits(items.facts(item), modifier))
        problem += std::string(problem.empty() ? "" : "; ") + items.Name(item) + " does not take the modifier " +
                   modifierLabel(modifiers, modifier);
    return problem;
}

}  // namespace dv
