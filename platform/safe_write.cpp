// The replacement of a file, written once over the system's file calls (system_file.h).
#include "platform/safe_write.h"

#include "platform/content_digest.h"
#include "platform/system_file.h"
#include "platform/system_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace dv {
namespace {

using system_file::File;

constexpr int kMaxLinkHops = 40;  // as the Linux kernel's own limit before ELOOP
constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kUnchanged = "; the file on disk was not changed";

WriteFaultInjector& faultInjector()
{
    static WriteFaultInjector injector;
    return injector;
}

// The fault a test injects into `step`, as an error code (empty: none).
std::error_code injected(WriteStep step)
{
    // The generic category makes an injected errno compare equal to the std::errc values tested
    // below: EEXIST at Rename in createFileWhole reads as a target that appeared late.
    const int fault = system_file::injectedFault(step);
    return fault == 0 ? std::error_code() : std::error_code(fault, std::generic_category());
}

// Errors of a second name that say only that the file system gives a file none there.
bool noSecondName(std::error_code error)
{
    return error == std::errc::cross_device_link || error == std::errc::operation_not_permitted ||
           error == std::errc::not_supported || error == std::errc::operation_not_supported ||
           error == std::errc::too_many_links || error == std::errc::function_not_supported;
}

Status failed(const std::string& shownName, std::string_view doing, std::error_code error)
{
    // Gives, for example, "could not replace the file: permission denied; the file on disk was not
    // changed". The last part holds because callers use this before a rename has taken effect.
    return Status::failure(shownName,
                           std::string(doing) + ": " + system_file::reasonFor(error) + std::string(kUnchanged));
}

Status refused(const std::string& shownName, const system_file::Refusal& refusal)
{
    if (refusal.error) return failed(shownName, refusal.what, refusal.error);
    return Status::failure(shownName, refusal.what + std::string(kUnchanged));
}

fs::path folderOf(const fs::path& file)
{
    fs::path folder = file.parent_path();
    // A bare name such as "notes.txt" has an empty parent path; "." lets it be examined and
    // flushed as a folder.
    return folder.empty() ? fs::path(".") : folder;
}

// Follows symbolic links from `path` to the file they finally name, which need not exist.
std::error_code followLinksFrom(fs::path& path)
{
    // Each pass looks at one name, so 41 passes follow up to 40 links and still see the file
    // behind the last. A chain of 41 links, or a loop, runs out of passes and gives the error.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        // A missing name ends the walk with success and stays in `path`, so writing through a
        // dangling link creates the file the link names.
        if (error == std::errc::no_such_file_or_directory) return {};
        if (error) return error;
        if (!fs::is_symlink(status)) return {};
        fs::path next = fs::read_symlink(path, error);
        if (error) return error;
        // A relative link counts from the folder that holds the link: /a/link holding b/c leads to
        // /a/b/c.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// A temporary file beside the target, removed when this goes out of scope unless kept.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        // Closed before it is removed, since Windows can refuse to delete a file that is still
        // open. A close error no longer matters here: after a successful write the file is already
        // closed, and otherwise it is being thrown away.
        static_cast<void>(file_.close());
        std::error_code ignored;
        if (!path_.empty() && !kept_) fs::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates a new, empty file ".<name>.tmp-XXXXXXXX" in `folder`, like the replaced file.
    std::error_code create(const fs::path& folder, const fs::path& name, const system_file::Examined* like)
    {
        std::random_device random;
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            char suffix[16];
            // Eight hex digits and the closing zero take 9 of the 16 bytes. For a.txt and the
            // value 0x1f the name becomes .a.txt.tmp-0000001f.
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            fs::path leaf(".");
            leaf += name;
            leaf += ".tmp-";
            leaf += suffix;
            fs::path candidate = folder / leaf;
            const std::error_code error = system_file::createNew(candidate, like, file_);
            // path_ is set once this object has made the file; until then the destructor removes
            // nothing, so a file that already held a candidate name is left alone.
            if (!error) {
                path_ = std::move(candidate);
                return {};
            }
            // Another random name helps when this one is taken; errors such as a missing folder or
            // a refused permission would repeat, so they end the search.
            if (error != std::errc::file_exists) return error;
        }
        return std::make_error_code(std::errc::file_exists);
    }

