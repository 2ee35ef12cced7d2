#pragma once
// Records every error box instead of showing it, so no test waits on a modal dialog; the
// box before is restored on destruction.
//
//   dv::test::ErrorBoxRecorder boxes;          // showErrorBox now records
//   ...
//   ASSERT_EQ(boxes.boxes().size(), 1u);
//   EXPECT_NE(boxes.boxes()[0].text.find("troops.txt"), std::string::npos);
#include "platform/error_box.h"

#include <string>
#include <utility>
#include <vector>

namespace dv::test {

class ErrorBoxRecorder {
public:
    struct Box {
        std::string text;
        std::string caption;
    };

    ErrorBoxRecorder()
        : previous_(setErrorBox([this](const std::string& text, const std::string& caption) {
              boxes_.push_back({text, caption});
          }))
    {
    }
    ~ErrorBoxRecorder() { setErrorBox(std::move(previous_)); }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    std::vector<Box> boxes_;
    ErrorBoxFunction previous_;
};

}  // namespace dv::test
