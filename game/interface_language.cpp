#include "game/interface_language.h"

#include "platform/paths.h"

#include <array>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr std::array<const char*, 3> kLocaleVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};

// A language names a folder of the program's own: only a plain name may do so.
bool isPlainName(std::string_view language)
{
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
    if (fs::exists(paths::resolve(kInterfaceLanguageFile), ec) || !programData) return kInterfaceLanguageFile;
    if (isPlainName(language)) {
        fs::path translated = *programData / "languages" / std::string(language) / kInterfaceLanguageFile;
        if (isFile(translated)) return translated.string();
    }
    if (fs::path english = *programData / kInterfaceLanguageFile; isFile(english)) return english.string();
    return kInterfaceLanguageFile;
}

std::string userLanguage()
{
    for (const char* variable : kLocaleVariables) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale = value;
        if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
        // language[_territory][.codeset][@modifier]
        std::string language = locale.substr(0, locale.find_first_of("_.@"));
        return isPlainName(language) ? language : std::string();
    }
    return {};
}

}  // namespace dv
