#pragma once
// What the window tests share: one QApplication for the whole test program, a temporary game
// folder that is the current directory while it lives, and a recorder standing in for the
// error box so that no test waits on a modal dialog.
//
//   dv::test::GameFolder game;              // cwd is now a fresh, empty game folder
//   game.makeFolder("Modules/Native");
//   dv::test::ErrorBoxRecorder boxes;       // showErrorBox now records
//   dv::EditorState state;
//   dv::TMainForm form(state);
#include "platform/documents_folder.h"
#include "platform/error_box.h"
#include "app/exception_display.h"
#include "app/unsaved_question.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dv::test {

// Creates the test program's QApplication before the first test and destroys it after the
// last. Register it once per program with ::testing::AddGlobalTestEnvironment.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        application_ = std::make_unique<GuardedApplication>(argc_, argv_);
        // A question no test expected fails that test instead of waiting for an answer.
        setUnsavedQuestion([](const std::string& text) {
            ADD_FAILURE() << "unexpected question: " << text;
            return UnsavedChoice::Cancel;
        });
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "gui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<GuardedApplication> application_;
};

// A fresh folder that is the current directory for the object's life; the directory before
// is restored afterwards.
class GameFolder {
public:
    GameFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
    ~GameFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    // The folder as the window reads the current directory: a narrow text.
    std::string narrowPath() const { return folder_.path().string(); }

    void makeFolder(const std::string& relative) const { std::filesystem::create_directories(folder_ / relative); }
    void makeFile(const std::string& relative, const std::string& bytes = {}) const
    {
        std::filesystem::path file = folder_ / relative;
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, bytes);
    }

private:
    TempFolder folder_;
    std::filesystem::path previous_;
};

// Records every error box instead of showing it; restores the box before on destruction.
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
    ~ErrorBoxRecorder() { setErrorBox(previous_); }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    std::vector<Box> boxes_;
    ErrorBoxFunction previous_;
};

// Answers the unsaved-changes question with `answer` and records each question asked;
// restores the question before on destruction.
class UnsavedQuestionRecorder {
public:
    explicit UnsavedQuestionRecorder(UnsavedChoice answer)
        : previous_(setUnsavedQuestion([this](const std::string& text) {
              questions_.push_back(text);
              return answer_;
          })),
          answer_(answer)
    {
    }
    ~UnsavedQuestionRecorder() { setUnsavedQuestion(previous_); }
    UnsavedQuestionRecorder(const UnsavedQuestionRecorder&) = delete;
    UnsavedQuestionRecorder& operator=(const UnsavedQuestionRecorder&) = delete;

    void answer(UnsavedChoice choice) { answer_ = choice; }
    const std::vector<std::string>& questions() const { return questions_; }

private:
    std::vector<std::string> questions_;
    UnsavedQuestion previous_;
    UnsavedChoice answer_;
};

// Makes the documents folder `folder` for the object's life, whatever the machine has.
class DocumentsScope {
public:
    explicit DocumentsScope(std::optional<std::string> folder) { setDocumentsOverride(std::move(folder)); }
    ~DocumentsScope() { setDocumentsOverride(std::nullopt); }
    DocumentsScope(const DocumentsScope&) = delete;
    DocumentsScope& operator=(const DocumentsScope&) = delete;
};

}  // namespace dv::test
