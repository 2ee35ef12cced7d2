#pragma once
// Reading whole files, with failures that name the file and the reason.
#include "platform/status.h"

#include <filesystem>
#include <stdexcept>
#include <string>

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

// The plain-words reason for an errno value ("permission denied", "no space left on device").
std::string reasonForErrno(int error);

}  // namespace dv
