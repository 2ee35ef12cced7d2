#pragma once
// Where the narrow texts of the editor meet the system's own names. Every
// std::filesystem::path made from a narrow text, and every name read back from the system,
// passes through here: on POSIX the bytes are the name; on Windows the name is UTF-16,
// converted with the narrow set's code page (never through the ANSI code page).
#include <filesystem>
#include <string>
#include <string_view>

namespace dv {

// The folder separator of this system, used where a path is shown.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// A path from a text in the narrow set.
std::filesystem::path pathFromNarrow(std::string_view narrow);
// A path's text in the narrow set; a character the set lacks becomes "?".
std::string narrowName(const std::filesystem::path& path);

}  // namespace dv
