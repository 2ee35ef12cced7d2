/*
 * Reads files to their end and stamps them, so that a later look can tell whether they changed.
 * Each path-based read opens through openForReading, takes the stamp from the open handle before
 * the first byte, and computes any digest from the bytes it really read. A write during the read
 * therefore meets a stamp taken earlier, not one that already includes it. The caller's bytes and
 * stamp are set only once the last read has succeeded, so a failed read leaves them as they were.
 */
#include "platform/file_io.h"

#include "platform/ascii.h"
#include "platform/windows/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <io.h>
#include <new>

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
    // Other errors take the C library's text, its first letter lowered to match the fixed texts
    // above.
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = asciiLower(text[0]);
    return text;
}

namespace {

// A save is at most a few megabytes: anything a DWORD cannot count is read in pieces.
constexpr DWORD kMostPerRead = DWORD {1} << 30;
// What a read takes at a time when the bytes only pass through.
constexpr DWORD kStreamBytes = DWORD {1} << 20;

// The stamp of an open file: its volume and index, size and last write time (100 ns).
bool stampFrom(HANDLE file, FileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(file, &info)) return false;
    stamp.device = info.dwVolumeSerialNumber;
    // The cast comes before the shift: a DWORD has 32 bits, and shifting it by 32 is undefined.
    // Halves 1 and 2 give 0x100000002.
    stamp.inode = (static_cast<uintmax_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (static_cast<uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modifiedNs = win32::nanosecondsSince1970(info.ftLastWriteTime);
    return true;
}

// Opens `file` to read it whole; a folder is a failure.
Status openForReading(const std::filesystem::path& file, const std::string& shownName, win32::Handle& handle)
{
    // Asked first because CreateFileW, opened without backup semantics, refuses a folder with
    // "access denied", which would read as a matter of permissions. When the attributes cannot be
    // had, the open below reports the reason.
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Status::failure(shownName, reasonForErrno(EISDIR));
    // Others may go on reading, writing or renaming the file: the stamp tells a change.
    handle = win32::Handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return Status::failure(shownName, win32::reasonForError(::GetLastError()));
    return Status::success();
}

// Reads until the end into `append(buffer, count)`.
Status readAll(HANDLE file, const std::string& shownName, char* into, size_t capacity, size_t& size, std::string* more)
{
    char chunk[1 << 16];
    for (;;) {
        // Fills `into` first and turns to `chunk` and `more` only when it is full. A file stamped
        // at 10 bytes that has grown to 12 ends with `size` 10 and two bytes in `more`. A full
        // buffer does not end the loop, since only a read of 0 bytes shows the end of the file.
        const bool intoBuffer = size < capacity;
        char* target = intoBuffer ? into + size : chunk;
        const size_t room = intoBuffer ? capacity - size : sizeof chunk;
        DWORD got = 0;
        // The cap keeps the cast to DWORD from losing bits when the room is 4 GiB or more.
        if (!::ReadFile(file, target, static_cast<DWORD>(std::min<size_t>(room, kMostPerRead)), &got, nullptr))
            return Status::failure(shownName, "read error: " + win32::reasonForError(::GetLastError()));
        if (got == 0) return Status::success();
        if (intoBuffer)
            size += got;
        else
            more->append(chunk, got);
    }
}

}  // namespace

// Returns 0 or an errno value. The digest is that of `content` as the caller passes it; the file
// is not read back, so `content` has to be what the file holds.
int stampOf(int fd, std::string_view content, FileStamp& stamp)
{
    // The descriptor goes on owning this handle, so it is not closed here.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return EBADF;
    if (!stampFrom(handle, stamp)) return EIO;
    stamp.contentDigest = contentDigest(content);
    return 0;
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, std::string& bytes,
                     FileStamp* stamp)
{
    win32::Handle handle;
    if (Status opened = openForReading(file, shownName, handle); !opened) return opened;
    FileStamp before;
    if (!stampFrom(handle.get(), before))
        return Status::failure(shownName, "read error: " + win32::reasonForError(::GetLastError()));

    std::string content(static_cast<size_t>(before.size), '\0');
    size_t size = 0;
    std::string more;
    if (Status read = readAll(handle.get(), shownName, content.data(), content.size(), size, &more); !read) return read;
    // Cuts off the zeros left when the file shrank after the stamp: 80 bytes read of 100 leave 80.
    // If it grew, this changes nothing and `more` follows.
    content.resize(size);
    content += more;
    if (stamp) {
        *stamp = before;
        stamp->contentDigest = contentDigest(content);
    }
    bytes = std::move(content);
    return Status::success();
}

// Goes through the content in pieces without keeping it, so memory use does not depend on the
// file's size. The pieces must add up to the same digest as contentDigest over the whole, for
// these stamps to match those of readWholeFile.
Status stampFile(const std::filesystem::path& file, const std::string& shownName, FileStamp& stamp)
{
    win32::Handle handle;
    if (Status opened = openForReading(file, shownName, handle); !opened) return opened;
    FileStamp before;
    if (!stampFrom(handle.get(), before))
        return Status::failure(shownName, "read error: " + win32::reasonForError(::GetLastError()));

    // On the heap, as 1 MiB is all the stack a Windows thread has by default.
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kStreamBytes);
    ContentDigest digest;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle.get(), buffer.get(), kStreamBytes, &got, nullptr))
            return Status::failure(shownName, "read error: " + win32::reasonForError(::GetLastError()));
        if (got == 0) break;
        digest.add({buffer.get(), got});
    }
    stamp = before;
    stamp.contentDigest = digest.value();
    return Status::success();
}

