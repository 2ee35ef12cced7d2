// The captions on a real game folder, which has no EditorUI.csv: the program's own files, in
// the user's language where the program has it; the game folder's own file still wins, and
// the error box appears only when neither exists.
#include "app/main_form.h"
#include "app/slot_label.h"
#include "platform/program_data.h"
#include "support/gui_test_support.h"
#include "support/scoped_environment.h"

#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>

namespace dv {
namespace {

namespace fs = std::filesystem;

// The program's own files as the build lays them out beside its programs.
const fs::path kShippedData = DV_BUILD_DATA_DIR;

class ProgramDataScope {
public:
    explicit ProgramDataScope(std::optional<fs::path> folder) { setProgramDataFolder(std::move(folder)); }
    ~ProgramDataScope() { setProgramDataFolder(std::nullopt); }
    ProgramDataScope(const ProgramDataScope&) = delete;
    ProgramDataScope& operator=(const ProgramDataScope&) = delete;
};

// LC_ALL for the object's life; LC_MESSAGES and LANG are then not looked at.
class LanguageScope {
public:
    explicit LanguageScope(const char* locale) : variable_("LC_ALL", std::string(locale)) {}

private:
    test::EnvironmentVariableScope variable_;
};

struct Captions {
    QString load;
    QString body;
    QString language;
};

Captions captionsOf(const TMainForm& form)
{
    return {form.Button_Load->text(), form.Button_body->text(), form.Button_Language->text()};
}

TEST(ShippedCaptionsTest, TheProgramsOwnFileServesAGameFolderWithoutOne)
{
    struct Case {
        const char* what;
        const char* locale;
        const char* gameFile;  // the game folder's EditorUI.csv, or nullptr
        bool shipped;          // the program's own files are found
        Captions captions;
        size_t boxes;
    } cases[] = {
        {"English", "en_GB.UTF-8", nullptr, true, {"Load save", "Body", "Apply language"}, 0},
        {"German", "de_DE.UTF-8", nullptr, true, {"Laden", QString::fromUtf8("K\xC3\xB6rper"), "Sprache anwenden"}, 0},
        {"French", "fr_FR.UTF-8", nullptr, true, {"Charger", "Corps", "Appliquer la langue"}, 0},
        {"a language the program lacks", "it_IT.UTF-8", nullptr, true, {"Load save", "Body", "Apply language"}, 0},
        {"the game's own file wins", "de_DE.UTF-8", "Button_Load|Game load\nButton_body|Game body\n", true,
         {"Game load", "Game body", ""}, 0},
        {"neither", "de_DE.UTF-8", nullptr, false, {"Button_Load", "Button_body", "Button_Language"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameFolder game;
        if (c.gameFile) game.makeFile("EditorUI.csv", c.gameFile);
        test::ErrorBoxRecorder boxes;
        ProgramDataScope data(c.shipped ? std::optional(kShippedData) : std::nullopt);
        LanguageScope language(c.locale);
        EditorState state;
        TMainForm form(state);
        form.show();
        Captions shown = captionsOf(form);
        EXPECT_EQ(shown.load, c.captions.load);
        EXPECT_EQ(shown.body, c.captions.body);
        EXPECT_EQ(shown.language, c.captions.language);
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
    }
}

TEST(ShippedCaptionsTest, EveryShippedFileCaptionsAllThirteenControls)
{
    // The room a push button's frame and margins take from its width.
    constexpr int kButtonPadding = 8;
    const std::array<const char*, 13> controls = {
        "Button_weapon1", "Button_weapon2", "Button_weapon3", "Button_weapon4", "Button_body",
        "Button_hand",    "Button_head",    "Button_leg",     "Button_horse",   "Button_ModSelect",
        "Button_Load",    "Button_Save",    "Button_Language",
    };
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        test::GameFolder game;
        test::ErrorBoxRecorder boxes;
        ProgramDataScope data(kShippedData);
        LanguageScope language(locale);
        EditorState state;
        TMainForm form(state);
        form.show();
        EXPECT_TRUE(boxes.boxes().empty());
        for (const char* name : controls) {
            auto* control = form.findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << name;
            QString caption = qobject_cast<QPushButton*>(control) ? qobject_cast<QPushButton*>(control)->text()
                              : qobject_cast<SlotLabel*>(control) ? qobject_cast<SlotLabel*>(control)->text()
                                                                  : qobject_cast<QLabel*>(control)->text();
            EXPECT_FALSE(caption.isEmpty()) << name;
            EXPECT_NE(caption, QString::fromLatin1(name)) << name;
            EXPECT_FALSE(caption.contains(QChar::ReplacementCharacter)) << name;
            // A button's caption is shown whole: the buttons keep their size in every language.
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + kButtonPadding, button->width())
                    << name << ": " << caption.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace dv
