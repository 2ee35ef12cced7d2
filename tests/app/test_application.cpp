// The window tests run on one QApplication (the offscreen platform under ctest).
#include "app/changed_question.h"
#include "support/gui_test_support.h"

#include "support/temp_folder.h"

#include <cstdlib>
#include <memory>

namespace {

// The settings the window keeps (recent saves) go to a folder of the test run's own, not
// the user's.
class QuietSettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        config_ = std::make_unique<dv::test::TempFolder>();
        ::setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
        // A question about a changed file that no test expected fails that test.
        dv::setChangedQuestion([](const std::string& text) {
            ADD_FAILURE() << "unexpected question: " << text;
            return dv::ChangedChoice::Cancel;
        });
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        config_.reset();
    }

private:
    std::unique_ptr<dv::test::TempFolder> config_;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new dv::test::QtApplicationEnvironment);
[[maybe_unused]] ::testing::Environment* const kQuietSettings =
    ::testing::AddGlobalTestEnvironment(new QuietSettingsEnvironment);

}  // namespace
