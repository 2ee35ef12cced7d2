#pragma once
// SaveBuilder: synthetic Dremvale save files made from named parts, so a test shows the
// case it builds in a few lines.
//
//   dv::test::SaveBuilder save;                          // well-formed, with defaults
//   save.slot(4, {.item = 12, .modifier = 3})             // slot 4 (head)
//       .stacks({{5, 10}, {-1, 1}, {99, 500}})            // party stacks: troop, count
//       .terminator(100);                                 // the troop value ending the party
//   std::string bytes = save.build();
//   dv::test::SaveLayout at = save.layout();               // where each part landed
//
// The file, in order:
//   head         filler (default 32 bytes); put an earlier copy of the key or the marker here
//   equipment    10 slot records, 8 gap bytes, the key                 (KeyPlacement::Early)
//   middle       filler
//   party        "p_main_p", 8 more marker bytes, the run of non-zero bytes, the zero byte,
//                86 filler bytes, the stack records, the terminator record (16 bytes),
//                then `afterParty` bytes
//   padding      filler
//   equipment    10 slot records, 8 gap bytes                      (KeyPlacement::OnlyAtEnd)
//   key          the 8 key bytes at Size - 24
//   tail         16 bytes
// noMarker() leaves the party block out. endAfterParty() ends the file right after the
// party block (no padding, no key, no tail), for records cut off at the end of the file; the
// slots are then wherever the last 24 bytes of the file send them, and layout() leaves
// them out.
//
// Defaults are distinct recognisable bytes (slot k: item 100 + k, aux 0x1100 + k, byte +6
// 0x60 + k, modifier 0x20 + k; stack i: bytes +8..+15 are 0xE0 + i, 0xE1 + i, ...), so a test
// can tell whether a byte was touched. The default run and filler bytes hold no zero byte and
// no copy of the key or the marker.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dv::test {

