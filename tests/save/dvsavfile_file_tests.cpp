// Loading a save image from disk and saving it back.
#include "save/dvsavfile.h"
#include "support/child_process.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dv {
namespace {

using test::SaveBuilder;
using test::TempFolder;
namespace fs = std::filesystem;

// Everything a caller can see of an image, to compare before and after.
struct Snapshot {
    bool loaded;
    // Owns a copy of the bytes, so an edit or load made after the snapshot cannot change what it
    // is compared with. Stack counts have no field here, because a changed count already shows up
    // in these bytes.
    std::string bytes;
    std::string path;
    std::optional<size_t> equipStart;
    std::optional<size_t> partyStart;
    int stacks;
    std::vector<int32_t> troops;
    // Compares member by member, so a field added to the struct joins the before-and-after check
    // without further work.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Dvsavfile& image)
{
    Snapshot s {image.loaded(), std::string(image.bytes()), image.loadedPath(), image.EquipStart(),
                image.PartyStart(), image.PartyStacks(), {}};
    // Troops can be read only for stacks found by IndexParty. In a snapshot taken before indexing,
    // PartyStacks() is 0 and this list stays empty.
    for (int i = 0; i < image.PartyStacks(); ++i) s.troops.push_back(image.stackTroop(i));
    return s;
}

TEST(DvsavfileFile, UneditedImageSavesByteForByte)
{
    TempFolder dir;
    const std::string bytes = SaveBuilder().build();
    test::writeFile(dir / "sg00.sav", bytes);

    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "sg00.sav").string()));
    // Indexing comes before the saves to show that walking the party changes no byte of the image.
    EXPECT_EQ(image.IndexParty(100), 2);
    ASSERT_TRUE(image.Save((dir / "copy.sav").string()));
    // The second save overwrites the file the image was loaded from, so the image must not depend
    // on that file once Load has returned.
    ASSERT_TRUE(image.Save((dir / "sg00.sav").string()));
    EXPECT_EQ(test::readFile(dir / "copy.sav"), bytes);
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), bytes);
}

TEST(DvsavfileFile, WindowsStylePathIsMappedAndKeptAsGiven)
{
    TempFolder dir;
    fs::create_directory(dir / "Dremvale Savegames");
    test::writeFile(dir / "Dremvale Savegames" / "sg01.sav", SaveBuilder().build());
    // Differs from the real path in two ways: backslashes as separators, and other letter case in
    // both the folder and the file name.
    const std::string path = dir.path().string() + "\\dremvale savegames\\SG01.SAV";

    Dvsavfile image;
    ASSERT_TRUE(image.Load(path));
    EXPECT_EQ(image.loadedPath(), path);
    // The edit makes the image differ from the file on disk. Without it, the last check would pass
    // even if Save had written somewhere else.
    image.setSlotItem(0, 7);
    ASSERT_TRUE(image.Save(path));
    // A backslash is an ordinary file name character on POSIX systems. Taking the path literally
    // would leave a second entry in this folder, named with the backslashes.
    EXPECT_EQ(dir.names(), std::set<std::string> {"Dremvale Savegames"});
    EXPECT_EQ(test::readFile(dir / "Dremvale Savegames" / "sg01.sav"), image.bytes());
}

TEST(DvsavfileFile, SecondLoadReplacesEverything)
{
    TempFolder dir;
    SaveBuilder first;
    first.stacks({{1, 1}, {2, 2}, {3, 3}});
    SaveBuilder second;
    // Head, run and party are set apart from those of the first save, so that a position or stack
    // carried over from it is likely to show.
    second.head(std::string(300, 'x')).run("").stacks({{9, 9}});
    test::writeFile(dir / "a.sav", first.build());
    test::writeFile(dir / "b.sav", second.build());

    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "a.sav").string()));
    ASSERT_EQ(image.IndexParty(100), 3);
    ASSERT_TRUE(image.Load((dir / "b.sav").string()));

    EXPECT_EQ(image.bytes(), test::readFile(dir / "b.sav"));
    // The builder's layout is read after build(), as everywhere in these tests, and serves as the
    // independent source of the expected positions.
    EXPECT_EQ(image.Size(), second.layout().size);
    EXPECT_EQ(image.loadedPath(), (dir / "b.sav").string());
    EXPECT_EQ(image.EquipStart(), second.layout().equipStart);
    EXPECT_EQ(image.PartyStart(), second.layout().partyStart);
    // The stacks of the first file are gone until the party is indexed again.
    EXPECT_EQ(image.PartyStacks(), 0);
    EXPECT_EQ(image.IndexParty(100), 1);
    EXPECT_EQ(image.stackTroop(0), 9);
}

