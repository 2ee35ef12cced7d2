#pragma once
// The save image: the bytes of one save file in one buffer, and the positions inside it of
// the player's ten equipment slots and the stacks of the main party. The format is never
// parsed as a whole; the two places are found by byte-pattern search, fields are patched
// in place, and the buffer is written back byte for byte.
//
// Layout relied on (all integers little-endian):
//   key      the 8 bytes at Size - 24; M is its first occurrence in the file
//   slots    10 records of 8 bytes from M - 88: item (int32), aux (uint16), one byte never
//            touched, modifier (int8)
//   marker   "p_main_p" (8 bytes compared) at P; from P + 16 a run of non-zero bytes ends
//            at the zero byte Z
//   party    16-byte records from Z + 87: troop (int32), count (int32), 8 bytes never
//            touched; the party ends at the first troop not below the troop count
#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Dvsavfile {
public:
    static constexpr int kSlotCount = 10;
    static constexpr int kEditableSlots = 9;  // slot 9 is located but never shown or edited
    static constexpr size_t kKeyFromEnd = 24;
    static constexpr size_t kKeyLength = 8;
    static constexpr size_t kSlotsBeforeKey = 88;
    static constexpr size_t kSlotRecord = 8;
    static constexpr std::string_view kPartyMarker = "p_main_p";
    static constexpr size_t kRunSkipFromMarker = 16;
    static constexpr size_t kStacksAfterZero = 87;
    static constexpr size_t kStackRecord = 16;

    // Reads the file named by `path` (a Windows-style path, mapped by the path layer) and
    // locates the slots and the party start. A file that was read but whose slots or party
    // could not be located still loads; ask slotsLocated()/partyLocated(). On failure (not
    // found, a folder, no permission, read error) the image is left exactly as it was.
    [[nodiscard]] Status Load(const std::string& path);
    // The same from bytes already in memory; `path` is remembered as the loaded path.
    void LoadBytes(std::string bytes, const std::string& path);

    // Counts the party stacks from the party start against `troopCount`; 0 when the party
    // was not located.
    int IndexParty(int32_t troopCount);

    // Writes the whole image to `path`, replacing the file whole or not at all. Refuses an
    // image that holds no loaded file.
    [[nodiscard]] Status Save(const std::string& path) const;

    bool loaded() const { return loaded_; }
    uint32_t Size() const;
    std::string_view bytes() const { return buffer_; }
    // The path of the last successful load, as it was given.
    const std::string& loadedPath() const { return loadedPath_; }

    bool slotsLocated() const { return equipStart_.has_value(); }
    bool partyLocated() const { return partyStart_.has_value(); }
    // Why the slots or the party could not be located (empty when they were).
    const std::string& slotsProblem() const { return slotsProblem_; }
    const std::string& partyProblem() const { return partyProblem_; }
    // The parts that could not be located, in words ("equipment slots", "party").
    std::vector<std::string> missingParts() const;

    std::optional<size_t> EquipStart() const { return equipStart_; }
    std::optional<size_t> PartyStart() const { return partyStart_; }
    // Offsets of slot k's fields (k in 0..9); only valid while slotsLocated().
    size_t SlotItem(int k) const;
    size_t SlotAux(int k) const;
    size_t SlotModifier(int k) const;

    int PartyStacks() const { return static_cast<int>(stackTroop_.size()); }
    // Offsets of stack i's fields (i in 0..PartyStacks()-1).
    size_t StackTroop(int i) const;
    size_t StackCount(int i) const;

    // Field access through the positions above; out-of-range k or i, or a part not
    // located, reads 0 and writes nothing (callers check first).
    int32_t slotItem(int k) const;
    uint16_t slotAux(int k) const;
    int8_t slotModifier(int k) const;
    void setSlotItem(int k, int32_t item);
    void setSlotAux(int k, uint16_t aux);
    void setSlotModifier(int k, uint8_t modifier);
    int32_t stackTroop(int i) const;
    int32_t stackCount(int i) const;
    void setStackTroop(int i, int32_t troop);
    void setStackCount(int i, int32_t count);

private:
    void locate();

    bool loaded_ = false;
    std::string buffer_;
    std::string loadedPath_;
    std::optional<size_t> equipStart_;
    std::optional<size_t> partyStart_;
    std::string slotsProblem_;
    std::string partyProblem_;
    std::vector<size_t> stackTroop_;
};

}  // namespace dv
