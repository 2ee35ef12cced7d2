/*
 * Finds the documents folder by asking three sources in a fixed order: the override, the registry
 * value, then the known folder. The first that answers wins, and the later ones are not asked.
 * documentsFolderSources puts the same order into words, so the two have to change together.
 */
#include "platform/documents_folder.h"

#include "platform/windows/shell.h"

#include <knownfolders.h>
#include <stdexcept>
#include <utility>

namespace dv {
namespace {

constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kPersonalValue[] = L"Personal";
constexpr char kInvalidTypeMessage[] = "Invalid data type for 'Personal'";

// One value for the whole process, made at the first call. An override holding an empty text still
// counts as set; only nullopt lets the other sources be asked.
std::optional<std::string>& documentsOverride()
{
    static std::optional<std::string> folder;
    return folder;
}

// "Personal" as stored, up to its first NUL, nothing expanded; nullopt when the key or the
// value is missing or the value is empty.
std::optional<std::string> fromRegistry()
{
    std::wstring stored;
    switch (win32::currentUserString(kShellFoldersKey, kPersonalValue, stored)) {
    case win32::RegistryRead::Missing: return std::nullopt;
    // Thrown rather than returned as nullopt, which would make documentsFolder go on to the known
    // folder.
    case win32::RegistryRead::NotAString: throw std::runtime_error(kInvalidTypeMessage);
    case win32::RegistryRead::Read: break;
    }
    return win32::wideToNarrow(stored);
}

}  // namespace

void setDocumentsOverride(std::optional<std::string> folder) { documentsOverride() = std::move(folder); }

std::string documentsFolderSources()
{
    if (documentsOverride()) return "the folder given as the documents folder";
    return "the value \"Personal\" of HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell "
           "Folders, else the Documents known folder";
}

std::string documentsFolder()
{
    if (documentsOverride()) return *documentsOverride();
    if (std::optional<std::string> stored = fromRegistry()) return *stored;
    return win32::wideToNarrow(win32::knownFolder(FOLDERID_Documents));
}

}  // namespace dv
