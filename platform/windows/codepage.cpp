#include "platform/codepage.h"

#include "platform/windows/win32.h"

#include <cctype>
#include <optional>

namespace dv::codepage {
namespace {

// Names of the narrow set: "UTF-8", "CPnnn", "WINDOWS-nnn", "IBMnnn" or a few common names,
// each standing for a Windows code page.
std::optional<UINT> codePageNamed(const std::string& name)
{
    std::string upper;
    for (char c : name)
        if (c != '-' && c != '_') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "UTF8") return CP_UTF8;
    static constexpr struct {
        const char* name;
        UINT codePage;
    } kKnown[] = {{"GBK", 936}, {"GB2312", 936}, {"GB18030", 54936}, {"SHIFTJIS", 932}, {"SJIS", 932},
                  {"BIG5", 950}, {"EUCKR", 949}, {"ISO88591", 28591}, {"LATIN1", 28591}, {"ASCII", 20127}};
    for (const auto& known : kKnown)
        if (upper == known.name) return known.codePage;
    for (std::string_view prefix : {"CP", "WINDOWS", "IBM"}) {
        if (!upper.starts_with(prefix) || upper.size() == prefix.size()) continue;
        UINT number = 0;
        for (char c : upper.substr(prefix.size())) {
            if (c < '0' || c > '9' || number > 100000) return std::nullopt;
            number = number * 10 + static_cast<UINT>(c - '0');
        }
        return number;
    }
    return std::nullopt;
}

std::string nameOf(UINT codePage) { return codePage == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(codePage); }

struct NarrowSet {
    std::string name;
    UINT codePage = CP_UTF8;
};

NarrowSet& current()
{
    static NarrowSet set {nameOf(::GetACP()), ::GetACP()};
    return set;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8 by hand: lone surrogates become "?".
std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += '?';
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// Copies valid UTF-8 (any length up to four bytes) and puts U+FFFD for each invalid byte.
std::string sanitiseUtf8(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<unsigned char>(in[i]);
        size_t len = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
        if (ok && len == 3) {
            auto b1 = static_cast<unsigned char>(in[i + 1]);
            ok = !(b == 0xE0 && b1 < 0xA0) && !(b == 0xED && b1 >= 0xA0);
        }
        if (ok && len == 4) {
            auto b1 = static_cast<unsigned char>(in[i + 1]);
            ok = !(b == 0xF0 && b1 < 0x90) && !(b == 0xF4 && b1 >= 0x90);
        }
        if (ok) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// `text` in UTF-16, or nullopt when a byte is not valid in the code page.
std::optional<std::wstring> strictlyToWide(UINT codePage, std::string_view text)
{
    const int length = static_cast<int>(text.size());
    const int units = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units);
    return wide;
}

// `text` in UTF-16; each byte that is not valid in the code page (a lone lead byte, a byte
// the page does not define) becomes U+FFFD, not a look-alike the system picks.
std::wstring toWide(UINT codePage, std::string_view text)
{
    if (text.empty()) return {};
    if (std::optional<std::wstring> whole = strictlyToWide(codePage, text)) return *whole;
    std::wstring wide;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<BYTE>(text[i]);
        size_t length = 1;
        if (codePage == CP_UTF8) {
            while (i + length < text.size() && length < 4 && (static_cast<BYTE>(text[i + length]) & 0xC0) == 0x80) ++length;
        } else if (::IsDBCSLeadByteEx(codePage, byte) && i + 1 < text.size()) {
            length = 2;
        }
        if (std::optional<std::wstring> piece = strictlyToWide(codePage, text.substr(i, length))) {
            wide += *piece;
            i += length;
        } else {
            wide += L'\uFFFD';
            ++i;
        }
    }
    return wide;
}

std::string fromWide(UINT codePage, std::wstring_view wide)
{
    if (wide.empty()) return {};
    if (codePage == CP_UTF8)
        return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
    // Outside GB18030 no code page holds a character beyond U+FFFF: one "?" stands for the
    // whole surrogate pair, as for a lone surrogate.
    std::wstring units;
    if (codePage != 54936) {
        for (size_t i = 0; i < wide.size(); ++i) {
            const bool high = wide[i] >= 0xD800 && wide[i] <= 0xDBFF;
            if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) ++i;
            units += (wide[i] >= 0xD800 && wide[i] <= 0xDFFF) ? L'?' : wide[i];
        }
        wide = units;
    }
    const int length = static_cast<int>(wide.size());
    const int bytes = ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, "?", nullptr);
    if (bytes <= 0) return std::string(wide.size(), '?');
    std::string text(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), bytes, "?", nullptr);
    return text;
}

}  // namespace

bool setNarrowCharset(const std::string& name)
{
    if (name.empty()) {
        current() = {nameOf(::GetACP()), ::GetACP()};
        return true;
    }
    std::optional<UINT> codePage = codePageNamed(name);
    // A code page the system has no tables for (Wine lacks GB18030) is refused as unknown.
    if (!codePage || (*codePage != CP_UTF8 && !::IsValidCodePage(*codePage))) return false;
    current() = {name, *codePage};
    return true;
}

const std::string& narrowCharset() { return current().name; }

bool narrowIsUtf8() { return current().codePage == CP_UTF8; }

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    auto cont = [&](size_t at) { return at < n && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80; };
    while (i < n) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            if (!cont(i + 1)) return std::nullopt;
            char16_t cp = static_cast<char16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            if (cp < 0x80) return std::nullopt;  // overlong
            out += cp;
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (!cont(i + 1) || !cont(i + 2)) return std::nullopt;
            char16_t cp = static_cast<char16_t>(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            if (cp < 0x800) return std::nullopt;  // overlong
            out += cp;
            i += 3;
        } else {
            return std::nullopt;  // stray continuation byte, or a lead of four bytes or more
        }
    }
    return out;
}

std::string utf16ToNarrow(std::u16string_view text)
{
    return fromWide(current().codePage, std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

std::string narrowToUtf8(std::string_view narrow)
{
    if (narrowIsUtf8()) return sanitiseUtf8(narrow);
    return fromWide(CP_UTF8, toWide(current().codePage, narrow));
}

std::string narrowToLocale(std::string_view narrow)
{
    // The terminal's set is the ANSI code page (UTF-8 under the program's manifest).
    const UINT locale = ::GetACP();
    if (locale == current().codePage) return std::string(narrow);
    return fromWide(locale, toWide(current().codePage, narrow));
}

std::string localeToNarrow(std::string_view text)
{
    const UINT locale = ::GetACP();
    if (locale == current().codePage) return std::string(text);
    return fromWide(current().codePage, toWide(locale, text));
}

std::string utf8ToNarrow(std::string_view utf8)
{
    if (narrowIsUtf8()) return std::string(utf8);
    if (auto units = utf8ToUtf16(utf8)) return utf16ToNarrow(*units);
    return std::string(utf8);
}

}  // namespace dv::codepage

namespace dv::win32 {

UINT narrowCodePage() { return codepage::current().codePage; }

std::wstring narrowToWide(std::string_view narrow) { return codepage::toWide(narrowCodePage(), narrow); }

std::string wideToNarrow(std::wstring_view wide) { return codepage::fromWide(narrowCodePage(), wide); }

}  // namespace dv::win32
