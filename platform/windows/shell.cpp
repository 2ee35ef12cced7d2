/*
 * Reads per-user settings from Windows: string values under HKEY_CURRENT_USER and the shell's
 * folder paths. Registry keys and shell memory are released before each function returns, and
 * results are handed out as own strings.
 */
#include "platform/windows/shell.h"

#include <shlobj.h>

#include <utility>

namespace dv::win32 {
namespace {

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

}  // namespace

RegistryRead currentUserString(const wchar_t* key, const wchar_t* name, std::wstring& text)
{
    RegistryKey opened;
    if (opened.open(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) return RegistryRead::Missing;
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks only for type and size in bytes, so the buffer can be fitted.
    if (::RegQueryValueExW(opened.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return RegistryRead::Missing;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryRead::NotAString;
    std::wstring units(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    if (::RegQueryValueExW(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &got) !=
        ERROR_SUCCESS)
        return RegistryRead::Missing;
    // Stored strings may or may not end in a NUL: "abc" with one gives 8 bytes, 4 units, then 3
    // after the cut.
    units.resize(got / sizeof(wchar_t));
    if (size_t nul = units.find(L'\0'); nul != std::wstring::npos) units.resize(nul);
    text = std::move(units);
    return RegistryRead::Read;
}

std::wstring knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace dv::win32
