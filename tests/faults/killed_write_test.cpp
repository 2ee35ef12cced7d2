// The real dvsav program killed (SIGKILL) at moments spread over its whole run, backup and
// save included, and just after the save's temporary file appears: afterwards the save is always either the old file or the new one, whole,
// never a mix of the two, never cut short.
#include "save/dvsavfile.h"
#include "support/child_process.h"
#include "support/save_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace dv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::TempFolder;

// The words that start dvsav: the one built beside this test, or the one DV_KILLED_WRITE_DVSAV
// names, started through DV_KILLED_WRITE_LAUNCHER when that is set (a Windows dvsav.exe
// through Wine, whose process is the one killed).
std::vector<std::string> dvsavCommand()
{
    std::vector<std::string> words;
    const char* launcher = std::getenv("DV_KILLED_WRITE_LAUNCHER");
    const char* program = std::getenv("DV_KILLED_WRITE_DVSAV");
    if (!program || !*program) program = test::kDvsavProgram;
    if (launcher && *launcher) words.emplace_back(launcher);
    words.emplace_back(program);
    return words;
}
constexpr int kKilledRuns = 40;
// Runs go on past kKilledRuns until one was killed while writing the save, within bounds:
// on a loaded machine the moments of a run drift.
constexpr int kMostRuns = 240;
// The time allowed grows with a whole run's length (a program started through Wine takes about a second before it does anything).
constexpr auto kLeastTime = std::chrono::seconds(60);
constexpr int kMostTimeInRuns = 150;
// Closing in on the save's write: a range narrower than this is opened again by kReopen on
// each side.
constexpr auto kNarrowest = std::chrono::milliseconds(2);
constexpr auto kReopen = std::chrono::milliseconds(20);
constexpr size_t kSaveFiller = 8u << 20;  // big enough for the write to take a while
constexpr const char* kModule = "Kill";

// A game folder with three items (0 is the empty slot), one modifier and one troop, and a
// save of a little over 8 MiB.
struct Game {
    TempFolder dir;
    fs::path game = dir / "game";
    fs::path documents = dir / "documents";
    fs::path saves = documents / "Dremvale Savegames" / kModule;
    fs::path save = saves / "sg00.sav";

    Game()
    {
        fs::create_directories(game / "data");
        fs::create_directories(game / "Modules" / kModule);
        fs::create_directories(saves);
        test::writeFile(game / "data" / "item_modifiers.txt", "plain Plain\n");
        test::writeFile(game / "Modules" / kModule / "item_kinds1.txt",
                        "itemsfile version 2\n3\n itm_none None\n 0\n itm_axe Axe\n 0\n itm_bow Bow\n 0\n");
        test::writeFile(game / "Modules" / kModule / "troops.txt",
                        "troopsfile version 2\n1\ntrp_a A\n1\n2\n3\n4\n5\n6\n");
        test::writeFile(save, test::SaveBuilder().middle(std::string(kSaveFiller, 'm')).build());
    }
};

// The whole file in one read (the test reads an 8 MiB save after every run).
std::string readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The save as dvsav writes it after `set-slot SAVE 0 item`: item, aux 0, modifier 0.
std::string withSlot0(const std::string& bytes, int32_t item)
{
    Dvsavfile image;
    image.LoadBytes(bytes, "expected");
    image.setSlotItem(0, item);
    image.setSlotAux(0, 0);
    image.setSlotModifier(0, 0);
    return std::string(image.bytes());
}

struct RunResult {
    bool killed = false;  // ended by our SIGKILL rather than by itself
    int exitCode = -1;
    std::string err;  // what it wrote to stderr
    Clock::duration took{};
};

// How many temporary files of the save's replacement are in its folder.
int temporariesOfSave(const Game& g)
{
    int count = 0;
    for (const std::string& name : TempFolder::namesIn(g.saves)) count += name.starts_with(".sg00.sav.tmp-") ? 1 : 0;
    return count;
}

// When a run is killed: `after` from its start, or, with `fromTemporary`, `after` from the
// moment the save's temporary file appears (a moment that does not drift with the run's
// start-up, which under Wine varies by seconds).
struct KillMoment {
    Clock::duration after {};
    bool fromTemporary = false;
};

