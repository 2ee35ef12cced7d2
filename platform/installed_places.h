#pragma once
// Where this system itself records the places the search for game folders looks in.
#include <filesystem>
#include <vector>

namespace dv {

// Steam's own folder as the system records it: on Windows the value "SteamPath" of
// HKEY_CURRENT_USER\Software\Valve\Steam (Steam writes it with "/" separators, as
// "c:/program files (x86)/steam"); empty when Steam is not installed. Other systems record
// none: Steam lies in the home folder there.
std::vector<std::filesystem::path> steamFoldersOfSystem();

// The folders programs are installed in, each searched one folder deep: on Windows the
// Program Files folders (the 64-bit one, then the 32-bit one, each once). None elsewhere.
std::vector<std::filesystem::path> programFoldersOfSystem();

}  // namespace dv
