#pragma once
// The demo game's save files, made at build time from plain-text descriptions
// (demo/saves/<module>/<name>.txt; the format is documented at the top of each one).
//
// A save is laid out as:
//   header                          when the description has one, at offset 0
//   opaque bytes
//   first block                     the party block or the slots block, by `order`
//   opaque bytes
//   second block
//   opaque bytes
//   key (8 bytes) + tail (16 bytes) the last 24 bytes of the file
//
//   header:      "WRDR", u32 version, u32 0, u32 length + the save's name, u32 length + the
//                player's name (UTF-8), i32 level, f32 hours, u64 ticks (hours x 100,000).
//                A save without one is of an older kind: it loads, with no character.
//   slots block: when the description has a character, its record right before the bag
//                (attributes, proficiencies, skill words, 16 notes, flags, 5 words, level,
//                gold, experience, hit points, faction; A = M - 88 - 1088 with empty notes,
//                lower with text in them); when the description has a bag, its 96 records
//                of the slot layout (so they end right before slot 0, from M - 88 - 768);
//                10 slot records of 8 bytes (item int32, aux uint16, a byte, modifier
//                byte), 8 gap bytes, then the key: its first occurrence in the file (M), so
//                the slots start at M - 88. Without a bag the 768 bytes before slot 0 are
//                those of the part before the block. With a character the 8 bytes before
//                the key's last copy repeat the gap, so the face code after the slots
//                (gap and key) matches the 16 bytes at Size - 32.
//   party block: "p_main_party" at P, then either the party's record as the game writes
//                it (12 in the 4 bytes before P, the name's length L at P + 12, the name at
//                P + 16, at N = P + 16 + L the bytes 1, 0, the faction at N + 16, the
//                number of stack records counting the player's own at N + 68, the player's
//                record (troop 0, count 1) at N + 72, the stacks from N + 88), or, in the
//                older kind, 4 more bytes, the run of non-zero bytes from P + 16, the zero
//                byte Z that ends it and 86 bytes, so the stacks start at Z + 87. Stack
//                records are 16 bytes (troop int32, count int32, wounded int32, flags
//                uint32 with bit 0 for prisoners); the record after the last stack starts
//                with a troop value ending a walk over the party or with a float.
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
inline constexpr size_t kMaxNameLength = 1024;  // the header's names and the party's
inline constexpr int kAttributes = 4;
inline constexpr int kProficiencies = 7;
inline constexpr int kSkills = 42;
inline constexpr int kNotes = 16;
inline constexpr uint32_t kPrisoners = 0x1;  // bit 0 of a stack's flags

struct SlotSpec {
    int32_t item = -1;
    uint16_t aux = 0;
    uint8_t byte6 = 0;
    uint8_t modifier = 0;
};

struct StackSpec {
    int32_t troop = 0;
    int32_t count = 0;
    // Bytes +8..+15: the wounded and the flags when `wounded` is set, else `rest`, else opaque.
    std::optional<int32_t> wounded;
    bool prisoners = false;
    std::optional<std::array<uint8_t, kStackRest>> rest;
};

struct HeaderSpec {
    uint32_t version = 0;  // 1100 or 1168
    int32_t level = 0;
    float hours = 0;  // the ticks are hours x 100,000
    std::string saveName;
    std::string playerName;
};

// The party's record around the marker; its player's record is troop 0, count 1, and its
// number of records is the stacks' plus that one.
struct PartyRecordSpec {
    int32_t faction = 0;
    std::string name;  // no zero byte
};

struct CharacterSpec {
    uint32_t flags = 0;
    int32_t level = 0;
    int32_t gold = 0;
    int32_t experience = 0;
    float hitPoints = 0;
    int32_t faction = 0;
    std::array<int32_t, kAttributes> attributes {};
    std::array<float, kProficiencies> proficiencies {};
    std::array<uint8_t, kSkills> skills {};  // 0 to 15 each
    std::array<std::string, kNotes> notes {};
};

enum class BlockOrder { PartyFirst, SlotsFirst };

struct SaveDescription {
    uint64_t seed = 0;
    std::optional<HeaderSpec> header;
    std::array<uint8_t, kKeyLength> key {};
    BlockOrder order = BlockOrder::PartyFirst;
    std::array<size_t, 3> opaque {};  // before the first block, between the blocks, after the second
    std::optional<std::array<uint8_t, kTailLength>> tail;  // opaque bytes when unset
    std::array<SlotSpec, kSlotCount> slots {};
    // Set when the description has bag lines; the records it does not give are empty.
    std::optional<std::array<SlotSpec, kBagSlots>> bag;
    std::array<uint8_t, kSlotGap> slotGap {};
    // The party's record, or else the older kind's marker rest, run and 86 bytes.
    std::optional<PartyRecordSpec> partyRecord;
    std::array<uint8_t, kMarkerRest> markerRest {};
    std::string run;  // no zero byte
    std::vector<uint8_t> beforeStacks;  // kBeforeStacks bytes
    std::vector<StackSpec> stacks;  // members first, then prisoners
    // The first 4 bytes after the last stack: a troop value, or a float's bits when
    // partyEndFloat is set. Without a party's record it ends the walk: not below any
    // stack's troop, and not negative.
    int32_t partyEnd = 0;
    std::optional<float> partyEndFloat;
    std::optional<std::array<uint8_t, kPartyEndRest>> partyEndRest;  // opaque bytes when unset
    std::optional<CharacterSpec> character;  // needs a bag
};

// Where the parts of a built save lie: every part but the bag and the character is present
// in a demo save, and partyEnd is the record after the last stack.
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
// it promises: without a party's record a stack whose troop would end the walk or a negative
// end value; wounded outside 0 to the count; a member after a prisoner stack; a character
// without a bag; too few opaque bytes for what is written over their end; or the key or
// the marker turning up anywhere else in the file.
[[nodiscard]] Status buildSave(const SaveDescription& description, const std::string& fileName,
                               DemoSave& out);

}  // namespace dv::demo
