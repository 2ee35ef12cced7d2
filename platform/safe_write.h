#pragma once
// Replacing a file whole or not at all: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the target. The target's permissions
// are kept; a symbolic link is written through to the file it names. A failure at any
// step leaves the target as it was and removes the temporary file.
#include "platform/status.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace dv {

// The steps of a replacement, in order; a fault injector may fail any of them.
enum class WriteStep { CreateTemporary, Write, Flush, Rename };

// Returns 0 to let the step run, or an errno value to fail it with. Tests only.
using WriteFaultInjector = std::function<int(WriteStep)>;
// Installs `injector` (an empty one lets every step run) and returns the one it replaces.
WriteFaultInjector setWriteFaultInjector(WriteFaultInjector injector);

// Writes `bytes` as the new content of `target`, creating it when it does not exist.
// `shownName` names the file in the failure message.
[[nodiscard]] Status replaceFileWhole(const std::filesystem::path& target, std::string_view bytes,
                                      const std::string& shownName);

// Writes `bytes` as a new file `target`, whole or not at all, the same way; never replaces
// an existing file: fails ("already exists") when `target` exists, even when it appears
// between the check and the final rename.
[[nodiscard]] Status createFileWhole(const std::filesystem::path& target, std::string_view bytes,
                                     const std::string& shownName);

}  // namespace dv
