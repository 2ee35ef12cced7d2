/*
 * Writes or copies a file so that its name shows either the old content or the complete new one.
 * Both go through writeThrough: the target is examined, a temporary file beside it is filled,
 * flushed, optionally checked, closed and only then moved to the final name. Nothing touches the
 * target before that move, which is why failures can report it as unchanged. The other entry
 * points put the same questions ahead of a write: links, replaceability, folder and free space.
 * Low-level steps return a Failure, which becomes a Status carrying the shown name, and one
 * process-wide injector can make chosen steps fail.
 */
#include "platform/safe_write.h"

#include "platform/file_io.h"
#include "platform/system_text.h"
#include "platform/windows/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace dv {
namespace {

// Bounds the walk in linkTarget, so links that lead back to themselves end in a failure instead of
// a loop.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kUnchanged = "; the file on disk was not changed";
// The buffer of a copy, and of reading a copy back.
constexpr DWORD kCopyBufferBytes = DWORD {1} << 20;

// The injector lives in a function-local static, so it is created on first use and shared by all
// writes of the process.
WriteFaultInjector& faultInjector()
{
    static WriteFaultInjector injector;
    return injector;
}

// A failed step: an injected errno value, or a Win32 error.
struct Failure {
    bool failed = false;
    std::string reason;
};

// Asks the injector whether this step is to fail: no injector or a zero means go on, any other
// value is taken as an errno. Callers ask before the real system call and skip that call on a
// fault, so a simulated failure has no effect on disk of its own.
Failure injectedFault(WriteStep step)
{
    const WriteFaultInjector& injector = faultInjector();
    const int error = injector ? injector(step) : 0;
    if (error == 0) return {};
    return {true, reasonForErrno(error)};
}

// Call this straight after the call that failed: a later Windows call may overwrite the thread's
// error code.
Failure lastError() { return {true, win32::reasonForError(::GetLastError())}; }

// Joins the step, its reason and the promise that the file is unchanged, so it fits only failures
// that leave the target as it was.
Status failed(const std::string& shownName, std::string_view doing, const Failure& failure)
{
    return Status::failure(shownName, std::string(doing) + ": " + failure.reason + std::string(kUnchanged));
}

fs::path folderOf(const fs::path& file)
{
    // A bare name such as "notes.txt" has an empty parent path; "." stands for the current folder,
    // since an empty path names no folder to the file functions.
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A temporary file beside the target, removed when this goes out of scope unless kept.
class TemporaryFile {
public:
    TemporaryFile() = default;
    // The handle is closed first because create() opens the file without sharing, and DeleteFileW
    // would fail while it is open. Each early return of writeThrough relies on this for its
    // cleanup.
    ~TemporaryFile()
    {
        handle_.close();
        if (!path_.empty() && !kept_) ::DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates a new, empty file ".<name>.tmp-XXXXXXXX" in `folder` with `attributes`.
    Failure create(const fs::path& folder, const fs::path& name, DWORD attributes)
    {
        // Random suffixes keep simultaneous writes to one folder apart, and CREATE_NEW makes the
        // system refuse a name already in use, so no existing file is opened or emptied by chance.
        std::random_device random;
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            wchar_t suffix[16];
            std::swprintf(suffix, 16, L"%08x", static_cast<unsigned>(random()));
            fs::path candidate = folder / (L"." + name.native() + L".tmp-" + suffix);
            // Read access too: a copy is read back before it is named.
            win32::Handle handle(::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               attributes, nullptr));
            if (handle.valid()) {
                handle_ = win32::Handle(handle.release());
                path_ = std::move(candidate);
                return {};
            }
            // Only a taken name is worth another try. Any other error, such as denied access,
            // would meet the next name too and is reported at once.
            if (::GetLastError() != ERROR_FILE_EXISTS) return lastError();
        }
        return {true, "no free temporary name"};
    }

    HANDLE handle() const { return handle_.get(); }
    const fs::path& path() const { return path_; }
    bool close() { return handle_.close(); }
    // Call only after the file has been moved: from then on the temporary name is no longer this
    // object's to delete.
    void keep() { kept_ = true; }

private:
    win32::Handle handle_;
    fs::path path_;
    bool kept_ = false;
};

// Follows symbolic links from `path` to the file they finally name (which need not exist).
Failure linkTarget(fs::path& path)
{
    // Each round replaces `path` by what its link names, up to 40 links; a 41st ends in the
    // failure below. A path that is no link, or cannot be examined, ends the walk with success,
    // leaving errors to the caller's own checks. On failure `path` may already have advanced part
    // of the way.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) return {};
        fs::path next = fs::read_symlink(path, ec);
        if (ec) return {true, win32::reasonForError(static_cast<DWORD>(ec.value()))};
        // A relative link counts from the folder that holds it, not from the current one: "docs/a"
        // linking to "b" gives "docs/b".
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {true, "too many levels of symbolic links"};
}

Failure writeAll(HANDLE file, std::string_view bytes)
{
    // WriteFile counts bytes in a DWORD, so large data goes in pieces of at most 1 GiB: 2.5 GiB
    // takes pieces of 1, 1 and 0.5. The view advances by what was really written, so a short write
    // is continued rather than lost.
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), DWORD {1} << 30));
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) return lastError();
        bytes.remove_prefix(written);
    }
    return {};
}

