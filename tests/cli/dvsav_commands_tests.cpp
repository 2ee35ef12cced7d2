// The dvsav binary run on a generated game: listings, show, and the two edits, checked
// against the whole file byte by byte.
#include "dvsav_process.h"
#include "game_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace dv::test {
namespace {

QJsonDocument parseJson(const std::string& text)
{
    QJsonParseError error {};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return doc;
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

TEST(DvsavHelp, WholeAndPerCommandHelpPrintAndSucceed)
{
    GameFixture game;
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--help"}, "usage: dvsav [OPTIONS] COMMAND"},
        {{"saves", "--help"}, "usage: dvsav --module NAME [--documents DIR] saves"},
        {{"catalogue", "--help"}, "catalogue items|modifiers|troops"},
        {{"show", "--help"}, "show SAVE"},
        {{"set-slot", "--help"}, "set-slot SAVE SLOT ITEM [MODIFIER]"},
        {{"set-stack", "--help"}, "set-stack SAVE STACK TROOP COUNT"},
    };
    for (const Case& c : cases) {
        DvsavRun run = runDvsav(c.args, game.root());
        EXPECT_EQ(run.exitCode, 0) << c.args[0];
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(DvsavSaves, ListsTheSaveFilesAsTheSaveListDoes)
{
    GameFixture game;
    writeFile(game.saveFolder() / "SG01.SAV", "xyz");
    writeFile(game.saveFolder() / "notes.txt", "n");
    writeFile(game.saveFolder() / "sg02.sav.bak", "b");
    std::filesystem::create_directory(game.saveFolder() / "sg03.sav");  // a folder is no save

    DvsavRun text = runDvsav(game.with({"saves"}), game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::string folder = game.saveFolder().string() + "/";
    EXPECT_EQ(text.out, "sg00.sav\t" + std::to_string(game.saveBytes().size()) + "\t" + folder + "sg00.sav\n" +
                            "SG01.SAV\t3\t" + folder + "SG01.SAV\n");

    DvsavRun json = runDvsav(game.with({"saves", "--json"}), game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    QJsonArray saves = parseJson(json.out).array();
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[0].toObject()["name"].toString(), "sg00.sav");
    EXPECT_EQ(saves[0].toObject()["path"].toString(), QString::fromStdString(folder + "sg00.sav"));
    EXPECT_EQ(saves[0].toObject()["size"].toInteger(), static_cast<qint64>(game.saveBytes().size()));
    EXPECT_EQ(saves[1].toObject()["name"].toString(), "SG01.SAV");
    EXPECT_EQ(saves[1].toObject()["size"].toInteger(), 3);
}

TEST(DvsavSaves, AnEmptySaveFolderListsNothingAndSaysSo)
{
    GameFixture game;
    DvsavRun run = runDvsav({"--game", game.game().string(), "--module", "Other", "--documents",
                             game.documents().string(), "saves", "--json"},
                            game.root());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(parseJson(run.out).array().isEmpty());
    EXPECT_NE(run.err.find("no save files match"), std::string::npos) << run.err;
}

TEST(DvsavCatalogue, ListsIndexIdAndNameInFileOrder)
{
    GameFixture game;
    struct Case {
        const char* which;
        std::string expected;
    };
    const Case cases[] = {
        {"items", "0\titm_none\tno_item\n1\titm_sword\tSword\n2\titm_helm\tHelmet\n3\titm_horse\tCourser\n4\titm_bow\tBow\n"},
        {"modifiers", "0\timod_plain\tPlain\n1\timod_rusty\tRusty\n2\timod_fine\tFine\n3\timod_heavy\tHeavy\n"},
        {"troops", "0\ttrp_player\tPlayer\n1\ttrp_farmer\tFarmer\n2\ttrp_archer\tArcher\n3\ttrp_knight\tKnight\n"},
    };
    for (const Case& c : cases) {
        DvsavRun run = runDvsav(game.with({"catalogue", c.which}), game.root());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.expected) << c.which;
    }
}

TEST(DvsavCatalogue, JsonHoldsTheTranslatedNamesInUtf8)
{
    GameFixture game;
    struct Case {
        const char* which;
        int index;
        const char* id;
        QString name;
    };
    const Case cases[] = {
        {"items", 1, "itm_sword", utf8(GameFixture::kSwordXx)},
        {"items", 2, "itm_helm", utf8(GameFixture::kHelmXx)},
        {"items", 3, "itm_horse", "Courser"},
        {"modifiers", 0, "imod_plain", ""},  // a language empties modifier 0's name
        {"modifiers", 1, "imod_rusty", utf8(GameFixture::kRustyXx)},
        {"troops", 2, "trp_archer", utf8(GameFixture::kArcherXx)},
    };
    for (const Case& c : cases) {
        DvsavRun run = runDvsav(game.with({"--language", "xx", "catalogue", c.which, "--json"}), game.root());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QJsonArray entries = parseJson(run.out).array();
        ASSERT_GT(entries.size(), c.index) << c.which;
        QJsonObject entry = entries[c.index].toObject();
        EXPECT_EQ(entry["index"].toInt(-1), c.index);
        EXPECT_EQ(entry["id"].toString(), c.id);
        EXPECT_EQ(entry["name"].toString(), c.name) << c.which << " " << c.index;
    }
}

TEST(DvsavCatalogue, ACodePageNamesTheGameFilesSetWhileTheTerminalGetsTheLocales)
{
    GameFixture game;
    std::vector<std::string> args = game.with({"--codepage", "CP1252", "--language", "xx", "catalogue", "items"});
    DvsavRun text = runDvsav(args, game.root());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The file holds "Épée" in CP1252; the UTF-8 terminal (LC_ALL=C.UTF-8) gets it in UTF-8.
    EXPECT_NE(text.out.find("1\titm_sword\t\xC3\x89p\xC3\xA9" "e \"longue\" \\ 2\n"), std::string::npos) << text.out;

    args.push_back("--json");
    DvsavRun json = runDvsav(args, game.root());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(parseJson(json.out).array()[1].toObject()["name"].toString(), utf8(GameFixture::kSwordXx));
}

TEST(DvsavCatalogue, AMissingLanguageFileIsReportedAndTheRestApplies)
{
    GameFixture game;
    std::filesystem::remove(game.module() / "languages" / "xx" / "item_kinds.csv");
    DvsavRun run = runDvsav(game.with({"--language", "xx", "catalogue", "troops", "--json"}), game.root());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("Modules/Vale/languages/xx/item_kinds.csv"), std::string::npos) << run.err;
    EXPECT_EQ(parseJson(run.out).array()[2].toObject()["name"].toString(), utf8(GameFixture::kArcherXx));
}

TEST(DvsavShow, JsonHoldsSlotsPartyAndNames)
{
    GameFixture game;
    DvsavRun run = runDvsav(game.with({"--language", "xx", "show", "sg00.sav", "--json"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QJsonObject doc = parseJson(run.out).object();

    EXPECT_EQ(doc["file"].toString(), QString::fromStdString(game.savePath().string()));
    EXPECT_EQ(doc["size"].toInteger(), static_cast<qint64>(game.saveBytes().size()));
    EXPECT_TRUE(doc["missing"].toArray().isEmpty());

    QJsonArray slotList = doc["slots"].toArray();
    ASSERT_EQ(slotList.size(), 9);
    struct SlotCase {
        int k;
        const char* name;
        int item;
        QString itemName;
        int modifier;
        QString modifierName;
    };
    const SlotCase slotCases[] = {
        {0, "weapon1", 1, utf8(GameFixture::kSwordXx), 1, utf8(GameFixture::kRustyXx)},
        {1, "weapon2", 101, "????item101", 0x21, "????imod33"},
        {4, "head", 2, utf8(GameFixture::kHelmXx), -56, "????imod-56"},  // byte 200 read as signed
        {8, "horse", -1, "0", 0, ""},
    };
    for (const SlotCase& c : slotCases) {
        QJsonObject slot = slotList[c.k].toObject();
        EXPECT_EQ(slot["slot"].toInt(-1), c.k);
        EXPECT_EQ(slot["name"].toString(), c.name);
        EXPECT_EQ(slot["item"].toInt(), c.item) << c.k;
        EXPECT_EQ(slot["item_name"].toString(), c.itemName) << c.k;
        EXPECT_EQ(slot["modifier"].toInt(), c.modifier) << c.k;
        EXPECT_EQ(slot["modifier_name"].toString(), c.modifierName) << c.k;
    }

    QJsonArray party = doc["party"].toArray();
    ASSERT_EQ(party.size(), 3);
    const int troops[] = {1, 2, 3};
    const int counts[] = {10, 20, 5};
    const QString names[] = {"Farmer", utf8(GameFixture::kArcherXx), "Knight"};
    for (int i = 0; i < 3; ++i) {
        QJsonObject stack = party[i].toObject();
        EXPECT_EQ(stack["stack"].toInt(-1), i);
        EXPECT_EQ(stack["troop"].toInt(), troops[i]);
        EXPECT_EQ(stack["troop_name"].toString(), names[i]);
        EXPECT_EQ(stack["count"].toInt(), counts[i]);
    }
}

TEST(DvsavShow, TextShowsSlotsAndPartyLines)
{
    GameFixture game;
    DvsavRun run = runDvsav(game.with({"show", "sg00.sav"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"slot 0 weapon1: item 1 Sword, modifier 1 Rusty\n", "slot 8 horse: item -1 (empty), modifier 0 Plain\n",
                             "party: 3 stacks\n", "stack 0: Farmer*10 (troop 1)\n", "stack 2: Knight*5 (troop 3)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());
}

TEST(DvsavShow, ASaveWithOnlyOnePartLocatedIsNoSave)
{
    GameFixture game;
    SaveBuilder noParty;
    noParty.noMarker();
    writeFile(game.saveFolder() / "sg05.sav", noParty.build());
    const std::string before = readFile(game.saveFolder() / "sg05.sav");

    for (const std::vector<std::string>& command :
         {std::vector<std::string> {"show", "sg05.sav", "--json"}, {"set-slot", "sg05.sav", "head", "1"}}) {
        DvsavRun run = runDvsav(game.with(command), game.root());
        EXPECT_EQ(run.exitCode, 1) << command[0];
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("sg05.sav: not a save, or one of another kind: the party could not be located"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(readFile(game.saveFolder() / "sg05.sav"), before);
}

TEST(DvsavShow, DefaultGameFolderAndPathsRelativeToIt)
{
    GameFixture game;
    // No --game: the current folder is the game's; --documents and SAVE are taken from it.
    DvsavRun run = runDvsav({"--module", "Vale", "--documents", "../docs", "show",
                             "../docs/Dremvale Savegames/Vale/sg00.sav", "--json"},
                            game.game());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(parseJson(run.out).object()["party"].toArray().size(), 3);
}

TEST(DvsavShow, RelativePathsAreTakenFromWhereDvsavStarts)
{
    GameFixture game;
    // Started above the game folder: --game, --documents and a SAVE path are all meant from here.
    const std::filesystem::path start = game.game().parent_path();
    const std::string gameFolder = std::filesystem::relative(game.game(), start).string();
    const std::string documents = std::filesystem::relative(game.documents(), start).string();
    const std::string save = std::filesystem::relative(game.savePath(), start).string();
    DvsavRun run = runDvsav({"--game", gameFolder, "--module", "Vale", "--documents", documents, "show", save, "--json"}, start);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(parseJson(run.out).object()["party"].toArray().size(), 3);
    run = runDvsav({"--game", gameFolder, "--module", "Vale", "--documents", documents, "show", "sg00.sav"}, start);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(DvsavSetSlot, WritesItemAuxAndModifierAsTheWindowDoes)
{
    struct Case {
        std::vector<std::string> args;  // after "set-slot sg00.sav"
        int k;
        int32_t item;
        uint8_t modifier;
    };
    const Case cases[] = {
        {{"head", "itm_helm", "imod_rusty"}, 4, 2, 1},
        {{"0", "3", "2"}, 0, 3, 2},
        {{"WEAPON2", "itm_bow"}, 1, 4, 0},  // the modifier defaults to 0
        {{"horse", "0", "3"}, 8, -1, 3},    // item 0 empties the slot
        {{"hand", "none"}, 7, -1, 0},
        {{"leg", "itm_none", "1"}, 6, -1, 1},  // so does the id of entry 0
    };
    for (const Case& c : cases) {
        GameFixture game;
        std::vector<std::string> args = game.with({"set-slot", "sg00.sav"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        DvsavRun run = runDvsav(args, game.root());
        ASSERT_EQ(run.exitCode, 0) << c.args[0] << ": " << run.err;
        EXPECT_EQ(readFile(game.savePath()), game.withSlot(c.k, c.item, c.modifier)) << c.args[0];

        std::vector<std::string> others = game.othersInSaveFolder();
        ASSERT_EQ(others.size(), 1u) << c.args[0];
        EXPECT_EQ(readFile(game.saveFolder() / others[0]), game.saveBytes()) << "the backup holds the original";
        EXPECT_NE(run.out.find("backup: " + others[0] + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("slot " + std::to_string(c.k)), std::string::npos) << run.out;
    }
}

TEST(DvsavSetSlot, AModifierBeyondTheSlotsByteIsRefused)
{
    GameFixture game;
    std::string modifiers;
    for (int i = 0; i < 301; ++i) modifiers += "imod_" + std::to_string(i) + " M" + std::to_string(i) + "\n";
    writeFile(game.game() / "data" / "item_modifiers.txt", modifiers);

    DvsavRun run = runDvsav(game.with({"set-slot", "sg00.sav", "body", "1", "300"}), game.root());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("modifier 300 does not fit the slot's byte (0 to 255)"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(game.savePath()), game.saveBytes());

    run = runDvsav(game.with({"set-slot", "sg00.sav", "body", "1", "255"}), game.root());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(game.savePath()), game.withSlot(5, 1, 255));
}

TEST(DvsavSetStack, ReplacesTroopAndCountOnly)
{
    struct Case {
        std::vector<std::string> args;  // after "set-stack sg00.sav"
        int i;
        int32_t troop;
        int32_t count;
    };
    const Case cases[] = {
        {{"0", "trp_knight", "500"}, 0, 3, 500},
        {{"2", "0", "1"}, 2, 0, 1},
        {{"1", "trp_archer", "77"}, 1, 2, 77},
    };
    for (const Case& c : cases) {
        GameFixture game;
        std::vector<std::string> args = game.with({"set-stack", "sg00.sav"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        DvsavRun run = runDvsav(args, game.root());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(readFile(game.savePath()), game.withStack(c.i, c.troop, c.count)) << c.args[0];
        std::vector<std::string> others = game.othersInSaveFolder();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(readFile(game.saveFolder() / others[0]), game.saveBytes());
        EXPECT_NE(run.out.find("stack " + std::to_string(c.i) + ": "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("backup: " + others[0]), std::string::npos) << run.out;
    }
}

TEST(DvsavSetStack, ASecondEditKeepsTheFirstAndBacksUpAgain)
{
    GameFixture game;
    ASSERT_EQ(runDvsav(game.with({"set-stack", "sg00.sav", "0", "2", "9"}), game.root()).exitCode, 0);
    const std::string afterFirst = game.withStack(0, 2, 9);
    ASSERT_EQ(readFile(game.savePath()), afterFirst);

    DvsavRun second = runDvsav(game.with({"set-slot", "sg00.sav", "head", "1"}), game.root());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::string expected = afterFirst;
    size_t at = *game.layout().equipStart + 4 * 8;
    putLe32(expected, at, 1);
    expected[at + 4] = expected[at + 5] = expected[at + 7] = 0;
    EXPECT_EQ(readFile(game.savePath()), expected);
    // Each run backs up what it found; an older backup is never overwritten.
    std::set<std::string> backups;
    for (const std::string& name : game.othersInSaveFolder()) backups.insert(readFile(game.saveFolder() / name));
    EXPECT_EQ(backups, (std::set<std::string> {game.saveBytes(), afterFirst}));
}

}  // namespace
}  // namespace dv::test
