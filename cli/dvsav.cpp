#include "cli/dvsav.h"

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/games_command.h"
#include "cli/help_text.h"
#include "game/game_module.h"
#include "game/startup_options.h"
#include "platform/program_version.h"

#include <exception>
#include <filesystem>

namespace dv::cli {
namespace {

// Everything after the arguments were parsed; may throw what the platform throws.
Outcome run(Arguments arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.command == Command::Games) return runGames(arguments, out, err);
    // A save path the user typed is meant from where dvsav was started, not from the game
    // folder it moves into.
    std::error_code ignored;
    if (arguments.save.find('/') != std::string::npos && arguments.save.front() != '/')
        arguments.save = std::filesystem::absolute(arguments.save, ignored).string();
    if (Outcome found = findGameFolderFor(arguments); !found) return found;
    StartupOutcome started = applyStartupOptions({arguments.game, arguments.documents, arguments.codepage});
    switch (started.kind) {
    case StartupOutcome::Kind::Started: break;
    case StartupOutcome::Kind::UnknownCodepage: return Outcome::usage(started.message);
    case StartupOutcome::Kind::NoGameFolder: return Outcome::failure(started.message);
    }

    GameModule module(*arguments.module);
    CommandContext context {arguments, module, out, err};
    if (arguments.command == Command::Saves) return runSaves(context);

    if (Status loaded = module.loadCatalogues(); !loaded) return Outcome::failure(loaded);
    if (arguments.language) (void)module.applyLanguage(*arguments.language);
    switch (arguments.command) {
    case Command::Catalogue: return runCatalogue(context);
    case Command::Show: return runShow(context);
    case Command::SetSlot: return runSetSlot(context);
    case Command::SetStack: return runSetStack(context);
    case Command::None:
    case Command::Saves:
    case Command::Games: break;
    }
    return Outcome::usage("no command given");
}

}  // namespace

int runDvsav(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = parseArguments(args);
    Outcome outcome = parsed.outcome;
    if (outcome && parsed.arguments.help) {
        out << helpText(parsed.arguments.command);
        return Outcome::kExitSuccess;
    }
    if (outcome && parsed.arguments.version) {
        out << versionText("dvsav");
        return Outcome::kExitSuccess;
    }
    if (outcome) {
        try {
            outcome = run(parsed.arguments, out, err);
        } catch (const std::exception& e) {
            // A language file that exists but cannot be read, a registry value of the wrong type.
            outcome = Outcome::failure(e.what());
        }
    }
    out.flush();
    switch (outcome.kind()) {
    case Outcome::Kind::Success: break;
    case Outcome::Kind::Usage: err << "dvsav: " << outcome.message() << " (see dvsav --help)\n"; break;
    case Outcome::Kind::Failure: err << "dvsav: " << outcome.message() << '\n'; break;
    }
    return outcome.exitStatus();
}

}  // namespace dv::cli
