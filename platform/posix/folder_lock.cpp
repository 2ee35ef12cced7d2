/*
 * Makes cooperating writers take turns by holding an exclusive flock on the folder itself. The
 * lock is advisory: a program that does not ask for it is not held back. The open descriptor is
 * the lock, owned by one object at a time and passed on by moves, with -1 for none.
 */
#include "platform/folder_lock.h"

#include "platform/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace dv {
namespace {

// How often a waiting writer asks again: short against a write's length, long enough not
// to keep a core busy.
constexpr auto kRetryEvery = std::chrono::milliseconds(5);

// Rounds to the nearest tenth and drops a zero one: 1250 ms gives 13 tenths, "1.3 s", and 2000 ms
// gives "2 s".
std::string seconds(std::chrono::milliseconds wait)
{
    const auto tenths = (wait.count() + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

void FolderLock::release()
{
    // Closing the only descriptor of the open folder drops the lock.
    if (handle_ != -1) ::close(static_cast<int>(std::exchange(handle_, -1)));
}

Status FolderLock::lock(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                        const std::string& shownName)
{
    // Must come first: flock treats a second open of the same folder as another holder, so this
    // object would wait for itself until the deadline.
    release();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(shownName, "could not lock its folder " + folder.string() + " against other writers: " +
                                              reasonForErrno(errno) + "; nothing was written");
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle_ = fd;
            return Status::success();
        }
        // Kept at once, since close and the message building below may change errno.
        const int error = errno;
        if (error == EINTR) continue;
        // The deadline is tested after an attempt, so a wait of zero still tries once.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Status::failure(shownName, "another program is writing it (its folder stayed locked for " +
                                                      seconds(wait) + "); nothing was written");
            return Status::failure(shownName, "could not lock its folder " + folder.string() +
                                                  " against other writers: " + reasonForErrno(error) +
                                                  "; nothing was written");
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

}  // namespace dv
