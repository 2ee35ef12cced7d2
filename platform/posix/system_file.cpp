// The file calls of the platform layer on POSIX (Linux).
#include "platform/system_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dv::system_file {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

int fd(const File& file) { return static_cast<int>(file.native()); }

bool noWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Errors of the system's copy calls that mean "not for these files": the copy goes on
// another way.
bool copyCallRefused(int error)
{
    return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL || error == ENOTSUP;
}

}  // namespace

std::error_code File::close()
{
    if (!isOpen()) return {};
    const int descriptor = static_cast<int>(std::exchange(native_, kNone));
    return ::close(descriptor) == 0 ? std::error_code() : lastError();
}

std::string reasonFor(std::error_code error) { return reasonForErrno(error.value()); }

std::error_code openToRead(const fs::path& file, File& opened)
{
    File candidate(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!candidate.isOpen()) return lastError();
    struct stat info {};
    if (::fstat(fd(candidate), &info) != 0) return lastError();
    if (S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    opened = std::move(candidate);
    return {};
}

std::error_code describe(const File& file, FileStamp& stamp)
{
    struct stat info {};
    if (::fstat(fd(file), &info) != 0) return lastError();
    stamp.device = static_cast<uintmax_t>(info.st_dev);
    stamp.inode = static_cast<uintmax_t>(info.st_ino);
    // A fifo or a device has no size to go by.
    stamp.size = S_ISREG(info.st_mode) ? static_cast<uintmax_t>(info.st_size) : 0;
    stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return {};
}

void adviseLargePages(std::span<char> buffer)
{
    // The large page of x86-64 and of arm64 with 4 KiB pages; a smaller buffer holds none.
    constexpr uintptr_t kLargePage = uintptr_t {2} << 20;
    if (buffer.size() < kLargePage) return;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<uintptr_t>(buffer.data()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(buffer.data()) + buffer.size()) / page * page;
    // Only advice: where the system has no large pages the buffer stays as it is.
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

std::error_code map(const File& file, size_t size, char*& bytes)
{
    // Brought in while only readable, so the pages are the file's own; writing is allowed
    // afterwards, and a page written is copied then (a writable mapping would be copied whole).
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd(file), 0);
    if (mapped == MAP_FAILED) return lastError();
    if (::mprotect(mapped, size, PROT_READ | PROT_WRITE) != 0) {
        const std::error_code error = lastError();
        ::munmap(mapped, size);
        return error;
    }
    bytes = static_cast<char*>(mapped);
    return {};
}

void unmap(char* bytes, size_t size)
{
    if (bytes) ::munmap(bytes, size);
}

std::error_code read(File& file, std::span<char> into, size_t& got)
{
    for (;;) {
        const ssize_t count = ::read(fd(file), into.data(), into.size());
        if (count >= 0) {
            got = static_cast<size_t>(count);
            return {};
        }
        if (errno != EINTR) return lastError();
    }
}

std::error_code writeAll(File& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd(file), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

std::error_code rewind(File& file) { return ::lseek(fd(file), 0, SEEK_SET) == 0 ? std::error_code() : lastError(); }

std::error_code flush(File& file) { return ::fsync(fd(file)) == 0 ? std::error_code() : lastError(); }

std::error_code examine(const fs::path& file, Examined& facts)
{
    struct stat info {};
    facts = {};
    if (::stat(file.c_str(), &info) != 0) return errno == ENOENT ? std::error_code() : lastError();
    facts.exists = true;
    facts.folder = S_ISDIR(info.st_mode);
    facts.regular = S_ISREG(info.st_mode);
    // A rename would replace a write-protected file regardless, and root may write anything;
    // a file with no write bit at all was protected on purpose.
    facts.readOnly = noWriteBit(info.st_mode);
    facts.mode = info.st_mode & 07777;
    facts.owner = info.st_uid;
    facts.group = info.st_gid;
    return {};
}

Refusal replaceRefusal(const fs::path& file, const Examined&)
{
    if (::access(file.c_str(), W_OK) != 0) return {"the file may not be written", lastError()};
    return {};
}

Refusal folderRefusal(const fs::path& folder, const std::string& shownFolder, const Examined* replaced)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return {"could not examine its folder " + shownFolder, lastError()};
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return {"cannot create files in its folder " + shownFolder, lastError()};
    // access() lets root through; a folder nobody may write to was made so on purpose.
    if (noWriteBit(info.st_mode)) return {"its folder " + shownFolder + " is read-only", {}};
    // In a folder with the sticky bit (as /tmp) only the file's owner, the folder's owner
    // or root may rename over a file.
    const uid_t user = ::geteuid();
    if (replaced && (info.st_mode & S_ISVTX) && user != 0 && user != replaced->owner && user != info.st_uid)
        return {"its folder lets only the file's owner replace it", std::make_error_code(std::errc::operation_not_permitted)};
    return {};
}

std::error_code createNew(const fs::path& path, const Examined* like, File& created)
{
    constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as for any new file
    File file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!file.isOpen()) return lastError();
    if (like) {
        if (::fchmod(fd(file), static_cast<mode_t>(like->mode)) != 0) {
            const std::error_code error = lastError();
            ::unlink(path.c_str());
            return error;
        }
        // Keeps the owner when allowed to (a save edited by root stays the player's).
        if (like->owner != ::geteuid() || like->group != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd(file), like->owner, like->group);
        }
    }
    created = std::move(file);
    return {};
}

