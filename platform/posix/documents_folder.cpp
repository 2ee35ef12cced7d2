/*
 * Finds the user's documents folder from the first source that applies: an override set by the
 * program, the registry of a Wine prefix, or the XDG user-dirs.dirs file. A source that applies
 * but holds no usable value gives an empty string; the search does not go on to the next one.
 * documentsFolderSources tests the same conditions in the same order to name the source in
 * messages, so the two must change together. The sources are read anew on each call, so a changed
 * override or file counts from the next call.
 */
#include "platform/documents_folder.h"

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/wine_registry.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr std::u16string_view kShellFoldersKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::u16string_view kPersonalValue = u"Personal";
constexpr char kInvalidTypeMessage[] = "Invalid data type for 'Personal'";
constexpr std::string_view kXdgDocumentsVariable = "XDG_DOCUMENTS_DIR";
constexpr std::string_view kHomeReference = "$HOME";

// An engaged but empty string still counts as an override; only nullopt brings the other sources
// back.
std::optional<std::string>& documentsOverride()
{
    static std::optional<std::string> folder;
    return folder;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "Personal" from the prefix's user.reg, as stored up to its first NUL.
std::string fromRegistry(const fs::path& prefix)
{
    fs::path hive = prefix / "user.reg";
    std::error_code ec;
    if (!fs::exists(hive, ec)) return {};
    std::string text;
    // A hive that is there but cannot be read is reported, not taken for a missing key:
    // the user would otherwise see no saves and no reason.
    if (Status read = readWholeFile(hive, hive.string(), text); !read) throw FileError(read.message());

    std::optional<RegistryValue> personal = WineRegistry::parse(text).value(kShellFoldersKey, kPersonalValue);
    // Tested before the type, so an empty value of any type counts as not set instead of throwing.
    if (!personal || personal->bytes.empty()) return {};
    if (personal->type != regtype::kString && personal->type != regtype::kExpandString)
        throw std::runtime_error(kInvalidTypeMessage);
    std::u16string units = personal->utf16();
    if (size_t nul = units.find(u'\0'); nul != std::u16string::npos) units.resize(nul);
    return codepage::utf16ToNarrow(units);
}

// The value of a user-dirs.dirs line `XDG_DOCUMENTS_DIR="$HOME/Documents"`, or nullopt when
// the line sets something else or is not of that form. Paths are "$HOME/..." or absolute.
std::optional<std::string> xdgDocumentsValue(std::string_view line, const std::string& home)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, kXdgDocumentsVariable.size()) != kXdgDocumentsVariable) return std::nullopt;
    line.remove_prefix(kXdgDocumentsVariable.size());
    // Requiring "=" directly after the name also turns away longer names that merely start with
    // it, such as XDG_DOCUMENTS_DIR_OLD.
    if (line.empty() || line.front() != '=') return std::nullopt;
    line.remove_prefix(1);

    // Shell quoting as the file uses it: a double-quoted word, "\" escaping the next byte.
    std::string value;
    bool quoted = !line.empty() && line.front() == '"';
    size_t pos = quoted ? 1 : 0;
    bool closed = !quoted;
    while (pos < line.size()) {
        char c = line[pos++];
        if (quoted && c == '"') {
            closed = true;
            break;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '#')) break;
        // Comes after the end tests, so an escaped quote or blank is taken as text: "a\"b" in
        // quotes gives a"b. A backslash that ends the line stands for itself.
        if (c == '\\' && pos < line.size()) c = line[pos++];
        value += c;
    }
    if (!closed) return std::nullopt;

    // $HOME must be a whole component: "$HOME/Documents" with home /home/me gives
    // /home/me/Documents, while "$HOMES/x" falls through and is refused, as it does not start with
    // "/".
    if (value.substr(0, kHomeReference.size()) == kHomeReference &&
        (value.size() == kHomeReference.size() || value[kHomeReference.size()] == '/')) {
        if (home.empty()) return std::nullopt;
        return home + value.substr(kHomeReference.size());
    }
    if (!value.empty() && value.front() == '/') return value;
    return std::nullopt;
}

std::string fromXdgUserDirs()
{
    std::string home = environment("HOME");
    fs::path config = environment("XDG_CONFIG_HOME");
    // The XDG rules have a relative XDG_CONFIG_HOME ignored, so it is treated like an unset one.
    if (config.empty() || config.is_relative()) {
        if (home.empty()) return {};
        config = fs::path(home) / ".config";
    }
    fs::path dirsFile = config / "user-dirs.dirs";
    std::string text;
    std::error_code ec;
    // A file that cannot be read counts as no setting here, whereas an unreadable registry hive
    // throws.
    if (!fs::is_regular_file(dirsFile, ec) || !readWholeFile(dirsFile, dirsFile.string(), text)) return {};

    // The last assignment wins, as when the shell sources the file.
    std::string folder;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0 and yield the same text again
        // without end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A line that is refused leaves the value of an earlier one in place.
        if (auto value = xdgDocumentsValue(line, home)) folder = std::move(*value);
    }
    return folder;
}

}  // namespace

void setDocumentsOverride(std::optional<std::string> folder) { documentsOverride() = std::move(folder); }

std::string documentsFolderSources()
{
    if (documentsOverride()) return "the folder given as the documents folder";
    if (fs::path prefix = paths::winePrefix(); !prefix.empty())
        return "the value \"Personal\" of the Wine prefix's registry (" + (prefix / "user.reg").string() + ")";
    std::string home = environment("HOME");
    fs::path config = environment("XDG_CONFIG_HOME");
    // The "~" is only for the message; the lookup itself gives up when HOME is empty.
    if (config.empty() || config.is_relative()) config = fs::path(home.empty() ? "~" : home) / ".config";
    return "XDG_DOCUMENTS_DIR in " + (config / "user-dirs.dirs").string() + " (no Wine prefix was found)";
}

std::string documentsFolder()
{
    if (documentsOverride()) return *documentsOverride();
    if (fs::path prefix = paths::winePrefix(); !prefix.empty()) return fromRegistry(prefix);
    return fromXdgUserDirs();
}

}  // namespace dv
