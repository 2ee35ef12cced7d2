/*
 * Checks where documentsFolder() gets its answer: an override comes first, then the "Personal"
 * value in a Wine prefix's user.reg, and the XDG user-dirs.dirs file only when there is no prefix.
 * Two fixtures build these situations in temporary folders and steer the lookup through
 * environment variables, a fixed prefix and the current folder. Each test writes a registry or XDG
 * file, calls documentsFolder() and compares the text. A source with no usable entry gives empty
 * text, while a wrong value type or an unreadable registry raises an error.
 */
#include "platform/documents_folder.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/narrow_set_scope.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dv::test {
namespace {

namespace fs = std::filesystem;

// In these literals four backslashes stand for two in the file, which is how user.reg writes one
// backslash of a key path or value.
constexpr std::string_view kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n";
constexpr std::string_view kShellFoldersLine =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1690000000\n";

// Builds a registry in which personalLine is the only variable part. The "User Shell Folders" key
// comes first with a "Personal" of its own, so a reader that took the first such value, or matched
// only the end of the key name, would return %USERPROFILE%\Documents and fail. An empty
// personalLine leaves a blank line between the neighbouring values, so the key exists without
// "Personal".
std::string userReg(std::string_view personalLine)
{
    return std::string(kHeader) +
           "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\User Shell Folders] 1690000000\n"
           "\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"\n"
           "\n" +
           std::string(kShellFoldersLine) + "\"Desktop\"=\"C:\\\\users\\\\me\\\\Desktop\"\n" + std::string(personalLine) +
           "\n\"My Music\"=\"C:\\\\users\\\\me\\\\Music\"\n\n";
}

// A Wine prefix with drive C linked as Wine links it, fixed as the prefix for the test.
// WINEPREFIX and the override are cleared so only the prefix's registry can answer.
class PrefixDocuments : public ::testing::Test {
protected:
    PrefixDocuments() : fixed_(prefix_.path())
    {
        prefix_.folder("drive_c/users/me/Documents");
        prefix_.folder("dosdevices");
        // The link target is relative to the dosdevices folder, so it reaches drive_c wherever the
        // temporary prefix lies.
        fs::create_directory_symlink("../drive_c", prefix_.path() / "dosdevices/c:");
    }

    void writeRegistry(std::string_view text) const { prefix_.file("user.reg", text); }

