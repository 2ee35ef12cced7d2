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

// The language a locale name names: "de" for "de_DE.UTF-8" (POSIX) and "de-DE" (Windows),
// "fr" for "fr"; empty for "C", "C.UTF-8", "POSIX" and for a language that is not a plain
// name of letters.
std::string languageOfLocale(std::string_view locale);

// The user's language: the language of the user's locale (userLocaleName: the first of
// LC_ALL, LC_MESSAGES and LANG that is set, else on Windows the user's interface language).
std::string userLanguage();

}  // namespace dv
