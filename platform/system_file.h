#pragma once
// What the platform layer asks of the system about files. Each system file
// (posix/system_file.cpp, windows/system_file.cpp) holds only these calls; reading whole
// files (file_io.cpp) and replacing them whole (safe_write.cpp) are written once over them.
// A call returns an empty std::error_code when it succeeded.
#include "platform/file_io.h"
#include "platform/safe_write.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace dv::system_file {

// An open file, closed when it goes out of scope.
class File {
public:
    File() = default;
    explicit File(std::intptr_t native) : native_(native) {}
    ~File() { static_cast<void>(close()); }
    File(File&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}
    File& operator=(File&& other) noexcept
    {
        if (this != &other) {
            static_cast<void>(close());
            native_ = std::exchange(other.native_, kNone);
        }
        return *this;
    }
    bool isOpen() const { return native_ != kNone; }
    // POSIX: the descriptor; Windows: the HANDLE.
    std::intptr_t native() const { return native_; }
    // Closes now; errors of delayed writes show here. Closing a closed file succeeds.
    [[nodiscard]] std::error_code close();

private:
    // Neither a descriptor nor a handle (INVALID_HANDLE_VALUE is -1 too).
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t native_ = kNone;
};

// The reason for a failed call in plain words ("permission denied"); an errno value in the
// generic category reads as reasonForErrno gives it on every system.
std::string reasonFor(std::error_code error);

// Opens `file` to read it; a folder is std::errc::is_a_directory.
[[nodiscard]] std::error_code openToRead(const std::filesystem::path& file, File& opened);
// Which file `file` is, its size and modification time; its digest is left as it was.
[[nodiscard]] std::error_code describe(const File& file, FileStamp& stamp);
// Asks the system to back `buffer`, not yet touched, with large pages where it can: a buffer
// of many megabytes then costs a few dozen page faults rather than thousands.
void adviseLargePages(std::span<char> buffer);
// Maps the first `size` bytes (one or more) of `file` into memory, all of them brought in at
// once, private to this process: writing them changes no file. An error where the system
// maps no files; the caller then reads the file.
[[nodiscard]] std::error_code map(const File& file, size_t size, char*& bytes);
// Gives back the `size` bytes `map` gave.
void unmap(char* bytes, size_t size);
// Reads up to `into.size()` bytes from the file's position into `into`; `got` is 0 at the end.
[[nodiscard]] std::error_code read(File& file, std::span<char> into, size_t& got);
// Writes all of `bytes` at the file's position.
[[nodiscard]] std::error_code writeAll(File& file, std::string_view bytes);
// Moves the file's position to its start.
[[nodiscard]] std::error_code rewind(File& file);
// Returns once the file's bytes are on disk.
[[nodiscard]] std::error_code flush(File& file);

// What a replacement learns of the file it replaces (links followed).
struct Examined {
    bool exists = false;
    bool folder = false;
    bool regular = true;    // a regular file, neither a folder nor a device, fifo or socket
    bool readOnly = false;  // protected on purpose: no write bit at all, the read-only attribute
    // What the new file takes over. POSIX: the permission bits, owner and group; Windows:
    // the attributes (hidden, archive, not indexed ...) in `mode`.
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};
// Examines `file`; `exists` is false, and the call succeeds, where there is no such file.
[[nodiscard]] std::error_code examine(const std::filesystem::path& file, Examined& facts);

// Why a step may not be taken: what stands in the way, with the system's reason when it
// gave one. Nothing stands in the way where `what` is empty.
struct Refusal {
    std::string what;
    std::error_code error;
};
// What keeps this user from replacing the existing `file`, beyond its being read-only.
Refusal replaceRefusal(const std::filesystem::path& file, const Examined& facts);
// What keeps this user from making new files in `folder` (named in `what` as `shownFolder`),
// and, where `replaced` is given, from renaming one over that file.
Refusal folderRefusal(const std::filesystem::path& folder, const std::string& shownFolder, const Examined* replaced);

// Creates the new, empty file `path` open to read and write, taking over what `like` gives
// (when given); std::errc::file_exists where it exists. Nothing is left behind on failure.
[[nodiscard]] std::error_code createNew(const std::filesystem::path& path, const Examined* like, File& created);
// Renames `from` to `to`, over an existing `to` only when `replace` is set:
// std::errc::file_exists otherwise, however late `to` appeared.
[[nodiscard]] std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
// Gives the existing file `from` the new name `to` as well: one file under two names (a
// hard link). Never replaces an existing `to` (std::errc::file_exists). Where the file
// system gives no file a second name there (another file system, FAT, a share) the error is
// std::errc::cross_device_link, not_supported, too_many_links or operation_not_permitted.
[[nodiscard]] std::error_code linkNew(const std::filesystem::path& from, const std::filesystem::path& to);
// Returns once the bytes of the existing `file` are on disk, whoever wrote them.
[[nodiscard]] std::error_code flushExisting(const std::filesystem::path& file);
// Puts the folder's entries (a rename into it) on disk where the system asks for that.
void flushFolder(const std::filesystem::path& folder);

// Copies the rest of `from` onto the end of `to` with the system's own file-to-file copy.
// `copied` is false where the system has none for these files (the caller copies through a
// buffer from where it stopped); an error is a failure to copy (WriteStep::CopyCall).
[[nodiscard]] std::error_code copyBySystem(File& from, File& to, bool& copied);

// The room on the file system that holds a folder.
struct Space {
    std::string volume;        // the same for every folder of one file system
    std::uintmax_t free = 0;   // bytes this user may still write
    std::uintmax_t block = 0;  // the unit a file takes room in; 0 when unknown
};
[[nodiscard]] std::error_code spaceAt(const std::filesystem::path& folder, Space& space);

// Written once over the calls above.

// The fault a test injects into `step`: 0 lets it run (safe_write.cpp holds the injector).
int injectedFault(WriteStep step);

// Reads `file` from its position to its end, a piece at a time through a small buffer, into
// `take`. A failure to read comes back; a failure of `take` stops the reading and comes back
// in `taken`.
[[nodiscard]] std::error_code readInPieces(File& file, const std::function<std::error_code(std::string_view)>& take,
                                           std::error_code& taken);

}  // namespace dv::system_file
