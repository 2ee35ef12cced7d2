#pragma once
// What the game's files say about an item or a modifier beyond its id and name: an item's
// kind, price, weight, armour, damage and the rest, and a modifier's price factor and rarity.
//
// An item's first line in item_kinds1.txt, after its id and name, holds: the plural name; a
// mesh count; a mesh name and a number per mesh; then 17 numbers: flags, capabilities,
// price, valid-modifier bits, weight (decimal), abundance, head armour, body armour, leg
// armour, difficulty, hit points, speed rating, missile speed, weapon length, max ammo,
// thrust damage, swing damage. A modifier's line in item_modifiers.txt, after its id and
// name, holds its price factor and rarity (decimals).
//
// A line that does not hold exactly these (an older layout, a minimal file, too few or too
// many numbers, a number that does not fit or is not a number) has no facts: the parse
// gives none, and the catalogue's ids and names are read from it as from any other line.
#include "catalogues/item_kind.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace dv {

enum class DamageKind : uint8_t { Cut = 0, Pierce = 1, Blunt = 2, Unknown = 3 };

// "cut", "pierce", "blunt", "unknown".
std::string_view damageKindWord(DamageKind kind);

// A damage number of the item file: the amount in its low 8 bits, the kind above them.
struct Damage {
    int32_t amount = 0;
    DamageKind kind = DamageKind::Cut;
};
Damage damageOf(uint32_t number);

struct ItemFacts {
    ItemKind kind = ItemKind::Unknown;  // flags & 0xFF
    uint64_t flags = 0;
    uint64_t capabilities = 0;
    int32_t price = 0;
    uint64_t modifierBits = 0;  // bit k set: modifier k fits the item
    double weight = 0;
    int32_t abundance = 0;
    int32_t headArmour = 0;
    int32_t bodyArmour = 0;
    int32_t legArmour = 0;
    int32_t difficulty = 0;
    int32_t hitPoints = 0;
    int32_t speed = 0;         // speed rating; a horse's speed
    int32_t missileSpeed = 0;  // a horse's manoeuvre
    int32_t length = 0;        // weapon length
    int32_t maxAmmo = 0;
    Damage thrust;  // a horse's charge is the amount
    Damage swing;

    int32_t manoeuvre() const { return missileSpeed; }
    int32_t charge() const { return thrust.amount; }
};

// Which of an item's numbers mean something for its kind (the item file fills every field,
// so a weapon's "hit points" field holds whatever the maker left there): hit points only for
// shields; damage for the other weapons, ammunition included; speed, manoeuvre and charge
// (the speed rating, missile speed and thrust damage fields) only for horses.
struct MeaningfulFacts {
    bool hitPoints = false;
    bool damage = false;
    bool horse = false;
};
MeaningfulFacts meaningfulFacts(ItemKind kind);

struct ModifierFacts {
    double priceFactor = 1;
    double rarity = 0;
};

// The facts of an item from the rest of its first line, after the id and the name, up to
// the line's end (an LF ends it; anything after the LF is not looked at).
std::optional<ItemFacts> parseItemFacts(std::string_view restOfLine);
// The facts of a modifier from the rest of its line, after the id and the name.
std::optional<ModifierFacts> parseModifierFacts(std::string_view restOfLine);

}  // namespace dv
