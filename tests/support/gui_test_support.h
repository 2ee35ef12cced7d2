#pragma once
// What the window tests share: one QApplication for the whole test program, plus the game
// folder, the error-box recorder, the answers to the unsaved-changes and changed-on-disk
// questions and the scopes every window test uses.
//
//   dv::test::GameFolder game;              // cwd is now a fresh, empty game folder
//   game.makeFolder("Modules/Vale");
//   dv::test::ErrorBoxRecorder boxes;       // showErrorBox now records
//   dv::EditorState state;
//   dv::TMainForm form(state);
#include "app/changed_question.h"
#include "app/exception_display.h"
#include "app/file_list_box.h"
#include "app/unsaved_question.h"
#include "platform/system_text.h"
#include "support/error_box_recorder.h"
#include "support/game_fixture.h"
#include "support/scoped_environment.h"

#include <QListWidget>
#include <QtGlobal>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv::test {

// Creates the test program's QApplication before the first test and destroys it after the
// last. Register it once per program with ::testing::AddGlobalTestEnvironment.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The window's tests run on the offscreen platform, never on the user's display.
        // ctest sets QT_QPA_PLATFORM, but Wine does not pass variables starting with "QT_" on
        // to Windows programs, so the platform is also named on the command line unless the
        // variable names one (a developer watching the tests on a display, say).
        const bool platformNamed = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
        if (platformNamed) argv_[argc_ = 1] = nullptr;
#ifdef _WIN32
        // On Windows the offscreen platform reads fonts from a folder of font files alone,
        // Qt's own lib\fonts by default, which holds none: every text would be measured in
        // a stand-in font. It is given the system's font folder, as the Windows platform
        // uses the system's fonts.
        if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("WINDIR"))
            qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
        application_ = std::make_unique<GuardedApplication>(argc_, argv_);
        // A question no test expected fails that test instead of waiting for an answer.
        setUnsavedQuestion([](const std::string& text) {
            ADD_FAILURE() << "unexpected question: " << text;
            return UnsavedChoice::Cancel;
        });
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 3;
    char name_[16] = "gui_tests";
    char platformOption_[16] = "-platform";
    char platform_[16] = "offscreen";
    char* argv_[4] = {name_, platformOption_, platform_, nullptr};
    std::unique_ptr<GuardedApplication> application_;
};

// Answers a question the window asks through a modal dialog (installed by `install`) with
// `answer` and records each question asked; restores the question before on destruction.
template <class Choice, std::function<Choice(const std::string&)> (*install)(std::function<Choice(const std::string&)>)>
class QuestionRecorder {
public:
    using Question = std::function<Choice(const std::string&)>;

    explicit QuestionRecorder(Choice answer)
        : previous_(install([this](const std::string& text) {
              questions_.push_back(text);
              return answer_;
          })),
          answer_(answer)
    {
    }
    ~QuestionRecorder() { install(previous_); }
    QuestionRecorder(const QuestionRecorder&) = delete;
    QuestionRecorder& operator=(const QuestionRecorder&) = delete;

    void answer(Choice choice) { answer_ = choice; }
    const std::vector<std::string>& questions() const { return questions_; }

private:
    std::vector<std::string> questions_;
    Question previous_;
    Choice answer_;
};

// The question about unsaved edits, and the one about a save changed on disk.
using UnsavedQuestionRecorder = QuestionRecorder<UnsavedChoice, &setUnsavedQuestion>;
using ChangedQuestionRecorder = QuestionRecorder<ChangedChoice, &setChangedQuestion>;

// Selects row `row` of a list the way a user does: by clicking it.
inline void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << "row " << row << " of " << list->objectName().toStdString();
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(list->currentRow(), row);
}

// Clicks the entry of a file list that reads `text` ("[Vale]", "sg00.sav").
inline void clickEntry(FileListBox* list, const QString& text)
{
    auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString() << " in " << list->objectName().toStdString();
    clickRow(list, list->row(found.first()));
}

inline void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

// A path as the window shows it on this system: each "/" of `path` becomes the system's own
// folder separator ("Modules/Vale/troops.csv" is "Modules\\Vale\\troops.csv" on Windows).
inline std::string shownHere(std::string path)
{
    std::replace(path.begin(), path.end(), '/', kFolderSeparator);
    return path;
}

}  // namespace dv::test
