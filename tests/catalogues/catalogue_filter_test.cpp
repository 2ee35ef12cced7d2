// Filtering the lists: an entry matches a text found in its id or its display name,
// ignoring ASCII letter case and taking "_" and " " alike, byte for byte otherwise.
#include "catalogue_test_support.h"

#include "platform/ascii.h"
#include "support/narrow_set_scope.h"

#include <string>
#include <vector>

namespace dv {
namespace {

using test::AnyCatalogue;
using test::Kind;
using test::TempFolder;

// "长剑" (long sword) and "长弓" (long bow) in UTF-8; both begin with "长" (long).
constexpr std::string_view kLongSword = "\xE9\x95\xBF\xE5\x89\x91";
constexpr std::string_view kLongBow = "\xE9\x95\xBF\xE5\xBC\x93";
constexpr std::string_view kLong = "\xE9\x95\xBF";

std::string catalogueFile(Kind kind)
{
    const char* entries[][2] = {{"itm_ls", "Long_Sword"}, {"itm_lb", "Long_Bow"}, {"itm_axe", "Axe"}};
    std::string file = kind == Kind::Modifiers ? "" : "header\n3\n";
    for (const auto& e : entries) {
        file += std::string(e[0]) + " " + e[1] + "\n";
        if (kind == Kind::Items) file += " 0\n";
        if (kind == Kind::Troops) file += "\n\n\n\n\n\n";
    }
    return file;
}

std::vector<int32_t> matching(const Catalogue& catalogue, std::string_view text)
{
    std::vector<int32_t> found;
    for (int32_t i = 0; i < catalogue.Count(); ++i)
        if (catalogue.matches(i, text)) found.push_back(i);
    return found;
}

TEST(CatalogueFilter, MatchesIdsAndNamesInEveryCatalogue)
{
    using Found = std::vector<int32_t>;
    test::NarrowSetScope utf8("UTF-8");
    for (Kind kind : {Kind::Items, Kind::Modifiers, Kind::Troops}) {
        SCOPED_TRACE(test::kindName(kind));
        TempFolder folder;
        AnyCatalogue db(kind);
        ASSERT_TRUE(db.Load(test::narrowPath(folder.file("catalogue.txt", catalogueFile(kind)))).ok());
        const Catalogue& catalogue = db.shape();

        EXPECT_EQ(matching(catalogue, "long"), (Found{0, 1}));
        EXPECT_EQ(matching(catalogue, "LONG_b"), (Found{1}));
        EXPECT_EQ(matching(catalogue, "itm_axe"), (Found{2}));
        EXPECT_EQ(matching(catalogue, "m_a"), (Found{2}));  // inside the id only
        // As the game shows names: a space finds an underscore and the other way round.
        EXPECT_EQ(matching(catalogue, "long sword"), (Found{0}));
        EXPECT_EQ(matching(catalogue, "Long Bow"), (Found{1}));
        EXPECT_EQ(matching(catalogue, "itm ls"), (Found{0}));
        EXPECT_EQ(matching(catalogue, "long  sword"), (Found{}));
        EXPECT_EQ(matching(catalogue, ""), (Found{0, 1, 2}));
        EXPECT_EQ(matching(catalogue, "sword bow"), (Found{}));
        EXPECT_FALSE(catalogue.matches(-1, ""));
        EXPECT_FALSE(catalogue.matches(3, ""));

        // Translated names match byte for byte; the ids still match.
        const std::string language = "itm_ls|" + std::string(kLongSword) + "\nitm_lb|" +
                                     std::string(kLongBow) + "\n";
        ASSERT_TRUE(db.ApplyLanguage(test::narrowPath(folder.file("lang.csv", language)), nullptr));
        const Found first = kind == Kind::Modifiers ? Found{1} : Found{0, 1};  // modifier 0 loses its name
        EXPECT_EQ(matching(catalogue, kLong), first);
        EXPECT_EQ(matching(catalogue, kLongBow), (Found{1}));
        EXPECT_EQ(matching(catalogue, "Long_Sword"), (Found{}));
        EXPECT_EQ(matching(catalogue, "ITM_L"), (Found{0, 1}));
    }
}

TEST(CatalogueFilter, CodePageNamesMatchByteForByte)
{
    // The language file is UTF-8; in CP936 "长剑" becomes B3 A4 BD A3 and "长" B3 A4.
    test::NarrowSetScope cp936("CP936");
    TempFolder folder;
    itemdb items;
    ASSERT_TRUE(items.Load(test::narrowPath(folder.file("items.txt", catalogueFile(Kind::Items)))).ok());
    ASSERT_TRUE(items.ApplyLanguage(test::narrowPath(folder.file("lang.csv", "itm_ls|" + std::string(kLongSword) + "\n"))));
    ASSERT_EQ(items.Name(0), "\xB3\xA4\xBD\xA3");
    EXPECT_TRUE(items.matches(0, "\xB3\xA4"));
    EXPECT_FALSE(items.matches(0, kLong));  // the UTF-8 bytes are not in the name
    EXPECT_FALSE(items.matches(1, "\xB3\xA4"));
}

TEST(CatalogueFilter, OnlyAsciiLettersAreFolded)
{
    EXPECT_TRUE(containsIgnoringAsciiCase("Hill_Pony", "hILL_p"));
    EXPECT_TRUE(containsIgnoringAsciiCase("abc", ""));
    EXPECT_TRUE(containsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(containsIgnoringAsciiCase("", "a"));
    EXPECT_FALSE(containsIgnoringAsciiCase("ab", "abc"));
    // "Ä" and "ä" in UTF-8 differ in a byte that is not an ASCII letter.
    EXPECT_FALSE(containsIgnoringAsciiCase("\xC3\x84pfel", "\xC3\xA4pfel"));
    EXPECT_TRUE(containsIgnoringAsciiCase("\xC3\x84PFEL", "\xC3\x84pfel"));
    // Bytes 0x80 and above are never folded, so "@" (0x40) and "`" (0x60) stay apart too.
    EXPECT_FALSE(containsIgnoringAsciiCase("a@b", "a`b"));
    EXPECT_TRUE(equalIgnoringAsciiCase("Head_Armor", "head_armor"));
    EXPECT_FALSE(equalIgnoringAsciiCase("head_armor", "head_armo"));
}

}  // namespace
}  // namespace dv
