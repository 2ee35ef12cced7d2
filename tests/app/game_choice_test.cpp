// dvedit started outside a game folder: the game folder it finds, the questions it asks through
// the dialog seam, what it remembers and what --game overrides; then the real window on the
// folder chosen.
#include "app/file_list_box.h"
#include "app/game_at_start.h"
#include "app/game_dialogs.h"
#include "app/main_form.h"
#include "game/startup_options.h"
#include "support/game_layouts.h"
#include "support/gui_test_support.h"
#include "support/scoped_environment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <deque>

namespace dv {
namespace {

namespace fs = std::filesystem;

// Answers the game questions from queues and records them; restores the dialogs before.
class DialogAnswers {
public:
    DialogAnswers()
        : previous_(setGameDialogs({[this](const std::vector<FoundGame>& found) {
                                        choices.push_back(found);
                                        return next(chooseAnswers);
                                    },
                                    [this] {
                                        ++browses;
                                        return next(browseAnswers);
                                    }}))
    {
    }
    ~DialogAnswers() { setGameDialogs(previous_); }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    std::deque<std::optional<fs::path>> chooseAnswers;
    std::deque<std::optional<fs::path>> browseAnswers;
    std::vector<std::vector<FoundGame>> choices;  // what each choice offered
    int browses = 0;

private:
    static std::optional<fs::path> next(std::deque<std::optional<fs::path>>& answers)
    {
        if (answers.empty()) return std::nullopt;  // a question nobody expected is cancelled
        std::optional<fs::path> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    GameDialogs previous_;
};

class GameChoiceTest : public ::testing::Test {
protected:
    GameChoiceTest()
    {
        home.steamLibraries(steamFolder, {library});
        home.game(first);
        home.game(second);
        home.folder(second / "Modules/Gold");
    }

    // One start of dvedit: its settings file is read afresh, as by a new process.
    std::optional<fs::path> start(const std::optional<std::string>& gameOption = std::nullopt)
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        return gameFolderAtStart(gameOption, settings, places());
    }

    // The places the search starts from, laid out as this system has them: on Windows the
    // Steam folder the registry names and a Program Files folder; elsewhere Steam in the
    // home folder and the drive C: of the home's Wine prefix.
#ifdef _WIN32
    static constexpr const char* steamFolder = "Steam";
    static constexpr const char* programsFolder = "Program Files";
    GameSearchPlaces places() const { return {{}, {}, {home / steamFolder}, {home / programsFolder}}; }
#else
    static constexpr const char* steamFolder = ".local/share/Steam";
    static constexpr const char* programsFolder = ".wine/drive_c/Games";
    GameSearchPlaces places() const { return {home.path(), {}, {}, {}}; }
#endif
    QString remembered() const
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        return settings.value(kRememberedGameKey).toString();
    }

