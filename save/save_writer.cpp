#include "save/save_writer.h"

#include "platform/content_digest.h"
#include "platform/folder_lock.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "platform/safe_write.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace dv {
namespace {

std::string backupTime(std::chrono::system_clock::time_point when)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const std::tm local = localTime(seconds);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

// Whether anything (a link too, even a broken one) has this name.
bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

bool isGone(const std::string& file)
{
    std::error_code error;
    return fs::status(file, error).type() == fs::file_type::not_found;
}

fs::path folderOf(const fs::path& file)
{
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

SaveWriter::Outcome refused(Status status) { return {std::move(status), {}}; }

SaveWriter::Outcome changedOnDisk(const std::string& shownName, bool gone)
{
    SaveWriter::Outcome outcome =
        refused(Status::failure(shownName, std::string("the file changed on disk since it was read") +
                                               (gone ? " (it is gone)" : "") +
                                               "; load it again before saving (nothing was written)"));
    outcome.changedOnDisk = true;
    return outcome;
}

}  // namespace

void SaveWriter::noteLoaded(const Dvsavfile& image, const FileStamp& stamp, StampDigest digest)
{
    stampedPath_ = image.loadedPath();
    onDisk_.reset();
    digestDeferred_ = false;
    if (image.loaded()) {
        onDisk_ = stamp;
        digestDeferred_ = digest == StampDigest::Deferred;
    }
}

void SaveWriter::takeDigest(const Dvsavfile& image)
{
    if (!digestDeferred_ || !onDisk_ || stampedPath_ != image.loadedPath()) return;
    onDisk_->contentDigest = contentDigest(image.bytes());
    digestDeferred_ = false;
}

SaveWriter::Outcome SaveWriter::writeBack(const Dvsavfile& image, WriteKind kind)
{
    const std::string& shown = image.loadedPath();
    if (!image.loaded()) return refused(Status::failure(shown, "nothing loaded to save"));
    if (!onDisk_ || digestDeferred_ || stampedPath_ != shown)
        return refused(
            Status::failure(shown, "its state on disk when it was loaded is unknown; load it again before saving"));

    const std::string file = paths::resolve(shown).string();
    // The rename happens in the folder of the file the links lead to; that folder is locked.
    fs::path target;
    if (Status followed = followLinks(file, shown, target); !followed) return refused(followed);
    FolderLock lock;
    if (Status locked = lock.lock(folderOf(target), lockWait_, shown); !locked) {
        if (isGone(file)) return changedOnDisk(shown, true);
        return refused(locked);
    }
    return writeLocked(image, file, folderOf(target), kind);
}

SaveWriter::Outcome SaveWriter::writeLocked(const Dvsavfile& image, const std::string& file, const fs::path& folder,
                                            WriteKind kind)
{
    const std::string& shown = image.loadedPath();

    // Unchanged on disk: the same file with the same bytes as when it was read or last written.
    // The bytes stream through the digest; they are never held a second time.
    FileStamp stamp;
    if (Status read = stampFile(file, shown, stamp); !read) {
        if (isGone(file)) return changedOnDisk(shown, true);
        return refused(Status::failure(shown, "could not read the file to check that it is unchanged: " +
                                                  read.reason() + "; nothing was written"));
    }
    if (stamp != *onDisk_) return changedOnDisk(shown, false);
    if (kind == WriteKind::Restore && image.Size() == stamp.size &&
        contentDigest(image.bytes()) == stamp.contentDigest)
        return {Status::success(), {}, false};

    // Everything that could refuse the write is asked before the backup is made.
    if (Status writable = checkReplaceable(file, shown); !writable) return refused(writable);
    // One backup per file and run, and none while the newest backup beside it holds these
    // very bytes (a save written again and again keeps one copy of each state it had).
    // A backup put back replaces what may be found nowhere else: that is backed up again.
    const bool backUp =
        (kind == WriteKind::Restore || !backedUp_.contains(file)) && !newestBackupHolds(file, stamp);
    // The backup lies beside the save as the user names it (beside a link, not its target).
    const fs::path backupFolder = folderOf(file);
    std::vector<PlannedFile> planned {{folder, image.Size()}};
    if (backUp) {
        if (Status takesBackup = checkFolderTakesFiles(backupFolder, shown); !takesBackup) return refused(takesBackup);
        planned.push_back({backupFolder, stamp.size});
    }
    if (Status room = checkFreeSpace(planned, shown); !room) return refused(room);

    Outcome outcome;
    if (backUp) {
        if (Status backup = makeBackup(shown, file, stamp, outcome.backupPath); !backup) return refused(backup);
        backedUp_.insert(file);
    }
    FileStamp written;
    outcome.status = replaceFileWhole(file, image.bytes(), shown, &written);
    if (!outcome.status) return outcome;
    onDisk_ = written;
    PruneOutcome pruned = pruneBackups(backupFolder / fs::path(file).filename(), keptBackups_);
    outcome.removedBackups = std::move(pruned.removed);
    outcome.pruneProblem = std::move(pruned.problem);
    return outcome;
}

bool SaveWriter::newestBackupHolds(const std::string& file, const FileStamp& onDisk)
{
    const std::vector<BackupFile> backups = listBackups(fs::path(file));
    if (backups.empty()) return false;
    const fs::path& newest = backups.back().path;
    std::error_code error;
    if (fs::file_size(newest, error) != onDisk.size || error) return false;
    // The digest that tells a changed save from an unchanged one tells these bytes too.
    FileStamp held;
    if (!stampFile(newest, newest.string(), held)) return false;
    return held.size == onDisk.size && held.contentDigest == onDisk.contentDigest;
}

Status SaveWriter::makeBackup(const std::string& shownName, const std::string& file, const FileStamp& onDisk,
                              std::string& backupPath)
{
    const fs::path original(file);
    const std::string time = backupTime(clock_());
    // After the highest number of that second, so the new backup sorts last even when an
    // older one of the same second was removed; the older names count too.
    int after = 0;
    for (const BackupFile& backup : listBackups(original))
        if (backup.timeInName == time) after = std::max(after, backup.number);
    for (int number = after + 1; number <= kMaxBackupsPerSecond; ++number) {
        const std::string name = backupFileName(original.filename().string(), time, number);
        fs::path candidate = original.parent_path() / name;
        if (pathExists(candidate)) continue;
        // File to file: the save's bytes are not read into memory a second time. The copy is
        // checked against the stamp just taken, so it holds the bytes that were checked.
        Status created = copyFileWhole(file, candidate, candidate.string(), &onDisk);
        if (created) {
            backupPath = candidate.string();
            return created;
        }
        // Another backup took the name in the meantime: try the next one.
        if (pathExists(candidate)) continue;
        return Status::failure(shownName, "could not make a backup before saving (" + created.message() +
                                              "); nothing was written");
    }
    return Status::failure(shownName, "could not find a free name for a backup; nothing was written");
}

}  // namespace dv