    File& file() { return file_; }
    const fs::path& path() const { return path_; }
    std::error_code close() { return file_.close(); }
    void keep() { kept_ = true; }

private:
    File file_;
    fs::path path_;
    bool kept_ = false;
};

// What a write learns of its target before it creates anything.
struct Target {
    fs::path file;  // links followed
    fs::path folder;
    system_file::Examined facts;
};

Status folderTakesFiles(const fs::path& folder, const std::string& shownName, const system_file::Examined* replaced)
{
    if (system_file::Refusal refusal = system_file::folderRefusal(folder, narrowName(folder), replaced);
        !refusal.what.empty())
        return refused(shownName, refusal);
    return Status::success();
}

// Fills `target` for writeThrough in a fixed order: links first, then the facts about the file
// they lead to, then the folder. Nothing is created, so checkReplaceable can use it alone.
Status examine(const fs::path& path, const std::string& shownName, bool mayReplace, Target& target)
{
    target.file = path;
    if (std::error_code error = followLinksFrom(target.file))
        return failed(shownName, "could not follow the path to the file", error);
    // Taken from the followed path, not from `path`: the temporary file must be in the folder of
    // the real file, as a rename does not cross file systems.
    target.folder = folderOf(target.file);

    const system_file::Examined& facts = target.facts;
    if (std::error_code error = system_file::examine(target.file, target.facts))
        return failed(shownName, "could not examine the file", error);
    if (facts.exists) {
        // Comes before the kind of file is looked at, so createFileWhole onto a folder also
        // answers "already exists".
        if (!mayReplace) return Status::failure(shownName, "already exists" + std::string(kUnchanged));
        if (facts.folder) return Status::failure(shownName, reasonForErrno(EISDIR));
        if (!facts.regular) return Status::failure(shownName, "is not a regular file" + std::string(kUnchanged));
        if (facts.readOnly) return Status::failure(shownName, "is read-only" + std::string(kUnchanged));
        if (system_file::Refusal refusal = system_file::replaceRefusal(target.file, facts); !refusal.what.empty())
            return refused(shownName, refusal);
    }
    // For a missing file the null pointer limits the check to making new files; with one to
    // replace, renaming over it is checked too.
    return folderTakesFiles(target.folder, shownName, facts.exists ? &facts : nullptr);
}

// Fills the temporary file; the failure names the file and the reason.
using FillStep = std::function<Status(File& file)>;
// Runs once the temporary file's bytes are on disk, before it is named.
using FlushedStep = std::function<Status(File& file)>;

// The replacement itself: `fill` writes the temporary file beside the target, which is then
// flushed, given to `flushed`, closed and renamed over (or, for a new file, to) the target.
Status writeThrough(const fs::path& path, const std::string& shownName, bool mayReplace, const FillStep& fill,
                    const FlushedStep& flushed)
{
    Target target;
    if (Status allowed = examine(path, shownName, mayReplace, target); !allowed) return allowed;
    const fs::path& file = target.file;

    // Declared before the first step that can fail, so each early return below closes and removes
    // the temporary file through its destructor.
    TemporaryFile temporary;
    std::error_code error = injected(WriteStep::CreateTemporary);
    if (!error) error = temporary.create(target.folder, file.filename(), target.facts.exists ? &target.facts : nullptr);
    if (error) return failed(shownName, "could not create a temporary file in its folder", error);

    if ((error = injected(WriteStep::Write))) return failed(shownName, "could not write the file", error);
    if (Status filled = fill(temporary.file()); !filled) return filled;

    error = injected(WriteStep::Flush);
    if (!error) error = system_file::flush(temporary.file());
    if (error) return failed(shownName, "could not flush the file to disk", error);
    // Runs while the file is still open and under its temporary name, so a failure here leaves the
    // target as it was.
    if (flushed) {
        if (Status checked = flushed(temporary.file()); !checked) return checked;
    }
    // Closing can report delayed write errors, so it comes before the rename; afterwards the old
    // content would already be gone.
    if ((error = temporary.close())) return failed(shownName, "could not flush the file to disk", error);

    error = injected(WriteStep::Rename);
    if (!error) error = system_file::rename(temporary.path(), file, mayReplace);
    if (error == std::errc::file_exists && !mayReplace)
        return Status::failure(shownName, "already exists" + std::string(kUnchanged));
    if (error) return failed(shownName, "could not replace the file", error);

    temporary.keep();
    system_file::flushFolder(target.folder);
    return Status::success();
}

