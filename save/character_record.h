#pragma once
// The player's character, stored a fixed distance before the equipment (E = EquipStart;
// all integers little-endian):
//   A          4 x i32 attributes: strength, agility, intelligence, charisma
//   A + 16     7 x f32 weapon proficiencies
//   A + 44     6 x u32 skills, 4 bits each: skill s is bits 4*(s%8) .. 4*(s%8)+3 of word s/8;
//              42 skills, nibbles 42..47 are 0
//   A + 68     16 notes, each a u32 length n, n bytes of text, i32, i32, u8 (13 + n bytes)
//   E - 812    u32 flags (bit 0x10: hero)      E - 788  i32 level    E - 784  i32 gold
//   E - 780    i32 experience    E - 776  f32 hit points    E - 772  i32 faction
//   E - 768    the bag, then the equipment at E
//   E + 80     the face code, whose first 16 bytes equal the 16 bytes at Size - 32
// With every note empty A = E - 1088; notes with text move A down. The record is trusted only
// when every check of locateCharacter holds.
#include "save/save_header.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

class Dvsavfile;

struct CharacterLayout {
    static constexpr int kAttributes = 4;
    static constexpr int kProficiencies = 7;
    static constexpr int kSkills = 42;
    static constexpr int kSkillWords = 6;
    static constexpr int kNotes = 16;
    static constexpr size_t kProficienciesFromStart = 16;
    static constexpr size_t kSkillsFromStart = 44;
    static constexpr size_t kNotesFromStart = 68;
    static constexpr size_t kEmptyNote = 13;
    static constexpr size_t kFlagsBeforeEquipment = 812;
    static constexpr size_t kLevelBeforeEquipment = 788;
    static constexpr size_t kGoldBeforeEquipment = 784;
    static constexpr size_t kExperienceBeforeEquipment = 780;
    static constexpr size_t kHitPointsBeforeEquipment = 776;
    static constexpr size_t kFactionBeforeEquipment = 772;
    static constexpr size_t kFaceCodeAfterEquipment = 80;
    static constexpr size_t kFaceCodeCompared = 16;
    static constexpr size_t kFaceCodeFromEnd = 32;
    static constexpr uint32_t kHeroFlag = 0x10;
    // Where the record starts when every note is empty, and how far below that a start is looked for.
    static constexpr size_t kStartBeforeEquipment = 1088;
    static constexpr size_t kMaxNotesLookBack = 64 * 1024;

    static constexpr std::array<std::string_view, kAttributes> kAttributeNames = {"strength", "agility",
                                                                                  "intelligence", "charisma"};
    static constexpr std::array<std::string_view, kProficiencies> kProficiencyNames = {
        "one-handed", "two-handed", "polearms", "archery", "crossbows", "throwing", "firearms"};
};

// What a character's values are kept as: integers, except proficiencies and hit points (floats).
struct CharacterValues {
    uint32_t flags = 0;
    int32_t level = 0;
    int32_t gold = 0;
    int32_t experience = 0;
    float hitPoints = 0;
    int32_t faction = 0;
    std::array<int32_t, CharacterLayout::kAttributes> attributes {};
    std::array<float, CharacterLayout::kProficiencies> proficiencies {};
    std::array<uint8_t, CharacterLayout::kSkills> skills {};
};

// Where the character's record lies in a save, or why it could not be located.
class CharacterRecord {
public:
    bool located() const { return start_.has_value(); }
    // "character not located: <the check that failed>"; empty when located.
    const std::string& problem() const { return problem_; }

    // Offsets of the fields (the record must be located).
    size_t start() const { return *start_; }
    size_t equipStart() const { return equipStart_; }
    size_t attributePosition(int i) const { return *start_ + 4 * static_cast<size_t>(i); }
    size_t proficiencyPosition(int i) const
    {
        return *start_ + CharacterLayout::kProficienciesFromStart + 4 * static_cast<size_t>(i);
    }
    // The word holding skill s, and the shift of its 4 bits in that word.
    size_t skillWordPosition(int s) const { return *start_ + CharacterLayout::kSkillsFromStart + 4 * static_cast<size_t>(s / 8); }
    static unsigned skillShift(int s) { return 4u * static_cast<unsigned>(s % 8); }
    size_t goldPosition() const { return equipStart_ - CharacterLayout::kGoldBeforeEquipment; }

    // The values as `bytes` hold them now (the record must be located).
    CharacterValues read(std::string_view bytes) const;

    // A record that is not located because `check` failed.
    static CharacterRecord notLocated(std::string_view check);

private:
    friend CharacterRecord locateCharacter(const Dvsavfile&, const std::optional<SaveHeader>&, std::optional<uint32_t>);

    std::optional<size_t> start_;
    size_t equipStart_ = 0;
    std::string problem_;
};

// Locates the character in `image`. Every check must hold: the bag and equipment located;
// the hero bit set in the flags at E - 812 (and the flags equal to `firstTroopFlags`, the
// first troop's in the troop catalogue, when known); the level at E - 788 equal to the
// header's; the face code's first 16 bytes equal to the 16 at Size - 32; the 16 notes ending
// exactly at E - 812; hit points finite and above 0; skill bits 42..47 zero.
CharacterRecord locateCharacter(const Dvsavfile& image, const std::optional<SaveHeader>& header,
                                std::optional<uint32_t> firstTroopFlags);

}  // namespace dv
