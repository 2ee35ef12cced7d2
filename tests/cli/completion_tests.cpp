// The bash completion of dvsav, sourced into a real bash and asked as bash asks it; it and
// the manual pages hold every command and option the programs' parsers know, and no other.
#include "cli/arguments.h"
#include "support/child_process.h"
#include "support/dvsav_game.h"
#include "support/game_layouts.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dv::test {
namespace {

namespace fs = std::filesystem;

// Starts bash with the completion script, collects the words it offers and compares them with
// fixed lists or with the parser's own names. For the documentation tests the generated help is
// the reference: DvsavParser reads the commands and options from it, and the names found in the
// manual pages and the completion must match those sets. Sets and sorted lists are compared, so
// the order of names in a page or script does not matter. Each completion runs in a new shell with
// the home and working folder it is given, so nothing carries over between calls.
const fs::path kCompletion = DV_COMPLETION_SCRIPT;

// Within single quotes bash expands nothing, so spaces and "$" in paths survive. A quote in the
// text closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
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
    // The folder of the built dvsav goes in front of the old PATH, so this build is found before
    // an installed one while other tools stay reachable.
    std::string script = "export HOME=" + shellQuoted(home.string()) + "; export PATH=" +
                         shellQuoted(fs::path(DVSAV_PATH).parent_path().string()) + ":\"$PATH\"; source " +
                         shellQuoted(kCompletion.string()) + "; COMP_WORDS=(";
    // Quoting also keeps an empty last word as ''. Unquoted it would vanish, and COMP_CWORD would
    // point past the end of the array.
    for (const std::string& word : words) script += shellQuoted(word) + " ";
    // COMP_CWORD is the index of the word being completed: for dvsav, --module and an empty word
    // it is 2. The script's function leaves its offers in COMPREPLY, printed one to a line so that
    // names with spaces stay whole.
    script += "); COMP_CWORD=" + std::to_string(words.size() - 1) + "; _dvsav 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
    DvsavRun run = runProgram("/bin/bash", {"-c", script}, workDir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> offered;
    std::istringstream lines(run.out);
    // With nothing to offer, printf still prints one blank line; dropping blanks turns that into
    // an empty list.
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
    // Both backups belong to sg00.sav. They must be offered after "restore sg00.sav", but not
    // where saves starting with "sg" are completed.
    writeFile(fixture.saveFolder() / "sg00.sav.20240305-140709-01.bak", fixture.saveBytes());
    writeFile(fixture.saveFolder() / "sg00.sav.20240305-140710.bak", fixture.saveBytes());
    const std::string docs = fixture.documents().string();
    // Bash splits words at "=" by default, so "--module=V" reaches the completion as the three
    // words --module, = and V, as one row has it.
    struct Case {
        const char* what;
        Words words;
        Words offered;
    } cases[] = {
        {"commands", {"dvsav", ""},
         {"add", "backups", "catalogue", "edit", "games", "languages", "modules", "restore", "saves", "set-slot", "set-stack",
          "show"}},
        {"commands after options", {"dvsav", "--module", "Vale", "s"}, {"saves", "set-slot", "set-stack", "show"}},
        {"options of the command", {"dvsav", "--module", "Vale", "catalogue", "--j"}, {"--json"}},
        {"no option of another command", {"dvsav", "--module", "Vale", "set-stack", "--j"}, {}},
        {"modules of the game folder", {"dvsav", "--module", ""}, {"Trial", "Vale"}},
        {"modules after --module=", {"dvsav", "--module", "=", "V"}, {"Vale"}},
        {"languages of the module", {"dvsav", "--module", "Vale", "--language", ""}, {"xx"}},
        {"catalogues", {"dvsav", "--module", "Vale", "catalogue", "t"}, {"troops"}},
        {"slot names", {"dvsav", "--module", "Vale", "set-slot", "sg00.sav", "h"}, {"hand", "head", "horse"}},
        {"nothing after a slot's item", {"dvsav", "set-slot", "sg00.sav", "head", ""}, {}},
        {"the module's saves", {"dvsav", "--module", "Vale", "--documents", docs, "show", "sg"}, {"sg00.sav"}},
        {"the save's backups", {"dvsav", "--module", "Vale", "--documents", docs, "restore", "sg00.sav", ""},
         {"sg00.sav.20240305-140709-01.bak", "sg00.sav.20240305-140710.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shell runs inside the game folder, which is how rows without --game still find its
        // modules and saves.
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
    // This must run before the Wine game below is made. It also shows that the game in "other
    // game" is not found unless --game names it.
    EXPECT_EQ(complete({"dvsav", "--module", ""}, elsewhere, home.path()), Words {}) << "no game anywhere";

    home.game(home / ".wine/drive_c/Games/Dremvale");
    // The space in the module's name checks that it is offered as one word.
    fs::create_directories(home / ".wine/drive_c/Games/Dremvale/Modules/Wine Module");
    EXPECT_EQ(complete({"dvsav", "--module", ""}, elsewhere, home.path()), (Words {"Vale", "Wine Module"}))
        << "the game dvsav games finds";
}

using Names = std::set<std::string>;

// The names in the first column of one section of a help text: "  -h,--help   this help"
// under "Options:" gives -h and --help.
Names namesIn(const std::string& help, const std::string& section)
{
    Names names;
    std::istringstream lines(help);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        // An unindented line ending in ":" is a heading and switches collecting on or off; a blank
        // line switches it off, as it cannot equal the section's heading.
        if (line.empty() || (line[0] != ' ' && line.back() == ':')) inside = line == section;
        // A description's further lines stand in the second column.
        if (!inside || line.size() < 3 || line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
        // The first column runs from the third character to the next space, "-h,--help" for
        // instance, and is then split at commas. If no space follows, substr takes the rest of the
        // line.
        std::istringstream parts(line.substr(2, line.find(' ', 2) - 2));
        for (std::string name; std::getline(parts, name, ',');) names.insert(name);
    }
    return names;
}

std::string help(const std::vector<std::string>& args)
{
    const std::optional<std::string> text = cli::parseArguments(args).helpOrVersion;
    // An ASSERT cannot be used in a function that returns a value, so a missing help text is
    // reported here and the caller goes on with an empty one.
    EXPECT_TRUE(text) << ::testing::PrintToString(args);
    return text.value_or("");
}

// What dvsav's parser knows, read from the help it generates.
struct DvsavParser {
    Names commands;
    Names everyCommandsOptions;
    std::map<std::string, Names> commandOptions;  // a command's own, -h and --help besides

    DvsavParser()
    {
        // The command names must be read first, because the help of each is then asked for by
        // name. A new command is therefore covered without a change here.
        const std::string whole = help({"--help"});
        commands = namesIn(whole, "Commands:");
        everyCommandsOptions = namesIn(whole, "Options:");
        for (const std::string& command : commands) commandOptions[command] = namesIn(help({command, "--help"}), "Options:");
    }

    Names allOptions() const
    {
        // Starts from the common options and adds each command's own; the set merges those listed
        // in several places, such as --json.
        Names all = everyCommandsOptions;
        for (const auto& [command, options] : commandOptions) all.insert(options.begin(), options.end());
        return all;
    }
};

// A manual page's text with its font changes taken out and "\-" read as "-".
std::string manText(const char* page)
{
    std::string text = readFile(std::filesystem::path(DV_MAN_DIR) / page);
    // Both replacements are needed before options can be searched for: "\fB\-\-json\fR" first
    // loses its font marks and then reads "--json".
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The options a manual page names: every --word and -x that is not part of a longer word.
Names manOptions(const std::string& text)
{
    Names names;
    // The character before an option must be neither a word character nor a hyphen, so "set-slot"
    // does not give "-s". What follows is only looked at, not consumed, so in "-h,--help" the
    // comma can still serve as the separator before the second option.
    const std::regex option(R"((?:^|[^\w-])(--[a-z][a-z-]*[a-z]|-[a-z])(?![\w-]))");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match)
        names.insert((*match)[1]);
    return names;
}

// The commands of the COMMANDS section: the first word of each entry.
Names manCommands(const std::string& text)
{
    Names names;
    // Only the text between the two headings is read, so COMMANDS has to stand before OPTIONS in
    // the page.
    std::istringstream lines(text.substr(text.find(".SH COMMANDS"), text.find(".SH OPTIONS") - text.find(".SH COMMANDS")));
    bool entry = false;
    for (std::string line; std::getline(lines, line);) {
        if (entry) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            // A tag line may begin with a roff request: ".B show SAVE" has ".B" as its first word,
            // and the command is the next one.
            if (word.size() > 1 && word[0] == '.') words >> word;
            names.insert(word);
        }
        // ".TP" makes the following line an entry's tag, so the flag is set at the end of the
        // round and acts in the next.
        entry = line == ".TP";
    }
    return names;
}

TEST(DocumentationTest, DvsavsManualPageNamesWhatItsParserKnows)
{
    const DvsavParser parser;
    // A fixed count guards the comparisons below: names lost while reading the help would
    // otherwise shrink the reference. It has to be changed when a command is added or removed.
    ASSERT_EQ(parser.commands.size(), 12u);
    EXPECT_TRUE(parser.allOptions().count("--json") && parser.allOptions().count("--module")) << "help read";
    const std::string page = manText("dvsav.1");
    EXPECT_EQ(manCommands(page), parser.commands);
    EXPECT_EQ(manOptions(page), parser.allOptions());
}

// Words separated by single spaces, the roff requests ".TP" and ".B" left out.
std::string words(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) {
        // These requests are layout of the manual page and have no counterpart in the help. Other
        // requests would stay in and make the texts differ.
        if (word == ".TP" || word == ".B") continue;
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The exit status table is one table: the manual page says what the help says.
TEST(DocumentationTest, DvsavsExitStatusTableIsTheSameInHelpAndManualPage)
{
    const std::string whole = help({"--help"});
    const size_t table = whole.find("exit status:");
    ASSERT_NE(table, std::string::npos) << whole;
    const std::string page = manText("dvsav.1");
    const size_t start = page.find(".SH EXIT STATUS");
    ASSERT_NE(start, std::string::npos);
    // The search starts one character later so that it does not find the same heading again.
    const size_t end = page.find(".SH", start + 1);
    // The help is taken from the table to its very end, so text added after the table would have
    // to appear in the manual page's section too.
    const std::string fromHelp = words(whole.substr(table + std::string("exit status:").size()));
    // The 15 is the length of ".SH EXIT STATUS". If no section follows, end is npos and substr
    // stops at the end of the page.
    EXPECT_EQ(words(page.substr(start + std::string(".SH EXIT STATUS").size(), end - start - 15)), fromHelp);
    EXPECT_TRUE(fromHelp.starts_with("0 done 1 refused or failed:")) << fromHelp;
}

TEST(DocumentationTest, DvsavsCompletionOffersWhatItsParserKnows)
{
    DvsavGame fixture;
    FakeHome home;
    const DvsavParser parser;
    // A set of strings iterates in the same order that complete() sorts by, so the two lists can
    // be compared directly.
    Words commands(parser.commands.begin(), parser.commands.end());
    EXPECT_EQ(complete({"dvsav", ""}, fixture.game(), home.path()), commands);
    Words everyCommands(parser.everyCommandsOptions.begin(), parser.everyCommandsOptions.end());
    // Before a command is given, a lone "-" must bring up the common options and none that belong
    // to a single command.
    EXPECT_EQ(complete({"dvsav", "-"}, fixture.game(), home.path()), everyCommands);
    for (const auto& [command, own] : parser.commandOptions) {
        SCOPED_TRACE(command);
        // After a command the offer is the common options joined with its own; inserting into a
        // set keeps an option found in both from being expected twice.
        Names expected = parser.everyCommandsOptions;
        expected.insert(own.begin(), own.end());
        EXPECT_EQ(complete({"dvsav", "--module", "Vale", command, "-"}, fixture.game(), home.path()),
                  Words(expected.begin(), expected.end()));
    }
}

#ifdef DVEDIT_PATH
TEST(DocumentationTest, DveditsManualPageNamesWhatItsParserKnows)
{
    TempFolder folder;
    // The options are read from the output of the program itself, run in an empty temporary
    // folder, rather than through a parser call as for dvsav.
    DvsavRun run = runProgram(DVEDIT_PATH, {"--help"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Names options = namesIn(run.out, "Options:");
    EXPECT_TRUE(options.count("--game") && options.count("--codepage")) << run.out;
    EXPECT_EQ(manOptions(manText("dvedit.1")), options);
}
#endif

}  // namespace
}  // namespace dv::test