// Whether another program holds `file` open in a way that stops its replacement (opened
// without sharing delete access, as most programs open a file they write).
bool heldByAnotherProgram(const fs::path& file)
{
    // Asks for the delete access a replacement needs while sharing everything itself, so a sharing
    // violation comes from how another opener holds the file. Other errors count as not held and
    // are left to the move. The handle closes on return and so does not block that move.
    win32::Handle probe(::CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// What a write learns of its target before it creates anything.
struct Target {
    fs::path file;  // links followed
    fs::path folder;
    bool exists = false;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
};

// Finds only whether the folder exists and is a folder; whether a file may be created in it shows
// when the temporary file is created.
Status folderTakesFiles(const fs::path& folder, const std::string& shownName)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failed(shownName, "could not examine its folder " + narrowName(folder), lastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Status::failure(shownName, "its folder " + narrowName(folder) + " is not a folder" + std::string(kUnchanged));
    return Status::success();
}

// Fills `target` and refuses early what the move would refuse late, before any file is created. A
// missing file is no error, even when part of its path is missing: the folder check at the end
// then names the folder as the problem.
Status examine(const fs::path& path, const std::string& shownName, bool mayReplace, Target& target)
{
    target.file = path;
    if (Failure link = linkTarget(target.file); link.failed)
        return failed(shownName, "could not follow the path to the file", link);
    target.folder = folderOf(target.file);

    WIN32_FILE_ATTRIBUTE_DATA data {};
    target.exists = ::GetFileAttributesExW(target.file.c_str(), GetFileExInfoStandard, &data) != 0;
    if (!target.exists) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return failed(shownName, "could not examine the file", {true, win32::reasonForError(error)});
    }
    if (target.exists) {
        // Tested first, so in create mode a folder of that name is also reported as already
        // existing.
        if (!mayReplace) return Status::failure(shownName, "already exists" + std::string(kUnchanged));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Status::failure(shownName, reasonForErrno(EISDIR));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            return Status::failure(shownName, "is read-only" + std::string(kUnchanged));
        if (heldByAnotherProgram(target.file))
            return Status::failure(shownName, "another program has the file open, so it cannot be replaced now; close it "
                                              "there and save again" + std::string(kUnchanged));
        // The new file takes the old one's attributes (hidden, archive, not indexed ...).
        target.attributes = data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        // A file with none of the kept attributes needs FILE_ATTRIBUTE_NORMAL, which is valid only
        // when used alone.
        if (target.attributes == 0) target.attributes = FILE_ATTRIBUTE_NORMAL;
    }
    return folderTakesFiles(target.folder, shownName);
}

// Fills the temporary file; the failure names the file and the reason.
using FillStep = std::function<Status(HANDLE file)>;
// Runs once the temporary file's bytes are on disk, before it is named.
using FlushedStep = std::function<Status(HANDLE file)>;

// The replacement itself: `fill` writes the temporary file beside the target, which is then
// flushed, given to `flushed`, closed and moved over (or, for a new file, to) the target.
Status writeThrough(const fs::path& path, const std::string& shownName, bool mayReplace, const FillStep& fill,
                    const FlushedStep& flushed)
{
    Target target;
    if (Status allowed = examine(path, shownName, mayReplace, target); !allowed) return allowed;
    const fs::path& file = target.file;

    // Declared before the steps that can fail, so that leaving at any of them deletes the partly
    // written file.
    TemporaryFile temporary;
    Failure failure = injectedFault(WriteStep::CreateTemporary);
    // The temporary file goes into the target's own folder, after links are followed: the move
    // then stays on one volume and is a rename, not a copy, and a link to the target survives.
    if (!failure.failed) failure = temporary.create(target.folder, file.filename(), target.attributes);
    if (failure.failed) return failed(shownName, "could not create a temporary file in its folder", failure);

    failure = injectedFault(WriteStep::Write);
    if (failure.failed) return failed(shownName, "could not write the file", failure);
    if (Status filled = fill(temporary.handle()); !filled) return filled;

    failure = injectedFault(WriteStep::Flush);
    if (!failure.failed && !::FlushFileBuffers(temporary.handle())) failure = lastError();
    if (failure.failed) return failed(shownName, "could not flush the file to disk", failure);
    // Runs while the handle is still open, because the file is not shared and could not be opened
    // a second time.
    if (flushed) {
        if (Status checked = flushed(temporary.handle()); !checked) return checked;
    }
    // The file must be closed before the move, since its own unshared handle would block the
    // rename.
    if (!temporary.close()) return failed(shownName, "could not flush the file to disk", lastError());

    failure = injectedFault(WriteStep::Rename);
    // MOVEFILE_WRITE_THROUGH returns once the move is on disk. Without
    // MOVEFILE_REPLACE_EXISTING an existing file is never replaced.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (mayReplace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!failure.failed && !::MoveFileExW(temporary.path().c_str(), file.c_str(), flags)) {
        const DWORD error = ::GetLastError();
        // In create mode another program may have made the file after examine() looked; the move
        // then refuses, and the message is the same as for the early check.
        if (!mayReplace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
            return Status::failure(shownName, "already exists" + std::string(kUnchanged));
        failure = {true, win32::reasonForError(error)};
    }
    if (failure.failed) return failed(shownName, "could not replace the file", failure);
    temporary.keep();
    return Status::success();
}

// Serves both replacing and creating from memory. `written` may be null; otherwise it is filled
// before the move, so its values describe the target only when the returned Status is a success.
Status writeWhole(const fs::path& path, std::string_view bytes, const std::string& shownName, bool mayReplace,
                  FileStamp* written)
{
    const auto fill = [&](HANDLE file) {
        const Failure failure = writeAll(file, bytes);
        return failure.failed ? failed(shownName, "could not write the file", failure) : Status::success();
    };
    // Left empty when no stamp is wanted, which makes writeThrough skip the step.
    FlushedStep stamp;
    if (written)
        stamp = [&](HANDLE file) {
            BY_HANDLE_FILE_INFORMATION info {};
            if (!::GetFileInformationByHandle(file, &info))
                return failed(shownName, "could not flush the file to disk", lastError());
            written->device = info.dwVolumeSerialNumber;
            // The system gives the 64-bit index as two halves: a high part of 1 and a low part of
            // 5 give 4294967301. The cast comes before the shift because shifting a 32-bit value
            // by 32 is undefined.
            written->inode = (static_cast<uintmax_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
            written->size = (static_cast<uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
            written->modifiedNs = win32::nanosecondsSince1970(info.ftLastWriteTime);
            written->contentDigest = contentDigest(bytes);
            return Status::success();
        };
    return writeThrough(path, shownName, mayReplace, fill, stamp);
}

// Reads `file` from its current position to its end, a buffer at a time, into `take`.
Failure readThrough(HANDLE file, const std::function<Failure(std::string_view)>& take)
{
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kCopyBufferBytes);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer.get(), kCopyBufferBytes, &got, nullptr)) return lastError();
        // A successful read of zero bytes marks the end of the file. The view given to `take` is
        // valid only during that call, as the next read overwrites the buffer.
        if (got == 0) return {};
        if (Failure failure = take({buffer.get(), got}); failure.failed) return failure;
    }
}

