#pragma once
// The backups beside a save: their names, the list of them in time order, which are kept,
// and putting one back. A backup of "sg00.sav" is "sg00.sav.<yyyymmdd-hhmmss>-NN.bak": the
// local time it was made and its number within that second (01, 02 ...), so the names
// sort in the order they were made. Backups named before the number was zero-padded
// ("sg00.sav.<time>.bak", then "-2", "-3" ...) are found and ordered alike.
//
// The oldest backup is the save as it was before this editor first wrote it: it is kept
// always. Of the others the newest `keep` are kept (0 keeps all), the rest removed after a
// successful write.
#include "save/save_header.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

inline constexpr int kDefaultKeptBackups = 10;
// Backups made within one second are numbered 01 to this.
inline constexpr int kMaxBackupsPerSecond = 99;

struct BackupFile {
    std::filesystem::path path;
    std::string name;       // the file's name, as on disk
    std::string time;       // when it was made, local time, "2026-12-13 19:15:07"
    std::string timeInName; // the same as its name has it, "20261213-191507"
    int number = 1;         // its number within that second
    uintmax_t size = 0;
    bool first = false;     // the oldest: the save before this editor first wrote it
    std::optional<SaveHeader> header;  // the save header it holds, when it holds one
};

// "sg00.sav.20261213-191507-03.bak" for the save's file name, the time as
// "20261213-191507" and number 3.
std::string backupFileName(std::string_view saveName, std::string_view time, int number);

// The time and number a backup name of `saveName` carries; none when `name` is no backup of it.
struct BackupStamp {
    std::string time;  // "20261213-191507"
    int number = 1;
};
std::optional<BackupStamp> parseBackupName(std::string_view saveName, std::string_view name);

// The backups beside the save `save` (a file-system path), oldest first; the first of them
// marked. With `headers` each one's save header is read too.
std::vector<BackupFile> listBackups(const std::filesystem::path& save, bool headers = false);

// The backups that go when `keep` of them (besides the first) stay: the oldest of the others.
// `keep` 0 keeps all.
std::vector<BackupFile> backupsBeyond(const std::vector<BackupFile>& backups, int keep);

struct PruneOutcome {
    std::vector<std::string> removed;  // file names
    std::string problem;               // "sg00.sav.x.bak: could not remove it: ..." when one stayed
};
// Removes the backups beside `save` beyond `keep` (see backupsBeyond).
PruneOutcome pruneBackups(const std::filesystem::path& save, int keep);

// The backup a user names beside the save `save`: a file name in its folder or a path;
// empty text gives the newest. `error` names what is wrong when none is found.
std::optional<std::filesystem::path> chooseBackup(const std::filesystem::path& save, const std::string& shownSave,
                                                  const std::string& named, std::string& error);

}  // namespace dv
