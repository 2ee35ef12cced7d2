#pragma once
// Reading whole files, with failures that name the file and the reason.
#include "platform/status.h"

#include <cstddef>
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

// Reads the whole file into `bytes` in one read. `shownName` is the name used in the
// failure message (the path as the user or the program built it). On failure `bytes`
// is left as it was. Reasons: "file not found", "is a folder", "permission denied",
// "read error: ..." and the like.
[[nodiscard]] Status readWholeFile(const std::filesystem::path& file, const std::string& shownName,
                                   std::string& bytes);

// A whole file's bytes in a buffer that is not filled before the read, as a string's would
// be: for readers that only look at the bytes.
class FileBytes {
public:
    std::string_view view() const { return {data_.get(), size_}; }
    size_t size() const { return size_; }

private:
    friend Status readWholeFile(const std::filesystem::path&, const std::string&, FileBytes&);
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
};

// As above, into a FileBytes; the same reasons, and `bytes` is left as it was on failure.
[[nodiscard]] Status readWholeFile(const std::filesystem::path& file, const std::string& shownName,
                                   FileBytes& bytes);

// The plain-words reason for an errno value ("permission denied", "no space left on device").
std::string reasonForErrno(int error);

}  // namespace dv
