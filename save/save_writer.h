#pragma once
// Writing a loaded save back to the file it came from, safely: never over a file that
// changed on disk since it was loaded, with a backup of the file's untouched bytes before
// the first write over it in a run, and as a whole replacement.
#include "platform/status.h"
#include "save/dvsavfile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace dv {

class SaveWriter {
public:
    struct Outcome {
        Status status;
        std::string backupPath;  // the backup made by this write, if any (a file-system path)
        bool written = true;     // false when there was nothing to write
    };

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Records the size and modification time of the file `image` was just loaded from.
    void noteLoaded(const Dvsavfile& image);

    // Writes `image` to image.loadedPath(). Refuses an image with no loaded file, one whose
    // load was not noted, and a file whose size or modification time changed since
    // noteLoaded (or that is gone): "changed on disk since it was loaded; load it again".
    // Before the first write over a file in this run its bytes on disk are copied to
    // "<name>.<yyyymmdd-hhmmss>.bak" beside it ("<name>.<yyyymmdd-hhmmss>-2.bak", "-3" ...
    // when that name exists; an older backup is never overwritten). A backup that cannot be
    // made means nothing is written. After a write the new file's stamp is recorded, so
    // further writes go through.
    [[nodiscard]] Outcome writeBack(const Dvsavfile& image);

    // Replaces the clock that names backups (local time). Tests only.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    struct Stamp {
        uintmax_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The stamp of `file` (links followed), or none with the errno in `error`.
    static std::optional<Stamp> readStamp(const std::string& file, int& error);
    [[nodiscard]] Status makeBackup(const std::string& shownName, const std::string& file, std::string& backupPath);

    std::string stampedPath_;
    std::optional<Stamp> stamp_;
    std::set<std::string> backedUp_;
    Clock clock_ = [] { return std::chrono::system_clock::now(); };
};

}  // namespace dv
