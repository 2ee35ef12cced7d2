#pragma once
// The real dvsav run on a save in a small game folder of its own, one run or several at
// once:
//
//   dv::test::DvsavGame game;                                  // module "Race", sg00.sav
//   dv::test::RunningDvsav run(game, {"set-slot", "sg00.sav", "0", "1"});
//   dv::test::DvsavResult result = run.finish();               // exit code, out, err
//
// The module has kItems items ("itm_0" is entry 0, the empty slot), kModifiers modifiers and
// kTroops troops.
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace dv::test {

#ifdef DVSAV_PATH
inline constexpr const char* kDvsavProgram = DVSAV_PATH;
#else
inline constexpr const char* kDvsavProgram = nullptr;  // not built in this configuration
#endif

class DvsavGame {
public:
    static constexpr int kItems = 4;
    static constexpr int kModifiers = 3;
    static constexpr int kTroops = 3;
    static constexpr const char* kModule = "Race";

    explicit DvsavGame(const std::string& save = SaveBuilder().middle(std::string(64u << 10, 'm')).build())
    {
        std::filesystem::create_directories(game() / "data");
        std::filesystem::create_directories(game() / "Modules" / kModule);
        std::filesystem::create_directories(saveFolder());
        std::filesystem::create_directories(outputs());
        std::string items = "itemsfile version 2\n" + std::to_string(kItems) + "\n";
        for (int i = 0; i < kItems; ++i) items += " itm_" + std::to_string(i) + " Item" + std::to_string(i) + "\n 0\n";
        writeFile(game() / "Modules" / kModule / "item_kinds1.txt", items);
        std::string modifiers;
        for (int i = 0; i < kModifiers; ++i) modifiers += "imod_" + std::to_string(i) + " Mod" + std::to_string(i) + "\n";
        writeFile(game() / "data" / "item_modifiers.txt", modifiers);
        std::string troops = "troopsfile version 2\n" + std::to_string(kTroops) + "\n";
        for (int i = 0; i < kTroops; ++i) troops += "trp_" + std::to_string(i) + " Troop" + std::to_string(i) + "\n1\n2\n3\n4\n5\n6\n";
        writeFile(game() / "Modules" / kModule / "troops.txt", troops);
        writeFile(savePath(), save);
    }

    const TempFolder& root() const { return root_; }
    std::filesystem::path game() const { return root_ / "game"; }
    std::filesystem::path documents() const { return root_ / "documents"; }
    std::filesystem::path saveFolder() const { return documents() / "Dremvale Savegames" / kModule; }
    std::filesystem::path savePath() const { return saveFolder() / "sg00.sav"; }
    // Where the runs' output goes, outside the save folder.
    std::filesystem::path outputs() const { return root_ / "outputs"; }

    // dvsav's arguments for `command` (e.g. {"set-slot", "sg00.sav", "0", "1"}) on this game.
    std::vector<std::string> arguments(const std::vector<std::string>& command) const
    {
        std::vector<std::string> args = {kDvsavProgram ? kDvsavProgram : "dvsav", "--game", game().string(),
                                         "--module", kModule, "--documents", documents().string()};
        args.insert(args.end(), command.begin(), command.end());
        return args;
    }

private:
    TempFolder root_;
};

struct DvsavResult {
    int exitCode = -1;  // -1 when it did not start or did not end by itself
    std::string out;
    std::string err;
};

// One dvsav run, started at construction; finish() waits for it.
class RunningDvsav {
public:
    RunningDvsav(const DvsavGame& game, const std::vector<std::string>& command)
    {
        static int runs = 0;
        const std::string name = std::to_string(::getpid()) + "-" + std::to_string(++runs);
        outFile_ = game.outputs() / (name + ".out");
        errFile_ = game.outputs() / (name + ".err");
        const std::vector<std::string> args = game.arguments(command);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (kDvsavProgram && posix_spawn(&pid_, kDvsavProgram, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningDvsav() { (void)finish(); }
    RunningDvsav(const RunningDvsav&) = delete;
    RunningDvsav& operator=(const RunningDvsav&) = delete;

    DvsavResult finish()
    {
        if (pid_ <= 0) return result_;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
        result_.out = readFile(outFile_);
        result_.err = readFile(errFile_);
        return result_;
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path outFile_;
    std::filesystem::path errFile_;
    DvsavResult result_;
};

}  // namespace dv::test
