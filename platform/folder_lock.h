#pragma once
// An exclusive advisory lock on a folder, held for the life of the object.
//
// Writers of a save hold the lock on the save's folder from the check that the file is
// unchanged on disk to the rename that replaces it, so of two writers that read the same
// bytes only the first passes the check. The folder itself is locked (flock on the open
// folder), not a lock file beside the save: nothing is created in the save folder, nothing
// is left there by a writer that is killed (the system drops the lock with the process),
// and a refused write leaves the folder exactly as it was. Saves of one folder are written
// one after the other, which costs nothing for files written in a fraction of a second.
//
// The lock is advisory: it keeps our own writers (dvsav, the window, in any number of
// processes) apart; a program that does not ask for it (the game) is not stopped by it.
#include "platform/status.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace dv {

class FolderLock {
public:
    FolderLock() = default;  // holds nothing
    ~FolderLock() { release(); }
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder`, trying again until `wait` has passed while another
    // holder keeps it. Fails naming `shownName` (the file about to be written): "another
    // program is writing it" when the wait ran out, or why the folder cannot be locked.
    // Any lock held before is released first.
    [[nodiscard]] Status lock(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                              const std::string& shownName);
    void release();
    bool held() const { return handle_ != -1; }

private:
    std::intptr_t handle_ = -1;  // the open folder: a descriptor, or a HANDLE on Windows
};

}  // namespace dv