TEST(DvsavfileFile, SecondLoadOfAMalformedFileClearsThePositions)
{
    TempFolder dir;
    test::writeFile(dir / "a.sav", SaveBuilder().build());
    test::writeFile(dir / "b.sav", "too short");
    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "a.sav").string()));
    ASSERT_EQ(image.IndexParty(100), 2);
    // Load succeeds for any readable file, even nine bytes that hold neither part. Whether the
    // content is usable is told by slotsLocated() and partyLocated().
    ASSERT_TRUE(image.Load((dir / "b.sav").string()));
    EXPECT_FALSE(image.slotsLocated());
    EXPECT_FALSE(image.partyLocated());
    EXPECT_EQ(image.PartyStacks(), 0);
}

struct LoadFailure {
    const char* name;
    std::string relativePath;  // inside a folder holding "good.sav" and the folder "folder"
    std::string reason;        // the start of the reason
};

class DvsavfileLoadFailure : public testing::TestWithParam<LoadFailure> {};

TEST_P(DvsavfileLoadFailure, SaysWhyAndKeepsTheImage)
{
    TempFolder dir;
    test::writeFile(dir / "good.sav", SaveBuilder().build());
    fs::create_directory(dir / "folder");
    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "good.sav").string()));
    // The party has to be indexed first, because the stack setters write nothing for a stack that
    // is not indexed.
    image.IndexParty(100);
    image.setStackCount(1, 321);  // an edit not yet saved
    // Taken after the edit, so a failing Load that fell back to the content of good.sav would be
    // noticed as well.
    const Snapshot before = snapshot(image);

    const std::string path = (dir / GetParam().relativePath).string();
    Status status = image.Load(path);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.file(), path);
    // rfind with position 0 tries only the very start of the text, which makes this a prefix test.
    // The reason may go on after the expected words.
    EXPECT_EQ(status.reason().rfind(GetParam().reason, 0), 0u) << status.reason();
    EXPECT_EQ(snapshot(image), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DvsavfileLoadFailure,
                         testing::Values(LoadFailure {"Missing", "sg99.sav", "file not found"},
                                         LoadFailure {"Folder", "folder", "is a folder"},
                                         LoadFailure {"ThroughAFile", "good.sav/sg00.sav", "a part of the path is not a folder"}),
                         [](const testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

// Read by an ordinary user, whom permissions stop (root reads every file).
TEST(DvsavfileFile, UnreadableFileFailsWithPermissionDenied)
{
    TempFolder dir;
    test::writeFile(dir / "sg00.sav", SaveBuilder().build());
    ASSERT_EQ(test::giveToOrdinaryUser(dir.path()), "");
    // Removing every permission stops the file's owner too, so the ordinary user cannot read it
    // even after being given the folder.
    fs::permissions(dir / "sg00.sav", fs::perms::none);
    // The outcome comes back as text, so one comparison covers both the reason and the state of
    // the image. A wrongly loaded image adds a suffix and breaks the match.
    const std::string report = test::asOrdinaryUser([&] {
        Dvsavfile image;
        const Status status = image.Load((dir / "sg00.sav").string());
        // Wrapped in std::string because both returns of the lambda must deduce the same type.
        if (status) return std::string("loaded");
        return status.reason() + (image.loaded() ? " (yet the image says it is loaded)" : "");
    });
    EXPECT_EQ(report, "permission denied");
}

TEST(DvsavfileFile, FailedFirstLoadLeavesTheImageEmpty)
{
    TempFolder dir;
    Dvsavfile image;
    EXPECT_FALSE(image.Load((dir / "none.sav").string()));
    EXPECT_FALSE(image.loaded());
    EXPECT_TRUE(image.loadedPath().empty());
    EXPECT_EQ(image.Size(), 0u);
}

TEST(DvsavfileFile, SaveOverALongerFileLeavesExactlyTheImage)
{
    TempFolder dir;
    SaveBuilder builder;
    const size_t withoutPadding = builder.padding("").build().size();
    // Only the padding changes between the two builds, so the difference brings the save to 2000
    // bytes: 700 bytes unpadded would get 1300 more. An unpadded save above 2000 would make the
    // unsigned subtraction wrap.
    const std::string bytes = builder.padding(std::string(2000 - withoutPadding, 'q')).build();
    ASSERT_EQ(bytes.size(), 2000u);
    test::writeFile(dir / "sg00.sav", bytes);
    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "sg00.sav").string()));
    // 3000 bytes longer than the image, so a save that wrote over the start without shortening the
    // file would leave a tail of 'L'.
    test::writeFile(dir / "sg01.sav", std::string(5000, 'L'));

    ASSERT_TRUE(image.Save((dir / "sg01.sav").string()));
    EXPECT_EQ(fs::file_size(dir / "sg01.sav"), 2000u);
    EXPECT_EQ(test::readFile(dir / "sg01.sav"), bytes);
}

