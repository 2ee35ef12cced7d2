/*
 * Keeps one process-wide folder for input files and writes each name there on its first request.
 */
#include "bench/workspace.h"

#include "bench/inputs.h"

#include <set>

namespace fs = std::filesystem;

namespace dv::bench {
namespace {

fs::path& workFolder()
{
    static fs::path folder = fs::temp_directory_path() / "dv-bench";
    return folder;
}

}  // namespace

const fs::path& workDir() { return workFolder(); }

void setWorkDir(const fs::path& folder) { workFolder() = folder; }

fs::path inputFile(const std::string& name, const std::function<std::string()>& make)
{
    static std::set<std::string> made;
    const fs::path file = workDir() / name;
    // Names start out unmade in each process, so a file left by an earlier run is written afresh.
    if (made.insert(name).second) {
        fs::create_directories(workDir());
        writeFile(file, make());
    }
    return file;
}

}  // namespace dv::bench
