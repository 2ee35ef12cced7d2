#pragma once
// A read-only reader of a Wine registry hive file (user.reg holds HKEY_CURRENT_USER): the
// text form in which Wine keeps a prefix's registry.
//
//   WINE REGISTRY Version 2
//   ;; comment             #arch=win64 (an option)
//   [Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders] 1690000000
//   "Personal"="C:\\users\\me\\Documents"
//   @=dword:0000002a
//
// A key line gives the path relative to the hive (backslashes doubled, an optional time
// after the bracket); the value lines after it, up to the next blank line or key, belong
// to it. Data forms: "text" and str:"text" (string), str(2):"text" (expandable string),
// str(7):"..." (multi-string), dword:HHHHHHHH, hex:aa,bb (binary) and hex(N):aa,bb (bytes
// of type N, N in hex); a "\" at the end of a hex line continues it on the next line.
// Quoted text knows \\ \" \n \r \t \0 (octal up to three digits) and \xHHHH (one to four
// hex digits, one UTF-16 code unit); other bytes are UTF-8, or Latin-1 where they are not.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

// Value types, numbered as the Windows registry numbers them.
namespace regtype {
inline constexpr std::uint32_t kString = 1;        // REG_SZ
inline constexpr std::uint32_t kExpandString = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t kBinary = 3;        // REG_BINARY
inline constexpr std::uint32_t kDword = 4;         // REG_DWORD
inline constexpr std::uint32_t kMultiString = 7;   // REG_MULTI_SZ
}  // namespace regtype

struct RegistryValue {
    std::uint32_t type = 0;
    // The data as the registry holds it: quoted strings in UTF-16LE with their terminating
    // NUL (so "" is two bytes), a dword as four little-endian bytes, hex forms byte for byte.
    std::string bytes;

    // The data read as UTF-16LE code units; an odd last byte is dropped.
    std::u16string utf16() const;
};

class WineRegistry {
public:
    // Reads a whole hive text in one pass. Never fails and never throws on bad input: a
    // line it cannot read is skipped (a bad key line also orphans the values after it),
    // and a text whose first line is not "WINE REGISTRY Version 2" holds no keys.
    static WineRegistry parse(std::string_view text);

    // Key paths are relative to the hive, components separated by "\" (a leading "\" and
    // doubled separators are allowed); key paths and value names are compared without
    // regard to ASCII case, as Windows does. A key listed twice holds the values of both,
    // the later line winning.
    bool hasKey(std::u16string_view keyPath) const;
    // The value `name` of the key ("" names the default value, written "@").
    std::optional<RegistryValue> value(std::u16string_view keyPath, std::u16string_view name) const;

private:
    using Values = std::map<std::u16string, RegistryValue>;  // by folded name
    std::map<std::u16string, Values> keys_;                  // by folded path
};

}  // namespace dv
