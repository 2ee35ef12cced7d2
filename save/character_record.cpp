/*
 * Locates the player's character in a save image and reads its values. locateCharacter starts from
 * the equipment offset, tests fields at fixed distances before and after it, then has findStart
 * search backwards for the start, which shifts with the length of the notes. Any failed check
 * returns a record holding only a reason. A located record keeps offsets, not data, so read takes
 * the bytes anew on each call and must be given an image with the same layout.
 */
#include "save/character_record.h"

#include "save/dvsavfile.h"
#include "save/little_endian.h"

#include <cmath>

namespace dv {
namespace {

using L = CharacterLayout;

template <typename T>
T fieldAt(std::string_view bytes, size_t at)
{
    // A read that yields nothing becomes 0, so callers cannot tell a missing field from a stored
    // zero.
    return little_endian::read<T>(bytes, at).value_or(T {0});
}

float floatAt(std::string_view bytes, size_t at) { return little_endian::readFloat(bytes, at).value_or(0.0f); }

// Whether the 16 notes read forward from `notes` end exactly at `end`.
bool notesEndAt(std::string_view bytes, size_t notes, size_t end)
{
    size_t at = notes;
    for (int note = 0; note < L::kNotes; ++note) {
        const std::optional<uint32_t> length = little_endian::read<uint32_t>(bytes, at);
        // Both tests keep `at` from passing `end`, so `end - at` never wraps. Testing the length
        // alone first also bounds it before 13 is added.
        if (!length || *length > end - at || L::kEmptyNote + *length > end - at) return false;
        at += L::kEmptyNote + *length;
    }
    return at == end;
}

// The nearest start at or below E - 1088 whose notes end at E - 812, looking back at most 64 KiB.
std::optional<size_t> findStart(std::string_view bytes, size_t equipStart)
{
    const size_t notesEnd = equipStart - L::kFlagsBeforeEquipment;
    // Sixteen empty notes take 16 * 13 = 208 bytes; with the 68 before them that is 276, exactly
    // 1088 - 812. Text only moves the start lower, so nothing above this needs trying. The caller
    // must ensure `equipStart` is at least 1088, or the subtraction wraps.
    const size_t highest = equipStart - L::kStartBeforeEquipment;
    const size_t lowest = highest > L::kMaxNotesLookBack ? highest - L::kMaxNotesLookBack : 0;
    // Steps one byte at a time, since note text can have any length: 20 bytes of text in all put
    // the start at E - 1108. The test against `lowest` comes before the decrement, so `start`
    // cannot wrap below 0.
    for (size_t start = highest;; --start) {
        if (notesEndAt(bytes, start + L::kNotesFromStart, notesEnd)) return start;
        if (start == lowest) return std::nullopt;
    }
}

}  // namespace

CharacterRecord CharacterRecord::notLocated(std::string_view check)
{
    // start_ stays empty, which is what makes located() false.
    CharacterRecord record;
    record.problem_ = "character not located: " + std::string(check);
    return record;
}

CharacterValues CharacterRecord::read(std::string_view bytes) const
{
    CharacterValues values;
    values.flags = fieldAt<uint32_t>(bytes, equipStart_ - L::kFlagsBeforeEquipment);
    values.level = fieldAt<int32_t>(bytes, equipStart_ - L::kLevelBeforeEquipment);
    values.gold = fieldAt<int32_t>(bytes, goldPosition());
    values.experience = fieldAt<int32_t>(bytes, equipStart_ - L::kExperienceBeforeEquipment);
    values.hitPoints = floatAt(bytes, equipStart_ - L::kHitPointsBeforeEquipment);
    values.faction = fieldAt<int32_t>(bytes, equipStart_ - L::kFactionBeforeEquipment);
    // Attributes, proficiencies and skills are counted from the start of the record, the fields
    // above from the equipment, because the notes of varying length lie between the two groups.
    for (int i = 0; i < L::kAttributes; ++i) values.attributes[i] = fieldAt<int32_t>(bytes, attributePosition(i));
    for (int i = 0; i < L::kProficiencies; ++i) values.proficiencies[i] = floatAt(bytes, proficiencyPosition(i));
    // Skill 10 is in word 1, at start + 48, shifted by 8; the mask leaves a value from 0 to 15.
    for (int s = 0; s < L::kSkills; ++s)
        values.skills[s] = static_cast<uint8_t>((fieldAt<uint32_t>(bytes, skillWordPosition(s)) >> skillShift(s)) & 0xF);
    return values;
}

CharacterRecord locateCharacter(const Dvsavfile& image, const std::optional<SaveHeader>& header,
                                std::optional<uint32_t> firstTroopFlags)
{
    // Must come first, as the equipment offset is dereferenced right after it.
    if (!image.slotsLocated() || !image.bagLocated())
        return CharacterRecord::notLocated("the bag and the equipment were not located");
    const std::string_view bytes = image.bytes();
    const size_t equip = *image.EquipStart();
    // Guards every subtraction from `equip` below, including those in findStart.
    if (equip < L::kStartBeforeEquipment) return CharacterRecord::notLocated("the file is too short before the bag");

    const uint32_t flags = fieldAt<uint32_t>(bytes, equip - L::kFlagsBeforeEquipment);
    if ((flags & L::kHeroFlag) == 0) return CharacterRecord::notLocated("the flags before the bag do not mark a hero");
    // Without known troop flags this comparison is skipped, and the hero bit alone decides.
    if (firstTroopFlags && flags != *firstTroopFlags)
        return CharacterRecord::notLocated("the flags before the bag differ from the first troop's");
    if (!header) return CharacterRecord::notLocated("the save has no header to compare the level with");
    const int32_t level = fieldAt<int32_t>(bytes, equip - L::kLevelBeforeEquipment);
    if (level != header->level)
        return CharacterRecord::notLocated("the level before the bag (" + std::to_string(level) +
                                           ") differs from the header's (" + std::to_string(header->level) + ")");

    const size_t faceCode = equip + L::kFaceCodeAfterEquipment;
    // The size tests must precede the substr calls: a file under 32 bytes would wrap the
    // subtraction, and a start past the end makes substr throw.
    if (bytes.size() < L::kFaceCodeFromEnd || !little_endian::fits(faceCode, L::kFaceCodeCompared, bytes.size()) ||
        bytes.substr(faceCode, L::kFaceCodeCompared) !=
            bytes.substr(bytes.size() - L::kFaceCodeFromEnd, L::kFaceCodeCompared))
        return CharacterRecord::notLocated("the face code does not match the end of the file");

    // Left until after the cheap checks, as it may try some 65,000 starts.
    const std::optional<size_t> start = findStart(bytes, equip);
    if (!start) return CharacterRecord::notLocated("the notes do not end where the flags start");

    const float hitPoints = floatAt(bytes, equip - L::kHitPointsBeforeEquipment);
    // isfinite turns away NaN and infinity; the comparison turns away zero and negatives.
    if (!std::isfinite(hitPoints) || !(hitPoints > 0)) return CharacterRecord::notLocated("the hit points are not above 0");

    CharacterRecord record;
    // Both offsets must be set before skillWordPosition is used, since it dereferences start_.
    record.start_ = start;
    record.equipStart_ = equip;
    // Skill 42 is the third nibble of the last word: every nibble from there on is unused.
    const uint32_t lastWord = fieldAt<uint32_t>(bytes, record.skillWordPosition(L::kSkills));
    // Skill 42 gives word 5, at start + 64, and shift 8, so the low byte with skills 40 and 41 is
    // left out of the test.
    if ((lastWord >> CharacterRecord::skillShift(L::kSkills)) != 0)
        return CharacterRecord::notLocated("the unused skill bits are set");
    return record;
}

}  // namespace dv