Status writeWhole(const fs::path& path, std::string_view bytes, const std::string& shownName, bool mayReplace,
                  FileStamp* written)
{
    const auto fill = [&](File& file) {
        const std::error_code error = system_file::writeAll(file, bytes);
        return error ? failed(shownName, "could not write the file", error) : Status::success();
    };
    FlushedStep stamp;
    // The bytes are on disk: the stamp now is the one the file keeps through the rename.
    if (written)
        stamp = [&](File& file) {
            // describe leaves the digest alone, so it is computed here from the bytes in memory. A
            // rename that fails later leaves `written` filled in, so callers may rely on it only
            // when the Status is success.
            if (std::error_code error = system_file::describe(file, *written))
                return failed(shownName, "could not flush the file to disk", error);
            written->contentDigest = contentDigest(bytes);
            return Status::success();
        };
    return writeThrough(path, shownName, mayReplace, fill, stamp);
}

}  // namespace

int system_file::injectedFault(WriteStep step)
{
    const WriteFaultInjector& injector = faultInjector();
    // An empty std::function throws when called, so having no injector reads as no fault.
    return injector ? injector(step) : 0;
}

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

Status copyFileWhole(const fs::path& source, const fs::path& target, const std::string& shownName,
                     const FileStamp* expected)
{
    const std::string sourceName = narrowName(source);
    const auto unreadable = [&](std::error_code error) {
        return Status::failure(shownName, "could not read " + sourceName + ": " + system_file::reasonFor(error) +
                                              std::string(kUnchanged));
    };
    File from;
    // Opened before writeThrough, so a source that cannot be opened fails before a temporary file
    // is created.
    if (std::error_code error = system_file::openToRead(source, from)) return unreadable(error);

    const auto fill = [&](File& file) {
        bool copied = false;
        if (std::error_code error = system_file::copyBySystem(from, file, copied))
            return failed(shownName, "could not write the file", error);
        if (copied) return Status::success();
        std::error_code writing;
        // Both files stay where copyBySystem stopped, and the buffered copy goes on from there;
        // rewinding either would repeat or overwrite bytes.
        const std::error_code reading = system_file::readInPieces(
            from, [&](std::string_view piece) { return system_file::writeAll(file, piece); }, writing);
        if (writing) return failed(shownName, "could not write the file", writing);
        if (reading) return unreadable(reading);
        return Status::success();
    };
    FlushedStep check;
    if (expected)
        check = [&](File& file) {
            ContentDigest digest;
            uintmax_t size = 0;
            std::error_code never;
            // Filling left the position at the end; without the rewind the read back would find 0
            // bytes.
            std::error_code error = system_file::rewind(file);
            if (!error)
                error = system_file::readInPieces(
                    file,
                    [&](std::string_view piece) {
                        digest.add(piece);
                        size += piece.size();
                        return std::error_code();
                    },
                    never);
            if (error) return failed(shownName, "could not read the copy back", error);
            // Only content counts, not the modification time, which may differ in a copy. If the
            // stamp says 10 bytes and the source grew to 12 before the copy, 12 != 10 fails it and
            // the temporary file is removed.
            if (size != expected->size || digest.value() != expected->contentDigest)
                return Status::failure(shownName, sourceName + " changed on disk while it was copied" +
                                                      std::string(kUnchanged));
            return Status::success();
        };
    return writeThrough(target, shownName, false, fill, check);
}