std::error_code rename(const fs::path& from, const fs::path& to, bool replace)
{
    if (replace) return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // renameat2 is refused by some file systems; a hard link gives the same guarantee there.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return lastError();
    if (::link(from.c_str(), to.c_str()) != 0) return lastError();
    ::unlink(from.c_str());
    return {};
}

std::error_code linkNew(const fs::path& from, const fs::path& to)
{
    return ::link(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code flushExisting(const fs::path& file)
{
    File opened;
    if (std::error_code error = openToRead(file, opened)) return error;
    return ::fsync(fd(opened)) == 0 ? std::error_code() : lastError();
}

void flushFolder(const fs::path& folder)
{
    // The content is already in place and durable once the rename is on disk; a folder that
    // cannot be flushed (some file systems refuse) is no reason to report the write failed.
    File dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen()) ::fsync(fd(dir));
}

std::error_code copyBySystem(File& from, File& to, bool& copied)
{
    // copy_file_range, then sendfile; each goes on from the file's position where the one
    // before stopped.
    constexpr size_t kPiece = size_t {1} << 30;
    for (int call = 0; call < 2; ++call) {
        for (;;) {
            int error = injectedFault(WriteStep::CopyCall);
            ssize_t count = -1;
            if (error == 0) {
                count = call == 0 ? ::copy_file_range(fd(from), nullptr, fd(to), nullptr, kPiece, 0)
                                  : ::sendfile(fd(to), fd(from), nullptr, kPiece);
                if (count < 0) error = errno;
            }
            if (error == 0 && count == 0) {
                copied = true;
                return {};
            }
            if (error == 0 || error == EINTR) continue;
            if (copyCallRefused(error)) break;
            return {error, std::generic_category()};
        }
    }
    copied = false;
    return {};
}

std::error_code spaceAt(const fs::path& folder, Space& space)
{
    struct stat where {};
    struct statvfs room {};
    if (::stat(folder.c_str(), &where) != 0 || ::statvfs(folder.c_str(), &room) != 0) return lastError();
    space.volume = std::to_string(where.st_dev);
    // Root may also use the blocks kept back for it.
    const uintmax_t blocks = ::geteuid() == 0 ? room.f_bfree : room.f_bavail;
    space.free = blocks * room.f_frsize;
    space.block = room.f_frsize;
    return {};
}

}  // namespace dv::system_file
