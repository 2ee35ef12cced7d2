#pragma once
// SaveBuilder: synthetic Dremvale save files made from named parts, so a test shows the
// case it builds in a few lines. The demo saves and the benchmark inputs are built with it
// too (library dv_save_builder, no other dependency).
//
//   dv::test::SaveBuilder save;                          // well-formed, with defaults
//   save.slot(4, {.item = 12, .modifier = 3})             // slot 4 (head)
//       .stacks({{5, 10}, {-1, 1}, {99, 500}})            // party stacks: troop, count
//       .terminator(100);                                 // the troop value ending the party
//   std::string bytes = save.build();
//   dv::test::SaveLayout at = save.layout();               // where each part landed
//
// The file, in order (the default order, EquipmentFirst):
//   head         filler (default 32 bytes); put an earlier copy of the key or the marker here
//   equipment    the bag (96 slot records), 10 slot records, 8 gap bytes, the key
//                                                                      (KeyPlacement::Early)
//   middle       filler
//   party        "p_main_p", 8 more marker bytes, the run of non-zero bytes, the zero byte,
//                86 filler bytes, the stack records, the terminator record (16 bytes),
//                then `afterParty` bytes
//   padding      filler
//   equipment    the bag, 10 slot records, 8 gap bytes             (KeyPlacement::OnlyAtEnd)
//   key          the 8 key bytes at Size - 24
//   tail         16 bytes
// order(Order::PartyFirst) swaps the two blocks around `middle` (head, party, middle,
// equipment, padding, ...); with KeyPlacement::OnlyAtEnd the equipment block sits before
// the last key whatever the order. noMarker() leaves the party block out. endAfterParty()
// ends the file right after the party block (no padding, no key, no tail), for records cut
// off at the end of the file; the slots are then wherever the last 24 bytes of the file send
// them, and layout() leaves them out.
//
// The bag's records are laid out as the slots' and all empty by default (item -1, aux 0,
// modifier 0, byte +6 the record's number); bagSlot(r, ...) sets one. bagRegion(bytes)
// puts 768 other bytes in their place (a region that is no bag), noBag() leaves them out,
// so the slots follow the part before them directly.
//
// Every filler part is a Part: bytes given as they are, or Part::opaque(n), n bytes shaped
// like a save's contents (runs of zeros, small integers, floats, length-prefixed ids) drawn
// from one generator seeded by seed(), part after part in file order; so one seed and one
// set of parts always give the same file.
//
// Defaults are distinct recognisable bytes (slot k: item 100 + k, aux 0x1100 + k, byte +6
// 0x60 + k, modifier 0x20 + k; stack i: no wounded, flag bytes 0xE0 + 2i, 0xF0 + 2i, ...,
// the prisoner bit clear), so a test can tell whether a byte was touched. The default run and filler bytes hold no zero byte and
// no copy of the key or the marker.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dv::test {

// Little-endian fields in a byte string, written out byte by byte.
void putLe32(std::string& bytes, size_t at, int32_t value);
int32_t getLe32(std::string_view bytes, size_t at);
uint16_t getLe16(std::string_view bytes, size_t at);

// Bytes of one part of a save: given as they are, or opaque bytes drawn at build time.
class Part {
public:
    Part(std::string bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}
    Part(const char* bytes) : Part(std::string(bytes)) {}
    // `size` bytes shaped like a save's contents, from the builder's seeded generator.
    static Part opaque(size_t size);

    size_t size() const { return size_; }
    bool isOpaque() const { return opaque_; }
    const std::string& bytes() const { return bytes_; }  // empty when opaque

private:
    Part() = default;
    std::string bytes_;
    size_t size_ = 0;
    bool opaque_ = false;
};

// Where the parts of a built save lie (offsets into the file).
struct SaveLayout {
    size_t size = 0;
    std::optional<size_t> keyFirst;    // M: the first occurrence of the key
    std::optional<size_t> equipStart;  // M - 88
    std::optional<size_t> bagStart;    // the bag's records or the region in their place: M - 88 - 768
    std::optional<size_t> marker;      // P (where the builder put it; earlier copies in head come first)
    std::optional<size_t> zero;        // Z
    std::optional<size_t> partyStart;  // Z + 87
    std::optional<size_t> partyEnd;    // the terminator record, after the last stack
    std::optional<size_t> characterStart;  // A: the character's attributes
};

