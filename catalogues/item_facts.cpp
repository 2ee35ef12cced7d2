#include "catalogues/item_facts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace dv {
namespace {

// Reads the facts' tokens one after another, up to the first LF. Numbers are read as the game
// writes them: decimal digits, a minus sign only where a value may be negative, a decimal
// point only in decimals, no plus sign, no exponent; a token that is anything else makes the
// read fail. The numbers are converted here rather than by std::from_chars (kept for long
// decimals): a list that filters by kind reads every item's line, and a library call per
// number made that about a third slower.
class FactsCursor {
public:
    explicit FactsCursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // Skips a token of any bytes; false when the line has no more.
    bool skipToken()
    {
        if (!startToken()) return false;
        while (at_ < end_ && classOf(*at_) < Space) ++at_;
        return true;
    }

    bool read(uint64_t& value)
    {
        if (!startToken() || classOf(*at_) != Digit) return false;
        while (at_ + 1 < end_ && *at_ == '0' && classOf(at_[1]) == Digit) ++at_;  // leading zeros
        const char* start = at_;
        uint64_t result = 0;
        while (at_ < end_ && classOf(*at_) == Digit) result = result * 10 + static_cast<uint64_t>(*at_++ - '0');
        const auto digits = static_cast<size_t>(at_ - start);
        // Twenty digits may pass 2^64 - 1: those are compared as text.
        constexpr std::string_view kLargest = "18446744073709551615";
        if (digits > kLargest.size() || !tokenEnds()) return false;
        if (digits == kLargest.size() && std::string_view(start, digits) > kLargest) return false;
        value = result;
        return true;
    }

    bool read(uint32_t& value)
    {
        uint64_t wide = 0;
        if (!read(wide) || wide > std::numeric_limits<uint32_t>::max()) return false;
        value = static_cast<uint32_t>(wide);
        return true;
    }

    bool read(int32_t& value)
    {
        if (!startToken()) return false;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        const char* start = at_;
        int64_t magnitude = 0;
        while (at_ < end_ && classOf(*at_) == Digit && magnitude <= kInt32Limit)
            magnitude = magnitude * 10 + (*at_++ - '0');
        if (at_ == start || !tokenEnds()) return false;
        const int64_t signedValue = negative ? -magnitude : magnitude;
        if (signedValue < std::numeric_limits<int32_t>::min() || signedValue > std::numeric_limits<int32_t>::max())
            return false;
        value = static_cast<int32_t>(signedValue);
        return true;
    }

