#include "platform/installed_places.h"

// Systems other than Windows keep no record of either: Steam is found in the home folder and
// Windows programs in the drive C: of Wine prefixes.
namespace dv {

std::vector<std::filesystem::path> steamFoldersOfSystem() { return {}; }

std::vector<std::filesystem::path> programFoldersOfSystem() { return {}; }

}  // namespace dv
