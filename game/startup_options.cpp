#include "game/startup_options.h"

#include "game/game_finder.h"
#include "platform/codepage.h"
#include "platform/documents_folder.h"
#include "platform/file_io.h"
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

namespace dv {

StartupOutcome applyStartupOptions(const StartupOptions& options)
{
    if (options.codepage && !codepage::setNarrowCharset(*options.codepage))
        return {StartupOutcome::Kind::UnknownCodepage,
                "unknown character set '" + *options.codepage + "' (give an iconv name such as CP936 or CP1252)"};
    if (options.documents) {
        std::error_code ignored;
        setDocumentsOverride(std::filesystem::absolute(*options.documents, ignored).string());
    }
    if (options.game) {
        std::error_code error;
        // As named, before entering it: the current directory would have its links resolved,
        // and a Steam library often reaches a game through one.
        const std::filesystem::path game = std::filesystem::absolute(*options.game, error);
        std::filesystem::current_path(*options.game, error);
        if (error)
            return {StartupOutcome::Kind::NoGameFolder,
                    *options.game + ": cannot enter the game folder (" + reasonForErrno(error.value()) + ")"};
        // A game that Steam runs under Proton keeps its documents in the game's own prefix,
        // which does not hold the game folder; $WINEPREFIX still comes first.
        if (!std::getenv("WINEPREFIX"))
            if (std::optional<std::filesystem::path> prefix = protonPrefixOf(game)) paths::setWinePrefix(*prefix);
    }
    return {};
}

}  // namespace dv
