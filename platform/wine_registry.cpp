#include "platform/wine_registry.h"

#include "platform/utf.h"

#include <utility>

namespace dv {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kMaxUnitDigits = 4;   // \xHHHH: one UTF-16 code unit
constexpr size_t kMaxOctalDigits = 3;  // \0, \12, \101
constexpr size_t kMaxDwordDigits = 8;
constexpr size_t kMaxTypeDigits = 8;  // hex(N): N is a 32-bit type number

// The lines of a text, "\n" or "\r\n" ended; the last may lack its end.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    [[nodiscard]] bool next(std::string_view& line)
    {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = end < text_.size() ? end + 1 : end;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1 to maxDigits hex digits at `pos`; nullopt (pos unchanged) when there is none.
std::optional<std::uint32_t> readHexNumber(std::string_view s, size_t& pos, size_t maxDigits)
{
    std::uint32_t value = 0;
    size_t digits = 0;
    while (digits < maxDigits && pos < s.size() && hexValue(s[pos]) >= 0) {
        value = value * 16 + static_cast<std::uint32_t>(hexValue(s[pos]));
        ++pos;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// One character of unescaped text at `pos`: a well-formed UTF-8 sequence, or else the
// single byte taken as Latin-1, so no input is ever rejected here.
void appendRawCharacter(std::string_view s, size_t& pos, std::u16string& out)
{
    const utf::Sequence sequence = utf::readUtf8(s.substr(pos));
    if (sequence.length > 0 && !utf::isSurrogate(sequence.codePoint)) {
        utf::appendUtf16(out, sequence.codePoint);
        pos += sequence.length;
        return;
    }
    out += static_cast<char16_t>(static_cast<unsigned char>(s[pos]));
    ++pos;
}

// Decodes quoted text from `pos` (just after the opening delimiter) up to the unescaped
// `close`, leaving `pos` after it. nullopt when the line ends first.
std::optional<std::u16string> readQuoted(std::string_view s, size_t& pos, char close)
{
    std::u16string out;
    while (pos < s.size()) {
        char c = s[pos];
        if (c == close) {
            ++pos;
            return out;
        }
        if (c != '\\') {
            appendRawCharacter(s, pos, out);
            continue;
        }
        if (++pos >= s.size()) return std::nullopt;
        char e = s[pos++];
        switch (e) {
        case 'a': out += u'\a'; break;
        case 'b': out += u'\b'; break;
        case 'e': out += char16_t{0x1B}; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'v': out += u'\v'; break;
        case 'x':
            if (auto unit = readHexNumber(s, pos, kMaxUnitDigits))
                out += static_cast<char16_t>(*unit);
            else
                out += u'x';
            break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            std::uint32_t unit = static_cast<std::uint32_t>(e - '0');
            for (size_t digits = 1; digits < kMaxOctalDigits && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++digits)
                unit = unit * 8 + static_cast<std::uint32_t>(s[pos++] - '0');
            out += static_cast<char16_t>(unit);
            break;
        }
        default:
            // "\\", "\"", "\]" and any other escaped character stand for themselves.
            --pos;
            appendRawCharacter(s, pos, out);
            break;
        }
    }
    return std::nullopt;
}

char16_t foldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string foldedName(std::u16string_view name)
{
    std::u16string out(name);
    for (char16_t& c : out) c = foldCase(c);
    return out;
}

// The path with empty components dropped and case folded: "\Software\\X\" -> "software\x".
std::u16string foldedPath(std::u16string_view path)
{
    std::u16string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > start) {
            if (!out.empty()) out += u'\\';
            out += foldedName(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

void appendUtf16Le(std::string& bytes, std::u16string_view units)
{
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
}

// "aa,bb,cc": one or two hex digits per byte, blanks allowed around them. Empty text is
// no bytes.
std::optional<std::string> readHexBytes(std::string_view s)
{
    std::string bytes;
    s = trimmed(s);
    if (s.empty()) return bytes;
    size_t pos = 0;
    for (;;) {
        while (pos < s.size() && isBlank(s[pos])) ++pos;
        auto byte = readHexNumber(s, pos, 2);
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        while (pos < s.size() && isBlank(s[pos])) ++pos;
        if (pos == s.size()) return bytes;
        if (s[pos++] != ',') return std::nullopt;
    }
}

// The data after "=" in `line`, with its continuation lines taken from `lines` when it
// is a hex form. nullopt for data it cannot read.
std::optional<RegistryValue> readData(std::string_view line, size_t pos, LineReader& lines)
{
    std::string_view rest = line.substr(pos);
    auto startsWith = [&](std::string_view prefix) { return rest.substr(0, prefix.size()) == prefix; };

    struct StringForm {
        std::string_view prefix;
        std::uint32_t type;
    };
    static constexpr StringForm kStringForms[] = {
        {"\"", regtype::kString},
        {"str:\"", regtype::kString},
        {"str(2):\"", regtype::kExpandString},
        {"str(7):\"", regtype::kMultiString},
    };
    for (const StringForm& form : kStringForms) {
        if (!startsWith(form.prefix)) continue;
        size_t at = form.prefix.size();
        auto text = readQuoted(rest, at, '"');
        if (!text || !trimmed(rest.substr(at)).empty()) return std::nullopt;
        RegistryValue value{form.type, {}};
        appendUtf16Le(value.bytes, *text);
        appendUtf16Le(value.bytes, std::u16string_view(u"\0", 1));
        return value;
    }

    if (startsWith("dword:")) {
        size_t at = 6;
        auto number = readHexNumber(rest, at, kMaxDwordDigits);
        if (!number || !trimmed(rest.substr(at)).empty()) return std::nullopt;
        RegistryValue value{regtype::kDword, {}};
        for (int shift = 0; shift < 32; shift += 8) value.bytes += static_cast<char>((*number >> shift) & 0xFF);
        return value;
    }

    std::uint32_t type = 0;
    size_t at = 0;
    if (startsWith("hex:")) {
        type = regtype::kBinary;
        at = 4;
    } else if (startsWith("hex(")) {
        at = 4;
        auto number = readHexNumber(rest, at, kMaxTypeDigits);
        if (!number || rest.substr(at, 2) != "):") return std::nullopt;
        type = *number;
        at += 2;
    } else {
        return std::nullopt;
    }
    // Join continued lines: "aa,bb,\" + "  cc" reads as "aa,bb,cc".
    std::string hexText;
    std::string_view piece = rest.substr(at);
    for (;;) {
        piece = trimmed(piece);
        if (piece.empty() || piece.back() != '\\') {
            hexText += piece;
            break;
        }
        piece.remove_suffix(1);
        hexText += piece;
        if (!lines.next(piece)) break;
    }
    auto bytes = readHexBytes(hexText);
    if (!bytes) return std::nullopt;
    return RegistryValue{type, std::move(*bytes)};
}

}  // namespace

std::u16string RegistryValue::utf16() const
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

WineRegistry WineRegistry::parse(std::string_view text)
{
    WineRegistry registry;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    LineReader lines(text);
    std::string_view line;
    if (!lines.next(line) || trimmed(line) != kHeader) return registry;

    Values* current = nullptr;  // the key whose value lines follow, if any
    while (lines.next(line)) {
        std::string_view body = trimmed(line);
        if (body.empty()) {
            current = nullptr;
            continue;
        }
        if (body.front() == '[') {
            size_t pos = 1;
            auto path = readQuoted(body, pos, ']');
            // A time (digits) may follow the bracket; anything else is ignored as well.
            current = path ? &registry.keys_[foldedPath(*path)] : nullptr;
            continue;
        }
        if (body.front() != '"' && body.front() != '@') continue;  // ";;" comments, "#" options, garbage

        std::u16string name;
        size_t pos = 1;
        if (body.front() == '"') {
            auto quoted = readQuoted(body, pos, '"');
            if (!quoted) continue;
            name = std::move(*quoted);
        }
        while (pos < body.size() && isBlank(body[pos])) ++pos;
        if (pos >= body.size() || body[pos] != '=') continue;
        ++pos;
        while (pos < body.size() && isBlank(body[pos])) ++pos;
        // Read (and so consume continuation lines) even when no key holds the value.
        auto value = readData(body, pos, lines);
        if (value && current) (*current)[foldedName(name)] = std::move(*value);
    }
    return registry;
}

bool WineRegistry::hasKey(std::u16string_view keyPath) const { return keys_.contains(foldedPath(keyPath)); }

std::optional<RegistryValue> WineRegistry::value(std::u16string_view keyPath, std::u16string_view name) const
{
    auto key = keys_.find(foldedPath(keyPath));
    if (key == keys_.end()) return std::nullopt;
    auto found = key->second.find(foldedName(name));
    if (found == key->second.end()) return std::nullopt;
    return found->second;
}

}  // namespace dv
