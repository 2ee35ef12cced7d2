/*
 * Reads the text of one line into optional facts and compares two such readings, where a refusal
 * is a result that has to match too. The text is first cut into tokens, and the token count
 * settles the layout before the fields are indexed. Each number then passes a strict reader, and
 * one bad number refuses the whole line. The sameFacts overloads compare the outcome with another
 * reading field by field.
 */
#pragma once
// Item and modifier facts by their rules written out plainly: the line split into tokens,
// each number checked and converted with the C library, the count of tokens compared with
// what the layout needs. The fuzz targets compare the catalogue's own reading with these.
#include "catalogues/item_facts.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv::fuzz {

// Runs of blanks give no empty tokens: "3  x\r\n7" yields "3" and "x". A zero byte is not a blank,
// so it stays in its token and makes a number there fail.
inline std::vector<std::string> referenceTokens(std::string_view text)
{
    // Without an LF, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find('\n'));
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // The last token has no blank after it to push it.
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

// Runs before the C conversions because those also accept leading blanks and a plus sign, and stop
// quietly at the first odd character.
inline bool allDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

inline std::optional<uint64_t> referenceUnsigned(const std::string& token, uint64_t largest)
{
    if (!allDigits(token)) return std::nullopt;
    // The C library sets errno on overflow but does not clear it on success, so an old ERANGE
    // would refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(token.c_str(), nullptr, 10);
    // 18446744073709551616 comes back as the largest 64-bit value, which passes the comparison
    // when `largest` is that value; only errno reveals the overflow.
    if (errno == ERANGE || value > largest) return std::nullopt;
    return value;
}

// Takes one optional minus: "-2147483648" is read, while "2147483648", "+5" and a lone "-" are
// refused.
inline std::optional<int32_t> referenceSigned(const std::string& token)
{
    const bool negative = !token.empty() && token[0] == '-';
    if (!allDigits(std::string_view(token).substr(negative ? 1 : 0))) return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// -?digits(.digits)?, by strtod (the process runs in the C locale: "." is the point).
inline std::optional<double> referenceDecimal(const std::string& token)
{
    std::string_view rest(token);
    if (!rest.empty() && rest[0] == '-') rest.remove_prefix(1);
    const size_t point = rest.find('.');
    // With no point, the npos length takes the whole rest. Digits are needed on both sides of a
    // point, so ".5" and "5." are refused although strtod reads both.
    if (!allDigits(rest.substr(0, point))) return std::nullopt;
    if (point != std::string_view::npos && !allDigits(rest.substr(point + 1))) return std::nullopt;
    const double value = std::strtod(token.c_str(), nullptr);
    // Overflow gives infinity and is refused; a value too small for a double is kept as strtod
    // returns it.
    if (value == std::numeric_limits<double>::infinity() || value == -std::numeric_limits<double>::infinity())
        return std::nullopt;
    return value;
}

// Token 0 is not examined, token 1 is the mesh count, then come two tokens per mesh and 17 fields.
inline std::optional<ItemFacts> referenceItemFacts(std::string_view restOfLine)
{
    const std::vector<std::string> t = referenceTokens(restOfLine);
    if (t.size() < 2) return std::nullopt;
    const std::optional<uint64_t> meshes = referenceUnsigned(t[1], std::numeric_limits<uint32_t>::max());
    // One mesh needs exactly 2 + 2 + 17 = 21 tokens. The 32-bit limit on the count keeps this
    // 64-bit sum from wrapping, and the exact match keeps all indexing below in range.
    if (!meshes || t.size() != 2 + 2 * *meshes + 17) return std::nullopt;
    size_t at = 2;
    // Only the second token of a mesh pair must be a number. Afterwards `at` is the first of the
    // 17 fields: 4 for one mesh, so the swing is token 20, the last.
    for (uint64_t m = 0; m < *meshes; ++m, at += 2)
        if (!referenceUnsigned(t[at + 1], std::numeric_limits<uint64_t>::max())) return std::nullopt;

    constexpr uint64_t kAny64 = std::numeric_limits<uint64_t>::max();
    constexpr uint64_t kAny32 = std::numeric_limits<uint32_t>::max();
    const auto flags = referenceUnsigned(t[at], kAny64);
    const auto capabilities = referenceUnsigned(t[at + 1], kAny64);
    const auto price = referenceSigned(t[at + 2]);
    const auto bits = referenceUnsigned(t[at + 3], kAny64);
    const auto weight = referenceDecimal(t[at + 4]);
    std::optional<int32_t> small[10];
    for (size_t k = 0; k < 10; ++k) small[k] = referenceSigned(t[at + 5 + k]);
    const auto thrust = referenceUnsigned(t[at + 15], kAny32);
    const auto swing = referenceUnsigned(t[at + 16], kAny32);
    if (!flags || !capabilities || !price || !bits || !weight || !thrust || !swing) return std::nullopt;
    for (const auto& value : small)
        if (!value) return std::nullopt;

    ItemFacts facts;
    facts.flags = *flags;
    // The kind has no token of its own; it is derived from the flags.
    facts.kind = itemKindOf(*flags);
    facts.capabilities = *capabilities;
    facts.price = *price;
    facts.modifierBits = *bits;
    facts.weight = *weight;
    // The index into `small` is the order on the line, so these assignments must keep it.
    facts.abundance = *small[0];
    facts.headArmour = *small[1];
    facts.bodyArmour = *small[2];
    facts.legArmour = *small[3];
    facts.difficulty = *small[4];
    facts.hitPoints = *small[5];
    facts.speed = *small[6];
    facts.missileSpeed = *small[7];
    facts.length = *small[8];
    facts.maxAmmo = *small[9];
    // The cast loses nothing, since the reader already refused values above 32 bits.
    facts.thrust = damageOf(static_cast<uint32_t>(*thrust));
    facts.swing = damageOf(static_cast<uint32_t>(*swing));
    return facts;
}

// A third token refuses the line just as a missing one does.
inline std::optional<ModifierFacts> referenceModifierFacts(std::string_view restOfLine)
{
    const std::vector<std::string> t = referenceTokens(restOfLine);
    if (t.size() != 2) return std::nullopt;
    const auto priceFactor = referenceDecimal(t[0]);
    const auto rarity = referenceDecimal(t[1]);
    if (!priceFactor || !rarity) return std::nullopt;
    return ModifierFacts{*priceFactor, *rarity};
}

inline bool sameDamage(const Damage& a, const Damage& b) { return a.amount == b.amount && a.kind == b.kind; }

inline bool sameFacts(const std::optional<ItemFacts>& a, const std::optional<ItemFacts>& b)
{
    // Two refusals agree; a refusal and a reading do not. Past this line both hold values.
    if (!a || !b) return a.has_value() == b.has_value();
    // Weights are compared exactly, with no tolerance, so both readings must round a decimal to
    // the same double.
    return a->kind == b->kind && a->flags == b->flags && a->capabilities == b->capabilities && a->price == b->price &&
           a->modifierBits == b->modifierBits && a->weight == b->weight && a->abundance == b->abundance &&
           a->headArmour == b->headArmour && a->bodyArmour == b->bodyArmour && a->legArmour == b->legArmour &&
           a->difficulty == b->difficulty && a->hitPoints == b->hitPoints && a->speed == b->speed &&
           a->missileSpeed == b->missileSpeed && a->length == b->length && a->maxAmmo == b->maxAmmo &&
           sameDamage(a->thrust, b->thrust) && sameDamage(a->swing, b->swing);
}

inline bool sameFacts(const std::optional<ModifierFacts>& a, const std::optional<ModifierFacts>& b)
{
    if (!a || !b) return a.has_value() == b.has_value();
    return a->priceFactor == b->priceFactor && a->rarity == b->rarity;
}

}  // namespace dv::fuzz
