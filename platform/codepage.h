#pragma once
// The narrow character set: every text of the editor is a byte string in it. It is the
// locale's (UTF-8 on most systems, and UTF-8 where the locale is plain ASCII) unless the
// user names another with an iconv name (CP936, GB18030, CP1252 ...).
#include <string>
#include <string_view>

namespace dv::codepage {

// Selects the narrow set; an empty name means the locale's. Returns false, leaving the
// current set, when iconv knows no such name.
[[nodiscard]] bool setNarrowCharset(const std::string& iconvName);
// The iconv name of the narrow set in use.
const std::string& narrowCharset();
// True when the narrow set is UTF-8 (conversions to and from UTF-8 are then copies).
bool narrowIsUtf8();

// UTF-16 to the narrow set; a character the set lacks becomes its default character
// ("?"). Lone surrogates also become "?".
std::string utf16ToNarrow(std::u16string_view text);

// The narrow set to UTF-8, for showing text (Qt, JSON). Bytes that are not valid in the
// narrow set become U+FFFD.
std::string narrowToUtf8(std::string_view narrow);

// The narrow set to the locale's character set, for text written to a terminal: the narrow
// set may be another (--codepage names the game files' set). What the locale's set lacks
// becomes "?".
std::string narrowToLocale(std::string_view narrow);

// The locale's character set to the narrow set, for text typed on a command line that is
// compared with the game files' texts; what the narrow set lacks becomes "?".
std::string localeToNarrow(std::string_view text);

// UTF-8 to the narrow set, for the program's own literals; what the set lacks becomes "?".
std::string utf8ToNarrow(std::string_view utf8);

}  // namespace dv::codepage