    // Members are built in this order, and fixed_ takes its path from prefix_, so prefix_ must
    // stay above it. Destruction runs in reverse, which ends the fixed prefix before its folder
    // object goes.
    TempFolder prefix_;
    EnvironmentVariableScope wineprefix_{"WINEPREFIX", std::nullopt};
    WinePrefixScope fixed_;
    // Expected texts are therefore UTF-8 bytes unless a test sets another narrow set on top.
    NarrowSetScope utf8_{"UTF-8"};
};

TEST_F(PrefixDocuments, TakesPersonalAsStored)
{
    struct Case {
        std::string_view line;
        std::string_view folder;
    };
    // Values come back as stored: %USERPROFILE% is not expanded and a final backslash stays. The
    // hex forms hold UTF-16 with the low byte first, so 43,00,3a,00,5c,00,44,00,00,00 reads as C,
    // colon, backslash, D and an ending zero; a backslash at a line end continues the list. In
    // quoted text \x00e9 is one UTF-16 unit, and \0 ends the value, which drops "C:\second". The
    // name matches in any case.
    const Case cases[] = {
        {"\"Personal\"=\"C:\\\\users\\\\me\\\\Documents\"", "C:\\users\\me\\Documents"},
        {"\"Personal\"=str:\"D:\\\\Docs\"", "D:\\Docs"},
        {"\"Personal\"=str(2):\"%USERPROFILE%\\\\Documents\"", "%USERPROFILE%\\Documents"},
        {"\"Personal\"=hex(2):43,00,3a,00,5c,00,44,00,00,00", "C:\\D"},
        {"\"Personal\"=hex(1):43,00,3a,00,5c,00,\\\n  45,00,00,00", "C:\\E"},
        {"\"Personal\"=\"C:\\\\users\\\\me\\\\Documents\\\\\"", "C:\\users\\me\\Documents\\"},
        {"\"Personal\"=\"C:\\\\users\\\\\\x00e9l\\x00e8ve\\\\\\x6587\\x6863\"", "C:\\users\\\xC3\xA9l\xC3\xA8ve\\\xE6\x96\x87\xE6\xA1\xA3"},
        {"\"Personal\"=\"C:\\\\first\\0C:\\\\second\"", "C:\\first"},
        {"\"personal\"=\"C:\\\\lower case name\"", "C:\\lower case name"},
        {"\"Personal\"=\"\"", ""},
        {"\"Personal\"=hex:", ""},
        {"\"Personal\"=hex(2):", ""},
        {"", ""},  // no value "Personal" in the key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        writeRegistry(userReg(c.line));
        EXPECT_EQ(documentsFolder(), c.folder);
    }
}

TEST_F(PrefixDocuments, ConvertsToTheNarrowSetInUse)
{
    writeRegistry(userReg("\"Personal\"=\"C:\\\\users\\\\\\x00e9l\\x00e8ve\\\\\\x6587\""));
    NarrowSetScope cp1252("CP1252");
    // CP1252 has é and è but not 文, which becomes its default character.
    EXPECT_EQ(documentsFolder(), "C:\\users\\\xE9l\xE8ve\\?");
}

TEST_F(PrefixDocuments, OtherValueTypesAreAnError)
{
    // Only the string types 1 and 2 are accepted once there is data. The plain hex row holds "C:"
    // in UTF-16, so its type is what gets refused, not its bytes; with no bytes at all, "hex:"
    // gives empty text in TakesPersonalAsStored.
    const std::string_view lines[] = {
        "\"Personal\"=dword:0000002a",
        "\"Personal\"=hex:43,00,3a,00,00,00",
        "\"Personal\"=str(7):\"C:\\\\a\\0\"",
        "\"Personal\"=hex(7):43,00,00,00,00,00",
    };
    for (std::string_view line : lines) {
        SCOPED_TRACE(std::string(line));
        writeRegistry(userReg(line));
        // Caught by hand because the exact message matters as well as the type. ADD_FAILURE does
        // not throw by default, so the remaining lines are still tried.
        try {
            (void)documentsFolder();
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid data type for 'Personal'");
        }
    }
}

TEST_F(PrefixDocuments, MissingKeyOrRegistryGivesEmptyText)
{
    EXPECT_EQ(documentsFolder(), "");  // no user.reg in the prefix

    // The first key stops one level above "Shell Folders" and the second ends in that name under
    // another parent, so only a match on the whole key path gives the empty answer.
    writeRegistry(std::string(kHeader) + "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer] 1\n"
                                         "\"Personal\"=\"C:\\\\wrong key\"\n\n"
                                         "[Software\\\\Other\\\\Shell Folders] 1\n\"Personal\"=\"C:\\\\other\"\n");
    EXPECT_EQ(documentsFolder(), "");

    // A prefix answers even without the key: the XDG folder is only for systems without one.
    TempFolder home;
    home.file(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    EnvironmentVariableScope homeVariable("HOME", home.path().string());
    // With this unset, $HOME/.config is the place to look, so the file just written would be found
    // if the XDG lookup ran.
    EnvironmentVariableScope config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(documentsFolder(), "");
}

TEST_F(PrefixDocuments, UnreadableRegistryIsReportedWithItsName)
{
    prefix_.folder("user.reg");  // exists, but cannot be read as a file
    try {
        (void)documentsFolder();
        ADD_FAILURE() << "no error raised";
    } catch (const FileError& error) {
        std::string message = error.what();
        // The message must carry the full path on disk, so a user can tell which prefix is meant.
        EXPECT_NE(message.find((prefix_.path() / "user.reg").string()), std::string::npos) << message;
        EXPECT_NE(message.find("folder"), std::string::npos) << message;
    }
}

TEST_F(PrefixDocuments, IsReadAfreshAtEveryCall)
{
    writeRegistry(userReg("\"Personal\"=\"C:\\\\users\\\\me\\\\Documents\""));
    EXPECT_EQ(documentsFolder(), "C:\\users\\me\\Documents");
    writeRegistry(userReg("\"Personal\"=\"D:\\\\Elsewhere\""));
    EXPECT_EQ(documentsFolder(), "D:\\Elsewhere");
    // An error must not stick either: once the file is gone, the next call gives empty text again
    // instead of throwing.
    writeRegistry(userReg("\"Personal\"=dword:00000001"));
    EXPECT_THROW((void)documentsFolder(), std::runtime_error);
    fs::remove(prefix_.path() / "user.reg");
    EXPECT_EQ(documentsFolder(), "");
}

TEST_F(PrefixDocuments, WindowsFolderOpensInsideThePrefix)
{
    writeRegistry(userReg("\"Personal\"=\"C:\\\\users\\\\me\\\\Documents\""));
    prefix_.file("drive_c/users/me/Documents/Dremvale Savegames/Vale/sg00.sav", "save");
    prefix_.file("drive_c/users/me/Documents/Dremvale Savegames/Vale/sg01.sav", "save");

    const std::string documents = documentsFolder();
    ASSERT_EQ(documents, "C:\\users\\me\\Documents");
    std::error_code ec;
    // equivalent() compares the files themselves, not their spelling, so a path through
    // dosdevices/c: equals one through drive_c. With ec, a path that does not exist gives false
    // and a failed check, not an exception.
    EXPECT_TRUE(fs::equivalent(paths::resolve(documents), prefix_.path() / "drive_c/users/me/Documents", ec)) << paths::resolve(documents);
    // The stored value has no final backslash, so one is added before the subfolder.
    const std::string saveFolder = documents + "\\Dremvale Savegames\\Vale\\";
    EXPECT_TRUE(fs::equivalent(paths::resolve(saveFolder + "sg01.sav"),
                               prefix_.path() / "drive_c/users/me/Documents/Dremvale Savegames/Vale/sg01.sav", ec));
    EXPECT_EQ(paths::listMatches(saveFolder + "sg*.sav", paths::EntryKind::Files), (std::vector<std::string>{"sg00.sav", "sg01.sav"}));
}

TEST_F(PrefixDocuments, PrefixCanComeFromWineprefix)
{
    paths::setWinePrefix({});  // search again; fixed_ clears it too at the end
    // Overrides the fixture's unset WINEPREFIX, which leaves the variable as the way to find this
    // prefix.
    EnvironmentVariableScope wineprefix("WINEPREFIX", prefix_.path().string());
    writeRegistry(userReg("\"Personal\"=\"C:\\\\from\\\\wineprefix\""));
    EXPECT_EQ(documentsFolder(), "C:\\from\\wineprefix");
}

TEST_F(PrefixDocuments, OverrideWins)
{
    writeRegistry(userReg("\"Personal\"=dword:00000001"));  // would throw if it were read
    {
        DocumentsScope documents("/srv/my documents");
        EXPECT_EQ(documentsFolder(), "/srv/my documents");
    }
    // With the override gone, the same registry throws, which proves that the earlier answer did
    // not come from it.
    EXPECT_THROW((void)documentsFolder(), std::runtime_error);
}

// No prefix anywhere: WINEPREFIX unset, HOME a fresh folder without .wine, the current
// folder outside any prefix.
class XdgDocuments : public ::testing::Test {
protected:
    void writeDirs(const fs::path& folder, std::string_view text) const { home_.file(folder / "user-dirs.dirs", text); }
    std::string home() const { return home_.path().string(); }

    // home_ must stay first, since HOME and the current folder are both set from its path. In
    // reverse order cwd_ ends first, before the folder it points into.
    TempFolder home_;
    EnvironmentVariableScope wineprefix_{"WINEPREFIX", std::nullopt};
    EnvironmentVariableScope homeVariable_{"HOME", home_.path().string()};
    EnvironmentVariableScope config_{"XDG_CONFIG_HOME", std::nullopt};
    CurrentFolderScope cwd_{home_.folder("game")};
};

TEST_F(XdgDocuments, ReadsTheDocumentsEntry)
{
    // If a prefix were found, its registry would answer and the rows below would say nothing about
    // the XDG file.
    ASSERT_TRUE(paths::winePrefix().empty());
    struct Case {
        std::string_view text;
        std::string folder;  // "~" stands for the temporary HOME
    };
    // The last entry wins, \" inside quotes becomes a plain quote, and CRLF ends, leading spaces,
    // missing quotes or a missing final newline do no harm. Empty text results when the path is
    // relative, when the quote is not closed, when the name is longer (XDG_DOCUMENTS_DIRS), or
    // when $HOME is only the start of another name, as in $HOMEWORK.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "~/Documents"},
        {"# This file is written by xdg-user-dirs-update\r\n"
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n"
         "XDG_MUSIC_DIR=\"$HOME/Musik\"\r\n",
         "~/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\n", "/srv/shared docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Quoted\\\" Docs\"", "~/My \"Quoted\" Docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/first\"\nXDG_DOCUMENTS_DIR=\"$HOME/second\"\n", "~/second"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "~"},
        {"  XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", "~/Unquoted"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", ""},
        {"XDG_DOCUMENTS_DIRS=\"$HOME/x\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        writeDirs(".config", c.text);
        // "~/Dokumente" becomes home() plus "/Dokumente", and "~" alone becomes home() with
        // nothing added.
        std::string expected = c.folder.starts_with("~") ? home() + c.folder.substr(1) : c.folder;
        EXPECT_EQ(documentsFolder(), expected);
    }
}

TEST_F(XdgDocuments, ConfigHomeComesFromXdgConfigHome)
{
    // Both files exist from the start, so the folder name returned tells which one was read.
    writeDirs(".config", "XDG_DOCUMENTS_DIR=\"$HOME/from-dot-config\"\n");
    writeDirs("elsewhere", "XDG_DOCUMENTS_DIR=\"$HOME/from-config-home\"\n");
    EXPECT_EQ(documentsFolder(), home() + "/from-dot-config");
    {
        EnvironmentVariableScope config("XDG_CONFIG_HOME", (home_.path() / "elsewhere").string());
        EXPECT_EQ(documentsFolder(), home() + "/from-config-home");
    }
    {
        // A config folder that does not exist gives empty text; there is no falling back to
        // .config, although its entry is valid.
        EnvironmentVariableScope config("XDG_CONFIG_HOME", (home_.path() / "absent").string());
        EXPECT_EQ(documentsFolder(), "");
    }
}

TEST_F(XdgDocuments, NothingFoundGivesEmptyText)
{
    EXPECT_EQ(documentsFolder(), "");  // no user-dirs.dirs at all
    // Written before HOME is removed, so the second empty answer comes from the missing variable
    // and not from a missing file.
    writeDirs(".config", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    EnvironmentVariableScope noHome("HOME", std::nullopt);
    EXPECT_EQ(documentsFolder(), "");  // neither HOME to expand nor a folder to look in
}

}  // namespace
}  // namespace dv::test
