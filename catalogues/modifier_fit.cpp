/*
 * Tests modifiers against the 64-bit set in an item's facts, and accepts those the bits cannot
 * settle: any from 64 on, or any non-negative one when the facts are absent. modifiersTaken counts
 * by the same rules but leaves out modifier 0.
 */
#include "catalogues/modifier_fit.h"

#include "catalogues/shown_names.h"

#include <algorithm>
#include <bit>

namespace dv {
namespace {

constexpr int32_t kModifierBits = 64;

}  // namespace

bool modifierFits(const std::optional<ItemFacts>& item, int32_t modifier)
{
    if (modifier < 0) return false;
    // Returning here keeps the shift below within 1 to 63.
    if (modifier == 0 || !item || modifier >= kModifierBits) return true;
    return (item->modifierBits >> modifier) & 1;
}

int32_t modifiersTaken(const std::optional<ItemFacts>& item, int32_t modifierCount)
{
    if (modifierCount <= 1) return 0;
    if (!item) return modifierCount - 1;
    const int32_t withBits = std::min(modifierCount, kModifierBits);
    // Bits 1..withBits-1; modifiers from 64 on fit whatever the bits say.
    const uint64_t mask = withBits == kModifierBits ? ~uint64_t{1} : ((uint64_t{1} << withBits) - 1) & ~uint64_t{1};
    // With 70 modifiers, withBits is 64: bits 1 to 63 are counted and 6 is added.
    return std::popcount(item->modifierBits & mask) + (modifierCount - withBits);
}

bool modifierFits(const itemdb& items, int32_t item, int32_t modifier)
{
    // Comes before the lookup, so item -1 accepts even a negative modifier.
    if (item == -1) return true;
    return modifierFits(items.facts(item), modifier);
}

std::string modifierMisfitText(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier)
{
    if (modifierFits(items, item, modifier)) return {};
    std::string label = modifierLabel(modifiers, modifier);
    if (label.empty()) label = std::to_string(modifier);
    return shownName(items.Name(item)) + " does not take the modifier " + label;
}

}  // namespace dv
