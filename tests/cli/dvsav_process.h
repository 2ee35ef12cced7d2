#pragma once
// Runs the real dvsav binary in a child process and collects its exit status and output.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dv::test {

struct DvsavRun {
    int exitCode = -1;
    bool crashed = false;  // ended by a signal, or did not start or finish
    std::string out;
    std::string err;
};

// The environment of this process with the C.UTF-8 locale, so the narrow set is UTF-8 unless
// --codepage says otherwise, and no WINEPREFIX.
inline std::vector<std::string> childEnvironment()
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

// Runs `program` with `args` in `workDir`; a run that has not ended within a minute is
// killed and reported as crashed.
inline DvsavRun runProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& workDir)
{
    DvsavRun run;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return run;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return run;
    }

    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = childEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        run.crashed = true;
        run.err = "dvsav did not start: " + std::string(std::strerror(spawned));
        return run;
    }

    // Both pipes are read as the output arrives, so a child filling one of them never waits
    // on the other.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pollfd ends[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        if (::poll(ends, 2, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(ends[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                texts[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& end : ends)
        if (end.fd >= 0) ::close(end.fd);
    if (timedOut) ::kill(child, SIGKILL);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.crashed = timedOut || WIFSIGNALED(status);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (timedOut) run.err += "dvsav did not finish";
    return run;
}

inline DvsavRun runDvsav(const std::vector<std::string>& args, const std::filesystem::path& workDir)
{
    return runProgram(DVSAV_PATH, args, workDir);
}

// Runs dvsav through /bin/sh after `setup` (shell commands such as a file size limit).
inline DvsavRun runDvsavAfter(const std::string& setup, const std::vector<std::string>& args,
                              const std::filesystem::path& workDir)
{
    std::vector<std::string> shellArgs = {"-c", setup + "; exec \"$0\" \"$@\"", DVSAV_PATH};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return runProgram("/bin/sh", shellArgs, workDir);
}

}  // namespace dv::test
