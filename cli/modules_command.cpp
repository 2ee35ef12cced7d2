// `modules`: the module folders of the game, each with its catalogues' sizes, its save files
// and its languages; `languages`: the language folders of the chosen module.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "platform/documents_folder.h"
#include "platform/paths.h"

namespace dv::cli {
namespace {

// Puts a comma before each name once there is text, so "de" and "fr" give "de,fr" and an empty
// list gives an empty text.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

}  // namespace

// Visits the modules one by one and reports a module whose catalogues do not load in its own
// entry, so one bad module neither ends the listing nor changes the successful outcome.
Outcome runModules(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string> names = moduleNames();
    // Without a documents folder the save folders are unknown: their counts are left out.
    const std::string documents = documentsFolder();
    Json listed = Json::array();
    for (const std::string& name : names) {
        GameModule module(name);
        const Status loaded = module.loadCatalogues();
        // Asked for whether or not the catalogues loaded, so a module with a problem still shows
        // its languages.
        const std::vector<std::string> languages = module.languages();
        // Keeps "unknown" apart from zero: unset prints as null or "?", while a folder without
        // saves prints 0.
        std::optional<size_t> saves;
        if (!documents.empty())
            saves = paths::listMatches(module.savesMask(documents), paths::EntryKind::Files).size();
        if (args.json) {
            // All six members are present in each entry; a count that is not known is null, and
            // "problem" is null when loading succeeded.
            Json entry = {{"name", utf8(name)},
                          {"items", loaded ? Json(module.items.Count()) : Json(nullptr)},
                          {"troops", loaded ? Json(module.troops.Count()) : Json(nullptr)},
                          {"saves", saves ? Json(*saves) : Json(nullptr)},
                          {"languages", Json::array()},
                          {"problem", loaded ? Json(nullptr) : Json(utf8(paths::shown(loaded.file()) + ": " + loaded.reason()))}};
            for (const std::string& language : languages) entry["languages"].push_back(utf8(language));
            listed.push_back(std::move(entry));
            continue;
        }
        // Four tab-separated columns come first in a fixed order, with "?" or "-" as fillers so
        // that none is empty or shifts. A module that loaded with one save and no languages ends
        // in "1 save" and "-".
        out << name << '\t' << (loaded ? std::to_string(module.items.Count()) + " items" : std::string("?")) << '\t'
            << (loaded ? std::to_string(module.troops.Count()) + " troops" : std::string("?")) << '\t'
            << (saves ? std::to_string(*saves) + (*saves == 1 ? " save" : " saves") : std::string("?")) << '\t'
            << (languages.empty() ? std::string("-") : joined(languages));
        // The fifth column exists only for a module that failed to load.
        if (!loaded) out << '\t' << paths::shown(loaded.file()) << ": " << loaded.reason();
        out << '\n';
    }
    // The array is printed once after the loop, so the output is a single document, [] when there
    // are no modules.
    if (args.json) printJson(out, listed);
    if (names.empty()) err << "dvsav: the game folder has no modules (nothing matches " << GameModule::kModulesMask << ")\n";
    return {};
}

// An empty list is still a success: out gets [] or nothing, and the note on err names the mask
// that matched nothing.
Outcome runLanguages(const CommandContext& context)
{
    const std::vector<std::string> languages = context.module.languages();
    if (context.args.json) {
        Json listed = Json::array();
        for (const std::string& language : languages) listed.push_back(utf8(language));
        printJson(context.out, listed);
    } else {
        for (const std::string& language : languages) context.out << language << '\n';
    }
    if (languages.empty())
        context.err << "dvsav: module " << context.module.name() << " has no languages ("
                    << paths::shown(context.module.languagesMask()) << " matches none)\n";
    return {};
}

}  // namespace dv::cli
