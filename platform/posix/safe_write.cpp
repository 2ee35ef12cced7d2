#include "platform/safe_write.h"

#include "platform/file_io.h"
#include "platform/system_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr int kMaxLinkHops = 40;          // as the kernel's own limit before ELOOP
constexpr int kTemporaryNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;     // narrowed by the umask, as for any new file
constexpr std::string_view kUnchanged = "; the file on disk was not changed";
// The buffer of a copy that cannot go file to file, and of reading a copy back.
constexpr size_t kCopyBufferBytes = size_t {1} << 20;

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
            int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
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
std::pair<fs::path, int> linkTarget(fs::path path)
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

bool noWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

fs::path folderOf(const fs::path& file)
{
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Whether `folder` takes a new file and, when `replaced` is given, lets this user rename
// over that file.
Status folderTakesFiles(const fs::path& folder, const std::string& shownName, const struct stat* replaced)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return failed(shownName, "could not examine its folder " + folder.string(), errno);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return failed(shownName, "cannot create files in its folder " + folder.string(), errno);
    // access() lets root through; a folder nobody may write to was made so on purpose.
    if (noWriteBit(info.st_mode))
        return Status::failure(shownName, "its folder " + folder.string() + " is read-only" + std::string(kUnchanged));
    // In a folder with the sticky bit (as /tmp) only the file's owner, the folder's owner
    // or root may rename over a file.
    const uid_t user = ::geteuid();
    if (replaced && (info.st_mode & S_ISVTX) && user != 0 && user != replaced->st_uid && user != info.st_uid)
        return failed(shownName, "its folder lets only the file's owner replace it", EPERM);
    return Status::success();
}

// What a write learns of its target before it creates anything.
struct Target {
    fs::path file;  // links followed
    fs::path folder;
    bool exists = false;
    struct stat info {};
};

Status examine(const fs::path& path, const std::string& shownName, bool mayReplace, Target& target)
{
    auto [file, linkError] = linkTarget(path);
    if (linkError != 0) return failed(shownName, "could not follow the path to the file", linkError);
    target.file = file;
    target.folder = folderOf(file);

    target.exists = ::stat(file.c_str(), &target.info) == 0;
    if (!target.exists && errno != ENOENT) return failed(shownName, "could not examine the file", errno);
    if (target.exists) {
        const struct stat& info = target.info;
        if (!mayReplace) return Status::failure(shownName, "already exists" + std::string(kUnchanged));
        if (S_ISDIR(info.st_mode)) return Status::failure(shownName, reasonForErrno(EISDIR));
        if (!S_ISREG(info.st_mode)) return Status::failure(shownName, "is not a regular file" + std::string(kUnchanged));
        // A rename would replace a write-protected file regardless, and root passes
        // access(); a file with no write bit at all was protected on purpose.
        if (noWriteBit(info.st_mode)) return Status::failure(shownName, "is read-only" + std::string(kUnchanged));
        if (::access(file.c_str(), W_OK) != 0) return failed(shownName, "the file may not be written", errno);
    }
    return folderTakesFiles(target.folder, shownName, target.exists ? &target.info : nullptr);
}

// Fills the temporary file `fd`; the failure names the file and the reason.
using FillStep = std::function<Status(int fd)>;
// Runs once the temporary file's bytes are on disk, before it is named: 0 or an errno for a
// failure to flush, or a failure of its own (Status).
using FlushedStep = std::function<Status(int fd)>;

