#include "platform/installed_places.h"

#include "platform/windows/win32.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr wchar_t kSteamKey[] = L"Software\\Valve\\Steam";
constexpr wchar_t kSteamPathValue[] = L"SteamPath";

// A string value of the current user's registry, up to its first NUL; empty when missing or
// not a string.
std::wstring currentUserString(const wchar_t* key, const wchar_t* name)
{
    DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       text.data(), &got) != ERROR_SUCCESS)
        return {};
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return text;
}

fs::path knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    fs::path folder;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::vector<fs::path> steamFoldersOfSystem()
{
    const std::wstring steam = currentUserString(kSteamKey, kSteamPathValue);
    if (steam.empty()) return {};
    return {fs::path(steam).make_preferred()};
}

std::vector<fs::path> programFoldersOfSystem()
{
    std::vector<fs::path> folders;
    for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
        fs::path folder = knownFolder(id);
        if (folder.empty()) continue;
        bool seen = false;
        for (const fs::path& earlier : folders) seen = seen || earlier.lexically_normal() == folder.lexically_normal();
        if (!seen) folders.push_back(folder);
    }
    return folders;
}

}  // namespace dv
