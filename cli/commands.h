#pragma once
// The dvsav commands. Each runs on a module whose catalogues are loaded (and translated,
// when a language was named), except `saves`, which needs only the save folder; each
// writes its result to `out` and notes to `err`, and returns how it ended.
#include "cli/arguments.h"
#include "cli/outcome.h"
#include "game/game_module.h"

#include <ostream>

namespace dv::cli {

struct CommandContext {
    const Arguments& args;
    GameModule& module;
    std::ostream& out;
    std::ostream& err;
};

[[nodiscard]] Outcome runSaves(const CommandContext& context);
[[nodiscard]] Outcome runCatalogue(const CommandContext& context);
[[nodiscard]] Outcome runShow(const CommandContext& context);
// set-slot, set-stack and edit: the edits in `args`, then one write.
[[nodiscard]] Outcome runEdit(const CommandContext& context);
// add: the item into the first empty bag slots, then one write.
[[nodiscard]] Outcome runAdd(const CommandContext& context);
// backups: the backups beside the save; needs the save folder only.
[[nodiscard]] Outcome runBackups(const CommandContext& context);
// restore: a backup put back in place of the save.
[[nodiscard]] Outcome runRestore(const CommandContext& context);
// languages: the module's language folders; needs no catalogue.
[[nodiscard]] Outcome runLanguages(const CommandContext& context);
// modules: every module of the game folder (the current directory); needs no module.
[[nodiscard]] Outcome runModules(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace dv::cli