// The replacement itself: `fill` writes the temporary file beside the target, which is then
// flushed, given to `flushed`, closed and renamed over (or, for a new file, to) the target.
Status writeThrough(const fs::path& path, const std::string& shownName, bool mayReplace, const FillStep& fill,
                    const FlushedStep& flushed)
{
    Target target;
    if (Status allowed = examine(path, shownName, mayReplace, target); !allowed) return allowed;
    const fs::path& file = target.file;
    const struct stat& info = target.info;

    TemporaryFile temporary;
    int error = injectedFault(WriteStep::CreateTemporary);
    if (error == 0) error = temporary.create(target.folder, file.filename());
    if (error == 0 && target.exists) {
        if (::fchmod(temporary.fd(), info.st_mode & 07777) != 0) error = errno;
        // Keeps the owner when allowed to (a save edited by root stays the player's).
        if (error == 0 && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
            [[maybe_unused]] int ignored = ::fchown(temporary.fd(), info.st_uid, info.st_gid);
        }
    }
    if (error != 0) return failed(shownName, "could not create a temporary file in its folder", error);

    error = injectedFault(WriteStep::Write);
    if (error != 0) return failed(shownName, "could not write the file", error);
    if (Status filled = fill(temporary.fd()); !filled) return filled;

    error = injectedFault(WriteStep::Flush);
    if (error == 0 && ::fsync(temporary.fd()) != 0) error = errno;
    if (error != 0) return failed(shownName, "could not flush the file to disk", error);
    if (flushed) {
        if (Status checked = flushed(temporary.fd()); !checked) return checked;
    }
    if (!temporary.close()) return failed(shownName, "could not flush the file to disk", errno);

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
    flushFolder(target.folder);
    return Status::success();
}

Status writeWhole(const fs::path& path, std::string_view bytes, const std::string& shownName, bool mayReplace,
                  FileStamp* written)
{
    const auto fill = [&](int fd) {
        const int error = writeAll(fd, bytes);
        return error == 0 ? Status::success() : failed(shownName, "could not write the file", error);
    };
    FlushedStep stamp;
    // The bytes are on disk: the stamp now is the one the file keeps through the rename.
    if (written)
        stamp = [&](int fd) {
            const int error = stampOf(fd, bytes, *written);
            return error == 0 ? Status::success() : failed(shownName, "could not flush the file to disk", error);
        };
    return writeThrough(path, shownName, mayReplace, fill, stamp);
}

// Errors of the system's copy calls that mean "not for these files": the copy goes on
// another way.
bool copyCallRefused(int error)
{
    return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL || error == ENOTSUP;
}

// Copies from `from` (read from `offset` on, which it advances) to the end of `to`, until
// the source ends. Tries copy_file_range, then sendfile, then a small buffer; each starts
// where the one before stopped. 0 or an errno; `readError` tells whether it was the source
// that failed.
int copyBytes(int from, int to, off_t& offset, bool& readError)
{
    readError = false;
    constexpr size_t kPiece = size_t {1} << 30;
    for (int call = 0; call < 2; ++call) {
        for (;;) {
            int error = injectedFault(WriteStep::CopyCall);
            ssize_t copied = -1;
            if (error == 0) {
                copied = call == 0 ? ::copy_file_range(from, &offset, to, nullptr, kPiece, 0)
                                   : ::sendfile(to, from, &offset, kPiece);
                if (copied < 0) error = errno;
            }
            if (error == 0 && copied == 0) return 0;
            if (error == 0) continue;
            if (error == EINTR) continue;
            if (copyCallRefused(error)) break;
            return error;
        }
    }
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kCopyBufferBytes);
    for (;;) {
        ssize_t got = ::pread(from, buffer.get(), kCopyBufferBytes, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            readError = true;
            return errno;
        }
        if (got == 0) return 0;
        if (int error = writeAll(to, {buffer.get(), static_cast<size_t>(got)}); error != 0) return error;
        offset += got;
    }
}

// The size and digest of the whole file `fd`, read from its start. 0 or an errno.
int readBack(int fd, uintmax_t& size, uint64_t& digest)
{
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kCopyBufferBytes);
    ContentDigest content;
    size = 0;
    for (;;) {
        ssize_t got = ::pread(fd, buffer.get(), kCopyBufferBytes, static_cast<off_t>(size));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        content.add({buffer.get(), static_cast<size_t>(got)});
        size += static_cast<uintmax_t>(got);
    }
    digest = content.value();
    return 0;
}

// Bytes free to this user on the file system of `info`: root may also use the blocks kept
// back for it.
uintmax_t freeBytes(const struct statvfs& info)
{
    const uintmax_t blocks = ::geteuid() == 0 ? info.f_bfree : info.f_bavail;
    return blocks * info.f_frsize;
}

uintmax_t wholeBlocks(uintmax_t bytes, uintmax_t blockSize)
{
    if (blockSize == 0) return bytes;
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

}  // namespace

