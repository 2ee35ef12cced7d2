#pragma once
// One save file opened for a command: read whole, its party indexed with the troop
// catalogue's count as the window does after a load, and written back through the same safe
// writer (a backup first, refused when the file changed on disk, replaced whole).
#include "cli/outcome.h"
#include "save/dvsavfile.h"
#include "save/save_writer.h"

#include <string>

namespace dv::cli {

class SaveSession {
public:
    // Loads `path` (Windows-style, as built) and counts the party stacks below `troopCount`.
    [[nodiscard]] Outcome open(const std::string& path, int32_t troopCount);
    // Fails, naming the file and the reason, when the slots or the party was not located.
    [[nodiscard]] Outcome requireSlots() const;
    [[nodiscard]] Outcome requireParty() const;
    // Writes the image back; `backupName` receives the backup's file name (empty when none
    // was made).
    [[nodiscard]] Outcome writeBack(std::string& backupName);

    Dvsavfile& image() { return image_; }
    const Dvsavfile& image() const { return image_; }

private:
    Dvsavfile image_;
    SaveWriter writer_;
};

}  // namespace dv::cli
