#pragma once
// The editor window over a mini game folder, its error box recorded: what the window's tests
// stand on. A fixture derives from it, so the window is made before the fixture's own members
// and closed after them.
#include "app/main_form.h"
#include "support/error_box_recorder.h"
#include "support/game_fixture.h"

#include <QLabel>

#include <string>

namespace dv::test {

struct MiniGameWindow {
    std::string status() const { return form.StatusLine->text().toStdString(); }

    GameFolder game;
    MiniGame mini {game};
    ErrorBoxRecorder boxes;
    EditorState state;
    TMainForm form {state};
};

}  // namespace dv::test