class SaveBuilder {
public:
    struct Slot {
        int32_t item = -1;
        uint16_t aux = 0;
        uint8_t byte6 = 0;
        uint8_t modifier = 0;
    };
    struct Stack {
        Stack(int32_t troop, int32_t count, std::optional<Part> rest = std::nullopt)
            : troop(troop), count(count), rest(std::move(rest))
        {
        }
        int32_t troop;
        int32_t count;
        std::optional<Part> rest;  // bytes +8..+15 (8 bytes); a per-stack pattern when unset
    };
    // The party's record as the game writes it around the marker (see partyRecord()).
    struct PartyRecord {
        std::string name = "Ada";  // no zero byte
        uint32_t lengthBefore = 12;  // the 4 bytes before the marker: the length of "p_main_party"
        std::optional<uint32_t> nameLength;  // the stored length; name's size when unset
        uint8_t afterNameSecond = 0;  // the byte after the 1 at N
        int32_t faction = 3;
        std::optional<uint32_t> records;  // at N + 68; the stacks plus the player's own when unset
        int32_t playerTroop = 0;
        int32_t playerCount = 1;
    };
    // The header at the start of the file: magic, version, a zero word, the save's name and
    // the player's name (each a u32 length and the bytes), level, hours, ticks, then `rest`.
    struct Header {
        std::string magic = "WRDR";
        uint32_t version = 1168;
        uint32_t zero = 0;
        std::string saveName = "Into the Vale";
        std::string playerName = "Ada";
        std::optional<uint32_t> saveNameLength = std::nullopt;    // the name's size when unset
        std::optional<uint32_t> playerNameLength = std::nullopt;  // the name's size when unset
        int32_t level = 7;
        float hours = 252.5f;
        std::optional<uint64_t> ticks = std::nullopt;  // hours x 100,000 when unset
        std::string rest = std::string(12, '\x05');
    };
    // The character's record, ending where the bag starts (the early equipment block):
    // attributes, proficiencies, skill words, 16 notes (text, two i32 and a byte each),
    // flags, 5 unread words, level, gold, experience, hit points, faction. The 8 bytes
    // before the last key then equal the gap, so the face code matches unless
    // `faceCodeMatches` is false.
    struct Character {
        std::array<int32_t, 4> attributes {12, 9, 6, 8};
        std::array<float, 7> proficiencies {80.0f, 65.5f, 70.0f, 40.0f, 35.0f, 30.0f, 0.0f};
        std::array<uint32_t, 6> skillWords {0x00000321, 0x00000540, 0, 0x00100000, 0, 0x00000002};
        std::array<std::string, 16> notes {};
        uint32_t flags = 0x10;
        int32_t level = 7;
        int32_t gold = 1234;
        int32_t experience = 4500;
        float hitPoints = 47.0f;
        int32_t faction = 0;
        bool faceCodeMatches = true;
    };
    enum class KeyPlacement { Early, OnlyAtEnd };
    enum class Order { EquipmentFirst, PartyFirst };

    static constexpr std::string_view kDefaultKey = "K\xE7y#\x5A\x01\xC3!";
    static constexpr std::string_view kComparedMarker = "p_main_p";  // what a reader searches for
    static constexpr size_t kSlots = 10;
    static constexpr size_t kBagSlots = 96;
    static constexpr size_t kRecord = 8;

    SaveBuilder();

