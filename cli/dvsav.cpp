#include "cli/dvsav.h"

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/games_command.h"
#include "game/game_module.h"
#include "game/startup_options.h"
#include "platform/codepage.h"
#include "platform/documents_folder.h"
#include "platform/error_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <sstream>

namespace dv::cli {
namespace {

// Gives the module's catalogues the names of `language`: a language the module does not have
// fails, naming the ones it has; a file that translated no name is noted on `err`.
Outcome applyLanguage(GameModule& module, const std::string& language, std::ostream& err)
{
    const std::vector<std::string> languages = module.languages();
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
        std::string have;
        for (const std::string& name : languages) have += (have.empty() ? "" : ", ") + name;
        return Outcome::badValue(paths::shown(module.languagesMask().substr(0, module.languagesMask().size() - 3)) +
                                 language + ": the module has no such language (" +
                                 (have.empty() ? std::string("it has none") : "it has " + have) + ")");
    }
    GameModule::LanguageApplied applied = module.applyLanguage(language);
    const std::pair<int, const char*> counts[] = {
        {applied.items, "item"}, {applied.modifiers, "modifier"}, {applied.troops, "troop"}};
    for (const auto& [count, what] : counts)
        if (count == 0) err << "dvsav: language " << language << " translated no " << what << " name\n";
    return {};
}

// Everything after the arguments were parsed; may throw what the platform throws.
Outcome run(Arguments arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.command == Command::Games) return runGames(arguments, out, err);
    // A save path the user typed is meant from where dvsav was started, not from the game
    // folder it moves into.
    std::error_code ignored;
    if (arguments.save.find('/') != std::string::npos && arguments.save.front() != '/')
        arguments.save = paths::shown(std::filesystem::absolute(arguments.save, ignored).string());
    if (arguments.from) arguments.from = std::filesystem::absolute(*arguments.from, ignored).string();
    // So is a backup named by a path.
    if (arguments.backup.find('/') != std::string::npos && arguments.backup.front() != '/')
        arguments.backup = paths::shown(std::filesystem::absolute(arguments.backup, ignored).string());
    if (Outcome found = findGameFolderFor(arguments); !found) return found;
    StartupOutcome started = applyStartupOptions(arguments.startup);
    switch (started.kind) {
    case StartupOutcome::Kind::Started: break;
    case StartupOutcome::Kind::UnknownCodepage: return Outcome::badValue(started.message);
    case StartupOutcome::Kind::NoGameFolder: return Outcome::failure(started.message);
    }

    if (arguments.command == Command::Modules) return runModules(arguments, out, err);
    if (const std::string missing = missingModule(*arguments.module); !missing.empty()) return Outcome::badValue(missing);

    GameModule module(*arguments.module);
    CommandContext context {arguments, module, out, err};
    if (arguments.command == Command::Languages) return runLanguages(context);
    // A save named by its bare name lies in the documents folder, which must be known.
    const bool needsSaveFolder = arguments.command == Command::Saves ||
                                 (!arguments.save.empty() && isBareFileName(arguments.save));
    if (needsSaveFolder && documentsFolder().empty())
        return Outcome::failure("no documents folder was found (looked at " + documentsFolderSources() +
                                "), so the module's save folder is unknown; name it with --documents DIR" +
                                (arguments.save.empty() ? std::string() : " or give SAVE as a path"));
    if (arguments.command == Command::Saves) return runSaves(context);
    if (arguments.command == Command::Backups) return runBackups(context);

    if (Status loaded = module.loadCatalogues(); !loaded) return Outcome::failure(loaded);
    if (arguments.language) {
        if (Outcome applied = applyLanguage(module, *arguments.language, err); !applied) return applied;
    }
    switch (arguments.command) {
    case Command::Catalogue: return runCatalogue(context);
    case Command::Show: return runShow(context);
    case Command::SetSlot:
    case Command::SetStack:
    case Command::Edit: return runEdit(context);
    case Command::Add: return runAdd(context);
    case Command::Restore: return runRestore(context);
    case Command::None:
    case Command::Saves:
    case Command::Games:
    case Command::Backups:
    case Command::Modules:
    case Command::Languages: break;
    }
    return Outcome::usage("no command given");
}

}  // namespace

int runDvsav(std::span<const std::string> args, std::ostream& terminalOut, std::ostream& terminalErr)
{
    // Texts are gathered in the narrow set (the game files' own) and written in the locale's
    // set at the end, so --codepage changes what is read, not what the terminal shows. JSON
    // is UTF-8 already.
    ParsedArguments parsed = parseArguments(args);
    Outcome outcome = parsed.outcome;
    if (parsed.helpOrVersion) {
        terminalOut << *parsed.helpOrVersion;
        return Outcome::kExitSuccess;
    }
    std::ostringstream out;
    std::ostringstream err;
    ErrorBoxFunction previousBox = setErrorBox([&err](const std::string& text, const std::string& caption) {
        err << caption << ": " << text << '\n';
    });
    if (outcome) {
        try {
            outcome = run(parsed.arguments, out, err);
        } catch (const std::exception& e) {
            // A language file that exists but cannot be read, a registry value of the wrong type.
            outcome = Outcome::failure(e.what());
        }
    }
    switch (outcome.kind()) {
    case Outcome::Kind::Success: break;
    case Outcome::Kind::Usage:
    case Outcome::Kind::BadValue: err << "dvsav: " << outcome.message() << " (see dvsav --help)\n"; break;
    case Outcome::Kind::Failure: err << "dvsav: " << outcome.message() << '\n'; break;
    }
    setErrorBox(std::move(previousBox));
    terminalOut << (parsed.arguments.json ? out.str() : codepage::narrowToLocale(out.str()));
    terminalOut.flush();
    terminalErr << codepage::narrowToLocale(err.str());
    terminalErr.flush();
    return outcome.exitStatus();
}

}  // namespace dv::cli
