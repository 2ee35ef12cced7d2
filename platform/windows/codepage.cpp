#include "platform/codepage.h"

#include "platform/utf.h"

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
        return utf::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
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

std::string utf16ToNarrow(std::u16string_view text)
{
    return fromWide(current().codePage, std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

std::string narrowToUtf8(std::string_view narrow)
{
    if (narrowIsUtf8()) return utf::replaceInvalidUtf8(narrow);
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

}  // namespace dv::codepage

namespace dv::win32 {

UINT narrowCodePage() { return codepage::current().codePage; }

std::wstring narrowToWide(std::string_view narrow) { return codepage::toWide(narrowCodePage(), narrow); }

std::string wideToNarrow(std::wstring_view wide) { return codepage::fromWide(narrowCodePage(), wide); }

}  // namespace dv::win32
