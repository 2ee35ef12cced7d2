#pragma once
// The program's own files: the interface captions (EditorUI.csv and its translations under
// languages/<language>/) and the icon. They sit in one folder found from where the running
// executable is, by the same relative path when installed (<bin>/../share/...) and in a
// build tree (the build copies them to the same place relative to its programs), so the
// programs need no configured absolute path.
//
// Each program sets the folder once at start (setProgramDataFolder(findProgramData(...)));
// until then, as in the tests, the program has no files of its own.
#include <filesystem>
#include <optional>

namespace dv {

// The running program's file; empty when the system does not tell.
std::filesystem::path executablePath();

// Where the data folder of a program installed as `executable` is, whether or not it exists.
std::filesystem::path programDataFolderFor(const std::filesystem::path& executable);
// That folder, when it exists.
std::optional<std::filesystem::path> findProgramData(const std::filesystem::path& executable);

void setProgramDataFolder(std::optional<std::filesystem::path> folder);
const std::optional<std::filesystem::path>& programDataFolder();

}  // namespace dv
