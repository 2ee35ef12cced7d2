#pragma once
// Replacing a file whole or not at all: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the target. The target's permissions
// are kept; a symbolic link is written through to the file it names. A failure at any
// step leaves the target as it was and removes the temporary file.
#include "platform/file_io.h"
#include "platform/status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace dv {

// The steps of a replacement, in order, and the free-space check that may come before
// one; a fault injector may fail any of them. CopyCall is each call of the system's own
// file-to-file copy inside the Write step of copyFileWhole (where the system has one): an
// error the call gives when it cannot copy these files (ENOSYS, EXDEV, EOPNOTSUPP, EINVAL)
// sends the copy on through a buffer, any other fails it. Link is the second name
// keepUnderSecondName gives a file: EXDEV, EPERM, ENOTSUP or EMLINK there say the file
// system gives none, any other error fails it.
enum class WriteStep { CreateTemporary, Write, Flush, Rename, CheckSpace, CopyCall, Link };

// Returns 0 to let the step run, or an errno value to fail it with. Tests only.
using WriteFaultInjector = std::function<int(WriteStep)>;
// Installs `injector` (an empty one lets every step run) and returns the one it replaces.
WriteFaultInjector setWriteFaultInjector(WriteFaultInjector injector);

// Writes `bytes` as the new content of `target`, creating it when it does not exist.
// `shownName` names the file in the failure message. Refused before anything is created,
// as checkReplaceable says. `written`, when given, receives the stamp of the new file,
// taken from its own descriptor once its bytes are on disk.
[[nodiscard]] Status replaceFileWhole(const std::filesystem::path& target, std::string_view bytes,
                                      const std::string& shownName, FileStamp* written = nullptr);

// What replaceFileWhole checks before it creates its temporary file, without changing
// anything: the file (links followed) is a regular file or missing; it is not read-only
// (a file with no write bit at all is refused even for a user the system lets write
// anything, such as root: "is read-only"); this user may write it; its folder takes new
// files and lets this user rename over the file.
[[nodiscard]] Status checkReplaceable(const std::filesystem::path& target, const std::string& shownName);

// Whether `folder` takes new files from this user (and is not read-only, even for root).
// `shownName` names the file the new one is made for.
[[nodiscard]] Status checkFolderTakesFiles(const std::filesystem::path& folder, const std::string& shownName);

// The file a write to `path` lands in: symbolic links followed to the file they finally
// name, which need not exist.
[[nodiscard]] Status followLinks(const std::filesystem::path& path, const std::string& shownName,
                                 std::filesystem::path& file);

// A file about to be written: the folder it goes into and its size in bytes.
struct PlannedFile {
    std::filesystem::path folder;
    uintmax_t bytes = 0;
};

// Whether the file systems holding the planned files' folders have room for all of them
// at once (files on one file system add up). "not enough free space ...: no space left on
// device" names `shownName`, what is needed and what is free.
[[nodiscard]] Status checkFreeSpace(std::span<const PlannedFile> files, const std::string& shownName);

// Writes `bytes` as a new file `target`, whole or not at all, the same way; never replaces
// an existing file: fails ("already exists") when `target` exists, even when it appears
// between the check and the final rename.
[[nodiscard]] Status createFileWhole(const std::filesystem::path& target, std::string_view bytes,
                                     const std::string& shownName);

// Writes a copy of the file `source` as a new file `target`, whole or not at all, as
// createFileWhole does (never replacing an existing file). The bytes go from file to file
// and are never held whole in memory: through the system's copy call where it takes the two
// files, else through a small buffer. When `expected` is given, the copy is read back before
// it gets its name and must hold the bytes that stamp describes (its size and digest):
// otherwise the source changed while it was copied, and the copy fails ("changed on disk
// while it was copied") and is removed. A source that cannot be read fails naming it.
[[nodiscard]] Status copyFileWhole(const std::filesystem::path& source, const std::filesystem::path& target,
                                   const std::string& shownName, const FileStamp* expected = nullptr);

// Keeps the existing file `source` (links followed) under the new name `target` as well,
// without copying a byte: the two names are one file, whose bytes are on disk when this
// returns. replaceFileWhole writes a new file and renames it over `source`, so `target`
// goes on holding the bytes `source` has now; a program writing into `source` in place
// would change both. Never replaces an existing file ("already exists"). `kept` is false,
// and nothing was made, where the file system gives a file no second name (another file
// system, FAT, some shares): the caller copies the file instead.
[[nodiscard]] Status keepUnderSecondName(const std::filesystem::path& source, const std::filesystem::path& target,
                                         const std::string& shownName, bool& kept);

}  // namespace dv
