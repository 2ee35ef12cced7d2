/*
 * Builds the multi-line description of an item, one fact to a line. The second itemFactsText looks
 * up the facts by index and answers for an empty slot or absent facts itself; otherwise it hands
 * them to the first, which gathers the lines in display order and joins them. Zero values are
 * mostly left out, and the item's kind decides which groups of facts appear.
 */
#include "catalogues/facts_text.h"

#include "catalogues/modifier_fit.h"
#include "catalogues/shown_names.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <vector>

namespace dv {
namespace {

// Up to two decimals, without trailing zeros: "1.5", "0.25", "3". Written with a point
// whatever the numeric locale (the window's follows the user's language), as the game's
// files write them.
std::string decimalText(double value)
{
    char text[400];  // the longest finite double with two decimals fits
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    std::string out = error == std::errc() ? std::string(text, end) : std::string("?");
    // The point stops the trimming, so "100.00" becomes "100" and not "1"; text without a point,
    // such as "inf" or "?", is left as it is.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // A small negative value rounds to zero but keeps its sign: -0.001 is written "-0.00" and
    // trimmed to "-0".
    return out == "-0" ? "0" : out;
}

std::string capitalised(std::string_view text)
{
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Ammunition, the weapons that shoot it and thrown weapons count alike here; the answer only
// decides how the damage line is worded.
bool shootsMissiles(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Arrows:
    case ItemKind::Bolts:
    case ItemKind::Bow:
    case ItemKind::Crossbow:
    case ItemKind::Thrown:
    case ItemKind::Pistol:
    case ItemKind::Musket:
    case ItemKind::Bullets: return true;
    default: return false;
    }
}

std::string damageText(const Damage& damage)
{
    return std::to_string(damage.amount) + " " + std::string(damageKindWord(damage.kind));
}

// "a, b, c" of the non-empty parts.
std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// Gives an empty part when not shown, which joined() drops along with its comma. The text is built
// by the caller either way.
std::string partIf(bool shown, std::string text) { return shown ? std::move(text) : std::string(); }

}  // namespace

// Only the modifier's price factor is used: weight, armour, damage and the rest are the item's own
// figures. Without a modifier the factor is 1.
std::string itemFactsText(const ItemFacts& item, const std::optional<ModifierFacts>& modifier, int32_t modifiersTaken)
{
    std::vector<std::string> lines;
    lines.push_back(capitalised(kindText(item.kind)));

    const double factor = modifier ? modifier->priceFactor : 1.0;
    // Bounded so any factor a file holds rounds to a number a long long holds.
    constexpr double kLargestPrice = 1e15;
    // Halves round away from zero: a price of 15 with a factor of 1.5 is 22.5, shown as 23.
    const auto price = std::llround(std::clamp(item.price * factor, -kLargestPrice, kLargestPrice));
    std::string priceLine = "Price: " + std::to_string(price);
    // The sum behind the price is shown only when a factor changes it, as in "(15 x 1.5)".
    if (factor != 1.0) priceLine += " (" + std::to_string(item.price) + " x " + decimalText(factor) + ")";
    lines.push_back(priceLine);
    lines.push_back("Weight: " + decimalText(item.weight));

    const std::string armour = joined({partIf(item.headArmour != 0, std::to_string(item.headArmour) + " head"),
                                       partIf(item.bodyArmour != 0, std::to_string(item.bodyArmour) + " body"),
                                       partIf(item.legArmour != 0, std::to_string(item.legArmour) + " leg")});
    if (!armour.empty()) lines.push_back("Armour: " + armour);

    const MeaningfulFacts meaningful = meaningfulFacts(item.kind);
    // A horse's three figures are shown even when zero, and its missile speed and length are not
    // shown at all.
    if (meaningful.horse) {
        lines.push_back("Speed " + std::to_string(item.speed) + ", manoeuvre " + std::to_string(item.manoeuvre()) +
                        ", charge " + std::to_string(item.charge()));
    } else {
        // A missile's damage is its thrust damage; a melee weapon has both.
        const std::string damage =
            shootsMissiles(item.kind)
                ? partIf(item.thrust.amount != 0, damageText(item.thrust))
                : joined({partIf(item.swing.amount != 0, damageText(item.swing) + " swing"),
                          partIf(item.thrust.amount != 0, damageText(item.thrust) + " thrust")});
        // A kind for which damage means nothing gets no damage line, even if the file holds
        // non-zero amounts.
        if (meaningful.damage && !damage.empty()) lines.push_back("Damage: " + damage);
        const std::string speed = joined({partIf(item.speed != 0, "speed " + std::to_string(item.speed)),
                                          partIf(item.missileSpeed != 0, "missile speed " + std::to_string(item.missileSpeed)),
                                          partIf(item.length != 0, "length " + std::to_string(item.length))});
        // Whichever part comes first gets the capital: without a speed, the line begins "Missile
        // speed" or "Length".
        if (!speed.empty()) lines.push_back(capitalised(speed));
    }
    // Ammunition needs only a non-zero amount, whatever the kind, while hit points must also be
    // meaningful for the kind.
    if (item.maxAmmo != 0) lines.push_back("Ammunition: " + std::to_string(item.maxAmmo));
    if (meaningful.hitPoints && item.hitPoints != 0) lines.push_back("Hit points: " + std::to_string(item.hitPoints));
    if (item.difficulty != 0) lines.push_back("Difficulty: " + std::to_string(item.difficulty));
    lines.push_back(modifiersTaken == 0   ? std::string("Takes no modifiers")
                    : modifiersTaken == 1 ? std::string("Takes 1 modifier")
                                          : "Takes " + std::to_string(modifiersTaken) + " modifiers");

    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::string itemFactsText(const itemdb& items, const itemmodiferdb& modifiers, int32_t item, int32_t modifier)
{
    // Tested before the lookup, so an empty slot gets its own text and not the message about
    // absent facts.
    if (item == -1) return std::string(kEmptySlotText);
    const std::optional<ItemFacts> facts = items.facts(item);
    if (!facts) return "No facts: the item file does not give them for this item";
    // When no facts are found for the modifier, the item is described at its plain price. The
    // number of modifiers taken depends on the item and the modifier catalogue's size, not on the
    // modifier chosen.
    return itemFactsText(*facts, modifiers.facts(modifier), modifiersTaken(facts, modifiers.Count()));
}

}  // namespace dv
