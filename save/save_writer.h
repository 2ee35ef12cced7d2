#pragma once
// Writing a loaded save back to the file it came from, safely: never over a file that
// changed on disk since it was read, never while another of our writers is writing it,
// with a backup of the file's untouched bytes before the first write over it in a run, and
// as a whole replacement. A write that is refused leaves the save's folder exactly as it
// was: every check runs before the backup is made.
#include "platform/file_io.h"
#include "platform/status.h"
#include "save/backups.h"
#include "save/dvsavfile.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dv {

class SaveWriter {
public:
    struct Outcome {
        Status status;
        std::string backupPath;  // the backup made by this write, if any (a file-system path)
        bool written = true;     // false when there was nothing to write
        bool changedOnDisk = false;  // refused because the file changed on disk since it was read
        // Old backups removed after the write (file names), and why one could not be.
        std::vector<std::string> removedBackups {};
        std::string pruneProblem {};
    };
    // Whether a write is an edit written back or a backup put back: a backup put back always
    // backs up the file it replaces first (unless the newest backup holds its bytes), and
    // writes nothing when its bytes equal the file's.
    enum class WriteKind { Edit, Restore };

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // How long a write waits for another writer of a save in the same folder to finish.
    static constexpr std::chrono::milliseconds kLockWait {5000};

    // Records the state on disk of the file `image` was read from: `stamp` is the one its
    // read gave (Dvsavfile::Load), taken from the descriptor the bytes were read through.
    // With StampDigest::Deferred its digest was not taken: takeDigest must be called while
    // the image still holds the bytes as read, before any of them changes, and until then
    // nothing is written.
    void noteLoaded(const Dvsavfile& image, const FileStamp& stamp, StampDigest digest = StampDigest::WithContent);
    // Takes the deferred digest of the noted stamp from `image`'s bytes; nothing once taken.
    void takeDigest(const Dvsavfile& image);

    // Writes `image` to image.loadedPath(). Refuses an image with no loaded file, one whose
    // load was not noted, and a file whose stamp (device, inode, size, modification time,
    // digest of its bytes) changed since it was noted, or that is gone: "changed on disk
    // since it was read; load it again". From that check to the rename the save's folder is
    // locked against our other writers (waiting up to the lock wait, then "another program
    // is writing it"), so of two writers that read the same file one succeeds and the other
    // is refused. Before anything is written the file must be writable (not read-only, even
    // for root), its folder must take new files, and there must be room for the backup and
    // the new file; a refusal leaves no backup and no temporary file.
    // Before the first write over a file in this run the file as it is on disk is kept as
    // "<name>.<yyyymmdd-hhmmss>-01.bak" beside it ("-02", "-03" ... when that name exists;
    // an older backup is never overwritten): the file itself under that second name where
    // the file system allows one (the new save is a new file), else a copy of its bytes;
    // unless the newest of its backups holds these
    // very bytes already (backups.h). A backup that cannot be made means nothing is
    // written. After a write the new file's stamp is recorded, so further writes go
    // through, and the backups beyond the kept number are removed (a removal that fails
    // is reported in the outcome; the write stands).
    [[nodiscard]] Outcome writeBack(const Dvsavfile& image, WriteKind kind = WriteKind::Edit);

    // How many backups besides the first are kept (0: all).
    void setKeptBackups(int keep) { keptBackups_ = keep; }
    int keptBackups() const { return keptBackups_; }

    // Replaces the clock that names backups (local time). Tests only.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Replaces the lock wait. Tests only.
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

private:
    // The write once the folder `folder` (where the rename happens) is locked.
    [[nodiscard]] Outcome writeLocked(const Dvsavfile& image, const std::string& file,
                                      const std::filesystem::path& folder, WriteKind kind);
    // Whether the newest backup beside `file` holds the bytes `onDisk` describes.
    static bool newestBackupHolds(const std::string& file, const FileStamp& onDisk);
    // A refusal when `file` is gone or is not the file with the bytes as read or last
    // written (its stamp differs from onDisk_); nothing when it is unchanged.
    [[nodiscard]] std::optional<Outcome> changedSinceRead(const std::string& file, const std::string& shown) const;
    // Makes a new backup of `file` beside it and checks on the way that the file is
    // unchanged on disk; a refusal, or nothing when `backupPath` names the backup made.
    [[nodiscard]] std::optional<Outcome> makeBackup(const std::string& shownName, const std::string& file,
                                                    std::string& backupPath);

    std::string stampedPath_;
    // The file's stamp when it was read or last written.
    std::optional<FileStamp> onDisk_;
    bool digestDeferred_ = false;  // onDisk_ lacks its content digest yet
    std::set<std::string> backedUp_;
    Clock clock_ = [] { return std::chrono::system_clock::now(); };
    std::chrono::milliseconds lockWait_ = kLockWait;
    int keptBackups_ = kDefaultKeptBackups;
};

}  // namespace dv
