/*
 * Builds the bytes of a synthetic save for tests and records where its pieces landed. Callers
 * chain setters that store the parts, some of them refusing a wrong size at once, and build() then
 * writes the parts in file order through a Writer, noting offsets in layout_ as the output grows.
 * Parts with given bytes go out as they are; opaque ones are filled from a generator seeded afresh
 * in build(), so the same settings give the same file. The free functions read and patch
 * little-endian numbers in bytes that already exist.
 */
#include "support/save_builder.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace dv::test {
namespace {

// SplitMix64: small, deterministic on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1; a bound of zero would divide by zero. The plain remainder gives the
    // same numbers with every standard library, which std::uniform_int_distribution does not
    // promise.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(next() % bound); }
    uint8_t byte() { return static_cast<uint8_t>(next()); }

private:
    uint64_t state_;
};

// Shifting instead of copying memory keeps the lowest byte first on any host: 0x0102 becomes 02 01
// 00 00.
void appendLe32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Ids such a save holds. "p_main_road" shares its first seven bytes with the party marker.
constexpr std::array<std::string_view, 12> kFillerIds = {
    "p_town_3", "p_castle_11", "p_village_27", "p_main_road", "trp_vale_archer", "itm_long_sword",
    "qst_escort_caravan", "fac_kingdom_2", "scn_town_3_center", "pt_looters", "p_town_7", "spr_banner_a",
};

// Appends exactly `size` bytes shaped like a save's contents.
void appendOpaque(std::string& out, size_t size, Random& random)
{
    std::string chunk;
    const size_t end = out.size() + size;
    // Each case makes at least four bytes, so every pass moves the output towards its end.
    while (out.size() < end) {
        chunk.clear();
        switch (random.below(5)) {
        case 0:  // a run of zeros
            chunk.append(4 + random.below(45), '\0');
            break;
        case 1:  // small integers
            for (uint32_t n = 1 + random.below(8); n > 0; --n) appendLe32(chunk, random.below(1000));
            break;
        case 2:  // floats, such as map positions
            for (uint32_t n = 1 + random.below(6); n > 0; --n) {
                // Hundredths from -500.00 to 499.99.
                const float position = static_cast<float>(random.below(100000)) / 100.0f - 500.0f;
                appendLe32(chunk, std::bit_cast<uint32_t>(position));
            }
            break;
        case 3: {  // a length-prefixed id
            const std::string_view id = kFillerIds[random.below(kFillerIds.size())];
            appendLe32(chunk, static_cast<uint32_t>(id.size()));
            chunk.append(id);
            break;
        }
        default:  // anything
            for (uint32_t n = 4 + random.below(21); n > 0; --n) chunk.push_back(static_cast<char>(random.byte()));
            break;
        }
        // The last chunk is cut to fit: with 3 bytes left, a chunk of 20 adds only its first 3.
        // This keeps the size exact, which the recorded offsets depend on.
        out.append(chunk, 0, std::min(chunk.size(), end - out.size()));
    }
}

void requireSize(const Part& part, size_t size, const char* what)
{
    if (part.size() != size) throw std::invalid_argument(std::string(what) + " is " + std::to_string(size) + " bytes");
}

}  // namespace

