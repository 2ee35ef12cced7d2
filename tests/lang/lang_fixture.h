#pragma once
// Shared pieces of the language tests: a temporary folder, an error-box recorder and the
// working directory for one test.
#include "platform/error_box.h"
#include "support/narrow_set_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dv::test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("dv-lang-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` exactly to `relative` (folders made as needed); returns the full name.
    std::string write(const std::string& relative, std::string_view bytes) const
    {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << file;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

// Records every error box instead of showing it.
class ErrorBoxRecorder {
public:
    struct Shown {
        std::string text;
        std::string caption;
    };

    ErrorBoxRecorder()
        : previous_(setErrorBox([this](const std::string& text, const std::string& caption) {
              shown.push_back({text, caption});
          }))
    {
    }
    ~ErrorBoxRecorder() { setErrorBox(std::move(previous_)); }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    std::vector<Shown> shown;

private:
    ErrorBoxFunction previous_;
};

// Sets the working directory for the life of the object.
class WorkingDirectoryScope {
public:
    explicit WorkingDirectoryScope(const std::filesystem::path& dir) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectoryScope()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
    WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace dv::test
