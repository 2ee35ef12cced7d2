// A save's module and documents folder, taken from where it lies.
#include "game/save_location.h"

#include "support/narrow_set_scope.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dv {
namespace {

TEST(SaveLocationTest, TheModuleAndDocumentsComeFromTheFoldersAboveTheSave)
{
    // The documents folder as the system writes an absolute path.
    const std::filesystem::path documents = std::filesystem::absolute("/home/me/Documents").lexically_normal();
    const std::string shown = documents.string();
    const struct {
        const char* below;  // the save's path below the documents folder
        std::optional<SaveLocation> expected;
    } cases[] = {
        {"Dremvale Savegames/Vale/sg00.sav", SaveLocation{shown, "Vale", "sg00.sav"}},
        {"dremvale savegames/Native Expansion/sg01.sav", SaveLocation{shown, "Native Expansion", "sg01.sav"}},
        {"Dremvale Savegames/Vale/../Trial/sg02.sav", SaveLocation{shown, "Trial", "sg02.sav"}},
        {"Savegames/Vale/sg00.sav", std::nullopt},
        {"Dremvale Savegames/sg00.sav", std::nullopt},
        {"sg00.sav", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        const std::optional<SaveLocation> found = saveLocation(documents / c.below);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found) continue;
        EXPECT_EQ(found->documents, c.expected->documents);
        EXPECT_EQ(found->module, c.expected->module);
        EXPECT_EQ(found->file, c.expected->file);
    }
}

TEST(SaveLocationTest, NamesOutsideAsciiComeBackAsNarrowTextsWhole)
{
    // The narrow set that holds every letter; on Windows the names pass through UTF-16.
    test::NarrowSetScope utf8("UTF-8");
    const std::filesystem::path documents =
        std::filesystem::absolute(std::filesystem::path(u8"/home/me/Dokumente Ærø")).lexically_normal();
    const std::optional<SaveLocation> found =
        saveLocation(documents / u8"Dremvale Savegames" / u8"Vale Øst" / u8"sgé.sav");
    ASSERT_TRUE(found);
    const std::u8string shown = documents.u8string();
    EXPECT_EQ(found->documents, std::string(shown.begin(), shown.end()));
    EXPECT_EQ(found->module, "Vale \xC3\x98st");
    EXPECT_EQ(found->file, "sg\xC3\xA9.sav");
}

}  // namespace
}  // namespace dv
