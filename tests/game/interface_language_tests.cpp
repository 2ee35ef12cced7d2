// Which EditorUI.csv the window reads: the game folder's, else the program's own in the
// user's language, else its English one.
#include "game/interface_language.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>
#include <string>

namespace dv {
namespace {

namespace fs = std::filesystem;

// Sets the three locale variables for the object's life (nullptr: unset).
struct LocaleVariables {
    // Null and empty arguments stay different here: nullptr removes the variable, while "" sets it
    // to an empty value. The last test's rows depend on that difference.
    LocaleVariables(const char* all, const char* messages, const char* lang)
        : all("LC_ALL", text(all)), messages("LC_MESSAGES", text(messages)), lang("LANG", text(lang))
    {
    }
    // Static, because the initialiser list calls it before any member exists. The null check must
    // come first, since building a std::string from nullptr is undefined behaviour.
    static std::optional<std::string> text(const char* value)
    {
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    test::EnvironmentVariableScope all;
    test::EnvironmentVariableScope messages;
    test::EnvironmentVariableScope lang;
};

// Each row gets fresh folders, so a file written for one row cannot satisfy the next. The result
// is compared as a path string, and no file is read back.
TEST(InterfaceLanguageFileTest, GameFolderFirstThenTheUsersLanguageThenEnglish)
{
    struct Case {
        const char* what;
        const char* gameFile;  // the name of the game folder's file, or nullptr
        // The English file also gates the fallback: with only the German file present and "fr"
        // asked for, the answer is the bare name, not the German file.
        bool english;          // the program has its English file
        bool german;           // and a German one
        bool programData;      // the program's folder was found at all
        const char* language;
        const char* expected;  // "game", "en", "de", or the bare name when nothing exists
    } cases[] = {
        {"the game's own wins", "EditorUI.csv", true, true, true, "de", "game"},
        {"the game's own in other case", "editorui.CSV", true, true, true, "de", "game"},
        {"the user's language", nullptr, true, true, true, "de", "de"},
        {"a language the program lacks", nullptr, true, true, true, "fr", "en"},
        {"no language", nullptr, true, true, true, "", "en"},
        {"only the translation", nullptr, false, true, true, "fr", "EditorUI.csv"},
        {"a data folder without files", nullptr, false, false, true, "de", "EditorUI.csv"},
        {"no data folder", nullptr, false, false, false, "de", "EditorUI.csv"},
        {"a language naming another folder", nullptr, true, true, true, "../de", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder game;
        // Made even when the row has no data folder. In that case its path is simply not passed
        // on.
        test::TempFolder data;
        if (c.gameFile) test::writeFile(game / c.gameFile, "Button_Load|Game\n");
        if (c.english) test::writeFile(data / "EditorUI.csv", "Button_Load|Load\n");
        if (c.german) {
            fs::create_directories(data / "languages/de");
            test::writeFile(data / "languages/de/EditorUI.csv", "Button_Load|Laden\n");
            // What "languages/../de" would reach.
            fs::create_directories(data / "de");
            // A decoy for the "../de" row: joining that language into the path would reach this
            // existing file. The expected answer is the English file, so such a name has to be
            // refused rather than merely fail to be found.
            test::writeFile(data / "de/EditorUI.csv", "Button_Load|Elsewhere\n");
        }
        // The game folder is never passed as an argument; it is found as the working directory.
        // Declared after both folders, this scope ends before they do.
        test::CurrentFolderScope inGame(game.path());
        std::string file = interfaceLanguageFile(c.programData ? std::optional(data.path()) : std::nullopt, c.language);
        const std::string expected = c.expected;
        // "game", "en" and "de" are tags replaced below. Any other value is already the literal
        // result.
        std::string expectedFile = expected;
        // The game's file comes back as a relative name in the standard spelling, even where the
        // folder holds "editorui.CSV". This is the same string as when nothing exists.
        if (expected == "game") expectedFile = "EditorUI.csv";
        if (expected == "en") expectedFile = (data / "EditorUI.csv").string();
        if (expected == "de") expectedFile = (data / "languages" / "de" / "EditorUI.csv").string();
        EXPECT_EQ(file, expectedFile);
    }
}

TEST(UserLanguageTest, TheLanguageOfALocaleNameInEitherSystemsForm)
{
    // The language is the part before the first "_", "-", "." or "@", and only if it consists of
    // letters. So "zh-Hans-CN" gives "zh", but "de1-DE" gives nothing rather than "de". "C" and
    // "POSIX" name no language, with or without a character set after them.
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "de"}, {"pt_BR@latin", "pt"}, {"fr", "fr"},  {"de-DE", "de"}, {"zh-Hans-CN", "zh"},
        {"en-US", "en"},       {"C", ""},             {"C.UTF-8", ""}, {"POSIX", ""},  {"", ""},
        {"../../x", ""},       {"de1-DE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(languageOfLocale(c.locale), c.language);
    }
}

#ifdef _WIN32
// On Windows, with none of the variables set, the language is the user's interface language.
TEST(UserLanguageTest, OnWindowsWithoutTheVariablesTheUsersInterfaceLanguageNamesIt)
{
    // GetLocaleInfoW returns the number of characters written including the ending zero, or 0 on
    // failure, hence the check for more than 0.
    wchar_t iso639[16] = {};
    ASSERT_GT(::GetLocaleInfoW(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SISO639LANGNAME, iso639, 16), 0);
    std::string expected;
    // ISO 639 codes are plain ASCII letters, so cutting each wide character down to a char loses
    // nothing.
    for (const wchar_t* c = iso639; *c; ++c) expected += static_cast<char>(*c);
    ASSERT_FALSE(expected.empty());
    LocaleVariables locale(nullptr, nullptr, nullptr);
    EXPECT_EQ(userLanguage(), expected);
}
#else
TEST(UserLanguageTest, WithoutTheVariablesThereIsNone)
{
    LocaleVariables locale(nullptr, nullptr, nullptr);
    EXPECT_EQ(userLanguage(), "");
}
#endif

TEST(UserLanguageTest, TheFirstLocaleVariableSetNamesTheLanguage)
{
    // A variable that is set but empty is passed over, as in the row where only LANG has a value.
    // "C" is not passed over: LC_ALL=C ends the search with no language although LC_MESSAGES names
    // French.
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
        {"C", "fr_FR.UTF-8", "de_DE.UTF-8", ""},
        {"", "", "pt_BR@latin", "pt"},
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, "fr", "fr"},
        {nullptr, nullptr, "../../x", ""},
    };
    for (const Case& c : cases) {
        // The null checks are needed because a null char pointer cannot be appended to a
        // std::string.
        SCOPED_TRACE(std::string("LC_ALL=") + (c.all ? c.all : "(unset)") + " LC_MESSAGES=" +
                     (c.messages ? c.messages : "(unset)") + " LANG=" + (c.lang ? c.lang : "(unset)"));
        LocaleVariables locale(c.all, c.messages, c.lang);
        EXPECT_EQ(userLanguage(), c.language);
    }
}

}  // namespace
}  // namespace dv
