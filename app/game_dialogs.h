#pragma once
// The questions dvedit asks when it cannot tell which game folder to open: a choice among the
// game folders found, and a folder dialog. Like the error box they sit behind functions that
// main installs (installQtGameDialogs) and tests replace with answers, so no test waits on a
// dialog. Until something is installed, every question is answered "cancelled".
#include "game/game_finder.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace dv {

struct GameDialogs {
    // Several game folders were found: the one the user takes (or another folder the user
    // browsed to instead), nullopt when the user cancels.
    std::function<std::optional<std::filesystem::path>(const std::vector<FoundGame>& found)> chooseGame;
    // No game folder is known: the folder the user picks, nullopt when the user cancels.
    std::function<std::optional<std::filesystem::path>()> browseForGame;
};

// Installs `dialogs` and returns the ones they replace.
GameDialogs setGameDialogs(GameDialogs dialogs);

std::optional<std::filesystem::path> askChooseGame(const std::vector<FoundGame>& found);
std::optional<std::filesystem::path> askBrowseForGame();

// The window's dialogs: a list of the folders found with "Other folder..." beside it, and
// the system's folder dialog. Needs a QApplication.
void installQtGameDialogs();

}  // namespace dv
