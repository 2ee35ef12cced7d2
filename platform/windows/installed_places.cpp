/*
 * Asks Windows where programs are installed: Steam's folder comes from the current user's
 * registry, the program folders from the known folders. What the system does not name is left out,
 * so either list may be empty.
 */
#include "platform/installed_places.h"

#include "platform/windows/shell.h"

#include <knownfolders.h>

#include <string>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr wchar_t kSteamKey[] = L"Software\\Valve\\Steam";
constexpr wchar_t kSteamPathValue[] = L"SteamPath";

}  // namespace

std::vector<fs::path> steamFoldersOfSystem()
{
    std::wstring steam;
    if (win32::currentUserString(kSteamKey, kSteamPathValue, steam) != win32::RegistryRead::Read || steam.empty())
        return {};
    return {fs::path(steam).make_preferred()};
}

std::vector<fs::path> programFoldersOfSystem()
{
    std::vector<fs::path> folders;
    for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
        fs::path folder = win32::knownFolder(id);
        if (folder.empty()) continue;
        bool seen = false;
        // A 32-bit process gets the same folder for both ids. Normal forms are compared, but the
        // folder is kept as the system spelled it.
        for (const fs::path& earlier : folders) seen = seen || earlier.lexically_normal() == folder.lexically_normal();
        if (!seen) folders.push_back(folder);
    }
    return folders;
}

}  // namespace dv
