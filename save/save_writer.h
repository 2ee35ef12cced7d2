#pragma once
// Writing a loaded save back to the file it came from, safely: never over a file that
// changed on disk since it was loaded, with a backup of the file's untouched bytes before
// the first write over it in a run, and as a whole replacement.
#include "platform/status.h"
#include "save/dvsavfile.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace dv {

class SaveWriter {
public:
    struct Outcome {
        Status status;
        std::string backupPath;  // the backup made by this write, if any (a file-system path)
    };

    // Records the size and modification time of the file `image` was just loaded from.
    void noteLoaded(const Dvsavfile& image);

    // Writes `image` to image.loadedPath(). Refuses an image with no loaded file, and a
    // file whose size or modification time changed since noteLoaded ("changed on disk
    // since it was loaded; load it again"). Before the first write over a file in this run
    // its bytes on disk are copied to "<name>.<yyyymmdd-hhmmss>.bak" beside it (a further
    // "-2", "-3" ... when that name exists; an older backup is never overwritten).
    [[nodiscard]] Outcome writeBack(const Dvsavfile& image);

private:
    struct Stamp {
        uintmax_t size = 0;
        int64_t modifiedNs = 0;
    };
    std::string stampedPath_;
    std::optional<Stamp> stamp_;
    std::set<std::string> backedUp_;
};

}  // namespace dv
