/*
 * Maps item kinds and groups to and from their words through two constant tables, each indexed by
 * its enum's value. Flags become a kind in itemKindOf, and the functions that give a kind's words
 * go through namesOf, where a value past the table falls back to row 0. The parse functions search
 * the same tables and turn the row found back into the enum, so the rows must stay in the enums'
 * order.
 */
#include "catalogues/item_kind.h"

#include "platform/ascii.h"

#include <array>

namespace dv {
namespace {

struct KindNames {
    std::string_view word;         // for machines
    std::string_view text;         // for people
    std::string_view withArticle;  // as it follows "is"
};

// Indexed by the kind's value.
constexpr std::array<KindNames, 21> kKinds = {{
    {"unknown", "unknown kind", "of an unknown kind"},
    {"horse", "horse", "a horse"},
    {"one_handed", "one-handed weapon", "a one-handed weapon"},
    {"two_handed", "two-handed weapon", "a two-handed weapon"},
    {"polearm", "polearm", "a polearm"},
    {"arrows", "arrows", "arrows"},
    {"bolts", "bolts", "bolts"},
    {"shield", "shield", "a shield"},
    {"bow", "bow", "a bow"},
    {"crossbow", "crossbow", "a crossbow"},
    {"thrown", "thrown weapon", "a thrown weapon"},
    {"goods", "goods", "goods"},
    {"head_armor", "head armour", "head armour"},
    {"body_armor", "body armour", "body armour"},
    {"foot_armor", "foot armour", "foot armour"},
    {"hand_armor", "hand armour", "hand armour"},
    {"pistol", "pistol", "a pistol"},
    {"musket", "musket", "a musket"},
    {"bullets", "bullets", "bullets"},
    {"animal", "animal", "an animal"},
    {"book", "book", "a book"},
}};

// In the order of KindGroup. groupWord indexes this directly, so its argument must be one of the
// four enumerators.
constexpr std::array<std::string_view, 4> kGroupWords = {"weapons", "armour", "horses", "goods"};

const KindNames& namesOf(ItemKind kind)
{
    const auto value = static_cast<size_t>(kind);
    return kKinds[value < kKinds.size() ? value : 0];
}

}  // namespace

ItemKind itemKindOf(uint64_t flags)
{
    // Flags 0x10C have the low byte 12 and give HeadArmor; a low byte of 21 is one past the table
    // and gives Unknown.
    const auto value = static_cast<size_t>(flags & 0xFF);
    return value < kKinds.size() ? static_cast<ItemKind>(value) : ItemKind::Unknown;
}

std::string_view kindWord(ItemKind kind) { return namesOf(kind).word; }

std::optional<ItemKind> parseKindWord(std::string_view word)
{
    // Row 0 is searched too, so "unknown" parses to ItemKind::Unknown, while an unlisted word
    // gives no value.
    for (size_t value = 0; value < kKinds.size(); ++value) {
        if (equalIgnoringAsciiCase(word, kKinds[value].word)) return static_cast<ItemKind>(value);
    }
    return std::nullopt;
}

std::string_view kindText(ItemKind kind) { return namesOf(kind).text; }

std::string_view kindTextWithArticle(ItemKind kind) { return namesOf(kind).withArticle; }

bool inGroup(ItemKind kind, KindGroup group)
{
    switch (group) {
    // The shift inside inSet needs a kind value below 32, which holds for what itemKindOf returns.
    case KindGroup::Weapons: return inSet(kWeaponKinds, kind);
    // Relies on the armour kinds having the consecutive values 12 to 15.
    case KindGroup::Armour: return kind >= ItemKind::HeadArmor && kind <= ItemKind::HandArmor;
    case KindGroup::Horses: return kind == ItemKind::Horse;
    case KindGroup::Goods: return kind == ItemKind::Goods || kind == ItemKind::Animal || kind == ItemKind::Book;
    }
    return false;
}

std::string_view groupWord(KindGroup group) { return kGroupWords[static_cast<size_t>(group)]; }

std::optional<KindGroup> parseGroupWord(std::string_view word)
{
    // The table holds just the spelling "armour", so this one is matched apart.
    if (equalIgnoringAsciiCase(word, "armor")) return KindGroup::Armour;
    for (size_t value = 0; value < kGroupWords.size(); ++value) {
        if (equalIgnoringAsciiCase(word, kGroupWords[value])) return static_cast<KindGroup>(value);
    }
    return std::nullopt;
}

}  // namespace dv