// Patches four bytes in place and never grows the string. at() throws std::out_of_range past the
// end, but bytes before that point are already changed: at offset 4 of a 6-byte string, two bytes
// are written before the throw.
void putLe32(std::string& bytes, size_t at, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int32_t getLe32(std::string_view bytes, size_t at)
{
    uint32_t v = 0;
    // The step through unsigned char stops a byte such as 0xFF from being sign-extended and
    // setting all the higher bits. Four FF bytes give -1.
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return static_cast<int32_t>(v);
}

uint16_t getLe16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(at)) | (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// Keeps only the size; the contents are drawn when the part is written, so they depend on the seed
// and on the opaque parts written before it.
Part Part::opaque(size_t size)
{
    Part part;
    part.size_ = size;
    part.opaque_ = true;
    return part;
}

// The file being built and the generator its opaque parts come from, in file order.
class SaveBuilder::Writer {
public:
    explicit Writer(uint64_t seed) : random_(seed) {}

    // Only opaque parts draw from the generator. Resizing one can therefore change the contents of
    // the opaque parts after it, while swapping given bytes for others does not.
    void append(const Part& part)
    {
        if (part.isOpaque()) appendOpaque(bytes_, part.size(), random_);
        else bytes_ += part.bytes();
    }
    void appendBytes(std::string_view bytes) { bytes_ += bytes; }
    void appendInt32(int32_t value) { appendLe32(bytes_, static_cast<uint32_t>(value)); }
    // Overwrites the last bytes written (the end of the part before).
    void replaceLast(std::string_view bytes)
    {
        if (bytes_.size() < bytes.size()) throw std::invalid_argument("too few bytes before the party's record");
        // Replaces bytes one for one, so the file keeps its length and offsets already noted stay
        // right.
        bytes_.replace(bytes_.size() - bytes.size(), bytes.size(), bytes);
    }
    size_t size() const { return bytes_.size(); }
    // Moves the bytes out, so size() has to be read before this call.
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
    Random random_;
};

// Numbers the default records so that neighbours differ: slot 2 holds item 102 and aux 0x1102. The
// bag starts with item -1 in each record, told apart by byte6.
SaveBuilder::SaveBuilder()
{
    for (size_t k = 0; k < kSlots; ++k)
        slots_[k] = Slot {static_cast<int32_t>(100 + k), static_cast<uint16_t>(0x1100 + k), static_cast<uint8_t>(0x60 + k),
                          static_cast<uint8_t>(0x20 + k)};
    for (size_t r = 0; r < kBagSlots; ++r) bag_[r] = Slot {.item = -1, .byte6 = static_cast<uint8_t>(r)};
}

SaveBuilder& SaveBuilder::header(Header header)
{
    header_ = std::move(header);
    return *this;
}

SaveBuilder& SaveBuilder::character(Character character)
{
    // build() may copy the gap's bytes into the padding, and an opaque part has none to copy. The
    // check sees the gap set so far, so replace an opaque gap before this call.
    if (gap_.isOpaque()) throw std::invalid_argument("a character needs gap bytes given as they are");
    character_ = std::move(character);
    return *this;
}

std::string SaveBuilder::headerBytes(const Header& header)
{
    std::string bytes = header.magic;
    appendLe32(bytes, header.version);
    appendLe32(bytes, header.zero);
    // A given length is written in place of the real one without touching the text, so a test can
    // make the two disagree: length 50 before a name of 3 bytes.
    appendLe32(bytes, header.saveNameLength.value_or(static_cast<uint32_t>(header.saveName.size())));
    bytes += header.saveName;
    appendLe32(bytes, header.playerNameLength.value_or(static_cast<uint32_t>(header.playerName.size())));
    bytes += header.playerName;
    appendLe32(bytes, static_cast<uint32_t>(header.level));
    appendLe32(bytes, std::bit_cast<uint32_t>(header.hours));
    // Without given ticks, an hour counts 100000, so 12.5 hours give 1250000. Multiplying as
    // double avoids the rounding a float product would suffer above 16777216, about 168 hours.
    const uint64_t ticks = header.ticks.value_or(static_cast<uint64_t>(static_cast<double>(header.hours) * 100000.0));
    appendLe32(bytes, static_cast<uint32_t>(ticks));
    appendLe32(bytes, static_cast<uint32_t>(ticks >> 32));
    return bytes + header.rest;
}

void SaveBuilder::appendCharacter(Writer& out, const Character& character)
{
    std::string bytes;
    for (int32_t attribute : character.attributes) appendLe32(bytes, static_cast<uint32_t>(attribute));
    for (float proficiency : character.proficiencies) appendLe32(bytes, std::bit_cast<uint32_t>(proficiency));
    for (uint32_t word : character.skillWords) appendLe32(bytes, word);
    // A note takes 13 bytes besides its text, so "abc" fills 16.
    for (const std::string& note : character.notes) {
        appendLe32(bytes, static_cast<uint32_t>(note.size()));
        bytes += note;
        appendLe32(bytes, 0xFFFFFFFF);
        appendLe32(bytes, 0);
        bytes += '\0';
    }
    appendLe32(bytes, character.flags);
    // Five consecutive values from 0x100 to 0x104, so a reader that is off by a word picks up a
    // recognisable number.
    for (uint32_t unread = 0; unread < 5; ++unread) appendLe32(bytes, 0x100 + unread);
    appendLe32(bytes, static_cast<uint32_t>(character.level));
    appendLe32(bytes, static_cast<uint32_t>(character.gold));
    appendLe32(bytes, static_cast<uint32_t>(character.experience));
    appendLe32(bytes, std::bit_cast<uint32_t>(character.hitPoints));
    appendLe32(bytes, static_cast<uint32_t>(character.faction));
    layout_.characterStart = out.size();
    out.appendBytes(bytes);
}

SaveBuilder& SaveBuilder::seed(uint64_t seed)
{
    seed_ = seed;
    return *this;
}
SaveBuilder& SaveBuilder::key(std::string_view eightBytes)
{
    if (eightBytes.size() != 8) throw std::invalid_argument("the key is 8 bytes");
    key_ = eightBytes;
    return *this;
}
SaveBuilder& SaveBuilder::keyPlacement(KeyPlacement placement)
{
    placement_ = placement;
    return *this;
}
SaveBuilder& SaveBuilder::order(Order order)
{
    order_ = order;
    return *this;
}
SaveBuilder& SaveBuilder::head(Part bytes)
{
    head_ = std::move(bytes);
    return *this;
}
SaveBuilder& SaveBuilder::slot(int k, Slot slot)
{
    // A negative index turns into a huge size_t here, so at() throws for it just as for one past
    // the end.
    slots_.at(static_cast<size_t>(k)) = slot;
    return *this;
}
SaveBuilder& SaveBuilder::bagSlot(int r, Slot slot)
{
    bag_.at(static_cast<size_t>(r)) = slot;
    return *this;
}
SaveBuilder& SaveBuilder::bagRegion(Part bytes)
{
    // The region must be as long as the records it replaces, so what follows the bag stays in
    // place. Once set, it is written instead of the records from bagSlot().
    requireSize(bytes, kBagSlots * kRecord, "the region in place of the bag");
    bagRegion_ = std::move(bytes);
    hasBag_ = true;
    return *this;
}
SaveBuilder& SaveBuilder::noBag()
{
    hasBag_ = false;
    return *this;
}
SaveBuilder& SaveBuilder::gap(Part eightBytes)
{
    requireSize(eightBytes, 8, "the gap");
    gap_ = std::move(eightBytes);
    return *this;
}
SaveBuilder& SaveBuilder::middle(Part bytes)
{
    middle_ = std::move(bytes);
    return *this;
}
SaveBuilder& SaveBuilder::noMarker()
{
    hasMarker_ = false;
    return *this;
}
SaveBuilder& SaveBuilder::markerRest(Part eightBytes)
{
    requireSize(eightBytes, 8, "the marker's rest");
    markerRest_ = std::move(eightBytes);
    return *this;
}
SaveBuilder& SaveBuilder::run(std::string bytes)
{
    // A zero byte in the run would come before the separator that layout_.zero records.
    if (bytes.find('\0') != std::string::npos) throw std::invalid_argument("the run holds no zero byte");
    run_ = std::move(bytes);
    return *this;
}
SaveBuilder& SaveBuilder::filler86(Part bytes)
{
    requireSize(bytes, 86, "the filler before the stacks");
    filler86_ = std::move(bytes);
    return *this;
}
SaveBuilder& SaveBuilder::partyRecord(PartyRecord record)
{
    if (record.name.find('\0') != std::string::npos) throw std::invalid_argument("the party's name holds no zero byte");
    partyRecord_ = std::move(record);
    return *this;
}
SaveBuilder& SaveBuilder::partyRecord() { return partyRecord(PartyRecord {}); }
// Makes the 8 bytes that can serve as a stack's rest: the wounded count first, then the flags.
Part SaveBuilder::woundedAndFlags(int32_t wounded, uint32_t flags)
{
    std::string bytes;
    appendLe32(bytes, static_cast<uint32_t>(wounded));
    appendLe32(bytes, flags);
    return bytes;
}
SaveBuilder& SaveBuilder::stacks(std::vector<Stack> stacks)
{
    for (const Stack& stack : stacks)
        if (stack.rest) requireSize(*stack.rest, 8, "a stack's rest");
    stacks_ = std::move(stacks);
    return *this;
}
// Leaving out rest12 brings back the default pattern, even after an earlier call gave its own
// bytes.
SaveBuilder& SaveBuilder::terminator(int32_t troop, std::optional<Part> rest12)
{
    if (rest12) requireSize(*rest12, 12, "the terminator's rest");
    terminator_ = troop;
    terminatorRest_ = std::move(rest12);
    return *this;
}
SaveBuilder& SaveBuilder::noTerminator()
{
    terminator_.reset();
    return *this;
}
SaveBuilder& SaveBuilder::afterParty(Part bytes)
{
    afterParty_ = std::move(bytes);
    return *this;
}
SaveBuilder& SaveBuilder::padding(Part bytes)
{
    padding_ = std::move(bytes);
    return *this;
}
SaveBuilder& SaveBuilder::tail(Part sixteenBytes)
{
    requireSize(sixteenBytes, 16, "the tail");
    tail_ = std::move(sixteenBytes);
    return *this;
}
SaveBuilder& SaveBuilder::endAfterParty()
{
    endAfterParty_ = true;
    return *this;
}

std::string SaveBuilder::build()
{
    // Starts from an empty layout so offsets from an earlier build() do not survive when a part is
    // now left out.
    layout_ = SaveLayout {};
    Writer out(seed_);
    // The equipment block among the first two only when it carries the key's first copy.
    const bool earlyEquipment = placement_ == KeyPlacement::Early && !endAfterParty_;
    if (header_) out.appendBytes(headerBytes(*header_));
    out.append(head_);
    if (order_ == Order::EquipmentFirst) {
        if (earlyEquipment) appendEquipment(out, true);
        out.append(middle_);
        if (hasMarker_) appendParty(out);
    } else {
        if (hasMarker_) appendParty(out);
        out.append(middle_);
        if (earlyEquipment) appendEquipment(out, true);
    }
    if (!endAfterParty_) {
        out.append(padding_);
        // The face code after the slots starts with the gap and the key; the game writes
        // the same 16 bytes again at the end of the file.
        if (character_ && character_->faceCodeMatches) out.replaceLast(gap_.bytes());
        // Here the equipment sits right before the closing key, which is then the file's only
        // copy, so its offset becomes keyFirst.
        if (placement_ == KeyPlacement::OnlyAtEnd) {
            appendEquipment(out, false);
            layout_.keyFirst = out.size();
        }
        out.appendBytes(key_);
        out.append(tail_);
    }
    // Counts back from the key: 8 bytes of gap plus 80 bytes, room for ten slot records of 8. The
    // bag lies before this point.
    if (layout_.keyFirst) layout_.equipStart = *layout_.keyFirst - 88;
    layout_.size = out.size();
    return out.take();
}

// Writes 8 bytes: the item at 0, aux at 4 with its low byte first, byte6 at 6 and the modifier at
// 7. Item 100 with aux 0x1100 begins 64 00 00 00 00 11.
void SaveBuilder::appendRecord(Writer& out, const Slot& slot)
{
    out.appendInt32(slot.item);
    const char rest[4] = {static_cast<char>(slot.aux & 0xFF), static_cast<char>(slot.aux >> 8),
                          static_cast<char>(slot.byte6), static_cast<char>(slot.modifier)};
    out.appendBytes(std::string_view(rest, 4));
}

void SaveBuilder::appendEquipment(Writer& out, bool withKey)
{
    // The character block goes only before equipment that carries its own key, never before
    // equipment placed at the end.
    if (character_ && withKey) appendCharacter(out, *character_);
    if (hasBag_) {
        layout_.bagStart = out.size();
        if (bagRegion_) {
            out.append(*bagRegion_);
        } else {
            for (const Slot& record : bag_) appendRecord(out, record);
        }
    }
    for (const Slot& slot : slots_) appendRecord(out, slot);
    out.append(gap_);
    if (withKey) {
        layout_.keyFirst = out.size();
        out.appendBytes(key_);
    }
}

// Writes the marker and what leads up to the stacks in one of two forms. In both, partyStart is 87
// bytes after layout_.zero: here the zero byte and 86 of filler.
void SaveBuilder::appendParty(Writer& out)
{
    if (partyRecord_) {
        appendPartyRecord(out, *partyRecord_);
    } else {
        layout_.marker = out.size();
        out.appendBytes(kComparedMarker);
        out.append(markerRest_);
        out.appendBytes(run_);
        layout_.zero = out.size();
        out.appendBytes(std::string_view("\0", 1));
        out.append(filler86_);
    }
    layout_.partyStart = out.size();
    for (size_t i = 0; i < stacks_.size(); ++i) {
        out.appendInt32(stacks_[i].troop);
        out.appendInt32(stacks_[i].count);
        if (stacks_[i].rest) {
            out.append(*stacks_[i].rest);
        } else {
            // No wounded, as in most stacks; the flags recognisable, with the prisoner bit clear.
            std::string pattern(4, '\0');
            // The sum wraps within a byte: stack 0 gets E0 F0 00 10 and stack 1 gets E2 F2 02 12.
            // The step of 2 leaves the lowest bit of each byte clear.
            for (size_t b = 0; b < 4; ++b) pattern += static_cast<char>(0xE0 + 2 * i + b * 0x10);
            out.appendBytes(pattern);
        }
    }
    if (terminator_) {
        layout_.partyEnd = out.size();
        out.appendInt32(*terminator_);
        // Four bytes of 7E and eight from D0 to D7 make up the 12, so the terminator is 16 bytes
        // long like a stack.
        out.append(terminatorRest_ ? *terminatorRest_ : Part("\x7E\x7E\x7E\x7E\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7"));
    }
    out.append(afterParty_);
}

void SaveBuilder::appendPartyRecord(Writer& out, const PartyRecord& record)
{
    std::string before;
    appendLe32(before, record.lengthBefore);
    // The length takes over the last four bytes already written, so the part before needs four to
    // spare. With an empty middle after early equipment, they would come out of the key.
    out.replaceLast(before);
    layout_.marker = out.size();
    out.appendBytes(kComparedMarker);
    // These four letters and the name's length fill the same 8 bytes as markerRest_ in the plain
    // form.
    std::string rest = "arty";
    appendLe32(rest, record.nameLength.value_or(static_cast<uint32_t>(record.name.size())));
    out.appendBytes(rest);
    out.appendBytes(record.name);
    out.appendBytes(std::string_view("\x01", 1));
    layout_.zero = out.size();
    std::string fromZero(1, static_cast<char>(record.afterNameSecond));
    fromZero.append(2, '\0');
    fromZero.append(12, '\0');
    appendLe32(fromZero, static_cast<uint32_t>(record.faction));
    fromZero.append(48, '\0');
    // The extra one counts the player's own record, written just below: three stacks give 4.
    appendLe32(fromZero, record.records.value_or(static_cast<uint32_t>(stacks_.size() + 1)));
    appendLe32(fromZero, static_cast<uint32_t>(record.playerTroop));
    appendLe32(fromZero, static_cast<uint32_t>(record.playerCount));
    // Two zero words complete the player's record at 16 bytes, the size of a stack, and bring the
    // bytes from layout_.zero to 87.
    appendLe32(fromZero, 0);
    appendLe32(fromZero, 0);
    out.appendBytes(fromZero);
}

}  // namespace dv::test
