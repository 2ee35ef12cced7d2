#pragma once
// The equipment slots the player can edit, in the order the save keeps them: a slot's
// number is its place in kEquipmentSlots. The save holds one slot more (9), which is never
// shown or edited.
#include "catalogues/item_kind.h"

#include <array>
#include <optional>
#include <string_view>

namespace dv {

struct EquipmentSlot {
    std::string_view name;        // for commands and JSON: "weapon1", "head"
    KindSet takes;                // the item kinds that fit the slot
    std::string_view wants;       // what it takes, as it follows "not": "a weapon", "head armour"
    std::string_view captionKey;  // its label's control name and caption key: "Button_weapon1"
};

inline constexpr std::array<EquipmentSlot, 9> kEquipmentSlots = {{
    {"weapon1", kWeaponKinds, "a weapon", "Button_weapon1"},
    {"weapon2", kWeaponKinds, "a weapon", "Button_weapon2"},
    {"weapon3", kWeaponKinds, "a weapon", "Button_weapon3"},
    {"weapon4", kWeaponKinds, "a weapon", "Button_weapon4"},
    {"head", kindBit(ItemKind::HeadArmor), "head armour", "Button_head"},
    {"body", kindBit(ItemKind::BodyArmor), "body armour", "Button_body"},
    {"leg", kindBit(ItemKind::FootArmor), "foot armour", "Button_leg"},
    {"hand", kindBit(ItemKind::HandArmor), "hand armour", "Button_hand"},
    {"horse", kindBit(ItemKind::Horse), "a horse", "Button_horse"},
}};

inline constexpr int kEquipmentSlotCount = static_cast<int>(kEquipmentSlots.size());

// Slot k (0 to 8); none for any other k.
std::optional<EquipmentSlot> equipmentSlot(int k);
// "0" to "8", or a slot name in any letter case.
std::optional<int> parseSlot(std::string_view text);
// The name of slot k (0 to 8); empty for any other k.
std::string_view slotName(int k);

}  // namespace dv
