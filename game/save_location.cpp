#include "game/save_location.h"

#include "platform/ascii.h"

#include <system_error>

namespace dv {

std::optional<SaveLocation> saveLocation(const std::filesystem::path& save)
{
    std::error_code ignored;
    const std::filesystem::path whole = std::filesystem::absolute(save, ignored).lexically_normal();
    const std::filesystem::path moduleFolder = whole.parent_path();
    const std::filesystem::path savegames = moduleFolder.parent_path();
    if (whole.filename().empty() || moduleFolder.filename().empty() ||
        !equalIgnoringAsciiCase(savegames.filename().string(), kSavegamesFolderName))
        return std::nullopt;
    return SaveLocation{savegames.parent_path().string(), moduleFolder.filename().string(), whole.filename().string()};
}

}  // namespace dv