    // A decimal: an optional minus sign, digits, and optionally a point and more digits.
    bool readDecimal(double& value)
    {
        if (!startToken()) return false;
        const char* start = at_;
        if (*at_ == '-') ++at_;
        uint64_t mantissa = 0;
        int digits = 0;
        int decimals = 0;
        const char* integerStart = at_;
        for (; at_ < end_ && classOf(*at_) == Digit; ++at_, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(*at_ - '0');
        if (at_ == integerStart) return false;
        if (at_ < end_ && *at_ == '.') {
            const char* fractionStart = ++at_;
            for (; at_ < end_ && classOf(*at_) == Digit; ++at_, ++decimals)
                mantissa = mantissa * 10 + static_cast<uint64_t>(*at_ - '0');
            if (at_ == fractionStart) return false;
        }
        if (!tokenEnds()) return false;
        digits += decimals;
        // Up to 15 digits and 22 decimals, the mantissa and the power of ten are exact
        // doubles, so one division gives the correctly rounded value; longer texts go the
        // general way.
        if (digits <= 15 && decimals < static_cast<int>(kPowersOfTen.size())) {
            value = static_cast<double>(mantissa) / kPowersOfTen[static_cast<size_t>(decimals)];
            if (*start == '-') value = -value;
            return true;
        }
        const auto [stop, error] = std::from_chars(start, at_, value, std::chars_format::fixed);
        return error == std::errc() && stop == at_ && std::isfinite(value);
    }

    // True when nothing but spaces is left before the LF or the end.
    bool atLineEnd()
    {
        skipSpaces();
        return at_ == end_ || *at_ == '\n';
    }

private:
    // Bytes of the classes before Space make up tokens.
    enum ByteClass : uint8_t { Other, Digit, Space, LineFeed };

    static constexpr std::array<ByteClass, 256> kClasses = [] {
        std::array<ByteClass, 256> classes{};
        for (unsigned char c : {' ', '\t', '\r', '\v', '\f'}) classes[c] = Space;
        classes['\n'] = LineFeed;
        for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = Digit;
        return classes;
    }();
    static constexpr std::array<double, 23> kPowersOfTen = [] {
        std::array<double, 23> powers{};
        double power = 1;
        for (double& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    static constexpr int64_t kInt32Limit = int64_t{1} << 31;

    static ByteClass classOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

    void skipSpaces()
    {
        while (at_ < end_ && classOf(*at_) == Space) ++at_;
    }
    // Skips spaces; false when the line ends there.
    bool startToken()
    {
        skipSpaces();
        return at_ < end_ && *at_ != '\n';
    }
    // The byte after a number must end its token.
    bool tokenEnds() const { return at_ == end_ || classOf(*at_) >= Space; }

    const char* at_;
    const char* end_;
};

bool readDamage(FactsCursor& cursor, Damage& damage)
{
    uint32_t number = 0;
    if (!cursor.read(number)) return false;
    damage = damageOf(number);
    return true;
}

}  // namespace

std::string_view damageKindWord(DamageKind kind)
{
    switch (kind) {
    case DamageKind::Cut: return "cut";
    case DamageKind::Pierce: return "pierce";
    case DamageKind::Blunt: return "blunt";
    case DamageKind::Unknown: break;
    }
    return "unknown";
}

Damage damageOf(uint32_t number)
{
    const uint32_t kind = number >> 8;
    return {static_cast<int32_t>(number & 0xFF), kind <= 2 ? static_cast<DamageKind>(kind) : DamageKind::Unknown};
}

std::optional<ItemFacts> parseItemFacts(std::string_view restOfLine)
{
    FactsCursor cursor(restOfLine);
    uint32_t meshes = 0;
    if (!cursor.skipToken() || !cursor.read(meshes)) return std::nullopt;  // plural name, mesh count
    // A count beyond the line's tokens ends at the line's end, a pair at a time.
    for (uint32_t m = 0; m < meshes; ++m) {
        uint64_t meshNumber = 0;
        if (!cursor.skipToken() || !cursor.read(meshNumber)) return std::nullopt;
    }

    ItemFacts facts;
    const bool read = cursor.read(facts.flags) && cursor.read(facts.capabilities) && cursor.read(facts.price) &&
                      cursor.read(facts.modifierBits) && cursor.readDecimal(facts.weight) &&
                      cursor.read(facts.abundance) && cursor.read(facts.headArmour) && cursor.read(facts.bodyArmour) &&
                      cursor.read(facts.legArmour) && cursor.read(facts.difficulty) && cursor.read(facts.hitPoints) &&
                      cursor.read(facts.speed) && cursor.read(facts.missileSpeed) && cursor.read(facts.length) &&
                      cursor.read(facts.maxAmmo) && readDamage(cursor, facts.thrust) && readDamage(cursor, facts.swing);
    if (!read || !cursor.atLineEnd()) return std::nullopt;
    facts.kind = itemKindOf(facts.flags);
    return facts;
}

std::optional<ModifierFacts> parseModifierFacts(std::string_view restOfLine)
{
    FactsCursor cursor(restOfLine);
    ModifierFacts facts;
    if (!cursor.readDecimal(facts.priceFactor) || !cursor.readDecimal(facts.rarity) || !cursor.atLineEnd())
        return std::nullopt;
    return facts;
}

MeaningfulFacts meaningfulFacts(ItemKind kind)
{
    return {kind == ItemKind::Shield, inGroup(kind, KindGroup::Weapons) && kind != ItemKind::Shield,
            kind == ItemKind::Horse};
}

}  // namespace dv
