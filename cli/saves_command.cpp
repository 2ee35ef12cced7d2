// `saves`: the module's save files, as the window's save list shows them (the names that
// match "sg*.sav" in the save folder, sorted), with their sizes and their paths on the file
// system, ready for other programs.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "platform/paths.h"

#include <filesystem>
#include <optional>

namespace dv::cli {

Outcome runSaves(const CommandContext& context)
{
    const std::string folder = context.module.saveFolder();
    const std::vector<std::string> names = context.module.saves();

    Json listed = Json::array();
    for (const std::string& name : names) {
        const std::string path = paths::resolve(folder + "\\" + name).string();
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(path, ec);
        std::optional<uintmax_t> known = ec ? std::nullopt : std::optional<uintmax_t>(size);
        if (context.args.json) {
            listed.push_back({{"name", utf8(name)}, {"path", utf8(path)}, {"size", nullptr}});
            if (known) listed.back()["size"] = *known;
        } else {
            context.out << name << '\t' << (known ? std::to_string(*known) : std::string("?")) << '\t' << path << '\n';
        }
    }
    if (context.args.json) printJson(context.out, listed);
    if (names.empty()) context.err << "dvsav: no save files match " << context.module.savesMask() << '\n';
    return {};
}

}  // namespace dv::cli
