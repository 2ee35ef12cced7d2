#include "platform/file_io.h"

#include "platform/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dv {

std::string reasonForErrno(int error)
{
    switch (error) {
    case ENOENT: return "file not found";
    case EISDIR: return "is a folder, not a file";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "no space left on device";
    case EROFS: return "the file system is read-only";
    case ENOTDIR: return "a part of the path is not a folder";
    case ENAMETOOLONG: return "the path is too long";
    default: break;
    }
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = asciiLower(text[0]);
    return text;
}

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What a read takes at a time when the file's size is not known, or has been reached.
constexpr size_t kChunkBytes = size_t{1} << 16;
// The large page of the system's memory (x86-64, arm64 with 4 KiB pages).
constexpr size_t kLargePage = size_t {2} << 20;
// What a read takes at a time when the bytes only pass through: large enough that a file of
// many megabytes takes few reads, small beside any save.
constexpr size_t kStreamBytes = size_t{1} << 20;

FileStamp stampFrom(const struct stat& info)
{
    return FileStamp {static_cast<uintmax_t>(info.st_dev), static_cast<uintmax_t>(info.st_ino),
                      static_cast<uintmax_t>(info.st_size),
                      static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Fills `info` for the opened file; a folder is a failure.
Status describeOpened(int fd, const std::string& shownName, struct stat& info)
{
    if (::fstat(fd, &info) != 0) return Status::failure(shownName, "read error: " + reasonForErrno(errno));
    if (S_ISDIR(info.st_mode)) return Status::failure(shownName, reasonForErrno(EISDIR));
    return Status::success();
}

}  // namespace

int stampOf(int fd, std::string_view content, FileStamp& stamp)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    stamp = stampFrom(info);
    stamp.contentDigest = contentDigest(content);
    return 0;
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, std::string& bytes,
                     FileStamp* stamp)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Status::failure(shownName, reasonForErrno(errno));

    struct stat info {};
    if (Status kind = describeOpened(fd.get(), shownName, info); !kind) return kind;

    std::string content;
    if (S_ISREG(info.st_mode)) content.reserve(static_cast<size_t>(info.st_size));
    char chunk[kChunkBytes];
    for (;;) {
        // Read straight into the string's spare capacity when the size is known.
        if (content.capacity() > content.size()) {
            size_t have = content.size();
            size_t room = content.capacity() - have;
            content.resize(content.capacity());
            ssize_t got = ::read(fd.get(), content.data() + have, room);
            if (got < 0) {
                if (errno == EINTR) {
                    content.resize(have);
                    continue;
                }
                return Status::failure(shownName, "read error: " + reasonForErrno(errno));
            }
            content.resize(have + static_cast<size_t>(got));
            if (got == 0) break;
            continue;
        }
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Status::failure(shownName, "read error: " + reasonForErrno(errno));
        }
        if (got == 0) break;
        content.append(chunk, static_cast<size_t>(got));
    }
    if (stamp) {
        *stamp = stampFrom(info);
        stamp->contentDigest = contentDigest(content);
    }
    bytes = std::move(content);
    return Status::success();
}

Status stampFile(const std::filesystem::path& file, const std::string& shownName, FileStamp& stamp)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Status::failure(shownName, reasonForErrno(errno));

    struct stat info {};
    if (Status kind = describeOpened(fd.get(), shownName, info); !kind) return kind;

    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kStreamBytes);
    ContentDigest digest;
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer.get(), kStreamBytes);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Status::failure(shownName, "read error: " + reasonForErrno(errno));
        }
        if (got == 0) break;
        digest.add({buffer.get(), static_cast<size_t>(got)});
    }
    stamp = stampFrom(info);
    stamp.contentDigest = digest.value();
    return Status::success();
}

namespace {

// One released buffer of large pages, kept for the next buffer it can hold. Buffers of a few
// megabytes are the catalogues', read again when a module is loaded again; a save's buffer
// beyond kKeptAtMost is given back at once, so a large save is not held twice.
constexpr size_t kKeptAtMost = size_t{16} << 20;

struct KeptBuffer {
    char* bytes = nullptr;
    size_t capacity = 0;
};

std::mutex keptMutex;
// Not freed at exit: a FileBytes held by a static object may still be released after it.
KeptBuffer kept;

// The kept buffer when it holds `size` bytes and is no more than twice as large.
ByteBuffer takeKept(size_t size)
{
    const std::lock_guard lock(keptMutex);
    if (!kept.bytes || kept.capacity < size || kept.capacity / 2 >= size) return nullptr;
    ByteBuffer taken(kept.bytes, FreeBytes{kept.capacity});
    kept = {};
    return taken;
}

}  // namespace

void FreeBytes::operator()(char* bytes) const
{
    if (!bytes) return;
    if (capacity < kLargePage || capacity > kKeptAtMost) {
        std::free(bytes);
        return;
    }
    KeptBuffer previous;
    {
        const std::lock_guard lock(keptMutex);
        previous = std::exchange(kept, {bytes, capacity});
    }
    std::free(previous.bytes);
}

ByteBuffer allocateBytes(size_t size)
{
    if (size < kLargePage) {
        void* bytes = std::malloc(std::max<size_t>(size, 1));
        if (!bytes) throw std::bad_alloc();
        return ByteBuffer(static_cast<char*>(bytes), FreeBytes{size});
    }
    // Whole large pages, advised as such; where the system has none the advice is ignored
    // and the buffer is an ordinary one.
    const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    if (ByteBuffer taken = takeKept(rounded)) return taken;
    void* bytes = std::aligned_alloc(kLargePage, rounded);
    if (!bytes) throw std::bad_alloc();
    ::madvise(bytes, rounded, MADV_HUGEPAGE);
    return ByteBuffer(static_cast<char*>(bytes), FreeBytes{rounded});
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, FileBytes& bytes,
                     FileStamp* stamp, StampDigest digest)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Status::failure(shownName, reasonForErrno(errno));

    struct stat info {};
    if (Status kind = describeOpened(fd.get(), shownName, info); !kind) return kind;

    // Sized from the file's length, then read until a read returns nothing: a file that
    // turns out longer (it grew, or is not a regular file) moves to a larger buffer.
    size_t capacity = S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0;
    ByteBuffer data = allocateBytes(capacity);
    size_t size = 0;
    char chunk[kChunkBytes];
    for (;;) {
        const bool intoBuffer = size < capacity;
        ssize_t got = intoBuffer ? ::read(fd.get(), data.get() + size, capacity - size)
                                 : ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Status::failure(shownName, "read error: " + reasonForErrno(errno));
        }
        if (got == 0) break;
        const auto count = static_cast<size_t>(got);
        if (!intoBuffer) {
            capacity = std::max({capacity * 2, size + count, kChunkBytes});
            ByteBuffer larger = allocateBytes(capacity);
            std::memcpy(larger.get(), data.get(), size);
            std::memcpy(larger.get() + size, chunk, count);
            data = std::move(larger);
        }
        size += count;
    }
    if (stamp) {
        *stamp = stampFrom(info);
        if (digest == StampDigest::WithContent) stamp->contentDigest = contentDigest({data.get(), size});
    }
    bytes.data_ = std::move(data);
    bytes.size_ = size;
    return Status::success();
}

}  // namespace dv
