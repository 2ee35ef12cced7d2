// The window tests run on one QApplication (the offscreen platform under ctest).
#include "app/changed_question.h"
#include "app/game_at_start.h"
#include "support/gui_test_support.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <memory>

namespace {

// The settings the window keeps (recent saves, the kept backups) go to a folder of the test
// process's own, not the user's nor another test's (ctest runs tests side by side). That
// folder is also the XDG config folder, so nothing else of the user's configuration (the XDG
// documents folder) reaches a test.
class QuietSettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        config_ = std::make_unique<dv::test::TempFolder>();
        previous_ = dv::setEditorSettingsFolder(QString::fromStdWString(config_->path().wstring()));
        xdgConfig_ = std::make_unique<dv::test::EnvironmentVariableScope>("XDG_CONFIG_HOME", config_->path().string());
        // A question about a changed file that no test expected fails that test.
        dv::setChangedQuestion([](const std::string& text) {
            ADD_FAILURE() << "unexpected question: " << text;
            return dv::ChangedChoice::Cancel;
        });
    }
    void TearDown() override
    {
        dv::setEditorSettingsFolder(previous_);
        xdgConfig_.reset();
        config_.reset();
    }

private:
    std::unique_ptr<dv::test::TempFolder> config_;
    std::unique_ptr<dv::test::EnvironmentVariableScope> xdgConfig_;
    QString previous_;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new dv::test::QtApplicationEnvironment);
[[maybe_unused]] ::testing::Environment* const kQuietSettings =
    ::testing::AddGlobalTestEnvironment(new QuietSettingsEnvironment);

}  // namespace
