#pragma once
// `games`, and the game folder dvsav works in when no --game is given.
#include "cli/arguments.h"
#include "cli/outcome.h"

#include <ostream>

namespace dv::cli {

// Lists the game folders found in the Steam libraries and the Wine prefixes, in search order:
// one line each with the folder and where it was found, tab-separated, or with --json
// [{"folder", "source", "place"}]. Finding none is not a failure; a note says so on `err`.
[[nodiscard]] Outcome runGames(const Arguments& args, std::ostream& out, std::ostream& err);

// With no --game: the current folder when it is a game folder, else the one game folder the
// search finds, put into args.startup.game. A failure when there are several (they are named) or
// none (the message says where dvsav looked).
[[nodiscard]] Outcome findGameFolderFor(Arguments& args);

}  // namespace dv::cli