TEST(DvsavfileFile, BytesOutsideTheEditedFieldsComeOutUnchanged)
{
    TempFolder dir;
    SaveBuilder builder;
    builder.stacks({{1, 10}, {2, 20}, {3, 30}});
    const std::string original = builder.build();
    const test::SaveLayout at = builder.layout();
    test::writeFile(dir / "sg00.sav", original);

    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "sg00.sav").string()));
    ASSERT_EQ(image.IndexParty(100), 3);
    // Every editable slot gets an item (aux cleared) except slot 5; every stack is replaced.
    for (int k = 0; k < Dvsavfile::kEditableSlots; ++k) {
        if (k == 5) continue;
        image.setSlotItem(k, 1000 + k);
        image.setSlotAux(k, 0);
        image.setSlotModifier(k, 9);
    }
    for (int i = 0; i < 3; ++i) {
        image.setStackTroop(i, 40 + i);
        image.setStackCount(i, 500);
    }
    ASSERT_TRUE(image.Save((dir / "sg00.sav").string()));
    const std::string saved = test::readFile(dir / "sg00.sav");
    ASSERT_EQ(saved.size(), original.size());

    // A slot takes 8 bytes: item at +0 to +3, aux at +4 and +5, a byte at +6 that no setter
    // touches, and modifier at +7.
    const size_t slots = *at.equipStart;
    auto same = [&](size_t from, size_t length) { return saved.substr(from, length) == original.substr(from, length); };
    EXPECT_TRUE(same(slots + 9 * 8, 8)) << "slot 9";
    EXPECT_TRUE(same(slots + 5 * 8, 8)) << "unedited slot 5";
    for (int k = 0; k < Dvsavfile::kSlotCount; ++k) EXPECT_TRUE(same(slots + 8 * k + 6, 1)) << "byte +6 of slot " << k;
    // Four records for three stacks: the fourth is the one that ends the party. Troop and count
    // fill the first 8 bytes of each 16-byte record.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(*at.partyStart + 16 * i + 8, 8)) << "bytes +8..+15 of record " << i;
    EXPECT_TRUE(same(0, slots)) << "before the slots";
    // Ten slots of 8 bytes end at +80, and three stack records of 16 bytes end at +48 from the
    // party start.
    EXPECT_TRUE(same(slots + 80, *at.partyStart - slots - 80)) << "between the slots and the party";
    EXPECT_TRUE(same(*at.partyStart + 48, std::string::npos)) << "after the stacks";
    // Spot checks that the edits did reach the file: slot 4 holds 1000 + 4 with aux 0, and the
    // last stack has its count at byte 36 of the party.
    EXPECT_EQ(test::getLe32(saved, slots + 8 * 4), 1004);
    EXPECT_EQ(test::getLe16(saved, slots + 8 * 4 + 4), 0);
    EXPECT_EQ(test::getLe32(saved, *at.partyStart + 16 * 2 + 4), 500);
}

TEST(DvsavfileFile, SavingAnEmptyImageIsRefused)
{
    TempFolder dir;
    test::writeFile(dir / "sg00.sav", "keep me");
    Dvsavfile image;
    // One name exists and one does not, so the refusal must come before the target is opened: the
    // first must not be emptied nor the second created.
    for (const char* name : {"sg00.sav", "new.sav"}) {
        Status status = image.Save((dir / name).string());
        EXPECT_FALSE(status);
        EXPECT_EQ(status.reason(), "nothing loaded to save");
    }
    EXPECT_EQ(test::readFile(dir / "sg00.sav"), "keep me");
    EXPECT_EQ(dir.names(), std::set<std::string> {"sg00.sav"});
}

TEST(DvsavfileFile, EmptyFileLoadsAndSavesAsEmpty)
{
    TempFolder dir;
    test::writeFile(dir / "empty.sav", "");
    test::writeFile(dir / "other.sav", "old");
    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "empty.sav").string()));
    // An empty file counts as loaded, unlike an image that never loaded anything, although both
    // have size 0. Save therefore has to go by loaded(), not by the size.
    EXPECT_TRUE(image.loaded());
    ASSERT_TRUE(image.Save((dir / "other.sav").string()));
    EXPECT_EQ(test::readFile(dir / "other.sav"), "");
}

TEST(DvsavfileFile, FailedSaveSaysWhyAndKeepsTheImage)
{
    TempFolder dir;
    test::writeFile(dir / "sg00.sav", SaveBuilder().build());
    Dvsavfile image;
    ASSERT_TRUE(image.Load((dir / "sg00.sav").string()));
    const Snapshot before = snapshot(image);
    // The parent folder does not exist, and Save is expected to fail rather than create it.
    const std::string path = (dir / "missing folder" / "sg00.sav").string();
    Status status = image.Save(path);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.file(), path);
    EXPECT_NE(status.reason().find("file not found"), std::string::npos) << status.reason();
    EXPECT_EQ(snapshot(image), before);
}

}  // namespace
}  // namespace dv