// Little-endian fields in a byte string, written out byte by byte.
inline void putLe32(std::string& bytes, size_t at, int32_t value)
{
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline int32_t getLe32(std::string_view bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return static_cast<int32_t>(v);
}

inline uint16_t getLe16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                 (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// Where the parts of a built save lie (offsets into the file).
struct SaveLayout {
    size_t size = 0;
    std::optional<size_t> keyFirst;    // M: the first occurrence of the key
    std::optional<size_t> equipStart;  // M - 88
    std::optional<size_t> marker;      // P (where the builder put it; earlier copies in head come first)
    std::optional<size_t> zero;        // Z
    std::optional<size_t> partyStart;  // Z + 87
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
        Stack(int32_t troop, int32_t count, std::optional<std::array<uint8_t, 8>> extra = std::nullopt)
            : troop(troop), count(count), extra(extra)
        {
        }
        int32_t troop;
        int32_t count;
        std::optional<std::array<uint8_t, 8>> extra;  // bytes +8..+15; a per-stack pattern when unset
    };
    enum class KeyPlacement { Early, OnlyAtEnd };

    static constexpr std::string_view kDefaultKey = "K\xE7y#\x5A\x01\xC3!";

    SaveBuilder()
    {
        for (int k = 0; k < 10; ++k)
            slots_[static_cast<size_t>(k)] = Slot {100 + k, static_cast<uint16_t>(0x1100 + k),
                                                   static_cast<uint8_t>(0x60 + k), static_cast<uint8_t>(0x20 + k)};
    }

    SaveBuilder& key(std::string_view eightBytes)
    {
        if (eightBytes.size() != 8) throw std::invalid_argument("the key is 8 bytes");
        key_ = eightBytes;
        return *this;
    }
    SaveBuilder& keyPlacement(KeyPlacement placement)
    {
        placement_ = placement;
        return *this;
    }
    SaveBuilder& head(std::string bytes)
    {
        head_ = std::move(bytes);
        return *this;
    }
    SaveBuilder& slot(int k, Slot slot)
    {
        slots_.at(static_cast<size_t>(k)) = slot;
        return *this;
    }
    SaveBuilder& gap(std::string eightBytes)
    {
        if (eightBytes.size() != 8) throw std::invalid_argument("the gap is 8 bytes");
        gap_ = std::move(eightBytes);
        return *this;
    }
    SaveBuilder& middle(std::string bytes)
    {
        middle_ = std::move(bytes);
        return *this;
    }
    SaveBuilder& noMarker()
    {
        hasMarker_ = false;
        return *this;
    }
    // The 8 bytes after "p_main_p" (neither compared nor read).
    SaveBuilder& markerRest(std::string eightBytes)
    {
        if (eightBytes.size() != 8) throw std::invalid_argument("the marker's rest is 8 bytes");
        markerRest_ = std::move(eightBytes);
        return *this;
    }
    // The bytes from P + 16 up to the zero byte; must hold no zero byte (may be empty).
    SaveBuilder& run(std::string bytes)
    {
        if (bytes.find('\0') != std::string::npos) throw std::invalid_argument("the run holds no zero byte");
        run_ = std::move(bytes);
        return *this;
    }
    SaveBuilder& filler86(std::string bytes)
    {
        if (bytes.size() != 86) throw std::invalid_argument("the filler before the stacks is 86 bytes");
        filler86_ = std::move(bytes);
        return *this;
    }
    SaveBuilder& stacks(std::vector<Stack> stacks)
    {
        stacks_ = std::move(stacks);
        return *this;
    }
    SaveBuilder& terminator(int32_t troop)
    {
        terminator_ = troop;
        return *this;
    }
    SaveBuilder& noTerminator()
    {
        terminator_.reset();
        return *this;
    }
    SaveBuilder& afterParty(std::string bytes)
    {
        afterParty_ = std::move(bytes);
        return *this;
    }
    SaveBuilder& padding(std::string bytes)
    {
        padding_ = std::move(bytes);
        return *this;
    }
    SaveBuilder& tail(std::string sixteenBytes)
    {
        if (sixteenBytes.size() != 16) throw std::invalid_argument("the tail is 16 bytes");
        tail_ = std::move(sixteenBytes);
        return *this;
    }
    SaveBuilder& endAfterParty()
    {
        endAfterParty_ = true;
        return *this;
    }

    const std::string& keyBytes() const { return key_; }

    std::string build()
    {
        layout_ = SaveLayout {};
        std::string out = head_;
        if (placement_ == KeyPlacement::Early && !endAfterParty_) appendEquipment(out, true);
        out += middle_;
        if (hasMarker_) appendParty(out);
        if (!endAfterParty_) {
            out += padding_;
            if (placement_ == KeyPlacement::OnlyAtEnd) appendEquipment(out, false);
            if (placement_ == KeyPlacement::OnlyAtEnd) layout_.keyFirst = out.size();
            out += key_;
            out += tail_;
        }
        if (layout_.keyFirst) layout_.equipStart = *layout_.keyFirst - 88;
        layout_.size = out.size();
        return out;
    }

    // Where the parts of the last build() lie.
    const SaveLayout& layout() const { return layout_; }

private:
    void appendEquipment(std::string& out, bool withKey)
    {
        for (const Slot& s : slots_) {
            size_t at = out.size();
            out.append(8, '\0');
            putLe32(out, at, s.item);
            out[at + 4] = static_cast<char>(s.aux & 0xFF);
            out[at + 5] = static_cast<char>(s.aux >> 8);
            out[at + 6] = static_cast<char>(s.byte6);
            out[at + 7] = static_cast<char>(s.modifier);
        }
        out += gap_;
        if (withKey) {
            layout_.keyFirst = out.size();
            out += key_;
        }
    }

    void appendParty(std::string& out)
    {
        layout_.marker = out.size();
        out += "p_main_p";
        out += markerRest_;
        out += run_;
        layout_.zero = out.size();
        out += '\0';
        out += filler86_;
        layout_.partyStart = out.size();
        for (size_t i = 0; i < stacks_.size(); ++i) {
            std::array<uint8_t, 8> extra {};
            for (size_t b = 0; b < 8; ++b) extra[b] = static_cast<uint8_t>(0xE0 + i + b);
            appendRecord(out, stacks_[i].troop, stacks_[i].count, stacks_[i].extra.value_or(extra));
        }
        if (terminator_) appendRecord(out, *terminator_, 0x7E7E7E7E, {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7});
        out += afterParty_;
    }

    static void appendRecord(std::string& out, int32_t troop, int32_t count, const std::array<uint8_t, 8>& extra)
    {
        size_t at = out.size();
        out.append(8, '\0');
        putLe32(out, at, troop);
        putLe32(out, at + 4, count);
        for (uint8_t b : extra) out += static_cast<char>(b);
    }

    std::string key_ {kDefaultKey};
    KeyPlacement placement_ = KeyPlacement::Early;
    std::string head_ = std::string(32, 'h');
    std::array<Slot, 10> slots_ {};
    std::string gap_ = "GAPbytes";
    std::string middle_ = std::string(24, 'm');
    bool hasMarker_ = true;
    // Zeros here catch a skip counted from the 8 compared characters instead of the marker's start.
    std::string markerRest_ = std::string("arty\0\0\0\0", 8);
    std::string run_ = "Main Party";
    std::string filler86_ = std::string(86, '\xF1');
    std::vector<Stack> stacks_ = {{0, 10}, {1, 20}};
    std::optional<int32_t> terminator_ = INT32_MAX;
    std::string afterParty_;
    std::string padding_ = std::string(16, 'q');
    std::string tail_ = "tail-sixteen-byt";
    bool endAfterParty_ = false;
    SaveLayout layout_;
};

}  // namespace dv::test
