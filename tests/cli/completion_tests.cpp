// The bash completion of dvsav, sourced into a real bash and asked as bash asks it.
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/game_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace dv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCompletion = DV_COMPLETION_SCRIPT;

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What the completion offers for `words` (the last one being completed) in `workDir`,
// sorted; dvsav itself is on the PATH and HOME is `home`.
std::vector<std::string> complete(const std::vector<std::string>& words, const fs::path& workDir, const fs::path& home)
{
    std::string script = "export HOME=" + shellQuoted(home.string()) + "; export PATH=" +
                         shellQuoted(fs::path(DVSAV_PATH).parent_path().string()) + ":\"$PATH\"; source " +
                         shellQuoted(kCompletion.string()) + "; COMP_WORDS=(";
    for (const std::string& word : words) script += shellQuoted(word) + " ";
    script += "); COMP_CWORD=" + std::to_string(words.size() - 1) + "; _dvsav 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
    DvsavRun run = runProgram("/bin/bash", {"-c", script}, workDir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) offered.push_back(line);
    std::sort(offered.begin(), offered.end());
    return offered;
}

using Words = std::vector<std::string>;

TEST(CompletionTest, OffersCommandsOptionsNamesAndTheGamesFolders)
{
    DvsavGame fixture;
    FakeHome home;
    fs::create_directories(fixture.game() / "Modules/Trial");
    const std::string docs = fixture.documents().string();
    struct Case {
        const char* what;
        Words words;
        Words offered;
    } cases[] = {
        {"commands", {"dvsav", ""}, {"add", "catalogue", "edit", "games", "saves", "set-slot", "set-stack", "show"}},
        {"commands after options", {"dvsav", "--module", "Vale", "s"}, {"saves", "set-slot", "set-stack", "show"}},
        {"options", {"dvsav", "--j"}, {"--json"}},
        {"modules of the game folder", {"dvsav", "--module", ""}, {"Trial", "Vale"}},
        {"modules after --module=", {"dvsav", "--module", "=", "V"}, {"Vale"}},
        {"languages of the module", {"dvsav", "--module", "Vale", "--language", ""}, {"xx"}},
        {"catalogues", {"dvsav", "--module", "Vale", "catalogue", "t"}, {"troops"}},
        {"slot names", {"dvsav", "--module", "Vale", "set-slot", "sg00.sav", "h"}, {"hand", "head", "horse"}},
        {"nothing after a slot's item", {"dvsav", "set-slot", "sg00.sav", "head", ""}, {}},
        {"the module's saves", {"dvsav", "--module", "Vale", "--documents", docs, "show", "sg"}, {"sg00.sav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(complete(c.words, fixture.game(), home.path()), c.offered);
    }
}

TEST(CompletionTest, FindsTheGameFolderAsDvsavDoes)
{
    DvsavGame fixture;
    FakeHome home;
    fs::path elsewhere = fixture.root();  // not a game folder
    fs::path other = home.game(home / "other game", "MODULES");
    fs::create_directories(other / "MODULES/Gold");

    EXPECT_EQ(complete({"dvsav", "--game", other.string(), "--module", ""}, elsewhere, home.path()), (Words {"Gold", "Vale"}))
        << "--game on the line, its Modules folder in any case";
    EXPECT_EQ(complete({"dvsav", "--module", ""}, elsewhere, home.path()), Words {}) << "no game anywhere";

    home.game(home / ".wine/drive_c/Games/Dremvale");
    fs::create_directories(home / ".wine/drive_c/Games/Dremvale/Modules/Wine Module");
    EXPECT_EQ(complete({"dvsav", "--module", ""}, elsewhere, home.path()), (Words {"Vale", "Wine Module"}))
        << "the game dvsav games finds";
}

}  // namespace
}  // namespace dv::test
