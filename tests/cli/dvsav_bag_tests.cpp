// dvsav and the bag: show (text and JSON, and the reason when the bytes before the slots are
// no bag), edit --bag and edit --from with a "bag", and add into the first empty slots, all
// or nothing.
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace dv::test {
namespace {

using Json = nlohmann::json;

// Runs the dvsav program against saves built byte by byte and checks both what it prints and what
// it leaves on disk. The DvsavBag fixture writes a save with two used bag slots and one whose bag
// area is unreadable, and keeps the bytes of both in memory. Tests that expect a change patch a
// copy of those bytes through withBag and compare the whole file, so a stray write anywhere in the
// save fails them. Tests that expect a refusal compare the file with its former bytes. The last
// test needs no save and looks only at the help texts.
Json parsed(const std::string& text)
{
    // With exceptions turned off, bad JSON comes back as a discarded value, so the failure can be
    // recorded together with the program's output.
    Json doc = Json::parse(text, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "not JSON:\n" << text;
    // A null value replaces the discarded one, so callers get an ordinary JSON value whose missing
    // keys show up as further failures.
    return doc.is_discarded() ? Json() : doc;
}

// The test game with a second save, sg01.sav, whose bag holds a rusty long sword with 30 left
// in slot 0 and a fine courser in slot 2; sg02.sav has 768 bytes before its slots that are
// no bag.
class DvsavBag : public testing::Test {
protected:
    // sg00.sav comes with the game itself; the two saves added here leave it alone, which is why
    // later folder checks expect to find it.
    void SetUp() override
    {
        // Byte 6 gets a different nonzero value in each record, so an edit that cleared or
        // overwrote it would show up in the whole-file comparison.
        bag_.bagSlot(0, {.item = 1, .aux = 30, .byte6 = 0x77, .modifier = 1})
            .bagSlot(2, {.item = 3, .aux = 0, .byte6 = 0x12, .modifier = 2});
        bytes_ = bag_.build();
        game_.writeSave("sg01.sav", bytes_);
        // 768 is 96 records of 8 bytes, so the area has the right size for a bag and only its
        // content is wrong: the first four bytes of record 0 read as item 0x78787878.
        noBag_ = SaveBuilder().bagRegion(std::string(768, 'x')).build();
        game_.writeSave("sg02.sav", noBag_);
    }

    std::filesystem::path save(const char* name) const { return game_.saveFolder() / name; }
    // The game's root is passed along as the folder to run in, which lets tests name a file such
    // as bag.json without a path.
    DvsavRun run(std::vector<std::string> args) const { return runDvsav(game_.with(std::move(args)), game_.root()); }

    // sg01's bytes with bag record r holding item, aux 0 and modifier: all an edit may change.
    std::string withBag(std::string bytes, int r, int32_t item, uint8_t modifier) const
    {
        // Records are 8 bytes long: the item in bytes 0 to 3, aux in 4 and 5, the modifier in 7.
        // Record 7, for example, starts 56 bytes after bagStart. The offset is an optional read
        // without a check, so the builder must have a bag. Byte 6 is left as it was on purpose.
        const size_t at = *bag_.layout().bagStart + 8 * static_cast<size_t>(r);
        putLe32(bytes, at, item);
        bytes[at + 4] = 0;
        bytes[at + 5] = 0;
        bytes[at + 7] = static_cast<char>(modifier);
        return bytes;
    }

    DvsavGame game_;
    // Kept after the save is built because its layout gives the offsets that expected bytes are
    // patched at.
    SaveBuilder bag_;
    std::string bytes_;
    std::string noBag_;
};

// Empty slots must be listed too, so that an entry's position in the array equals its slot number.
// EditFromTakesTheBagOfTheShownDocument relies on this when it picks entries by index.
TEST_F(DvsavBag, ShowJsonHoldsAll96SlotsWithNames)
{
    DvsavRun shown = run({"show", "sg01.sav", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const Json doc = parsed(shown.out);
    ASSERT_TRUE(doc.at("bag").is_array());
    ASSERT_EQ(doc.at("bag").size(), 96u);
    EXPECT_FALSE(doc.contains("bag_missing"));

    struct Case {
        int slot;
        int item;
        Json itemName;  // null for an empty slot, as modifierName
        int modifier;
        Json modifierName;
        const char* shownName;
        int aux;
    };
    // Covers both used slots, the empty one between them and the last one, 95. The raw names keep
    // underscores and the %s mark, while the shown name has them resolved: "Rusty_%s" with
    // "Long_Sword" gives "Rusty Long Sword".
    const Case cases[] = {
        {0, 1, "Long_Sword", 1, "Rusty_%s", "Rusty Long Sword", 30},
        {1, -1, nullptr, 0, nullptr, "(empty)", 0},
        {2, 3, "Courser", 2, "Fine_%s", "Fine Courser", 0},
        {95, -1, nullptr, 0, nullptr, "(empty)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const Json entry = doc.at("bag").at(c.slot);
        EXPECT_EQ(entry.at("slot").get<int>(), c.slot);
        EXPECT_EQ(entry.at("item").get<int>(), c.item);
        EXPECT_EQ(entry.at("item_name"), c.itemName);
        EXPECT_EQ(entry.at("modifier").get<int>(), c.modifier);
        EXPECT_EQ(entry.at("modifier_name"), c.modifierName);
        EXPECT_EQ(entry.at("shown_name").get<std::string>(), c.shownName);
        EXPECT_EQ(entry.at("aux").get<int>(), c.aux);
    }
    // Showing a save must not write to it.
    EXPECT_EQ(readFile(save("sg01.sav")), bytes_);
}

// The three lines are searched for as one string, so they must follow each other with nothing
// between. The sword's line ends with its aux of 30, while the courser's aux is 0 and is not
// printed.
TEST_F(DvsavBag, ShowTextListsTheUsedSlots)
{
    DvsavRun shown = run({"show", "sg01.sav"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("bag: 2 of 96 slots used\n"
                             "bag 0: Rusty Long Sword (item 1, modifier 1, aux 30)\n"
                             "bag 2: Fine Courser (item 3, modifier 2)\n"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(shown.out.find("bag 1:"), std::string::npos) << shown.out;
}

// An unreadable bag is no error for show, which exits with 0, gives the reason and prints the
// rest. For edit and add it is one, and they exit with 1.
TEST_F(DvsavBag, ABagThatIsNotLocatedIsReportedAndTheRestShown)
{
    DvsavRun json = run({"show", "sg02.sav", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json doc = parsed(json.out);
    EXPECT_TRUE(doc.at("bag").is_null());
    const std::string reason = doc.at("bag_missing").get<std::string>();
    EXPECT_NE(reason.find("the 768 bytes before the equipment slots are not a bag: bag record 0"), std::string::npos)
        << reason;
    // Equipment and party are read even though the bytes just before the equipment slots made no
    // sense as a bag.
    EXPECT_EQ(doc.at("slots").size(), 9u);
    EXPECT_EQ(doc.at("party").size(), 2u);

    DvsavRun text = run({"show", "sg02.sav"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("bag: not located (the 768 bytes before the equipment slots are not a bag"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("stack 1:"), std::string::npos) << text.out;

    // Nothing of it can be edited or added to, and nothing is written.
    for (const std::vector<std::string>& command :
         {std::vector<std::string> {"edit", "sg02.sav", "--bag", "3=1"}, {"add", "sg02.sav", "1"}}) {
        SCOPED_TRACE(command[0]);
        DvsavRun refused = run(command);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("sg02.sav: the bag is not located, so it cannot be edited"), std::string::npos)
            << refused.err;
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
    EXPECT_EQ(readFile(save("sg02.sav")), noBag_);
    // Only the other two saves are in the folder, so the refused commands did not leave a backup
    // behind either. The call names GameFiles to reach the version that takes a save's name.
    EXPECT_EQ(game_.GameFiles::othersInSaveFolder("sg02.sav"),
              (std::vector<std::string> {"sg00.sav", "sg01.sav"}));
}

// Two bag edits and an equipment edit go into one command and give one write with one backup. The
// option is given both as "--bag 0=none" and as "--bag=7=...", where only the first equals sign
// belongs to the option itself.
TEST_F(DvsavBag, EditBagChangesOnlyItsRecordsWithTheOtherEdits)
{
    DvsavRun edited = run({"edit", "sg01.sav", "--bag", "0=none", "--bag=7=itm_courser:imod_heavy", "--slot", "head=2"});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;

    // "none" is stored as item -1 with modifier 0. The names itm_courser and imod_heavy both
    // resolve to 3, hence the two threes for record 7.
    std::string expected = withBag(withBag(bytes_, 0, -1, 0), 7, 3, 3);
    // The head is equipment slot 4, so its record starts 32 bytes after equipStart. It is laid out
    // like a bag record, and its byte 6 is kept as well.
    const size_t head = *bag_.layout().equipStart + 4 * 8;
    putLe32(expected, head, 2);
    expected[head + 4] = expected[head + 5] = expected[head + 7] = 0;
    EXPECT_EQ(readFile(save("sg01.sav")), expected);
    EXPECT_NE(edited.out.find("bag 0: (empty), was Rusty Long Sword (item 1, modifier 1, aux 30)"),
              std::string::npos)
        << edited.out;
    EXPECT_NE(edited.out.find("bag 7: Heavy Courser (item 3, modifier 3), was (empty)"),
              std::string::npos)
        << edited.out;
    EXPECT_EQ(game_.GameFiles::othersInSaveFolder("sg01.sav").size(), 3u) << "sg00, sg02 and one backup";

    // One bad bag edit and nothing is written.
    DvsavRun bad = run({"edit", "sg01.sav", "--bag", "5=1", "--bag", "6=itm_unknown"});
    EXPECT_EQ(bad.exitCode, 1);
    // Searching backwards from position 0 can match only at the very start, so this requires the
    // message to begin with the option at fault. The edit of slot 5 is valid by itself and is
    // still dropped.
    EXPECT_EQ(bad.err.rfind("dvsav: --bag 6=itm_unknown: ", 0), 0u) << bad.err;
    EXPECT_EQ(readFile(save("sg01.sav")), expected);
}

TEST_F(DvsavBag, EditFromTakesTheBagOfTheShownDocument)
{
    DvsavRun shown = run({"show", "sg01.sav", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    Json document = parsed(shown.out);

    // Slot 0 holds what the save holds: left alone, its aux of 30 kept.
    document["bag"][5]["item"] = "itm_nasal_helm";
    document["bag"][5]["modifier"] = 3;
    // Only the item is changed, so the entry still carries modifier 2. The expected record is
    // therefore item -1 with modifier 2, unlike "--bag 2=none", which would store modifier 0.
    document["bag"][2]["item"] = -1;
    writeFile(game_.root() / "bag.json", document.dump());
    DvsavRun changed = run({"edit", "sg01.sav", "--from", "bag.json"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    const std::string expected = withBag(withBag(bytes_, 5, 2, 3), 2, -1, 2);
    EXPECT_EQ(readFile(save("sg01.sav")), expected);

    // A bag of null, as shown for a save without one, is no edit.
    document["bag"] = nullptr;
    writeFile(game_.root() / "null.json", document.dump());
    // The other parts of the document still match the save, since the earlier edit touched only
    // the bag. With the bag null there is nothing left to change.
    DvsavRun none = run({"edit", "sg01.sav", "--from", "null.json"});
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_NE(none.out.find("no byte changed; nothing written"), std::string::npos) << none.out;

    // The number in "bag[0]" is the entry's place in the list, not its slot: the first case has
    // slot 96, one past the last, at place 0. For the last case only the start of the message is
    // compared.
    const std::pair<Json, const char*> broken[] = {
        {Json {{"bag", Json::array({{{"slot", 96}, {"item", 1}}})}}, "bad.json: bag[0]: unknown bag slot 96 (0 to 95)"},
        {Json {{"bag", Json::array({{{"slot", 1}}})}}, "bad.json: bag[0] has no \"item\""},
        {Json {{"bag", 7}}, "bad.json: \"bag\" is not a list"},
        {Json {{"bag", Json::array({{{"slot", 1}, {"item", 1}, {"modifier", 4}}})}}, "bad.json: bag[0]: "},
    };
    for (const auto& [bad, message] : broken) {
        SCOPED_TRACE(message);
        writeFile(game_.root() / "bad.json", bad.dump());
        DvsavRun refused = run({"edit", "sg01.sav", "--from", "bad.json"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
        EXPECT_EQ(readFile(save("sg01.sav")), expected);
    }
}

// The count is checked against the free slots before anything is written, so a request that does
// not fit leaves the save as it was instead of filling what it can.
TEST_F(DvsavBag, AddFillsTheFirstEmptySlotsOrWritesNothing)
{
    DvsavRun added = run({"add", "sg01.sav", "itm_long_sword", "imod_fine", "--count", "3"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // Slots 0 and 2 are used: 1, 3 and 4 are the first empty ones.
    std::string expected = bytes_;
    for (int r : {1, 3, 4}) expected = withBag(expected, r, 1, 2);
    EXPECT_EQ(readFile(save("sg01.sav")), expected);
    for (const char* line : {"bag 1: Fine Long Sword (item 1, modifier 2) (was empty)\n",
                             "bag 4: Fine Long Sword (item 1, modifier 2) (was empty)\n", "backup: "})
        EXPECT_NE(added.out.find(line), std::string::npos) << added.out;
    // Three were asked for and slot 4 took the third, so slot 5 must not be mentioned.
    EXPECT_EQ(added.out.find("bag 5:"), std::string::npos) << added.out;

    // 91 empty slots are left: 92 is refused whole, as is an item that is none.
    const std::vector<std::string> refusedCommands[] = {
        {"add", "sg01.sav", "2", "--count=92"},
        {"add", "sg01.sav", "none"},
        {"add", "sg01.sav", "itm_unknown"},
    };
    const char* reasons[] = {"the bag has 91 empty slots, fewer than the 92 asked for; nothing was put into it",
                             "'none' names no item", "itm_unknown"};
    // Commands and reasons are paired by index, so a new case needs an entry in both arrays at the
    // same place.
    for (size_t i = 0; i < std::size(reasons); ++i) {
        SCOPED_TRACE(reasons[i]);
        DvsavRun refused = run(refusedCommands[i]);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find(reasons[i]), std::string::npos) << refused.err;
        EXPECT_TRUE(refused.out.empty()) << refused.out;
    }
    EXPECT_EQ(readFile(save("sg01.sav")), expected);

    // 91 fills the bag; then it has no room for one more.
    ASSERT_EQ(run({"add", "sg01.sav", "2", "--count", "91"}).exitCode, 0);
    DvsavRun full = run({"add", "sg01.sav", "2"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find("the bag has 0 empty slots"), std::string::npos) << full.err;
    // Two slots were used at first, 3 were filled, then 91: together 96.
    DvsavRun shown = run({"show", "sg01.sav"});
    EXPECT_NE(shown.out.find("bag: 96 of 96 slots used"), std::string::npos) << shown.out;
}

TEST(DvsavBagHelp, AddAndTheBagOptionsAreExplained)
{
    // Here the game only supplies a folder to run in. The arguments go to dvsav without the game's
    // options, so help has to work without them.
    DvsavGame game;
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--help"}, "add "},
        {{"add", "--help"}, "Usage: dvsav add [OPTIONS] SAVE ITEM [MODIFIER]"},
        {{"add", "--help"}, "--count K"},
        {{"edit", "--help"}, "--bag N=ITEM[:MODIFIER]"},
        {{"show", "--help"}, "\"bag_missing\""},
    };
    for (const auto& [args, expected] : cases) {
        DvsavRun run = runDvsav(args, game.root());
        EXPECT_EQ(run.exitCode, 0) << args[0];
        EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace dv::test
