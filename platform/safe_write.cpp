#include "platform/safe_write.h"

#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr int kMaxLinkHops = 40;          // as the kernel's own limit before ELOOP
constexpr int kTemporaryNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;     // narrowed by the umask, as for any new file
constexpr std::string_view kUnchanged = "; the file on disk was not changed";

WriteFaultInjector& faultInjector()
{
    static WriteFaultInjector injector;
    return injector;
}

int injectedFault(WriteStep step)
{
    const WriteFaultInjector& injector = faultInjector();
    return injector ? injector(step) : 0;
}

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        close();
        fd_ = fd;
    }
    // Closes now and reports whether the close succeeded (errors of delayed writes show here).
    bool close()
    {
        if (fd_ < 0) return true;
        int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

// A temporary file beside the target, removed when this goes out of scope unless kept.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        fd_.close();
        if (!path_.empty() && !kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates a new, empty file ".<name>.tmp-XXXXXXXX" in `folder`; returns 0 or an errno.
    int create(const fs::path& folder, const fs::path& name)
    {
        std::random_device random;
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            fs::path candidate = folder / ("." + name.string() + ".tmp-" + suffix);
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
            if (fd >= 0) {
                fd_.reset(fd);
                path_ = std::move(candidate);
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    int fd() const { return fd_.get(); }
    const fs::path& path() const { return path_; }
    bool close() { return fd_.close(); }
    void keep() { kept_ = true; }

private:
    FileDescriptor fd_;
    fs::path path_;
    bool kept_ = false;
};

// Follows symbolic links from `path` to the file they finally name (which need not exist).
// Returns the errno on failure.
std::pair<fs::path, int> followLinks(fs::path path)
{
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return {path, 0};
            return {path, errno};
        }
        if (!S_ISLNK(info.st_mode)) return {path, 0};
        std::error_code ec;
        fs::path next = fs::read_symlink(path, ec);
        if (ec) return {path, ec.value()};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {path, ELOOP};
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// Renames without ever replacing an existing file. renameat2 is refused by some file
// systems; a hard link gives the same guarantee there.
int renameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// Flushes the folder entry of the rename. The content is already in place and durable once
// the rename is on disk; a folder that cannot be flushed (some file systems refuse) is no
// reason to report the write as failed.
void flushFolder(const fs::path& folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

Status failed(const std::string& shownName, std::string_view doing, int error)
{
    return Status::failure(shownName, std::string(doing) + ": " + reasonForErrno(error) + std::string(kUnchanged));
}

Status writeWhole(const fs::path& target, std::string_view bytes, const std::string& shownName, bool mayReplace)
{
    auto [file, linkError] = followLinks(target);
    if (linkError != 0) return failed(shownName, "could not follow the path to the file", linkError);

    struct stat info {};
    bool exists = ::stat(file.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return failed(shownName, "could not examine the file", errno);
    if (exists) {
        if (!mayReplace) return Status::failure(shownName, "already exists" + std::string(kUnchanged));
        if (S_ISDIR(info.st_mode)) return Status::failure(shownName, reasonForErrno(EISDIR));
        if (!S_ISREG(info.st_mode)) return Status::failure(shownName, "is not a regular file" + std::string(kUnchanged));
        // A rename would replace a write-protected file regardless; the protection is kept.
        if (::access(file.c_str(), W_OK) != 0) return failed(shownName, "the file is protected against writing", errno);
    }

    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";

    TemporaryFile temporary;
    int error = injectedFault(WriteStep::CreateTemporary);
    if (error == 0) error = temporary.create(folder, file.filename());
    if (error == 0 && exists) {
        if (::fchmod(temporary.fd(), info.st_mode & 07777) != 0) error = errno;
        // Keeps the owner when allowed to (a save edited by root stays the player's).
        if (error == 0 && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
            [[maybe_unused]] int ignored = ::fchown(temporary.fd(), info.st_uid, info.st_gid);
        }
    }
    if (error != 0) return failed(shownName, "could not create a temporary file in its folder", error);

    error = injectedFault(WriteStep::Write);
    if (error == 0) error = writeAll(temporary.fd(), bytes);
    if (error != 0) return failed(shownName, "could not write the file", error);

    error = injectedFault(WriteStep::Flush);
    if (error == 0 && ::fsync(temporary.fd()) != 0) error = errno;
    if (error == 0 && !temporary.close()) error = errno;
    if (error != 0) return failed(shownName, "could not flush the file to disk", error);

    error = injectedFault(WriteStep::Rename);
    if (error == 0) {
        if (mayReplace)
            error = ::rename(temporary.path().c_str(), file.c_str()) == 0 ? 0 : errno;
        else
            error = renameNoReplace(temporary.path(), file);
    }
    if (error == EEXIST && !mayReplace) return Status::failure(shownName, "already exists" + std::string(kUnchanged));
    if (error != 0) return failed(shownName, "could not replace the file", error);

    temporary.keep();
    flushFolder(folder);
    return Status::success();
}

}  // namespace

WriteFaultInjector setWriteFaultInjector(WriteFaultInjector injector)
{
    return std::exchange(faultInjector(), std::move(injector));
}

Status replaceFileWhole(const fs::path& target, std::string_view bytes, const std::string& shownName)
{
    return writeWhole(target, bytes, shownName, true);
}

Status createFileWhole(const fs::path& target, std::string_view bytes, const std::string& shownName)
{
    return writeWhole(target, bytes, shownName, false);
}

}  // namespace dv
