// `saves`: the module's save files, as the window's save list shows them (the names that
// match "sg*.sav" in the save folder, sorted), with their sizes and their paths on the file
// system, ready for other programs.
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <filesystem>
#include <optional>

namespace dv::cli {

Outcome runSaves(const CommandContext& context)
{
    const std::string folder = context.module.saveFolder();
    const std::vector<std::string> names = context.module.saves();

    JsonWriter json;
    json.beginArray();
    for (const std::string& name : names) {
        const std::string path = paths::resolve(folder + "\\" + name).string();
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(path, ec);
        std::optional<uintmax_t> known = ec ? std::nullopt : std::optional<uintmax_t>(size);
        if (context.args.json) {
            json.beginObject().key("name").value(codepage::narrowToUtf8(name));
            json.key("path").value(codepage::narrowToUtf8(path)).key("size");
            if (known) json.value(static_cast<int64_t>(*known)); else json.null();
            json.endObject();
        } else {
            context.out << name << '\t' << (known ? std::to_string(*known) : std::string("?")) << '\t' << path << '\n';
        }
    }
    json.endArray();
    if (context.args.json) context.out << json.text() << '\n';
    if (names.empty()) context.err << "dvsav: no save files match " << context.module.savesMask() << '\n';
    return {};
}

}  // namespace dv::cli
