/*
 * Spawns a program with its output sent to /dev/null, drains an optional pipe until its write end
 * is closed, then reaps the child with wait4, whose rusage gives the CPU time of that one child.
 */
#include "bench/child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dv::bench {

ChildRun runChild(std::vector<std::string> argv, bool withReport)
{
    int report[2] = {-1, -1};
    if (withReport) {
        if (::pipe2(report, O_CLOEXEC) != 0) return {};
        // The child's end alone is inherited.
        ::fcntl(report[1], F_SETFD, 0);
        // Must come before args is built, since args holds pointers into these strings and a later
        // push_back could move them.
        argv.push_back(std::to_string(report[1]));
    }
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The window programs' platform warnings would drown the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    ChildRun run;
    if (withReport) {
        ::close(report[1]);
        char buffer[256];
        // The parent has just closed its own write end, so read returns 0 once no process holds
        // the pipe open for writing. Reading comes before wait4 because a child that filled the
        // pipe would block and never exit.
        for (ssize_t got; started == 0 && (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            run.report.append(buffer, static_cast<size_t>(got));
        }
        ::close(report[0]);
    }
    if (started != 0) return run;
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) return run;
    }
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A child ended by a signal fails WIFEXITED, so it counts as not succeeded although its CPU
    // time is still filled in.
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace dv::bench
