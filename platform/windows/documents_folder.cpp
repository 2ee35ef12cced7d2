#include "platform/documents_folder.h"

#include "platform/windows/win32.h"

#include <shlobj.h>
#include <stdexcept>
#include <utility>

namespace dv {
namespace {

constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kPersonalValue[] = L"Personal";
constexpr char kInvalidTypeMessage[] = "Invalid data type for 'Personal'";

std::optional<std::string>& documentsOverride()
{
    static std::optional<std::string> folder;
    return folder;
}

class RegistryKey {
public:
    ~RegistryKey()
    {
        if (key_) ::RegCloseKey(key_);
    }
    LSTATUS open(HKEY root, const wchar_t* path) { return ::RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key_); }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// "Personal" as stored, up to its first NUL, nothing expanded; nullopt when the key or the
// value is missing or the value is empty.
std::optional<std::string> fromRegistry()
{
    RegistryKey key;
    if (key.open(HKEY_CURRENT_USER, kShellFoldersKey) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key.get(), kPersonalValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw std::runtime_error(kInvalidTypeMessage);
    std::wstring units(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    if (::RegQueryValueExW(key.get(), kPersonalValue, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &got) !=
        ERROR_SUCCESS)
        return std::nullopt;
    units.resize(got / sizeof(wchar_t));
    if (size_t nul = units.find(L'\0'); nul != std::wstring::npos) units.resize(nul);
    return win32::wideToNarrow(units);
}

// The Documents known folder; empty when the shell has none.
std::string knownDocumentsFolder()
{
    PWSTR path = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
        folder = win32::wideToNarrow(path);
    ::CoTaskMemFree(path);
    return folder;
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
    return knownDocumentsFolder();
}

}  // namespace dv