// Waits, checking every fraction of a millisecond, until `run` ends or the save's folder
// holds more temporary files than `before`; true when the file appeared.
bool waitForTemporary(const Game& g, test::RunningProgram& run, int before)
{
    while (!run.ended()) {
        if (temporariesOfSave(g) > before) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Runs `dvsav set-slot SAVE 0 item`, killing it at `kill` unless it has ended.
RunResult runSetSlot(const Game& g, int32_t item, std::optional<KillMoment> kill)
{
    const int temporariesBefore = temporariesOfSave(g);
    std::vector<std::string> words = dvsavCommand();
    std::vector<std::string> args(words.begin() + 1, words.end());
    args.insert(args.end(), {"--game", g.game.string(), "--module", kModule, "--documents", g.documents.string(),
                             "set-slot", g.save.string(), "0", std::to_string(item)});
    const Clock::time_point start = Clock::now();
    test::RunningProgram run(words.front(), args, {}, test::inheritedEnvironment());
    // A run told to wait for the temporary file may end without making one.
    const bool endedFirst = kill && kill->fromTemporary && !waitForTemporary(g, run, temporariesBefore);
    if (kill && !endedFirst) {
        std::this_thread::sleep_for(kill->after);
        run.kill();
    }
    // A run left to itself may take as long as it needs.
    const test::DvsavRun ended = run.finish(std::chrono::milliseconds(0));
    RunResult result;
    result.took = Clock::now() - start;
    result.killed = ended.signal == SIGKILL;
    result.exitCode = ended.exitCode;
    result.err = ended.err;
    return result;
}

// Backups pile up, one per run; they are no part of what is checked here.
void removeBackups(const Game& g)
{
    for (const std::string& name : TempFolder::namesIn(g.saves))
        if (name.ends_with(".bak")) fs::remove(g.saves / name);
}

TEST(KilledWrite, TheSaveIsAlwaysTheOldOrTheNewFileWhole)
{
    Game g;
    std::string current = readWhole(g.save);
    const std::string withAxe = withSlot0(current, 1);
    const std::string withBow = withSlot0(current, 2);
    ASSERT_NE(withAxe, withBow);

    // Whole runs, to learn how long a run takes (the shortest of three: the first one also
    // warms the file cache).
    Clock::duration took = Clock::duration::max();
    for (int item : {2, 1, 2}) {
        const RunResult whole = runSetSlot(g, item, std::nullopt);
        ASSERT_EQ(whole.exitCode, 0) << "dvsav set-slot failed on its own: " << whole.err;
        took = std::min(took, whole.took);
        removeBackups(g);
    }
    current = readWhole(g.save);
    ASSERT_EQ(current, withBow);

    int killed = 0;
    int written = 0;
    int killedWhileSaving = 0;
    // Every other run, and every run past kKilledRuns, takes a moment drawn between the
    // latest one that stopped a run before it began writing the save and the earliest one
    // that came after it had replaced the save, so the runs close in on the save's write,
    // however short it is against a whole run (as under the sanitizers, on a busy machine).
    Clock::duration tooEarly {};
    Clock::duration tooLate = took * 3;
    std::mt19937 random(std::random_device {}());
    const Clock::time_point began = Clock::now();
    const Clock::duration mostTime = std::max<Clock::duration>(kLeastTime, took * kMostTimeInRuns);
    int runs = 0;
    for (int run = 0; run < kMostRuns && Clock::now() - began < mostTime; ++run, ++runs) {
        if (run >= kKilledRuns && killedWhileSaving > 0) break;
        const bool toBow = current == withAxe;
        const std::string& next = toBow ? withBow : withAxe;
        // The other runs take moments spread from the very start to three times a whole run's
        // length (runs slow down while the disk is still busy with what earlier ones wrote).
        constexpr int kSpreadRuns = kKilledRuns / 2;
        Clock::duration killAfter = took * (run / 2 + 1) * 3 / kSpreadRuns;
        if (run % 2 == 1 || run >= kKilledRuns) {
            if (tooLate - tooEarly < kNarrowest) {
                // The runs' pace drifted past what was learnt (a slow run can be stopped
                // before the save's write later than a fast one had already replaced it):
                // open the range again around both.
                const Clock::duration low = std::min(tooEarly, tooLate);
                const Clock::duration high = std::max(tooEarly, tooLate);
                tooEarly = std::max(Clock::duration {}, low - kReopen);
                tooLate = high + kReopen;
            }
            std::uniform_int_distribution<Clock::rep> between(tooEarly.count(), tooLate.count());
            killAfter = Clock::duration(between(random));
        }
        // Every fourth run is killed within moments of the save's temporary file appearing,
        // so some runs land in the write however much the runs' start-up varies.
        const bool fromTemporary = run % 4 == 3;
        if (fromTemporary) killAfter = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random));
        const RunResult result = runSetSlot(g, toBow ? 2 : 1, KillMoment {killAfter, fromTemporary});
        ASSERT_TRUE(result.killed || result.exitCode == 0)
            << "run " << run << " failed on its own (exit " << result.exitCode << "): " << result.err;
        killed += result.killed ? 1 : 0;

        const std::string after = readWhole(g.save);
        ASSERT_TRUE(after == current || after == next)
            << "run " << run << " killed after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(killAfter).count() << " ms left "
            << after.size() << " bytes that are neither the old save nor the new one (" << current.size() << " bytes)";
        written += after == next ? 1 : 0;
        current = after;
        removeBackups(g);
        // A run killed while the save itself was being written leaves its temporary file.
        const int temporariesBefore = killedWhileSaving;
        killedWhileSaving = temporariesOfSave(g);
        if (fromTemporary) continue;  // its moment says nothing of the time from the start
        if (!result.killed || after == next)
            tooLate = std::min(tooLate, killAfter);
        else if (killedWhileSaving == temporariesBefore)
            tooEarly = std::max(tooEarly, killAfter);
    }
    // The kills must have landed inside runs, some of them while the save itself was being
    // written.
    EXPECT_GT(killed, 0) << "runs killed: " << killed << ", saves written: " << written;
    EXPECT_GT(killedWhileSaving, 0) << "no run was killed while writing the save in " << runs << " runs; the last range of moments was "
                                     << std::chrono::duration_cast<std::chrono::milliseconds>(tooEarly).count() << " to "
                                     << std::chrono::duration_cast<std::chrono::milliseconds>(tooLate).count()
                                     << " ms, a whole run "
                                     << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

    // What killed runs leave behind (temporary files) does not stand in the way of a save.
    const bool toBow = current == withAxe;
    const RunResult last = runSetSlot(g, toBow ? 2 : 1, std::nullopt);
    ASSERT_EQ(last.exitCode, 0);
    EXPECT_EQ(readWhole(g.save), toBow ? withBow : withAxe);
    RecordProperty("killed_runs", killed);
    RecordProperty("saves_written", written);
    RecordProperty("killed_while_saving", killedWhileSaving);
    RecordProperty("whole_run_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    RecordProperty("last_run_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(last.took).count()));
}

}  // namespace
}  // namespace dv