WriteFaultInjector setWriteFaultInjector(WriteFaultInjector injector)
{
    return std::exchange(faultInjector(), std::move(injector));
}

Status replaceFileWhole(const fs::path& target, std::string_view bytes, const std::string& shownName,
                        FileStamp* written)
{
    return writeWhole(target, bytes, shownName, true, written);
}

Status createFileWhole(const fs::path& target, std::string_view bytes, const std::string& shownName)
{
    return writeWhole(target, bytes, shownName, false, nullptr);
}

Status copyFileWhole(const fs::path& source, const fs::path& target, const std::string& shownName,
                     const FileStamp* expected)
{
    const std::string sourceName = narrowName(source);
    const auto unreadable = [&](int error) {
        return Status::failure(shownName, "could not read " + sourceName + ": " + reasonForErrno(error) +
                                              std::string(kUnchanged));
    };
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) return unreadable(errno);
    struct stat info {};
    if (::fstat(from.get(), &info) != 0) return unreadable(errno);
    if (S_ISDIR(info.st_mode)) return unreadable(EISDIR);

    const auto fill = [&](int fd) {
        off_t offset = 0;
        bool readError = false;
        const int error = copyBytes(from.get(), fd, offset, readError);
        if (error == 0) return Status::success();
        return readError ? unreadable(error) : failed(shownName, "could not write the file", error);
    };
    FlushedStep check;
    if (expected)
        check = [&](int fd) {
            uintmax_t size = 0;
            uint64_t digest = 0;
            if (int error = readBack(fd, size, digest); error != 0)
                return failed(shownName, "could not read the copy back", error);
            if (size != expected->size || digest != expected->contentDigest)
                return Status::failure(shownName, sourceName + " changed on disk while it was copied" +
                                                      std::string(kUnchanged));
            return Status::success();
        };
    return writeThrough(target, shownName, false, fill, check);
}

Status checkReplaceable(const fs::path& target, const std::string& shownName)
{
    Target examined;
    return examine(target, shownName, true, examined);
}

Status checkFolderTakesFiles(const fs::path& folder, const std::string& shownName)
{
    return folderTakesFiles(folder, shownName, nullptr);
}

Status followLinks(const fs::path& path, const std::string& shownName, fs::path& file)
{
    auto [followed, error] = linkTarget(path);
    if (error != 0) return failed(shownName, "could not follow the path to the file", error);
    file = std::move(followed);
    return Status::success();
}

Status checkFreeSpace(std::span<const PlannedFile> files, const std::string& shownName)
{
    // One entry per file system: what the planned files need there, and a folder on it.
    struct Need {
        dev_t device;
        fs::path folder;
        uintmax_t bytes;
        uintmax_t free;
    };
    std::vector<Need> needs;
    for (const PlannedFile& planned : files) {
        struct stat where {};
        struct statvfs space {};
        int error = injectedFault(WriteStep::CheckSpace);
        if (error == 0 && ::stat(planned.folder.c_str(), &where) != 0) error = errno;
        if (error == 0 && ::statvfs(planned.folder.c_str(), &space) != 0) error = errno;
        if (error == ENOSPC)
            return Status::failure(shownName, "not enough free space in " + planned.folder.string() + " for " +
                                                  std::to_string(planned.bytes) + " bytes: " + reasonForErrno(ENOSPC) +
                                                  std::string(kUnchanged));
        if (error != 0) return failed(shownName, "could not learn the free space in " + planned.folder.string(), error);
        const uintmax_t bytes = wholeBlocks(planned.bytes, space.f_frsize);
        auto same = std::find_if(needs.begin(), needs.end(), [&](const Need& need) { return need.device == where.st_dev; });
        if (same == needs.end())
            needs.push_back({where.st_dev, planned.folder, bytes, freeBytes(space)});
        else
            same->bytes += bytes;
    }
    for (const Need& need : needs) {
        if (need.bytes > need.free)
            return Status::failure(shownName, "not enough free space in " + need.folder.string() + ": " +
                                                  std::to_string(need.bytes) + " bytes are needed, " +
                                                  std::to_string(need.free) + " are free: " + reasonForErrno(ENOSPC) +
                                                  std::string(kUnchanged));
    }
    return Status::success();
}

}  // namespace dv
