// The save image from arbitrary bytes: the first 4 bytes (little-endian) are the troop
// count the party is indexed with, the rest is the image. Every located slot, bag record and
// stack is edited and read back; the image keeps its length and every byte outside the edited
// fields, and no field is read or written outside it.
#include "fuzz/fuzz_check.h"
#include "save/dvsavfile.h"

#include <cstring>
#include <vector>

namespace {

using dv::Dvsavfile;

class Edits {
public:
    explicit Edits(size_t size) : touched_(size, false) {}

    // Marks the `width` bytes of a field at `at`, which must lie inside the image.
    void field(size_t at, size_t width)
    {
        FUZZ_CHECK(at != Dvsavfile::npos);
        FUZZ_CHECK(at <= touched_.size() && width <= touched_.size() - at);
        for (size_t i = 0; i < width; ++i) touched_[at + i] = true;
    }
    bool touched(size_t i) const { return touched_[i]; }

private:
    std::vector<bool> touched_;
};

int32_t littleEndian32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t b = 0; b < 4; ++b) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
    return static_cast<int32_t>(value);
}

void editSlots(Dvsavfile& image, Edits& edits)
{
    for (int k = -1; k <= Dvsavfile::kSlotCount; ++k) {
        const bool located = image.slotsLocated() && k >= 0 && k < Dvsavfile::kSlotCount;
        if (!located) {
            FUZZ_CHECK(image.slotItemPosition(k) == Dvsavfile::npos);
            FUZZ_CHECK(image.slotModifierPosition(k) == Dvsavfile::npos);
            FUZZ_CHECK(image.slotItem(k) == 0);
        }
        // Writes through positions that are not located must change nothing (checked at the end).
        const int32_t item = 0x5A5A0000 + k;
        image.setSlotItem(k, item);
        image.setSlotAux(k, 0xBEEF);
        image.setSlotModifier(k, 0x81);
        if (!located) continue;
        edits.field(image.slotItemPosition(k), 4);
        edits.field(image.slotAuxPosition(k), 2);
        edits.field(image.slotModifierPosition(k), 1);
        FUZZ_CHECK(image.slotAuxPosition(k) == image.slotItemPosition(k) + 4);
        FUZZ_CHECK(image.slotModifierPosition(k) == image.slotItemPosition(k) + 7);
        FUZZ_CHECK(image.slotItem(k) == item);
        FUZZ_CHECK(image.slotAux(k) == 0xBEEF);
        FUZZ_CHECK(image.slotModifier(k) == static_cast<int8_t>(0x81));
        FUZZ_CHECK(littleEndian32(image.bytes(), image.slotItemPosition(k)) == item);
    }
}

void editBag(Dvsavfile& image, Edits& edits)
{
    // Reference: the bag's records end at slot 0 and are located when they all fit before it.
    const bool fits = image.slotsLocated() && *image.EquipStart() >= Dvsavfile::kBagBeforeEquipment;
    FUZZ_CHECK(image.bagLocated() == fits);
    FUZZ_CHECK(image.bagLocated() == image.bagProblem().empty());
    if (fits) FUZZ_CHECK(*image.BagStart() == *image.EquipStart() - Dvsavfile::kBagBeforeEquipment);
    for (int r = -1; r <= Dvsavfile::kBagSlots; ++r) {
        const bool located = fits && r >= 0 && r < Dvsavfile::kBagSlots;
        if (!located) {
            FUZZ_CHECK(image.bagItemPosition(r) == Dvsavfile::npos);
            FUZZ_CHECK(image.bagItem(r) == 0);
        }
        const int32_t item = 0x6B6B0000 + r;
        image.setBagItem(r, item);
        image.setBagAux(r, 0xCAFE);
        image.setBagModifier(r, 0x93);
        if (!located) continue;
        edits.field(image.bagItemPosition(r), 4);
        edits.field(image.bagAuxPosition(r), 2);
        edits.field(image.bagModifierPosition(r), 1);
        FUZZ_CHECK(image.bagItemPosition(r) == *image.BagStart() + Dvsavfile::kSlotRecord * static_cast<size_t>(r));
        FUZZ_CHECK(image.bagItem(r) == item);
        FUZZ_CHECK(image.bagAux(r) == 0xCAFE);
        FUZZ_CHECK(image.bagModifier(r) == 0x93);
    }
}

void editStacks(Dvsavfile& image, Edits& edits)
{
    const int stacks = image.PartyStacks();
    for (int i = -1; i <= stacks; ++i) {
        const bool located = i >= 0 && i < stacks;
        if (!located) FUZZ_CHECK(image.stackTroopPosition(i) == Dvsavfile::npos);
        image.setStackTroop(i, -7 - i);
        image.setStackCount(i, 500);
        if (!located) continue;
        edits.field(image.stackTroopPosition(i), 4);
        edits.field(image.stackCountPosition(i), 4);
        FUZZ_CHECK(image.stackCountPosition(i) == image.stackTroopPosition(i) + 4);
        FUZZ_CHECK(image.stackTroop(i) == -7 - i);
        FUZZ_CHECK(image.stackCount(i) == 500);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input = dv::fuzz::asText(data, size);
    int32_t troopCount = 0;
    if (input.size() >= 4) {
        troopCount = littleEndian32(input, 0);
        input.remove_prefix(4);
    }

    Dvsavfile image;
    image.LoadBytes(std::string(input), "fuzz.sav");
    FUZZ_CHECK(image.loaded());
    FUZZ_CHECK(image.Size() == input.size());
    FUZZ_CHECK(image.slotsLocated() == image.slotsProblem().empty());
    FUZZ_CHECK(image.partyLocated() == image.partyProblem().empty());
    FUZZ_CHECK(image.PartyStacks() == 0);

    const int stacks = image.IndexParty(troopCount);
    FUZZ_CHECK(stacks >= 0 && stacks == image.PartyStacks());
    if (!image.partyLocated()) FUZZ_CHECK(stacks == 0);
    for (int i = 0; i < stacks; ++i) FUZZ_CHECK(image.stackTroop(i) < troopCount);
    if (image.partyLocated()) {
        // The party ends at a record whose troop is not below the count, or at the end.
        const size_t next = *image.PartyStart() + Dvsavfile::kStackRecord * static_cast<size_t>(stacks);
        if (next + Dvsavfile::kStackRecord <= input.size()) FUZZ_CHECK(littleEndian32(input, next) >= troopCount);
    }

    Edits edits(input.size());
    editSlots(image, edits);
    editBag(image, edits);
    editStacks(image, edits);

    // The bytes a save would write: the same length, and only the edited fields changed.
    const std::string_view saved = image.bytes();
    FUZZ_CHECK(saved.size() == input.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        if (!edits.touched(i)) FUZZ_CHECK(saved[i] == input[i]);
    }

    // A second index of the edited image stays inside it as well.
    FUZZ_CHECK(image.IndexParty(troopCount) >= 0);
    return 0;
}
