#include "platform/program_data.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace dv {
namespace {

// From the folder of the programs to the data folder, as the install layout has it (set by
// the build, "../share/dremvale-save-editor" for the usual layout).
constexpr const char* kDataFromPrograms = DV_DATA_FROM_PROGRAMS;

std::optional<fs::path>& dataFolder()
{
    static std::optional<fs::path> folder;
    return folder;
}

}  // namespace

fs::path programDataFolderFor(const fs::path& executable)
{
    return (executable.parent_path() / kDataFromPrograms).lexically_normal();
}

std::optional<fs::path> findProgramData(const fs::path& executable)
{
    if (executable.empty()) return std::nullopt;
    fs::path folder = programDataFolderFor(executable);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

void setProgramDataFolder(std::optional<fs::path> folder) { dataFolder() = std::move(folder); }

const std::optional<fs::path>& programDataFolder() { return dataFolder(); }

}  // namespace dv
