#pragma once
// Child processes for the tests: a program started with its output collected, and work of
// this test run forked off (two writers of one save, or an ordinary user's rights).
//
//   DvsavRun run = dv::test::runDvsav({"--game", game, "show", "sg00.sav"}, workDir);
//   dv::test::RunningProgram writer(dv::test::kDvsavProgram, args, workDir);  // runs meanwhile
//   DvsavRun done = writer.finish();                                         // exit code, out, err
//
//   dv::test::ChildProcess child([] { return doWork(); });    // forked; doWork's text comes back
//   std::string report = child.report();
//   std::string reason = dv::test::asOrdinaryUser([&] { return tryToWrite(); });
//
// A report that starts with "unprepared" says the child could not do its work.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dv::test {

#ifdef DVSAV_PATH
inline constexpr const char* kDvsavProgram = DVSAV_PATH;
#endif

// How a child process ended. `exitCode` is -1 when it did not start or did not end by
// itself; `signal` is the signal that ended it.
struct DvsavRun {
    int exitCode = -1;
    int signal = 0;
    bool crashed = false;  // ended by a signal, or did not start or finish
    std::string out;
    std::string err;
};

// The environment of this process with the C.UTF-8 locale, so the narrow set is UTF-8 unless
// --codepage says otherwise, and no WINEPREFIX.
inline std::vector<std::string> testEnvironment()
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("LC_ALL=") || text.starts_with("WINEPREFIX=")) continue;
        env.push_back(text);
    }
    env.push_back("LC_ALL=C.UTF-8");
    return env;
}

// The environment of this process as it is (a program started through Wine needs its prefix).
inline std::vector<std::string> inheritedEnvironment()
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
    return env;
}

