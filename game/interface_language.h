#pragma once
// Which EditorUI.csv gives the window its captions. A game folder may bring its own; real
// games do not, so the program ships one in English with translations beside it:
//   1. "EditorUI.csv" in the game folder (the current directory), when it exists;
//   2. <program data>/languages/<language>/EditorUI.csv for the user's language;
//   3. <program data>/EditorUI.csv;
//   4. else "EditorUI.csv" again, so that the missing file is reported by the name the
//      game folder would give it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

inline constexpr const char* kInterfaceLanguageFile = "EditorUI.csv";

// The file to read, as a narrow path: relative for the game folder's, absolute for the
// program's own.
std::string interfaceLanguageFile(const std::optional<std::filesystem::path>& programData,
                                  std::string_view language);

// The user's language from the locale variables (the first of LC_ALL, LC_MESSAGES and LANG
// that is set): "de" for "de_DE.UTF-8", "fr" for "fr"; empty for "C" and "POSIX".
std::string userLanguage();

}  // namespace dv