// Rounds up to whole blocks: with blocks of 4096, 5000 bytes become 8192, 4096 stay 4096 and 0
// stays 0. A block size of 0 means it is unknown, and the bytes are returned as they are.
uintmax_t wholeBlocks(uintmax_t bytes, uintmax_t blockSize)
{
    if (blockSize == 0) return bytes;
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

}  // namespace

// Returns the injector that was set before, so a caller can put it back afterwards.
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

// Copies to a new file and never replaces one. With `expected`, the finished copy is read back and
// must match that stamp's size and digest before it gets its name; with null it is not compared.
Status copyFileWhole(const fs::path& source, const fs::path& target, const std::string& shownName,
                     const FileStamp* expected)
{
    const std::string sourceName = narrowName(source);
    const auto unreadable = [&](const Failure& failure) {
        return Status::failure(shownName,
                               "could not read " + sourceName + ": " + failure.reason + std::string(kUnchanged));
    };
    // Opening a folder this way would fail with a misleading denied access, so it is told apart
    // first. If the attributes cannot be read, the open below gives the reason.
    if (const DWORD attributes = ::GetFileAttributesW(source.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return unreadable({true, reasonForErrno(EISDIR)});
    // Others may go on using the source; a change while it is copied shows in the read-back.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    win32::Handle from(
        ::CreateFileW(source.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!from.valid()) return unreadable(lastError());

    // No copy call here: CopyFileW would name the copy itself, and the copy must be a
    // temporary file until it is flushed and checked.
    const auto fill = [&](HANDLE file) {
        // readThrough returns one failure for both directions. Keeping the write's failure apart
        // lets the message blame the right file, and it is tested first because a failed write
        // also appears in `reading`.
        Failure writing;
        const Failure reading = readThrough(from.get(), [&](std::string_view bytes) {
            writing = writeAll(file, bytes);
            return writing;
        });
        if (writing.failed) return failed(shownName, "could not write the file", writing);
        if (reading.failed) return unreadable(reading);
        return Status::success();
    };
    FlushedStep check;
    if (expected)
        check = [&](HANDLE file) {
            ContentDigest digest;
            uintmax_t size = 0;
            LARGE_INTEGER start {};
            Failure failure;
            // Filling left the file position at the end; without going back to the start the
            // read-back would find zero bytes.
            if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
                failure = lastError();
            else
                failure = readThrough(file, [&](std::string_view bytes) {
                    digest.add(bytes);
                    size += bytes.size();
                    return Failure {};
                });
            if (failure.failed) return failed(shownName, "could not read the copy back", failure);
            if (size != expected->size || digest.value() != expected->contentDigest)
                return Status::failure(shownName, sourceName + " changed on disk while it was copied" +
                                                      std::string(kUnchanged));
            return Status::success();
        };
    return writeThrough(target, shownName, false, fill, check);
}

// Makes the checks of a replacing write without creating anything. The state can change
// afterwards, so writeThrough examines the target again.
Status checkReplaceable(const fs::path& target, const std::string& shownName)
{
    Target examined;
    return examine(target, shownName, true, examined);
}

Status checkFolderTakesFiles(const fs::path& folder, const std::string& shownName)
{
    return folderTakesFiles(folder, shownName);
}

Status followLinks(const fs::path& path, const std::string& shownName, fs::path& file)
{
    // Works on a copy, so `file` keeps its value when following the links fails.
    fs::path followed = path;
    if (Failure link = linkTarget(followed); link.failed)
        return failed(shownName, "could not follow the path to the file", link);
    file = std::move(followed);
    return Status::success();
}

// Adds up the needs per volume, since files that fit one by one may not fit together. With
// 4096-byte blocks, files of 5000 and 100 bytes need 8192 + 4096 = 12288 bytes, so 10000 free
// bytes are too few.
Status checkFreeSpace(std::span<const PlannedFile> files, const std::string& shownName)
{
    // One entry per volume: what the planned files need there, and a folder on it.
    struct Need {
        std::wstring volume;
        fs::path folder;
        uintmax_t bytes;
        uintmax_t free;
    };
    std::vector<Need> needs;
    for (const PlannedFile& planned : files) {
        const std::string folderName = narrowName(planned.folder);
        Failure failure = injectedFault(WriteStep::CheckSpace);
        wchar_t volume[MAX_PATH + 1] = {};
        ULARGE_INTEGER freeToCaller {};
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
        if (!failure.failed && !::GetVolumePathNameW(planned.folder.c_str(), volume, MAX_PATH)) failure = lastError();
        if (!failure.failed && !::GetDiskFreeSpaceExW(planned.folder.c_str(), &freeToCaller, nullptr, nullptr))
            failure = lastError();
        // Takes the volume's root, which the call above found. Its result is not needed: on
        // failure the counts stay 0 and wholeBlocks does no rounding.
        if (!failure.failed)
            ::GetDiskFreeSpaceW(volume, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters);
        // A Failure keeps only text, so a lack of space is recognised by comparing reasons.
        if (failure.failed && failure.reason == reasonForErrno(ENOSPC))
            return Status::failure(shownName, "not enough free space in " + folderName + " for " +
                                                  std::to_string(planned.bytes) + " bytes: " + failure.reason +
                                                  std::string(kUnchanged));
        if (failure.failed) return failed(shownName, "could not learn the free space in " + folderName, failure);
        const uintmax_t bytes = wholeBlocks(planned.bytes, uintmax_t {sectorsPerCluster} * bytesPerSector);
        auto same = std::find_if(needs.begin(), needs.end(), [&](const Need& need) { return need.volume == volume; });
        // The first planned file on a volume supplies the free space and the folder named in a
        // message; later ones only add their bytes.
        if (same == needs.end())
            needs.push_back({volume, planned.folder, bytes, freeToCaller.QuadPart});
        else
            same->bytes += bytes;
    }
    for (const Need& need : needs) {
        // A need exactly equal to the free space passes.
        if (need.bytes > need.free)
            return Status::failure(shownName, "not enough free space in " + narrowName(need.folder) + ": " +
                                                  std::to_string(need.bytes) + " bytes are needed, " +
                                                  std::to_string(need.free) + " are free: " + reasonForErrno(ENOSPC) +
                                                  std::string(kUnchanged));
    }
    return Status::success();
}

}  // namespace dv
