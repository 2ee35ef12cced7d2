/*
 * Wraps one loaded save and its writer, turning their results into command outcomes. open comes
 * first; the require checks then tell whether the slots or the party can be used, and writeBack
 * stores the image.
 */
#include "cli/save_session.h"

#include <filesystem>

namespace dv::cli {

Outcome SaveSession::open(const std::string& path, int32_t troopCount)
{
    if (Status status = image_.Load(path); !status) return Outcome::failure(status);
    writer_.noteLoaded(image_);
    (void)image_.IndexParty(troopCount);
    // The result of indexing the party is dropped, so a file without a locatable party still opens
    // and requireParty reports it later.
    return {};
}

Outcome SaveSession::requireSlots() const
{
    if (image_.slotsLocated()) return {};
    return Outcome::failure(image_.loadedPath() + ": not a save, or one of another kind: equipment slots not located (" +
                            image_.slotsProblem() + ")");
}

Outcome SaveSession::requireParty() const
{
    if (image_.partyLocated()) return {};
    return Outcome::failure(image_.loadedPath() + ": not a save, or one of another kind: party not located (" +
                            image_.partyProblem() + ")");
}

Outcome SaveSession::writeBack(std::string& backupName)
{
    SaveWriter::Outcome written = writer_.writeBack(image_);
    if (!written.status) return Outcome::failure(written.status);
    // Without a backup path the name is cleared, so no older text stays in it; a failed write
    // leaves it untouched.
    backupName = written.backupPath.empty() ? std::string() : std::filesystem::path(written.backupPath).filename().string();
    return {};
}

}  // namespace dv::cli
