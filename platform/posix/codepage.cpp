#include "platform/codepage.h"

#include "platform/utf.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace dv::codepage {
namespace {

std::string localeCharset()
{
    const char* name = ::nl_langinfo(CODESET);
    std::string set = name ? name : "";
    // A plain-ASCII locale (C, POSIX) stands for UTF-8, as Qt assumes too.
    if (set.empty() || set == "ANSI_X3.4-1968" || set == "ASCII" || set == "US-ASCII") return "UTF-8";
    return set;
}

bool isUtf8Name(const std::string& name)
{
    std::string upper;
    for (char c : name)
        if (c != '-' && c != '_') upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == "UTF8";
}

struct NarrowSet {
    std::string name;
    bool utf8 = true;
};

NarrowSet& current()
{
    static NarrowSet set = [] {
        NarrowSet s;
        s.name = localeCharset();
        s.utf8 = isUtf8Name(s.name);
        return s;
    }();
    return set;
}

// One open conversion descriptor, closed when it goes out of scope.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (valid()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; where a character cannot be converted (or is malformed), `replacement`
    // is written and the bytes `skip` gives for the rest of the input are passed over.
    std::string run(std::string_view in, std::string_view replacement, size_t (*skip)(std::string_view rest))
    {
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t written = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + written;
            size_t dstLeft = out.size() - written;
            size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            written = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: an unconvertible or malformed unit.
            if (out.size() - written < replacement.size()) out.resize(out.size() * 2 + replacement.size());
            out.replace(written, replacement.size(), replacement);
            written += replacement.size();
            size_t step = std::min(skip(std::string_view(src, srcLeft)), srcLeft);
            src += step;
            srcLeft -= step;
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state.
        for (;;) {
            char* dst = out.data() + written;
            size_t dstLeft = out.size() - written;
            size_t r = ::iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
            written = out.size() - dstLeft;
            if (r == static_cast<size_t>(-1) && errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            break;
        }
        out.resize(written);
        return out;
    }

private:
    iconv_t cd_;
};

// Input bytes passed over at an unconvertible place: one byte of a narrow text; one UTF-16LE
// unit, or both units of a surrogate pair, so that a character the set lacks gives one
// default character.
size_t skipNarrowByte(std::string_view) { return 1; }

size_t skipUtf8Character(std::string_view rest)
{
    size_t length = 1;
    while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) ++length;
    return length;
}

size_t skipUtf16Character(std::string_view rest)
{
    auto unitAt = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(rest[at]) | static_cast<unsigned char>(rest[at + 1]) << 8);
    };
    if (rest.size() >= 4 && unitAt(0) >= 0xD800 && unitAt(0) <= 0xDBFF && unitAt(2) >= 0xDC00 && unitAt(2) <= 0xDFFF) return 4;
    return 2;
}

}  // namespace

bool setNarrowCharset(const std::string& iconvName)
{
    std::string name = iconvName.empty() ? localeCharset() : iconvName;
    Converter probe(name, "UTF-16LE");
    if (!probe.valid()) return false;
    current().name = name;
    current().utf8 = isUtf8Name(name);
    return true;
}

const std::string& narrowCharset() { return current().name; }

bool narrowIsUtf8() { return current().utf8; }

std::string utf16ToNarrow(std::u16string_view text)
{
    if (narrowIsUtf8()) return utf::utf16ToUtf8(text);
    Converter converter(narrowCharset(), "UTF-16LE");
    if (!converter.valid()) return utf::utf16ToUtf8(text);
    std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    // iconv reads UTF-16LE; the units are in host order, which is little-endian here.
    static_assert(std::endian::native == std::endian::little, "UTF-16 units are handed to iconv as UTF-16LE");
    return converter.run(bytes, "?", skipUtf16Character);
}

std::string narrowToUtf8(std::string_view narrow)
{
    if (narrowIsUtf8()) return utf::replaceInvalidUtf8(narrow);
    Converter converter("UTF-8", narrowCharset());
    if (!converter.valid()) return utf::replaceInvalidUtf8(narrow);
    return converter.run(narrow, "\xEF\xBF\xBD", skipNarrowByte);
}

std::string narrowToLocale(std::string_view narrow)
{
    const std::string locale = localeCharset();
    if (locale == narrowCharset()) return std::string(narrow);
    std::string utf8 = narrowToUtf8(narrow);
    if (isUtf8Name(locale)) return utf8;
    Converter converter(locale, "UTF-8");
    if (!converter.valid()) return utf8;
    return converter.run(utf8, "?", skipUtf8Character);
}

std::string localeToNarrow(std::string_view text)
{
    const std::string locale = localeCharset();
    if (locale == narrowCharset()) return std::string(text);
    Converter converter(narrowCharset(), locale);
    if (!converter.valid()) return std::string(text);
    return converter.run(text, "?", isUtf8Name(locale) ? skipUtf8Character : skipNarrowByte);
}

}  // namespace dv::codepage
