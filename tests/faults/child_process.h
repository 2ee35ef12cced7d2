#pragma once
// Work run in a forked child process, for writers that must be separate processes (two
// editors of one save) or another user (root's rights dropped):
//
//   dv::test::ChildProcess child([] { return becomeOrdinaryUser().empty() ? doWork() : "unprepared: ..."; });
//   std::string report = child.report();      // what the child's work returned
//
// A Gate holds children at one point until the parent opens it, so several of them act at
// the same moment.
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace dv::test {

class ChildProcess {
public:
    // Forks; the child runs `work`, sends back what it returns and ends.
    explicit ChildProcess(const std::function<std::string()>& work)
    {
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            const std::string report = work();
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
        for (ssize_t n; (n = ::read(reportEnd_, chunk, sizeof chunk)) > 0;) report_.append(chunk, static_cast<size_t>(n));
        ::close(reportEnd_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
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
constexpr uid_t kNobody = 65534;

// Drops root's right to write anywhere, for the rest of the (child) process: as root, a
// folder's or a file's permissions would not stop a write. "" when done or not root.
inline std::string becomeOrdinaryUser()
{
    if (::geteuid() != 0) return {};
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return "unprepared: cannot become an ordinary user";
    return {};
}

}  // namespace dv::test