namespace detail {

// Waits for `child`, checking more and more rarely, and kills it once `limit` has passed
// (a zero limit waits for ever). True when it ended by itself.
inline bool awaitEnd(pid_t child, int& status, std::chrono::milliseconds limit)
{
    if (limit.count() == 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::microseconds(100);
    while (true) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// Everything written to `fd` from its start.
inline std::string readFromStart(int fd)
{
    std::string text;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace detail

// A program run in a child process from construction until finish(). Its output goes to
// files in memory, not pipes, so any number of runs may go on at once without one of them
// waiting for its output to be read.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& workDir = {}, const std::vector<std::string>& environment = testEnvironment())
    {
        out_ = ::memfd_create("out", MFD_CLOEXEC);
        err_ = ::memfd_create("err", MFD_CLOEXEC);
        if (out_ < 0 || err_ < 0) {
            result_.crashed = true;
            result_.err = program + " did not start: " + std::strerror(errno);
            return;
        }
        std::vector<std::string> argvText = {program};
        argvText.insert(argvText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argvText) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> envText = environment;
        std::vector<char*> envp;
        for (std::string& entry : envText) envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out_, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err_, STDERR_FILENO);
        if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            result_.crashed = true;
            result_.err = program + " did not start: " + std::strerror(spawned);
        }
    }
    ~RunningProgram()
    {
        (void)finish();
        for (int fd : {out_, err_})
            if (fd >= 0) ::close(fd);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }

    // True once the program has ended (collected by the next finish()).
    bool ended()
    {
        if (pid_ <= 0 || endedStatus_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        endedStatus_ = status;
        return true;
    }

    // Waits for the end (a run still going after `limit` is killed and counts as crashed)
    // and collects what it wrote.
    DvsavRun finish(std::chrono::milliseconds limit = std::chrono::minutes(1))
    {
        if (pid_ <= 0) return result_;
        int status = endedStatus_.value_or(0);
        const bool byItself = endedStatus_ || detail::awaitEnd(pid_, status, limit);
        pid_ = -1;
        if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
        result_.crashed = !byItself || WIFSIGNALED(status);
        result_.out = detail::readFromStart(out_);
        result_.err = detail::readFromStart(err_);
        if (!byItself) result_.err += "the program did not finish";
        return result_;
    }

    // Ends the program at once; finish() then tells it was killed.
    void kill()
    {
        if (pid_ > 0 && !endedStatus_) ::kill(pid_, SIGKILL);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::optional<int> endedStatus_;
    DvsavRun result_;
};

// Runs `program` with `args` in `workDir` to its end (a minute at the most).
inline DvsavRun runProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& workDir)
{
    return RunningProgram(program, args, workDir).finish();
}

#ifdef DVSAV_PATH
inline DvsavRun runDvsav(const std::vector<std::string>& args, const std::filesystem::path& workDir)
{
    return runProgram(kDvsavProgram, args, workDir);
}

// Runs dvsav through /bin/sh after `setup` (shell commands such as a file size limit).
inline DvsavRun runDvsavAfter(const std::string& setup, const std::vector<std::string>& args,
                              const std::filesystem::path& workDir)
{
    std::vector<std::string> shellArgs = {"-c", setup + "; exec \"$0\" \"$@\"", kDvsavProgram};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return runProgram("/bin/sh", shellArgs, workDir);
}
#endif

// Work of this test run done in a forked child, which sends back the text its work returns
// and ends: for writers that must be separate processes, or for another user's rights.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<std::string()>& work)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            // Nothing may leave the child but its report: an exception that went on up would
            // run the rest of the test program a second time.
            std::string report;
            try {
                report = work();
            } catch (const std::exception& error) {
                report = std::string("unprepared: the child's work threw: ") + error.what();
            } catch (...) {
                report = "unprepared: the child's work threw";
            }
            for (size_t sent = 0; sent < report.size();) {
                const ssize_t n = ::write(ends[1], report.data() + sent, report.size() - sent);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        if (pid_ < 0) {
            ::close(ends[0]);
            return;
        }
        reportEnd_ = ends[0];
    }
    ~ChildProcess() { (void)report(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child's end; its report, or "unprepared: ..." when it could not run or died.
    std::string report()
    {
        if (done_) return report_;
        done_ = true;
        if (pid_ <= 0) return report_ = "unprepared: no child process";
        char chunk[512];
        for (ssize_t n; (n = ::read(reportEnd_, chunk, sizeof chunk)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            report_.append(chunk, static_cast<size_t>(n));
        }
        ::close(reportEnd_);
        int status = 0;
        detail::awaitEnd(pid_, status, std::chrono::milliseconds(0));
        if (!WIFEXITED(status)) report_ = "unprepared: the child process died";
        return report_;
    }

private:
    pid_t pid_ = -1;
    int reportEnd_ = -1;
    bool done_ = false;
    std::string report_;
};

// Children wait in pass() until the parent calls open(). Children are told "ready" apart:
// arrive() in a child, awaitArrivals(n) in the parent.
class Gate {
public:
    Gate()
    {
        if (::pipe(gate_) != 0 || ::pipe(arrivals_) != 0) ok_ = false;
    }
    ~Gate()
    {
        for (int fd : {gate_[0], gate_[1], arrivals_[0], arrivals_[1]})
            if (fd >= 0) ::close(fd);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    bool ok() const { return ok_; }

    // In a child: says it has arrived.
    void arrive() const { [[maybe_unused]] ssize_t n = ::write(arrivals_[1], "!", 1); }
    // In a child: blocks until the parent opens the gate.
    void pass()
    {
        ::close(std::exchange(gate_[1], -1));
        char byte;
        while (::read(gate_[0], &byte, 1) > 0) {
        }
    }
    // In the parent: waits until `count` children have arrived; false when they cannot
    // (every child ended first).
    bool awaitArrivals(int count)
    {
        ::close(std::exchange(arrivals_[1], -1));
        char byte;
        for (int seen = 0; seen < count; ++seen)
            if (::read(arrivals_[0], &byte, 1) != 1) return false;
        return true;
    }
    // In the parent: lets every child through.
    void open() { ::close(std::exchange(gate_[1], -1)); }

private:
    int gate_[2] = {-1, -1};
    int arrivals_[2] = {-1, -1};
    bool ok_ = true;
};

// The user nobody, for tests that need an ordinary user's rights.
inline constexpr uid_t kNobody = 65534;

// Drops root's right to write anywhere, for the rest of the (child) process: as root, a
// folder's or a file's permissions would not stop a write. "" when done or not root.
inline std::string becomeOrdinaryUser()
{
    if (::geteuid() != 0) return {};
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return "unprepared: cannot become an ordinary user";
    return {};
}

// Gives `folder` and everything in it to the user asOrdinaryUser() runs as, with the folders
// above it passable, so that the user works there as on files of their own. Nothing to do
// when the tests do not run as root. "" when done.
inline std::string giveToOrdinaryUser(const std::filesystem::path& folder)
{
    if (::geteuid() != 0) return {};
    namespace fs = std::filesystem;
    for (fs::path above = folder.parent_path(); !above.empty() && above != above.root_path(); above = above.parent_path()) {
        struct stat info {};
        if (::stat(above.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return "unprepared: an ordinary user cannot pass through " + above.string();
    }
    auto give = [](const fs::path& path) { return ::lchown(path.c_str(), kNobody, kNobody) == 0; };
    if (!give(folder)) return "unprepared: cannot give " + folder.string() + " to an ordinary user";
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (!give(it->path())) return "unprepared: cannot give " + it->path().string() + " to an ordinary user";
    return error ? "unprepared: cannot list " + folder.string() : std::string();
}

// Runs `check` with an ordinary user's rights, where permissions stop a write: as root, in a
// forked child that has become nobody (the files it works on given over by
// giveToOrdinaryUser), otherwise as this user, also in a child. Returns the text `check`
// returns, or "unprepared: ..." when it could not run.
inline std::string asOrdinaryUser(const std::function<std::string()>& check)
{
    ChildProcess child([&] {
        if (std::string problem = becomeOrdinaryUser(); !problem.empty()) return problem;
        return check();
    });
    return child.report();
}

}  // namespace dv::test