// Has to stay the partner of the malloc in allocateBytes; delete would not match it.
void FreeBytes::operator()(char* bytes) const { std::free(bytes); }

ByteBuffer allocateBytes(size_t size)
{
    // malloc may return null for 0 bytes, which would pass for a lack of memory, so an empty file
    // asks for one byte. The deleter still records the size asked for. The bytes are not zeroed.
    void* bytes = std::malloc(std::max<size_t>(size, 1));
    if (!bytes) throw std::bad_alloc();
    return ByteBuffer(static_cast<char*>(bytes), FreeBytes{size});
}

Status readWholeFile(const std::filesystem::path& file, const std::string& shownName, FileBytes& bytes,
                     FileStamp* stamp, StampDigest digest)
{
    win32::Handle handle;
    if (Status opened = openForReading(file, shownName, handle); !opened) return opened;
    FileStamp before;
    if (!stampFrom(handle.get(), before))
        return Status::failure(shownName, "read error: " + win32::reasonForError(::GetLastError()));

    // Read into a buffer of the file's size; what a file that grew holds more goes after it.
    const auto capacity = static_cast<size_t>(before.size);
    ByteBuffer data = allocateBytes(capacity);
    size_t size = 0;
    std::string more;
    if (Status read = readAll(handle.get(), shownName, data.get(), capacity, size, &more); !read) return read;
    // `more` has bytes only once `data` is full, so `size` equals `capacity` here and the two
    // parts join without a gap. When the file shrank instead, the buffer keeps its room and `size`
    // alone says how much of it counts.
    if (!more.empty()) {
        ByteBuffer larger = allocateBytes(size + more.size());
        std::memcpy(larger.get(), data.get(), size);
        std::memcpy(larger.get() + size, more.data(), more.size());
        data = std::move(larger);
        size += more.size();
    }
    if (stamp) {
        *stamp = before;
        // Without this the digest stays as FileStamp starts it and says nothing about the content.
        if (digest == StampDigest::WithContent) stamp->contentDigest = contentDigest({data.get(), size});
    }
    bytes.data_ = std::move(data);
    bytes.size_ = size;
    return Status::success();
}

}  // namespace dv
