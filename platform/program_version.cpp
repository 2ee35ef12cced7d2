/*
 * Builds the version text the programs print, from the constants the build generates and the
 * outcome of the search for the program data folder.
 */
#include "platform/program_version.h"

#include "platform/program_data.h"
#include "dv_version.h"  // written by the build: DV_VERSION, DV_REVISION

namespace dv {

std::string_view programVersion() { return DV_VERSION; }
std::string_view sourceRevision() { return DV_REVISION; }

std::string versionText(std::string_view program)
{
    std::string text = std::string(program) + " " + std::string(programVersion());
    // With an empty revision the first line stops after the version, as in "name 0.1".
    if (!sourceRevision().empty()) text += " (revision " + std::string(sourceRevision()) + ")";
    text += '\n';
    const std::optional<std::filesystem::path>& data = programDataFolder();
    if (data)
        text += "program data: " + data->string() + '\n';
    else
        text += "program data: not found (looked in " + programDataFolderFor(executablePath()).string() + ")\n";
    return text;
}

}  // namespace dv
