#pragma once
// The save image: the bytes of one save file in one buffer, and the positions inside it of
// the player's ten equipment slots, the player's bag and the stacks of the main party. The
// format is never parsed as a whole; the places are found by byte-pattern search and fixed
// distances, fields are patched in place, and the buffer is written back byte for byte.
//
// Layout relied on (all integers little-endian):
//   key      the 8 bytes at Size - 24; M is its first occurrence in the file
//   slots    10 records of 8 bytes from M - 88 (8 unread bytes lie between slot 9 and the
//            key): item (int32), aux (uint16), one byte never touched, modifier (int8)
//   bag      96 records of the slot layout from EquipStart - 768, ending right before slot 0;
//            located only when EquipStart is at least 768. This place was found in real
//            saves, not stated by the format, so the save document uses the bag only when
//            its records hold what a bag holds (see SaveDocument::bagLocated)
//   marker   "p_main_p" (only these 8 bytes are compared) first occurs at P; from P + 16,
//            counted from the marker's start, a run of non-zero bytes ends at the zero
//            byte Z
//   party    16-byte records from Z + 87, counted from the zero byte itself: troop (int32),
//            count (int32), wounded (int32, 0 to count), flags (uint32, bit 0: prisoners)
//   record   the party's record around the marker, used to bound the party when all of it
//            holds: the 4 bytes before P hold 12 (the length of "p_main_party", whose first
//            8 characters are the compared marker); P + 12 holds the name's length L (at
//            most 1024) and P + 16 the name, L bytes with no zero byte; N = P + 16 + L holds
//            a uint32 whose bytes are 1 then 0 (so Z is N + 1 and the party starts at
//            N + 88); N + 68 holds the number of stack records n (1 to 4096), counting the
//            player's own record at N + 72, which holds troop 0 and count 1. The party is
//            then the n - 1 records from the party start ("stored" bound). Otherwise the
//            party ends at the first troop not below the troop count ("walk" bound). Either
//            way a record whose troop is not below the troop count ends it early, and only
//            records lying wholly inside the file count. (What follows the last record is a
//            float, not a troop; only a large one ends a walk, so the stored count is the
//            bound to trust.)
//
// Positions are offsets into the buffer. A file whose computed positions do not fall inside
// it still loads, with the part concerned marked as not located; such a part can be neither
// read nor edited. No field is ever read or written outside the buffer.
#include "catalogues/equipment_slots.h"
#include "platform/file_io.h"
#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Dvsavfile {
public:
    static constexpr int kSlotCount = 10;
    // The slots before the last, which is located but never shown or edited.
    static constexpr int kEditableSlots = kEquipmentSlotCount;
    static_assert(kEditableSlots == kSlotCount - 1);
    static constexpr size_t kKeyFromEnd = 24;
    static constexpr size_t kKeyLength = 8;
    static constexpr size_t kSlotsBeforeKey = 88;
    static constexpr size_t kSlotRecord = 8;
    static constexpr size_t kSlotItemOffset = 0;
    static constexpr size_t kSlotAuxOffset = 4;
    static constexpr size_t kSlotModifierOffset = 7;
    static constexpr int kBagSlots = 96;
    // The bag's records end where slot 0 starts.
    static constexpr size_t kBagBeforeEquipment = kSlotRecord * kBagSlots;
    static constexpr std::string_view kPartyMarker = "p_main_p";
    static constexpr size_t kRunSkipFromMarker = 16;
    static constexpr size_t kStacksAfterZero = 87;
    static constexpr size_t kStackRecord = 16;
    static constexpr size_t kStackTroopOffset = 0;
    static constexpr size_t kStackCountOffset = 4;
    static constexpr size_t kStackWoundedOffset = 8;
    static constexpr size_t kStackFlagsOffset = 12;
    static constexpr uint32_t kPrisonerFlag = 0x1;
    // The party's record around the marker (see the layout above).
    static constexpr uint32_t kMarkerLength = 12;  // "p_main_party"
    static constexpr size_t kMarkerLengthBefore = 4;
    static constexpr size_t kNameLengthFromMarker = 12;
    static constexpr size_t kNameFromMarker = 16;
    static constexpr uint32_t kMaxNameLength = 1024;
    static constexpr size_t kStoredStacksFromName = 68;
    static constexpr size_t kPlayerRecordFromName = 72;
    static constexpr uint32_t kMaxStoredStacks = 4096;
    // Size is a 32-bit count; larger files are refused by Load.
    static constexpr uintmax_t kMaxSize = UINT32_MAX;
    // The position of a field that is not located.
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Reads the file named by `path` (a Windows-style path, mapped by the path layer) and
    // locates the slots, the bag and the party start. A file that was read but whose slots,
    // bag or party could not be located still loads; ask slotsLocated()/bagLocated()/
    // partyLocated(). On failure (not found, a folder, no permission, read error, too large)
    // the image is left exactly as it was: buffer, positions, stacks and loaded path.
    // After a successful Load the party holds no stacks until IndexParty.
    // `stamp`, when given, receives the file's stamp taken from the descriptor its bytes
    // were read through, for telling later whether the file changed on disk; its content
    // digest as `digest` says (file_io.h).
    [[nodiscard]] Status Load(const std::string& path, FileStamp* stamp = nullptr,
                              StampDigest digest = StampDigest::WithContent);
    // The same from a copy of bytes already in memory (at most kMaxSize of them); `path` is remembered
    // as the loaded path.
    void LoadBytes(std::string_view bytes, const std::string& path);

    // Counts the party stacks from the party start: records lying wholly inside the file,
    // up to the first whose troop is not below `troopCount` (negative troops count), and
    // no more than the stored number when the party's record holds (partyBound()).
    // Returns the count; 0 when the party was not located.
    int IndexParty(int32_t troopCount);

    // What bounds the party: the number of records stored in the party's record, or, where
    // that record does not hold, the walk up to the first troop not below the troop count.
    enum class PartyBound { Stored, Walk };
    PartyBound partyBound() const { return storedStacks_ ? PartyBound::Stored : PartyBound::Walk; }
    // The number of the party's stacks the party's record stores (its count less the
    // player's own record); none when the record does not hold.
    std::optional<int> storedStacks() const { return storedStacks_; }

    // Writes the whole image to `path` (Windows-style), replacing the file whole or not at
    // all. Refuses an image that holds no loaded file ("nothing loaded to save").
    [[nodiscard]] Status Save(const std::string& path) const;

    bool loaded() const { return loaded_; }
    uint32_t Size() const { return static_cast<uint32_t>(buffer_.size()); }
    std::string_view bytes() const { return buffer_.view(); }
    // The path of the last successful load, as it was given.
    const std::string& loadedPath() const { return loadedPath_; }

    bool slotsLocated() const { return equipStart_.has_value(); }
    bool partyLocated() const { return partyStart_.has_value(); }
    // Whether the bag's 96 records lie inside the file; what they hold is not judged here.
    bool bagLocated() const { return bagStart_.has_value(); }
    // Why the slots, the party or the bag could not be located (empty when they were, or
    // when nothing is loaded).
    const std::string& slotsProblem() const { return slotsProblem_; }
    const std::string& partyProblem() const { return partyProblem_; }
    const std::string& bagProblem() const { return bagProblem_; }

    std::optional<size_t> EquipStart() const { return equipStart_; }
    std::optional<size_t> PartyStart() const { return partyStart_; }
    // EquipStart - 768 when the bag is located.
    std::optional<size_t> BagStart() const { return bagStart_; }
    // Offsets of slot k's fields (k in 0..9); npos when the slots are not located or k is
    // out of range.
    size_t slotItemPosition(int k) const { return slotField(k, kSlotItemOffset); }
    size_t slotAuxPosition(int k) const { return slotField(k, kSlotAuxOffset); }
    size_t slotModifierPosition(int k) const { return slotField(k, kSlotModifierOffset); }

    // Offsets of bag record r's fields (r in 0..95), laid out as a slot's; npos when the bag
    // is not located or r is out of range.
    size_t bagItemPosition(int r) const { return bagField(r, kSlotItemOffset); }
    size_t bagAuxPosition(int r) const { return bagField(r, kSlotAuxOffset); }
    size_t bagModifierPosition(int r) const { return bagField(r, kSlotModifierOffset); }

    int PartyStacks() const { return partyStacks_; }
    // Offsets of stack i's fields (i in 0..PartyStacks()-1); npos otherwise.
    size_t stackTroopPosition(int i) const { return stackField(i, kStackTroopOffset); }
    size_t stackCountPosition(int i) const { return stackField(i, kStackCountOffset); }
    size_t stackWoundedPosition(int i) const { return stackField(i, kStackWoundedOffset); }
    size_t stackFlagsPosition(int i) const { return stackField(i, kStackFlagsOffset); }

    // Field access through the positions above; out-of-range k or i, or a part not
    // located, reads 0 and writes nothing (callers check first).
    int32_t slotItem(int k) const;
    uint16_t slotAux(int k) const;
    int8_t slotModifier(int k) const;
    void setSlotItem(int k, int32_t item);
    void setSlotAux(int k, uint16_t aux);
    void setSlotModifier(int k, uint8_t modifier);
    // The bag's modifier byte is read unsigned: it is a catalogue index, judged against the
    // modifier count.
    int32_t bagItem(int r) const;
    uint16_t bagAux(int r) const;
    uint8_t bagModifier(int r) const;
    void setBagItem(int r, int32_t item);
    void setBagAux(int r, uint16_t aux);
    void setBagModifier(int r, uint8_t modifier);
    int32_t stackTroop(int i) const;
    int32_t stackCount(int i) const;
    int32_t stackWounded(int i) const;
    uint32_t stackFlags(int i) const;
    void setStackTroop(int i, int32_t troop);
    void setStackCount(int i, int32_t count);
    void setStackWounded(int i, int32_t wounded);
    void setStackFlags(int i, uint32_t flags);
    // A 4-byte little-endian field at any offset (the character's fields); reads 0 and
    // writes nothing unless all 4 bytes lie inside the file.
    uint32_t word(size_t at) const;
    void setWord(size_t at, uint32_t value);

private:
    // Takes `bytes` as the image of `path` and locates its parts.
    void adopt(FileBytes bytes, const std::string& path);
    void locateSlots();
    void locateParty();
    // The number of stack records the party's record around the marker at `marker` stores,
    // when every part of that record holds; the party starts at `partyStart`.
    std::optional<int> storedStackCount(size_t marker, size_t partyStart) const;
    void locateBag();
    size_t slotField(int k, size_t offset) const;
    size_t bagField(int r, size_t offset) const;
    size_t stackField(int i, size_t offset) const;
    // A little-endian field at `at`; nothing is read or written unless all its bytes fit.
    template <typename T>
    T readField(size_t at) const;
    template <typename T>
    void writeField(size_t at, T value);

    bool loaded_ = false;
    FileBytes buffer_;
    std::string loadedPath_;
    std::optional<size_t> equipStart_;
    std::optional<size_t> partyStart_;
    std::optional<size_t> bagStart_;
    std::string slotsProblem_;
    std::string partyProblem_;
    std::string bagProblem_;
    int partyStacks_ = 0;
    std::optional<int> storedStacks_;
};

}  // namespace dv