Status keepUnderSecondName(const fs::path& source, const fs::path& target, const std::string& shownName, bool& kept)
{
    // Set first so that each early return, including the success for a file system without second
    // names, reports that no name was kept.
    kept = false;
    // The links are followed so that `target` becomes a name of the file itself; a second name for
    // the symbolic link would lead to the new content after a replacement.
    fs::path file = source;
    if (std::error_code error = followLinksFrom(file))
        return failed(shownName, "could not follow the path to " + narrowName(source), error);
    std::error_code error = injected(WriteStep::Link);
    if (!error) error = system_file::linkNew(file, target);
    if (error == std::errc::file_exists) return Status::failure(shownName, "already exists" + std::string(kUnchanged));
    if (noSecondName(error)) return Status::success();
    if (error) return failed(shownName, "could not give " + narrowName(source) + " a second name", error);
    // The file's bytes may still wait in memory, written by another program; they are on disk
    // before the other name is given to a new file.
    if ((error = system_file::flushExisting(target))) {
        // linkNew made `target` just now, so removing it takes away this call's own name and
        // leaves the bytes under `source`.
        std::error_code ignored;
        fs::remove(target, ignored);
        return failed(shownName, "could not flush the file to disk", error);
    }
    system_file::flushFolder(folderOf(target));
    kept = true;
    return Status::success();
}

Status checkReplaceable(const fs::path& target, const std::string& shownName)
{
    Target examined;
    return examine(target, shownName, true, examined);
}

Status checkFolderTakesFiles(const fs::path& folder, const std::string& shownName)
{
    return folderTakesFiles(folder, shownName, nullptr);
}

Status followLinks(const fs::path& path, const std::string& shownName, fs::path& file)
{
    // Works on a copy, so `file` keeps its value on failure and may be the same object as `path`.
    fs::path followed = path;
    if (std::error_code error = followLinksFrom(followed))
        return failed(shownName, "could not follow the path to the file", error);
    file = std::move(followed);
    return Status::success();
}

Status checkFreeSpace(std::span<const PlannedFile> files, const std::string& shownName)
{
    // One entry per file system: what the planned files need there, and a folder on it.
    struct Need {
        std::string volume;
        fs::path folder;
        uintmax_t bytes;
        uintmax_t free;
    };
    std::vector<Need> needs;
    for (const PlannedFile& planned : files) {
        const std::string folderName = narrowName(planned.folder);
        system_file::Space space;
        std::error_code error = injected(WriteStep::CheckSpace);
        if (!error) error = system_file::spaceAt(planned.folder, space);
        if (error == std::errc::no_space_on_device)
            return Status::failure(shownName, "not enough free space in " + folderName + " for " +
                                                  std::to_string(planned.bytes) + " bytes: " +
                                                  system_file::reasonFor(error) + std::string(kUnchanged));
        if (error) return failed(shownName, "could not learn the free space in " + folderName, error);
        // A file takes whole blocks.
        const uintmax_t bytes =
            space.block == 0 ? planned.bytes : (planned.bytes + space.block - 1) / space.block * space.block;
        // With 4096-byte blocks, 5000 bytes count as (5000 + 4095) / 4096 * 4096 = 8192. Sizes add
        // up per volume, while the folder and the free figure stay those of the first file found
        // there.
        auto same = std::find_if(needs.begin(), needs.end(), [&](const Need& need) { return need.volume == space.volume; });
        if (same == needs.end())
            needs.push_back({space.volume, planned.folder, bytes, space.free});
        else
            same->bytes += bytes;
    }
    // Compared after the sizes are summed: two such files need 16384 bytes, so 12000 free is
    // refused although each would fit alone. An exact fit passes, and an empty list succeeds.
    for (const Need& need : needs) {
        if (need.bytes > need.free)
            return Status::failure(shownName, "not enough free space in " + narrowName(need.folder) + ": " +
                                                  std::to_string(need.bytes) + " bytes are needed, " +
                                                  std::to_string(need.free) + " are free: " + reasonForErrno(ENOSPC) +
                                                  std::string(kUnchanged));
    }
    return Status::success();
}

}  // namespace dv
