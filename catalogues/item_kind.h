#pragma once
// What kind of thing an item is, as the low byte of its flags in the item file says, and the
// groups of kinds a list can be filtered by. Each kind has a word for machines (command
// lines, JSON: "one_handed", "head_armor") and plain words for people ("one-handed weapon",
// "head armour").
#include <cstdint>
#include <optional>
#include <string_view>

namespace dv {

// The values are the game's: kind = flags & 0xFF.
enum class ItemKind : uint8_t {
    Unknown = 0,  // any value the game's list does not name
    Horse = 1,
    OneHanded = 2,
    TwoHanded = 3,
    Polearm = 4,
    Arrows = 5,
    Bolts = 6,
    Shield = 7,
    Bow = 8,
    Crossbow = 9,
    Thrown = 10,
    Goods = 11,
    HeadArmor = 12,
    BodyArmor = 13,
    FootArmor = 14,
    HandArmor = 15,
    Pistol = 16,
    Musket = 17,
    Bullets = 18,
    Animal = 19,
    Book = 20,
};

// A set of kinds: bit k stands for the kind of value k.
using KindSet = uint32_t;

constexpr KindSet kindBit(ItemKind kind) { return KindSet{1} << static_cast<unsigned>(kind); }
constexpr bool inSet(KindSet set, ItemKind kind) { return (set & kindBit(kind)) != 0; }

// What the four weapon slots take: one- and two-handed weapons, polearms, arrows, bolts,
// shields, bows, crossbows, thrown weapons, pistols, muskets and bullets.
inline constexpr KindSet kWeaponKinds =
    kindBit(ItemKind::OneHanded) | kindBit(ItemKind::TwoHanded) | kindBit(ItemKind::Polearm) |
    kindBit(ItemKind::Arrows) | kindBit(ItemKind::Bolts) | kindBit(ItemKind::Shield) | kindBit(ItemKind::Bow) |
    kindBit(ItemKind::Crossbow) | kindBit(ItemKind::Thrown) | kindBit(ItemKind::Pistol) | kindBit(ItemKind::Musket) |
    kindBit(ItemKind::Bullets);

// The kind in an item's flags; Unknown for a low byte of 0 or above 20.
ItemKind itemKindOf(uint64_t flags);

// "horse", "one_handed", ... "book", "unknown".
std::string_view kindWord(ItemKind kind);
// The kind a machine word names, in any ASCII letter case; none for any other text.
std::optional<ItemKind> parseKindWord(std::string_view word);
// "horse", "one-handed weapon", "head armour", ... "unknown kind".
std::string_view kindText(ItemKind kind);
// kindText as it follows "is": with "a" or "an" where the words are counted ("a horse",
// "an animal"), bare where they are not ("arrows", "head armour", "goods").
std::string_view kindTextWithArticle(ItemKind kind);

// The groups a list of items can be narrowed to. Weapons: kWeaponKinds, what goes in the four
// weapon slots (shields and ammunition included). Armour: head, body, foot and hand armour.
// Horses. Goods: trade goods, animals and books. Unknown kinds are in no group.
enum class KindGroup : uint8_t { Weapons, Armour, Horses, Goods };

bool inGroup(ItemKind kind, KindGroup group);
// "weapons", "armour", "horses", "goods".
std::string_view groupWord(KindGroup group);
// The group a word names, in any ASCII letter case ("armor" is taken for "armour").
std::optional<KindGroup> parseGroupWord(std::string_view word);

}  // namespace dv
