#pragma once
// The demo game's save files, made at build time from plain-text descriptions
// (demo/saves/<module>/<name>.txt; the format is documented at the top of each one).
//
// A save is laid out as:
//   opaque bytes
//   first block                     the party block or the slots block, by `order`
//   opaque bytes
//   second block
//   opaque bytes
//   key (8 bytes) + tail (16 bytes) the last 24 bytes of the file
//
//   slots block: when the description has a bag, its 96 records of the slot layout (so they
//                end right before slot 0, from M - 88 - 768); 10 slot records of 8 bytes
//                (item int32, aux uint16, a byte, modifier byte), 8 gap bytes, then the key:
//                its first occurrence in the file (M), so the slots start at M - 88. Without
//                a bag the 768 bytes before slot 0 are those of the part before the block.
//   party block: "p_main_party" at P, 4 more bytes, the run of non-zero bytes from P + 16,
//                the zero byte Z that ends it, 86 bytes, stack records of 16 bytes from
//                Z + 87 (troop int32, count int32, 8 bytes), then the record whose troop
//                ends the party (16 bytes).
// All integers are little-endian. The bytes are laid out by the tests' SaveBuilder; the
// opaque bytes are its pseudo-random but deterministic (seeded) ones, shaped like a save's
// contents: runs of zeros, small integers, floats and length-prefixed ids. A built save
// never holds the key or "p_main_p" anywhere but where the layout puts them; building fails
// otherwise.
#include "platform/status.h"
#include "support/save_builder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv::demo {

inline constexpr int kSlotCount = 10;
inline constexpr size_t kKeyLength = 8;
inline constexpr size_t kTailLength = 16;  // after the key's last copy, at the end of the file
inline constexpr size_t kSlotRecord = 8;
inline constexpr size_t kSlotGap = 8;  // between slot 9 and the key's first occurrence
inline constexpr int kBagSlots = 96;   // bag records, right before slot 0
inline constexpr std::string_view kPartyMarker = "p_main_party";
inline constexpr std::string_view kComparedMarker = "p_main_p";  // what a reader searches for
inline constexpr size_t kMarkerRest = 4;  // bytes between the marker and P + 16
inline constexpr size_t kBeforeStacks = 86;  // after the zero byte Z, so stacks start at Z + 87
inline constexpr size_t kStackRecord = 16;
inline constexpr size_t kStackRest = 8;       // bytes +8..+15 of a stack record
inline constexpr size_t kPartyEndRest = 12;   // bytes +4..+15 of the record ending the party
inline constexpr size_t kMaxOpaque = size_t{16} << 20;  // per stretch; demo saves are small

struct SlotSpec {
    int32_t item = -1;
    uint16_t aux = 0;
    uint8_t byte6 = 0;
    uint8_t modifier = 0;
};

struct StackSpec {
    int32_t troop = 0;
    int32_t count = 0;
    std::optional<std::array<uint8_t, kStackRest>> rest;  // opaque bytes when unset
};

enum class BlockOrder { PartyFirst, SlotsFirst };

struct SaveDescription {
    uint64_t seed = 0;
    std::array<uint8_t, kKeyLength> key {};
    BlockOrder order = BlockOrder::PartyFirst;
    std::array<size_t, 3> opaque {};  // before the first block, between the blocks, after the second
    std::optional<std::array<uint8_t, kTailLength>> tail;  // opaque bytes when unset
    std::array<SlotSpec, kSlotCount> slots {};
    // Set when the description has bag lines; the records it does not give are empty.
    std::optional<std::array<SlotSpec, kBagSlots>> bag;
    std::array<uint8_t, kSlotGap> slotGap {};
    std::array<uint8_t, kMarkerRest> markerRest {};
    std::string run;  // no zero byte
    std::vector<uint8_t> beforeStacks;  // kBeforeStacks bytes
    std::vector<StackSpec> stacks;
    int32_t partyEnd = 0;  // not below any stack's troop, and not negative
    std::optional<std::array<uint8_t, kPartyEndRest>> partyEndRest;  // opaque bytes when unset
};

// Where the parts of a built save lie: every part but the bag is present in a demo save, and
// partyEnd is the record whose troop ends the party.
using SaveLayout = test::SaveLayout;

struct DemoSave {
    std::string bytes;
    SaveLayout layout;
};

// Parses a description. Failures name `fileName` and the line.
[[nodiscard]] Status parseDescription(std::string_view text, const std::string& fileName,
                                      SaveDescription& out);
// Reads and parses the description file.
[[nodiscard]] Status readDescription(const std::filesystem::path& file, SaveDescription& out);

// Lays the save out. Fails (naming `fileName`) when the description cannot give the layout
// it promises: a stack whose troop would end the party, a negative end value, or the key or
// the marker turning up anywhere else in the file.
[[nodiscard]] Status buildSave(const SaveDescription& description, const std::string& fileName,
                               DemoSave& out);

}  // namespace dv::demo
