#pragma once
// The global editing state: created before the window in the order of the members below,
// destroyed after it in reverse. The window reaches it through the reference it is given,
// so each test can build a fresh state.
#include "game/game_module.h"
#include "save/save_document.h"

#include <optional>
#include <string>

namespace dv {

struct EditorState {
    std::string ModName;  // the chosen module's folder name
    std::string SavPath;  // the save of the last load attempt, as built
    std::string LanName;  // the chosen language's folder name
    std::optional<GameModule> module;  // the chosen module with its catalogues
    SaveDocument document;             // the loaded save
};

}  // namespace dv
