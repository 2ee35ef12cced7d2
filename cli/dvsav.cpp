#include "cli/dvsav.h"

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/module_context.h"
#include "platform/codepage.h"
#include "platform/documents_folder.h"
#include "platform/file_io.h"

#include <exception>
#include <filesystem>

namespace dv::cli {
namespace {

// Everything after the arguments were parsed; may throw what the platform throws.
Outcome run(Arguments a, std::ostream& out, std::ostream& err)
{
    // Paths the user typed are meant from where dvsav was started, not from the game folder.
    std::error_code ignored;
    if (a.documents) a.documents = std::filesystem::absolute(*a.documents, ignored).string();
    if (a.save.find('/') != std::string::npos && a.save.front() != '/')
        a.save = std::filesystem::absolute(a.save, ignored).string();
    if (a.codepage && !codepage::setNarrowCharset(*a.codepage))
        return Outcome::usage("unknown code page '" + *a.codepage + "'");
    if (a.game) {
        std::error_code ec;
        std::filesystem::current_path(*a.game, ec);
        if (ec) return Outcome::failure(*a.game + ": cannot enter the game folder (" + reasonForErrno(ec.value()) + ")");
    }
    if (a.documents) setDocumentsOverride(*a.documents);

    ModuleContext module(*a.module);
    CommandContext context {a, module, out, err};
    if (a.command == Command::Saves) return runSaves(context);

    if (Status loaded = module.loadCatalogues(); !loaded) return Outcome::failure(loaded);
    if (a.language) module.applyLanguage(*a.language);
    switch (a.command) {
    case Command::Catalogue: return runCatalogue(context);
    case Command::Show: return runShow(context);
    case Command::SetSlot: return runSetSlot(context);
    case Command::SetStack: return runSetStack(context);
    case Command::None:
    case Command::Saves: break;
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
