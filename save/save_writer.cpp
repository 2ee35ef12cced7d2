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
    const FileStamp& loaded = *onDisk_;
    // Putting back the bytes the file holds writes nothing.
    const bool sameBytes = kind == WriteKind::Restore && image.Size() == loaded.size &&
                           contentDigest(image.bytes()) == loaded.contentDigest;
    // One backup per file and run, and none while the newest backup beside it holds these
    // very bytes (a save written again and again keeps one copy of each state it had).
    // A backup put back replaces what may be found nowhere else: that is backed up again.
    // Both are asked of the bytes the file had when it was read: a file changed since is
    // refused below either way.
    const bool backUp = !sameBytes && (kind == WriteKind::Restore || !backedUp_.contains(file)) &&
                        !newestBackupHolds(file, loaded);
    // Without a backup the file is read here to tell that it is unchanged; the backup
    // tells that itself, reading the file once.
    if (!backUp) {
        if (std::optional<Outcome> changed = changedSinceRead(file, shown)) return *changed;
        if (sameBytes) return {Status::success(), {}, false};
    }

    // Everything that could refuse the write is asked before the backup is made.
    if (Status writable = checkReplaceable(file, shown); !writable) return refused(writable);
    // The backup lies beside the save as the user names it (beside a link, not its target).
    const fs::path backupFolder = folderOf(file);
    std::vector<PlannedFile> planned {{folder, image.Size()}};
    if (backUp) {
        if (Status takesBackup = checkFolderTakesFiles(backupFolder, shown); !takesBackup) return refused(takesBackup);
        planned.push_back({backupFolder, loaded.size});
    }
    if (Status room = checkFreeSpace(planned, shown); !room) return refused(room);

    Outcome outcome;
    if (backUp) {
        if (std::optional<Outcome> failed = makeBackup(shown, file, outcome.backupPath)) return *failed;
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

std::optional<SaveWriter::Outcome> SaveWriter::changedSinceRead(const std::string& file, const std::string& shown) const
{
    // Unchanged on disk: the same file with the same bytes as when it was read or last
    // written. The bytes stream through the digest; they are never held a second time.
    FileStamp stamp;
    if (Status read = stampFile(file, shown, stamp); !read) {
        if (isGone(file)) return changedOnDisk(shown, true);
        return refused(Status::failure(shown, "could not read the file to check that it is unchanged: " +
                                                  read.reason() + "; nothing was written"));
    }
    if (stamp != *onDisk_) return changedOnDisk(shown, false);
    return std::nullopt;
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

std::optional<SaveWriter::Outcome> SaveWriter::makeBackup(const std::string& shownName, const std::string& file,
                                                         std::string& backupPath)
{
    const fs::path original(file);
    const std::string time = backupTime(clock_());
    // After the highest number of that second, so the new backup sorts last even when an
    // older one of the same second was removed; the older names count too.
    int after = 0;
    for (const BackupFile& backup : listBackups(original))
        if (backup.timeInName == time) after = std::max(after, backup.number);
    const auto notMade = [&](const Status& why) {
        return refused(Status::failure(shownName, "could not make a backup before saving (" + why.message() +
                                                      "); nothing was written"));
    };
    bool copying = false;  // the file system gives the file no second name
    for (int number = after + 1; number <= kMaxBackupsPerSecond; ++number) {
        const std::string name = backupFileName(original.filename().string(), time, number);
        fs::path candidate = original.parent_path() / name;
        if (pathExists(candidate)) continue;
        if (!copying) {
            // The file itself becomes the backup: the new save is a new file renamed over
            // its old name, so nothing is copied and nothing written twice. Its stamp read
            // through the backup's name tells at once that it is the file as it was read
            // and that the backup holds those bytes.
            bool kept = false;
            Status named = keepUnderSecondName(file, candidate, candidate.string(), kept);
            if (!named) {
                if (pathExists(candidate)) continue;  // another backup took the name meanwhile
                if (isGone(file)) return changedOnDisk(shownName, true);
                return notMade(named);
            }
            if (kept) {
                FileStamp held;
                const Status read = stampFile(candidate, candidate.string(), held);
                if (!read || held != *onDisk_) {
                    std::error_code ignored;
                    fs::remove(candidate, ignored);
                    if (!read) return notMade(read);
                    return changedOnDisk(shownName, false);
                }
                backupPath = candidate.string();
                return std::nullopt;
            }
            // No second name here: the file is checked, then copied file to file.
            copying = true;
            if (std::optional<Outcome> changed = changedSinceRead(file, shownName)) return changed;
        }
        // The bytes are not read into memory a second time. The copy is checked against
        // the stamp the file had when read, so it holds the bytes that were checked.
        Status created = copyFileWhole(file, candidate, candidate.string(), &*onDisk_);
        if (created) {
            backupPath = candidate.string();
            return std::nullopt;
        }
        if (pathExists(candidate)) continue;  // another backup took the name meanwhile
        return notMade(created);
    }
    return refused(Status::failure(shownName, "could not find a free name for a backup; nothing was written"));
}

}  // namespace dv
