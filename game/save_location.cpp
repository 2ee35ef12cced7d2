/*
 * Judges a save by its path alone, climbing one parent at a time, so the file need not exist.
 */
#include "game/save_location.h"

#include "platform/ascii.h"
#include "platform/system_text.h"

#include <system_error>

namespace dv {

std::optional<SaveLocation> saveLocation(const std::filesystem::path& save)
{
    std::error_code ignored;
    // Normalizing folds ".." away, so that each parent step below climbs one named folder.
    const std::filesystem::path whole = std::filesystem::absolute(save, ignored).lexically_normal();
    const std::filesystem::path moduleFolder = whole.parent_path();
    const std::filesystem::path savegames = moduleFolder.parent_path();
    // A path that ends in a separator has an empty file name and gives nothing.
    if (whole.filename().empty() || moduleFolder.filename().empty() ||
        !equalIgnoringAsciiCase(narrowName(savegames.filename()), kSavegamesFolderName))
        return std::nullopt;
    return SaveLocation{narrowName(savegames.parent_path()), narrowName(moduleFolder.filename()),
                        narrowName(whole.filename())};
}

}  // namespace dv
