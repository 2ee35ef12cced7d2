/*
 * Keeps a whole file in one buffer and works on it through offsets, so bytes that no setter
 * touches go back out unchanged. Both ways of loading end in adopt, which searches the new buffer
 * for the slots, then the bag, whose place is derived from the slots, then the party. Stacks
 * become reachable only once IndexParty has counted them. Every field access turns an index into
 * an offset, or npos when there is none, and readField and writeField turn npos into a zero or a
 * no-op.
 */
#include "save/dvsavfile.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/safe_write.h"
#include "save/little_endian.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <type_traits>

namespace dv {

namespace {

// The first offset where `needle` (not empty) occurs in `bytes`. A save holds long runs of
// zero bytes and its key may start with some: the search looks for the needle from its first
// non-zero byte on, which a run of zeros never stops at, and then compares the bytes before.
std::optional<size_t> findFirst(std::string_view bytes, std::string_view needle)
{
    // For the needle 00 00 05, lead is 2 and only 05 is searched for. A 05 at offset 9 gives 7
    // when bytes 7 and 8 are zero.
    size_t lead = needle.find_first_not_of('\0');
    // A needle of nothing but zeros has no such byte, so all of it is searched for directly.
    if (lead == std::string_view::npos) lead = 0;
    const std::string_view rest = needle.substr(lead);
    // Starting at lead keeps at - lead from wrapping below zero; stepping by one byte keeps
    // overlapping candidates.
    for (size_t at = bytes.find(rest, lead); at != std::string_view::npos; at = bytes.find(rest, at + 1)) {
        if (bytes.compare(at - lead, lead, needle, 0, lead) == 0) return at - lead;
    }
    return std::nullopt;
}

}  // namespace

using little_endian::fits;

Status Dvsavfile::Load(const std::string& path, FileStamp* stamp, StampDigest digest)
{
    const std::filesystem::path file = paths::resolve(path);
    const Status tooLarge = Status::failure(path, "is too large to be a save (more than 4 GiB)");
    std::error_code ec;
    // Refuses a huge file before its bytes are read into memory. An error here is passed over,
    // leaving readWholeFile to report it.
    if (auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxSize) return tooLarge;

    // Locals take the read, so a failure below returns before any member or the caller's stamp has
    // changed.
    FileBytes bytes;
    FileStamp read;
    if (Status status = readWholeFile(file, path, bytes, &read, digest); !status) return status;
    // Checked again on the bytes actually read, since the size query may have failed or the file
    // may have grown since.
    if (bytes.size() > kMaxSize) return tooLarge;
    adopt(std::move(bytes), path);
    if (stamp) *stamp = read;
    return Status::success();
}

void Dvsavfile::LoadBytes(std::string_view bytes, const std::string& path) { adopt(FileBytes(bytes), path); }

void Dvsavfile::adopt(FileBytes bytes, const std::string& path)
{
    buffer_ = std::move(bytes);
    loadedPath_ = path;
    loaded_ = true;
    // Stack positions of the previous file would point into the wrong bytes.
    partyStacks_ = 0;
    // Must run before locateBag, which reads equipStart_.
    locateSlots();
    locateBag();
    locateParty();
}

void Dvsavfile::locateSlots()
{
    // Cleared first, because the early returns below would otherwise leave the previous file's
    // offset in place.
    equipStart_.reset();
    slotsProblem_.clear();
    const std::string_view view = buffer_.view();
    // Also keeps the unsigned subtraction below from wrapping.
    if (view.size() < kKeyFromEnd) {
        slotsProblem_ = "the file is shorter than " + std::to_string(kKeyFromEnd) +
                        " bytes, so it holds no key to find the equipment slots by";
        return;
    }
    const std::string_view key = view.substr(view.size() - kKeyFromEnd, kKeyLength);
    // Always found: at Size - 24 at the latest.
    const size_t m = findFirst(view, key).value_or(view.size() - kKeyFromEnd);
    if (m < kSlotsBeforeKey) {
        slotsProblem_ = "the key that marks the equipment slots first occurs " + std::to_string(m) +
                        " bytes from the start of the file, too close for the " +
                        std::to_string(kSlotsBeforeKey) + " bytes of slots before it";
        return;
    }
    // With M = 1000 the slots start at 912, slot 9 ends before 992, and the 8 bytes from 992 to
    // 999 are left alone.
    equipStart_ = m - kSlotsBeforeKey;
}

void Dvsavfile::locateBag()
{
    bagStart_.reset();
    bagProblem_.clear();
    if (!equipStart_) {
        bagProblem_ = "the equipment slots, which the bag ends at, could not be located";
        return;
    }
    if (*equipStart_ < kBagBeforeEquipment) {
        bagProblem_ = "the equipment slots start " + std::to_string(*equipStart_) + " bytes from the start of the file, " +
                      "too close for the " + std::to_string(kBagBeforeEquipment) + " bytes of the bag before them";
        return;
    }
    // The records end at EquipStart, which lies inside the file, so all of them do.
    bagStart_ = *equipStart_ - kBagBeforeEquipment;
}

void Dvsavfile::locateParty()
{
    partyStart_.reset();
    storedStacks_.reset();
    partyProblem_.clear();
    const std::string_view view = buffer_.view();
    const std::optional<size_t> marker = findFirst(view, kPartyMarker);
    if (!marker) {
        partyProblem_ = "the party marker \"" + std::string(kPartyMarker) + "\" does not occur in the file";
        return;
    }
    // With the marker at 100 the scan starts at 116; a zero byte at 122 puts the party at 122 + 87
    // = 209.
    const size_t runStart = *marker + kRunSkipFromMarker;
    // A marker near the end of the file can put runStart past it, so this is tested before the
    // length is subtracted.
    const void* zero = runStart < view.size() ? std::memchr(view.data() + runStart, 0, view.size() - runStart) : nullptr;
    if (!zero) {
        partyProblem_ = "no zero byte follows the party marker, so the party's start is unknown";
        return;
    }
    const size_t start = static_cast<size_t>(static_cast<const char*>(zero) - view.data()) + kStacksAfterZero;
    // One byte inside the file is enough to count as located; if fewer than 16 remain, IndexParty
    // finds no stacks.
    if (start >= view.size()) {
        partyProblem_ = "the party would start at byte " + std::to_string(start) + ", past the end of the file (" +
                        std::to_string(view.size()) + " bytes)";
        return;
    }
    partyStart_ = start;
    storedStacks_ = storedStackCount(*marker, start);
}

// Cross-checks the start found by the zero scan against the name's length. With the marker at 100
// and a 5-byte name, afterName is 121, the count lies at 189, the player's record at 193 and the
// party at 209. Any mismatch gives none, and IndexParty then walks without a stored bound.
std::optional<int> Dvsavfile::storedStackCount(size_t marker, size_t partyStart) const
{
    const size_t size = buffer_.size();
    if (marker < kMarkerLengthBefore ||
        readField<uint32_t>(marker - kMarkerLengthBefore) != kMarkerLength)
        return std::nullopt;
    // Reads 0 when the field runs past the end; the size test on afterName then rejects the
    // record.
    const uint32_t nameLength = readField<uint32_t>(marker + kNameLengthFromMarker);
    if (nameLength > kMaxNameLength) return std::nullopt;
    const size_t name = marker + kNameFromMarker;
    const size_t afterName = name + nameLength;
    // The player's own record must lie inside the file; the one after it is the party start.
    if (afterName > size || size - afterName < kPlayerRecordFromName + kStackRecord) return std::nullopt;
    // The bytes 1, 0 after a name without a zero byte put the description's zero byte right
    // after the name's first byte past it, and so the party start at afterName + 88.
    if (buffer_.data()[afterName] != 1 || buffer_.data()[afterName + 1] != 0) return std::nullopt;
    // A zero byte inside the name would have stopped the scan early and given a different start,
    // which fails here.
    if (partyStart != afterName + kPlayerRecordFromName + kStackRecord) return std::nullopt;
    const uint32_t records = readField<uint32_t>(afterName + kStoredStacksFromName);
    if (records < 1 || records > kMaxStoredStacks) return std::nullopt;
    const size_t player = afterName + kPlayerRecordFromName;
    if (readField<int32_t>(player + kStackTroopOffset) != 0 || readField<int32_t>(player + kStackCountOffset) != 1)
        return std::nullopt;
    // A stored 1 means the player alone, so the result is 0 and IndexParty counts no stacks.
    return static_cast<int>(records) - 1;
}

int Dvsavfile::IndexParty(int32_t troopCount)
{
    partyStacks_ = 0;
    if (!partyStart_) return 0;
    const size_t size = buffer_.size();
    int count = 0;
    // Testing record <= size first keeps size - record from wrapping.
    for (size_t record = *partyStart_; record <= size && size - record >= kStackRecord; record += kStackRecord) {
        if (storedStacks_ && count == *storedStacks_) break;
        // The comparison is signed, which is why a negative troop does not end the party.
        if (little_endian::load<int32_t>(buffer_.data() + record + kStackTroopOffset) >= troopCount) break;
        ++count;
    }
    // The count is a snapshot: setStackTroop does not update it, so a troop edit that should move
    // the party's end needs another IndexParty.
    partyStacks_ = count;
    return count;
}

Status Dvsavfile::Save(const std::string& path) const
{
    if (!loaded_) return Status::failure(path, "nothing loaded to save");
    // The mapped path names the file to write, and loadedPath_ stays as it was even when saving
    // elsewhere.
    return replaceFileWhole(paths::resolve(path), buffer_.view(), path);
}

size_t Dvsavfile::slotField(int k, size_t offset) const
{
    if (!equipStart_ || k < 0 || k >= kSlotCount) return npos;
    // With slots at 912, the modifier of slot 3 is at 912 + 24 + 7 = 943.
    return *equipStart_ + kSlotRecord * static_cast<size_t>(k) + offset;
}

size_t Dvsavfile::bagField(int r, size_t offset) const
{
    if (!bagStart_ || r < 0 || r >= kBagSlots) return npos;
    return *bagStart_ + kSlotRecord * static_cast<size_t>(r) + offset;
}

size_t Dvsavfile::stackField(int i, size_t offset) const
{
    // The upper bound is the counted stacks, not the file's end, so before IndexParty every index
    // gives npos.
    if (!partyStart_ || i < 0 || i >= partyStacks_) return npos;
    return *partyStart_ + kStackRecord * static_cast<size_t>(i) + offset;
}

// A result of 0 can mean a stored zero or an offset that does not fit; callers that care must
// check the position or the located state.
template <typename T>
T Dvsavfile::readField(size_t at) const
{
    return fits(at, sizeof(T), buffer_.size()) ? little_endian::load<T>(buffer_.data() + at) : T {0};
}

// The type of `value` decides how many bytes are written. Passing an int for an aux field would
// also overwrite the untouched byte and the modifier after it.
template <typename T>
void Dvsavfile::writeField(size_t at, T value)
{
    if (fits(at, sizeof(T), buffer_.size())) little_endian::store(buffer_.data() + at, value);
}

uint32_t Dvsavfile::word(size_t at) const { return readField<uint32_t>(at); }
void Dvsavfile::setWord(size_t at, uint32_t value) { writeField(at, value); }

int32_t Dvsavfile::slotItem(int k) const { return readField<int32_t>(slotItemPosition(k)); }
uint16_t Dvsavfile::slotAux(int k) const { return readField<uint16_t>(slotAuxPosition(k)); }
// Signed, so a stored FF reads as -1 here, while bagModifier reads the same byte as 255.
int8_t Dvsavfile::slotModifier(int k) const { return readField<int8_t>(slotModifierPosition(k)); }
void Dvsavfile::setSlotItem(int k, int32_t item) { writeField(slotItemPosition(k), item); }
void Dvsavfile::setSlotAux(int k, uint16_t aux) { writeField(slotAuxPosition(k), aux); }
void Dvsavfile::setSlotModifier(int k, uint8_t modifier) { writeField(slotModifierPosition(k), modifier); }

int32_t Dvsavfile::bagItem(int r) const { return readField<int32_t>(bagItemPosition(r)); }
uint16_t Dvsavfile::bagAux(int r) const { return readField<uint16_t>(bagAuxPosition(r)); }
uint8_t Dvsavfile::bagModifier(int r) const { return readField<uint8_t>(bagModifierPosition(r)); }
void Dvsavfile::setBagItem(int r, int32_t item) { writeField(bagItemPosition(r), item); }
void Dvsavfile::setBagAux(int r, uint16_t aux) { writeField(bagAuxPosition(r), aux); }
void Dvsavfile::setBagModifier(int r, uint8_t modifier) { writeField(bagModifierPosition(r), modifier); }

int32_t Dvsavfile::stackTroop(int i) const { return readField<int32_t>(stackTroopPosition(i)); }
int32_t Dvsavfile::stackCount(int i) const { return readField<int32_t>(stackCountPosition(i)); }
void Dvsavfile::setStackTroop(int i, int32_t troop) { writeField(stackTroopPosition(i), troop); }
// Writes the count alone; keeping wounded within it is up to the caller.
void Dvsavfile::setStackCount(int i, int32_t count) { writeField(stackCountPosition(i), count); }
int32_t Dvsavfile::stackWounded(int i) const { return readField<int32_t>(stackWoundedPosition(i)); }
uint32_t Dvsavfile::stackFlags(int i) const { return readField<uint32_t>(stackFlagsPosition(i)); }
void Dvsavfile::setStackWounded(int i, int32_t wounded) { writeField(stackWoundedPosition(i), wounded); }
void Dvsavfile::setStackFlags(int i, uint32_t flags) { writeField(stackFlagsPosition(i), flags); }

}  // namespace dv