    test::GameFolder cwd;  // the program starts here: an empty folder, not a game folder
    test::ErrorBoxRecorder boxes;
    test::FakeHome home;
    test::TempFolder config;
    QString settingsFile = QString::fromStdString((config / "dvedit.conf").string());
    fs::path library = home / "Games/SteamLibrary";
    fs::path first = home / steamFolder / "steamapps/common/Dremvale";
    fs::path second = library / "steamapps/common/Dremvale Gold";
    DialogAnswers answers;
};

TEST_F(GameChoiceTest, SeveralFoundAreOfferedOnceThenTheChoiceIsRememberedAndGameOverridesIt)
{
    answers.chooseAnswers = {second};
    EXPECT_EQ(start(), second);
    ASSERT_EQ(answers.choices.size(), 1u);
    ASSERT_EQ(answers.choices[0].size(), 2u);
    EXPECT_EQ(answers.choices[0][0].folder, first);
    EXPECT_EQ(answers.choices[0][1].folder, second);
    EXPECT_EQ(remembered(), QString::fromStdString(second.string()));

    EXPECT_EQ(start(), second) << "the remembered choice is opened without a question";
    EXPECT_EQ(answers.choices.size(), 1u);

    EXPECT_EQ(start(first.string()), first);
    EXPECT_EQ(answers.choices.size(), 1u) << "--game asks nothing";
    EXPECT_EQ(remembered(), QString::fromStdString(second.string())) << "--game leaves the choice remembered";

    // The window opened on the chosen game lists that game's modules.
    std::optional<fs::path> chosen = start();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(applyStartupOptions({chosen->string(), std::nullopt, std::nullopt}).started());
    EditorState state;
    TMainForm form(state);
    form.show();
    EXPECT_EQ(form.Mod_List->entries(), (std::vector<std::string> {"[.]", "[..]", "[Gold]", "[Vale]"}));
}

TEST_F(GameChoiceTest, ARememberedFolderThatIsNoLongerAGameIsAskedAgain)
{
    const fs::path third = home.game(home / programsFolder / "Dremvale");
    answers.chooseAnswers = {first, third};
    EXPECT_EQ(start(), first);
    fs::remove_all(first / "Modules");
    EXPECT_EQ(start(), third);
    ASSERT_EQ(answers.choices.size(), 2u);
    ASSERT_EQ(answers.choices[1].size(), 2u) << "only the game folders left are offered";
    EXPECT_EQ(answers.choices[1][0].folder, second);
    EXPECT_EQ(remembered(), QString::fromStdString(third.string()));
}

TEST_F(GameChoiceTest, TheCurrentGameFolderWinsOverTheRememberedOne)
{
    answers.chooseAnswers = {second};
    ASSERT_EQ(start(), second);
    home.game(cwd.path());
    EXPECT_EQ(start(), cwd.path());
    EXPECT_EQ(answers.choices.size(), 1u);
}

TEST_F(GameChoiceTest, OneFoundIsOpenedWithoutAQuestion)
{
    fs::remove_all(second);
    EXPECT_EQ(start(), first);
    EXPECT_TRUE(answers.choices.empty());
    EXPECT_EQ(answers.browses, 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GameChoiceTest, NoneFoundAsksForTheFolderUntilItIsAGameFolder)
{
    fs::remove_all(home / steamFolder);
    fs::remove_all(library);
    test::TempFolder elsewhere;
    fs::path notAGame = elsewhere / "Downloads";
    fs::path game = home.game(elsewhere / "Dremvale");
    fs::create_directories(notAGame);

    answers.browseAnswers = {notAGame, game};
    EXPECT_EQ(start(), game);
    EXPECT_EQ(answers.browses, 2);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              notAGame.string() + ": not a game folder (no Modules folder and data/item_modifiers.txt in it)");
    EXPECT_EQ(remembered(), QString::fromStdString(game.string()));
}

TEST_F(GameChoiceTest, CancellingOpensNothingAndRemembersNothing)
{
    answers.chooseAnswers = {std::nullopt};
    EXPECT_EQ(start(), std::nullopt);
    EXPECT_EQ(answers.choices.size(), 1u);
    EXPECT_TRUE(remembered().isEmpty());

    fs::remove_all(home / steamFolder);
    fs::remove_all(library);
    answers.browseAnswers = {std::nullopt};
    EXPECT_EQ(start(), std::nullopt);
    EXPECT_EQ(answers.browses, 1);
    EXPECT_TRUE(remembered().isEmpty());
}

// Leaves the settings file where the system puts it for the object's life: the test run
// keeps its own elsewhere.
class SystemSettingsPlace {
public:
    SystemSettingsPlace() : previous_(setEditorSettingsFolder({})) {}
    ~SystemSettingsPlace() { setEditorSettingsFolder(previous_); }
    SystemSettingsPlace(const SystemSettingsPlace&) = delete;
    SystemSettingsPlace& operator=(const SystemSettingsPlace&) = delete;

private:
    QString previous_;
};

TEST(EditorSettingsTest, AFolderSetForTheRunHoldsTheSettingsFileUntilItIsTakenBack)
{
    test::TempFolder elsewhere;
    const QString folder = QString::fromStdWString(elsewhere.path().wstring());
    const QString kept = folder + QStringLiteral("/dremvale-save-editor/dvedit.conf");
    const QString before = setEditorSettingsFolder(folder);
    EXPECT_EQ(editorSettingsFile(), kept);
    setEditorSettingsFolder(before);
    EXPECT_NE(editorSettingsFile(), kept);
}

#ifdef _WIN32
// On Windows a user's program settings live in the local application data folder, which the
// system names in LOCALAPPDATA.
TEST(EditorSettingsTest, LiveInTheLocalApplicationDataFolder)
{
    SystemSettingsPlace system;
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    const fs::path file(editorSettingsFile().toStdWString());
    EXPECT_EQ(file.lexically_normal(), (fs::path(local) / "dremvale-save-editor" / "dvedit.conf").lexically_normal());
}
#else
TEST(EditorSettingsTest, LiveInTheXdgConfigFolder)
{
    SystemSettingsPlace system;
    test::TempFolder config;
    QString file;
    {
        test::EnvironmentVariableScope xdgConfig("XDG_CONFIG_HOME", config.path().string());
        file = editorSettingsFile();
    }
    EXPECT_EQ(file.toStdString(), (config / "dremvale-save-editor/dvedit.conf").string());
}
#endif

// The window's own choice dialog, answered by a timer while it is open; a second timer
// closes whatever is still open, so the test cannot hang on it.
TEST(QtGameDialogsTest, TheChoiceDialogListsTheFoldersAndOpensTheSelectedOne)
{
    const GameDialogs previous = setGameDialogs({});
    installQtGameDialogs();
    std::vector<FoundGame> found = {
        {"/games/one", FoundGame::Source::SteamLibrary, "/steam"},
        {"/games/two", FoundGame::Source::WinePrefix, "/home/me/.wine"},
    };
    QStringList shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        auto* list = dialog->findChild<QListWidget*>("GameList");
        if (!list) return;
        for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text();
        list->setCurrentRow(1);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    std::optional<fs::path> answer = askChooseGame(found);
    setGameDialogs(previous);

    EXPECT_EQ(answer, fs::path("/games/two"));
    EXPECT_EQ(shown, (QStringList {"/games/one\n    Steam library /steam", "/games/two\n    Wine prefix /home/me/.wine"}));
}

}  // namespace
}  // namespace dv
