/*
 * Tests one stack against the hero rule and returns the first breach as text, checking the stack's
 * own count before looking for the same troop elsewhere in the party.
 */
#include "save/hero_rule.h"

#include "catalogues/shown_names.h"

namespace dv {

std::string heroProblem(const SaveDocument& document, const trpdb& troops, int stack)
{
    if (stack < 0 || stack >= document.stacks()) return {};
    const int32_t troop = document.stackTroop(stack);
    if (!troops.isHero(troop)) return {};
    const int32_t count = document.stackCount(stack);
    // Zero and negative counts are reported too.
    if (count != 1)
        return shownName(troops.Name(troop)) + " is a hero, one person: a stack holds 1 of them, not " + std::to_string(count);
    // The stack itself is skipped; of several duplicates, the lowest index is named.
    for (int other = 0; other < document.stacks(); ++other)
        if (other != stack && document.stackTroop(other) == troop)
            return shownName(troops.Name(troop)) + " is a hero and stands in the party already (stack " + std::to_string(other) + ")";
    return {};
}

}  // namespace dv
