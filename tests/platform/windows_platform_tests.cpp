// What the Windows platform files do with the system itself: the registry, names in
// several code pages, a file another program holds, file times and attributes.
#ifdef _WIN32
#include "platform/documents_folder.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/safe_write.h"
#include "platform/system_text.h"
#include "support/narrow_set_scope.h"
#include "support/scratch_registry.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace dv {
namespace {

using test::NarrowSetScope;
using test::ScratchCurrentUser;
using test::TempFolder;

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The steps build on each other: the first check needs `Personal` still unset, and the DWORD later
// overwrites the string under the same value name.
TEST(WindowsDocumentsFolder, PersonalIsTakenAsStoredAndAWrongTypeRaises)
{
    ScratchCurrentUser scratch;
    // A missing value falls back to the Documents known folder.
    EXPECT_FALSE(documentsFolder().empty());

    const wchar_t stored[] = L"D:\\Games\\%USERNAME%\\";
    // The size counts the closing zero, 21 wide characters or 42 bytes, as the registry stores
    // strings. The expected folder has no such zero, keeps its last backslash and leaves
    // %USERNAME% unexpanded despite the REG_EXPAND_SZ type.
    scratch.setValue(kShellFolders, L"Personal", REG_EXPAND_SZ,
                     std::string_view(reinterpret_cast<const char*>(stored), sizeof stored));
    EXPECT_EQ(documentsFolder(), "D:\\Games\\%USERNAME%\\");

    const DWORD number = 42;
    scratch.setValue(kShellFolders, L"Personal", REG_DWORD,
                     std::string_view(reinterpret_cast<const char*>(&number), sizeof number));
    try {
        (void)documentsFolder();
        // Reached only if nothing was thrown. An exception of another type passes the handler by
        // and GoogleTest reports it as a failure.
        ADD_FAILURE() << "a DWORD value was taken for a folder";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Personal'");
    }
}

// The name of every entry in `folder`, as the system holds it.
std::wstring onlyName(const std::filesystem::path& folder)
{
    // Meant for a folder with exactly one entry: each entry overwrites the one before, so with
    // several the last one visited wins, in no fixed order. An empty folder gives an empty name.
    std::wstring name;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) name = entry.path().filename().native();
    return name;
}

TEST(WindowsNames, ANonAsciiSaveNameIsWrittenAndListedInEachNarrowSet)
{
    // `narrow` and `onDisk` are one name in two forms, so they must be changed together. In CP1252
    // the byte E9 stands for U+00E9, while in CP936 the bytes D6 D0 stand for U+4E2D.
    struct Case {
        const char* set;
        std::string narrow;
        std::wstring onDisk;
    } cases[] = {
        {"CP1252", "S\xE9quence.sav", L"S\u00E9quence.sav"},
        {"CP936", "\xD6\xD0\xCE\xC4.sav", L"\u4E2D\u6587.sav"},
        {"UTF-8", "\xE4\xB8\xAD\xC3\xA9.sav", L"\u4E2D\u00E9.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // The set must be in force before narrowName turns the folder into bytes, since `file`
        // joins those bytes to `c.narrow` and both halves have to be in the same code page.
        NarrowSetScope set(c.set);
        TempFolder dir;
        const std::string folder = narrowName(dir.path());
        const std::string file = folder + "\\" + c.narrow;
        ASSERT_TRUE(replaceFileWhole(paths::resolve(file), "bytes", file));
        // The wide name is checked apart from the narrow calls. Writing and listing with the same
        // wrong conversion would still agree with each other, but not with this.
        EXPECT_EQ(onlyName(dir.path()), c.onDisk);
        EXPECT_EQ(paths::listMatches(folder + "\\*.sav", paths::EntryKind::Files), std::vector<std::string> {c.narrow});
        std::string read;
        EXPECT_TRUE(readWholeFile(paths::resolve(file), file, read));
        EXPECT_EQ(read, "bytes");
    }
}

TEST(WindowsNames, GB18030IsSkippedWhereTheSystemLacksIt)
{
    if (!::IsValidCodePage(54936)) GTEST_SKIP() << "this system (Wine) has no tables for code page 54936 (GB18030)";
    NarrowSetScope set("GB18030");
    // In GB18030 these four bytes are one character, so a conversion that works by single bytes or
    // pairs cannot give this result.
    EXPECT_EQ(pathFromNarrow("\x81\x30\x81\x30").native(), L"\u0080");
}

TEST(WindowsReplace, AFileAnotherProgramHoldsOpenIsLeftUntouchedAndTheMessageSaysSo)
{
    TempFolder dir;
    const auto file = dir.file("sg00.sav", "old bytes");
    // Opened as most programs open a file they write: others may read, not delete or rename.
    HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The result is kept and checked only after the handle is closed. An ASSERT between the two
    // calls could return early and leave the file held, which would hinder reading it back and
    // removing the folder.
    Status status = replaceFileWhole(file, "new bytes", "sg00.sav");
    ::CloseHandle(held);
    EXPECT_FALSE(status);
    EXPECT_NE(status.reason().find("another program has the file open"), std::string::npos) << status.message();
    EXPECT_EQ(test::readFile(file), "old bytes");
    // The save must be the only entry, so the failed replacement may leave no temporary file
    // beside it.
    EXPECT_EQ(dir.names(), std::set<std::string> {"sg00.sav"});
}

TEST(WindowsReplace, AttributesAreKept)
{
    TempFolder dir;
    const auto file = dir.file("sg00.sav", "old");
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(replaceFileWhole(file, "new bytes", "sg00.sav"));
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    // The hidden bit is the telling one, because Windows sets the archive bit on newly written
    // files by itself.
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(test::readFile(file), "new bytes");
}

TEST(WindowsStamps, ASameSizeRewriteOneMillisecondLaterShowsInTheTime)
{
    TempFolder dir;
    const auto file = dir.file("sg00.sav", "same bytes");
    std::string bytes;
    FileStamp loaded;
    ASSERT_TRUE(readWholeFile(file, "sg00.sav", bytes, &loaded));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    test::writeFile(file, "same bytes");
    FileStamp now;
    ASSERT_TRUE(readWholeFile(file, "sg00.sav", bytes, &now));
    // Equal size and digest establish that the content gives no clue, so the comparison of times
    // below stands alone.
    EXPECT_EQ(now.size, loaded.size);
    EXPECT_EQ(now.contentDigest, loaded.contentDigest);
    // Identical bytes and size: only a time finer than a second tells the rewrite.
    EXPECT_NE(now.modifiedNs, loaded.modifiedNs);
}

}  // namespace
}  // namespace dv
#endif
