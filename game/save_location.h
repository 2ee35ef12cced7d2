#pragma once
// Where a save file lies, when it lies where the game keeps saves:
// <documents>/Dremvale Savegames/<module>/<file>. A save opened by its path (dvedit SAVE, a
// file dropped on the window, File > Open save) takes its module and documents folder from
// there, as both programs name a save folder (GameModule::saveFolder).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

inline constexpr std::string_view kSavegamesFolderName = "Dremvale Savegames";

struct SaveLocation {
    std::string documents;  // the folder that holds "Dremvale Savegames"
    std::string module;     // the module's folder name
    std::string file;       // the save's file name
};

// The place of `save` (made absolute first): the folder above it is the module's, and the
// one above that is named "Dremvale Savegames" in any letter case. Nothing otherwise.
std::optional<SaveLocation> saveLocation(const std::filesystem::path& save);

}  // namespace dv
