// The window tests run on one QApplication (the offscreen platform under ctest).
#include "support/gui_test_support.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new dv::test::QtApplicationEnvironment);

}  // namespace
