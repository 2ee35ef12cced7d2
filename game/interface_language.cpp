/*
 * Tries candidate paths in turn and returns the first that exists, or else the bare file name, so
 * a caller gets a path even when nothing is found. The language is the locale name cut at its
 * first separator, and it must pass the letters-only test before it becomes a folder name.
 */
#include "game/interface_language.h"

#include "platform/paths.h"
#include "platform/user_locale.h"

#include <system_error>

namespace fs = std::filesystem;

namespace dv {
namespace {

// A language names a folder of the program's own: only a plain name may do so.
bool isPlainName(std::string_view language)
{
    // The loop alone would accept an empty name, and the path would then lack its language folder.
    if (language.empty()) return false;
    for (char c : language)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool isFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::string interfaceLanguageFile(const std::optional<fs::path>& programData, std::string_view language)
{
    std::error_code ec;
    // Mere existence decides here; the program's own candidates must be regular files.
    if (fs::exists(paths::resolve(kInterfaceLanguageFile), ec) || !programData) return kInterfaceLanguageFile;
    if (isPlainName(language)) {
        fs::path translated = *programData / "languages" / std::string(language) / kInterfaceLanguageFile;
        if (isFile(translated)) return translated.string();
    }
    if (fs::path english = *programData / kInterfaceLanguageFile; isFile(english)) return english.string();
    return kInterfaceLanguageFile;
}

std::string languageOfLocale(std::string_view locale)
{
    // Without this, "C.UTF-8" would be cut to "C" and pass as a language.
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    // POSIX: language[_territory][.codeset][@modifier]; Windows: language[-script][-region]
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
    return isPlainName(language) ? std::string(language) : std::string();
}

std::string userLanguage() { return languageOfLocale(userLocaleName()); }

}  // namespace dv