    SaveBuilder& seed(uint64_t seed);
    SaveBuilder& key(std::string_view eightBytes);
    SaveBuilder& keyPlacement(KeyPlacement placement);
    SaveBuilder& order(Order order);
    SaveBuilder& head(Part bytes);
    // A header before `head`.
    SaveBuilder& header(Header header);
    static std::string headerBytes(const Header& header);
    // The character's record before the bag (needs the key's early copy and a bag).
    SaveBuilder& character(Character character);
    SaveBuilder& slot(int k, Slot slot);
    // Bag record r (0 to 95).
    SaveBuilder& bagSlot(int r, Slot slot);
    // 768 bytes (given or opaque) in place of the bag's records.
    SaveBuilder& bagRegion(Part bytes);
    SaveBuilder& noBag();
    SaveBuilder& gap(Part eightBytes);
    SaveBuilder& middle(Part bytes);
    SaveBuilder& noMarker();
    // The 8 bytes after "p_main_p" (neither compared nor read); "arty" and 4 bytes make the
    // whole marker "p_main_party".
    SaveBuilder& markerRest(Part eightBytes);
    // The bytes from P + 16 up to the zero byte; must hold no zero byte (may be empty).
    SaveBuilder& run(std::string bytes);
    SaveBuilder& filler86(Part bytes);
    // The party's record around the marker as a real save holds it, in place of the
    // marker's rest, the run and the filler: 12 in the 4 bytes before "p_main_p" (they end
    // `head` or `middle`, whichever the party follows, which must be at least 4 bytes),
    // the name's length at P + 12 and the name at P + 16; at N (after the name) the bytes
    // 1 and `afterNameSecond` (the zero byte), 0, 0; the faction at N + 16; the number of
    // records at N + 68; the player's own record (troop, count, 0, 0) at N + 72. The
    // party's stacks then start at N + 88, as the zero byte's rule puts them.
    SaveBuilder& partyRecord(PartyRecord record);
    SaveBuilder& partyRecord();
    SaveBuilder& stacks(std::vector<Stack> stacks);
    // A stack's bytes +8..+15 as the game writes them: its wounded and its flags (bit 0:
    // prisoners).
    static Part woundedAndFlags(int32_t wounded, uint32_t flags = 0);
    // The record ending the party: `troop`, then 12 bytes (count and 8 more), by default
    // 7E 7E 7E 7E D0 D1 ... D7.
    SaveBuilder& terminator(int32_t troop, std::optional<Part> rest12 = std::nullopt);
    SaveBuilder& noTerminator();
    SaveBuilder& afterParty(Part bytes);
    SaveBuilder& padding(Part bytes);
    SaveBuilder& tail(Part sixteenBytes);
    SaveBuilder& endAfterParty();

    const std::string& keyBytes() const { return key_; }

    std::string build();
    // Where the parts of the last build() lie.
    const SaveLayout& layout() const { return layout_; }

private:
    class Writer;
    void appendEquipment(Writer& out, bool withKey);
    static void appendRecord(Writer& out, const Slot& slot);
    void appendParty(Writer& out);
    void appendPartyRecord(Writer& out, const PartyRecord& record);
    void appendCharacter(Writer& out, const Character& character);

    uint64_t seed_ = 0;
    std::string key_ {kDefaultKey};
    KeyPlacement placement_ = KeyPlacement::Early;
    Order order_ = Order::EquipmentFirst;
    std::optional<Header> header_;
    std::optional<Character> character_;
    Part head_ = std::string(32, 'h');
    std::array<Slot, kSlots> slots_ {};
    std::array<Slot, kBagSlots> bag_ {};
    std::optional<Part> bagRegion_;
    bool hasBag_ = true;
    Part gap_ = "GAPbytes";
    Part middle_ = std::string(24, 'm');
    bool hasMarker_ = true;
    // Zeros here catch a skip counted from the 8 compared characters instead of the marker's start.
    Part markerRest_ = std::string("arty\0\0\0\0", 8);
    std::string run_ = "Main Party";
    Part filler86_ = std::string(86, '\xF1');
    std::optional<PartyRecord> partyRecord_;
    std::vector<Stack> stacks_ = {{0, 10}, {1, 20}};
    std::optional<int32_t> terminator_ = INT32_MAX;
    std::optional<Part> terminatorRest_;
    Part afterParty_ = std::string();
    Part padding_ = std::string(16, 'q');
    Part tail_ = "tail-sixteen-byt";
    bool endAfterParty_ = false;
    SaveLayout layout_;
};

}  // namespace dv::test
