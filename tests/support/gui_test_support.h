#pragma once
// What the window tests share: one QApplication for the whole test program, plus the game
// folder, the error-box recorder and the scopes every window test uses.
//
//   dv::test::GameFolder game;              // cwd is now a fresh, empty game folder
//   game.makeFolder("Modules/Vale");
//   dv::test::ErrorBoxRecorder boxes;       // showErrorBox now records
//   dv::EditorState state;
//   dv::TMainForm form(state);
#include "platform/exception_display.h"
#include "support/error_box_recorder.h"
#include "support/game_fixture.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

// Creates the test program's QApplication before the first test and destroys it after the
// last. Register it once per program with ::testing::AddGlobalTestEnvironment.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<GuardedApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "gui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<GuardedApplication> application_;
};

}  // namespace dv::test
