#pragma once
// Reading whole files, with failures that name the file and the reason.
#include "platform/content_digest.h"
#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dv {

// Raised where a file that exists cannot be read and the caller does not take a Status
// (the language files); the window's exception display shows what().
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What tells whether a file changed on disk: which file it is, its size and modification
// time, taken from an open descriptor (so they describe the very file that was read or
// written, whatever its name names later), and a digest of its bytes (a rewrite in place
// that keeps the size, within one tick of a coarse file-system clock, keeps the time too).
struct FileStamp {
    uintmax_t device = 0;
    uintmax_t inode = 0;
    uintmax_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since 1970
    uint64_t contentDigest = 0;
    bool operator==(const FileStamp&) const = default;
};

// Reads the whole file into `bytes`, a buffer sized once from the file's size. `shownName`
// is the name used in the failure message (the path as the user or the program built it).
// On failure `bytes` is left as it was. Reasons: "file not found", "is a folder", "permission denied",
// "read error: ..." and the like. `stamp`, when given, receives the file's stamp, taken
// from the descriptor the bytes are read through before they are read: a write during or
// after the read makes the file's stamp differ from this one.
[[nodiscard]] Status readWholeFile(const std::filesystem::path& file, const std::string& shownName,
                                   std::string& bytes, FileStamp* stamp = nullptr);

// The stamp the file has on disk now, the one readWholeFile would give, without keeping its
// bytes: they pass through a small buffer into the digest, so checking a large file needs
// no memory of its size. The same reasons as readWholeFile.
[[nodiscard]] Status stampFile(const std::filesystem::path& file, const std::string& shownName, FileStamp& stamp);

// Whether a stamp's contentDigest is taken while the file is read, or left 0 for the
// caller to take from the bytes later (before it changes any of them): a reader that may
// never write the file back need not pass every byte through the digest.
enum class StampDigest { WithContent, Deferred };

// Gives the pages of a mapped file back to the system (FileBytes).
struct UnmapFile {
    size_t size = 0;
    void operator()(char* bytes) const;
};

// A whole file's bytes: for readers that look at the bytes, and for the save image, which
// patches them in place. The bytes stay where they are when it is moved (no small-string
// buffer), so views into them outlive the move. They are read into memory, or mapped (see
// mapWholeFiles); a mapping is private: patching its bytes changes no file.
class FileBytes {
public:
    FileBytes() = default;
    // A copy of `bytes`.
    explicit FileBytes(std::string_view bytes);

    std::string_view view() const { return {bytes(), size_}; }
    char* data() { return bytes(); }
    const char* data() const { return bytes(); }
    size_t size() const { return size_; }

private:
    friend Status readWholeFile(const std::filesystem::path&, const std::string&, FileBytes&, FileStamp*, StampDigest);
    char* bytes() const { return read_ ? read_.get() : mapped_.get(); }

    // Not zero-filled first: every byte is written by the read (or the copy) before it is looked at.
    std::unique_ptr<char[]> read_;
    std::unique_ptr<char, UnmapFile> mapped_;
    size_t size_ = 0;
};

// Whether readWholeFile maps a file (a regular file of one byte or more, where the system
// maps files) rather than reading it into memory. A mapping costs no copy and no fresh
// memory, but a file cut short by another program while it is mapped stops the process
// when the lost part is touched: a program that runs for a moment may ask for it; one that
// keeps files for hours (the window) reads them. Off until asked for.
void mapWholeFiles(bool map);

// As above, into a FileBytes; the same reasons, `bytes` is left as it was on failure, and
// `stamp`, when given, receives the file's stamp as above (its digest as `digest` says).
[[nodiscard]] Status readWholeFile(const std::filesystem::path& file, const std::string& shownName,
                                   FileBytes& bytes, FileStamp* stamp = nullptr,
                                   StampDigest digest = StampDigest::WithContent);

// The plain-words reason for an errno value ("permission denied", "no space left on device").
std::string reasonForErrno(int error);

}  // namespace dv
