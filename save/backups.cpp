/*
 * Finds, orders, names and prunes the backups that lie beside a save, working from file names
 * alone for their time and number. listBackups scans the folder, lets parseBackupName pick out the
 * matches and sorts them oldest first. The other functions depend on that order: backupsBeyond
 * cuts a range out of it by position, pruneBackups deletes that range, and chooseBackup takes the
 * last entry as the newest. Nothing is cached, so each call reads the folder again.
 */
#include "save/backups.h"

#include "platform/file_io.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr std::string_view kBackupExtension = ".bak";
// "yyyymmdd-hhmmss"
constexpr size_t kTimeLength = 15;

bool allDigits(std::string_view text)
{
    // all_of is true for an empty range, so the explicit test is what rejects a bare "-" as a
    // number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isTime(std::string_view text)
{
    // Checks the shape only, not the calendar: "20269999-999999" passes. The length test comes
    // first, so the index and both substr calls stay in range.
    return text.size() == kTimeLength && text[8] == '-' && allDigits(text.substr(0, 8)) && allDigits(text.substr(9));
}

// "20261213-191507" as "2026-12-13 19:15:07".
std::string readableTime(std::string_view time)
{
    return std::string(time.substr(0, 4)) + "-" + std::string(time.substr(4, 2)) + "-" +
           std::string(time.substr(6, 2)) + " " + std::string(time.substr(9, 2)) + ":" +
           std::string(time.substr(11, 2)) + ":" + std::string(time.substr(13, 2));
}

fs::path folderOf(const fs::path& file)
{
    fs::path folder = file.parent_path();
    // A bare file name has an empty parent path, which cannot be iterated as a folder; "." stands
    // for the current one.
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

std::string backupFileName(std::string_view saveName, std::string_view time, int number)
{
    char numbered[8];
    std::snprintf(numbered, sizeof numbered, "-%02d", number);
    return std::string(saveName) + "." + std::string(time) + numbered + std::string(kBackupExtension);
}

std::optional<BackupStamp> parseBackupName(std::string_view saveName, std::string_view name)
{
    // The length test must come first: it keeps the index below in range and stops the prefix, dot
    // and extension from overlapping. For "sg00.sav" a name needs more than 8 + 1 + 4 = 13
    // characters, so "sg00.sav.bak" (12) is refused.
    if (name.size() <= saveName.size() + 1 + kBackupExtension.size() || !name.starts_with(saveName) ||
        name[saveName.size()] != '.' || !name.ends_with(kBackupExtension))
        return std::nullopt;
    std::string_view middle = name.substr(saveName.size() + 1);
    middle.remove_suffix(kBackupExtension.size());
    if (middle.size() < kTimeLength || !isTime(middle.substr(0, kTimeLength))) return std::nullopt;
    // Number 1 is the default because a name without a number is the first backup of its second.
    BackupStamp stamp {std::string(middle.substr(0, kTimeLength)), 1};
    const std::string_view rest = middle.substr(kTimeLength);
    if (rest.empty()) return stamp;
    // "-2" of the older names, "-02" of the new ones.
    if (rest[0] != '-' || rest.size() > 4 || !allDigits(rest.substr(1))) return std::nullopt;
    // At most three digits get here, so stoi can neither throw nor overflow.
    stamp.number = std::stoi(std::string(rest.substr(1)));
    return stamp;
}

std::vector<BackupFile> listBackups(const fs::path& save, bool headers)
{
    const std::string saveName = save.filename().string();
    std::vector<BackupFile> found;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty range, and so an
    // empty list, instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folderOf(save), error)) {
        const std::string name = entry.path().filename().string();
        const std::optional<BackupStamp> stamp = parseBackupName(saveName, name);
        std::error_code entryError;
        if (!stamp || !entry.is_regular_file(entryError)) continue;
        BackupFile backup {entry.path(), name, readableTime(stamp->time), stamp->time, stamp->number, 0, false,
                           std::nullopt};
        backup.size = entry.file_size(entryError);
        // On failure file_size returns the largest uintmax_t, so the size is reset to 0; the
        // backup stays listed.
        if (entryError) backup.size = 0;
        found.push_back(std::move(backup));
    }
    // By time, then number: the name's own order, whichever pattern it follows.
    std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
        // The fixed-width time sorts correctly as text, while the number is compared as an int, so
        // "-2" comes before "-10". The name settles a tie such as no number against "-01", both
        // number 1.
        return std::tie(a.time, a.number, a.name) < std::tie(b.time, b.number, b.name);
    });
    // Must follow the sort, as only then is the front entry the oldest.
    if (!found.empty()) found.front().first = true;
    if (headers)
        for (BackupFile& backup : found) backup.header = readSaveHeaderOf(backup.path);
    return found;
}

std::vector<BackupFile> backupsBeyond(const std::vector<BackupFile>& backups, int keep)
{
    // The first stays whatever `keep` says; of the rest, the newest `keep`.
    if (keep <= 0 || backups.size() <= static_cast<size_t>(keep) + 1) return {};
    // With 13 backups and `keep` 10 this returns entries 1 and 2, leaving entry 0 and the newest
    // ten. The size test above keeps the range from being reversed.
    return {backups.begin() + 1, backups.end() - keep};
}

PruneOutcome pruneBackups(const fs::path& save, int keep)
{
    PruneOutcome outcome;
    // backupsBeyond returns copies, so the loop does not depend on the temporary list from
    // listBackups.
    for (const BackupFile& backup : backupsBeyond(listBackups(save), keep)) {
        std::error_code error;
        // A file already gone makes remove return false without an error, so it counts neither as
        // removed nor as a problem. After a failure the loop goes on, and only the first problem
        // is reported.
        if (fs::remove(backup.path, error)) {
            outcome.removed.push_back(backup.name);
        } else if (error && outcome.problem.empty()) {
            outcome.problem = paths::shown(backup.path.string()) +
                              ": could not remove this old backup: " + reasonForErrno(error.value());
        }
    }
    return outcome;
}

std::optional<fs::path> chooseBackup(const fs::path& save, const std::string& shownSave, const std::string& named,
                                     std::string& error)
{
    if (named.empty()) {
        const std::vector<BackupFile> backups = listBackups(save);
        if (backups.empty()) {
            error = shownSave + ": it has no backups beside it";
            return std::nullopt;
        }
        return backups.back().path;
    }
    // Either slash makes the text a path; without one it is looked up in the save's folder, not
    // the current one.
    const bool isPath = named.find('/') != std::string::npos || named.find('\\') != std::string::npos;
    const fs::path chosen = isPath ? paths::resolve(named) : folderOf(save) / named;
    std::error_code ignored;
    // A failed file query also counts as no such backup; its error code is dropped.
    if (!fs::is_regular_file(chosen, ignored)) {
        error = paths::shown(isPath ? named : chosen.string()) + ": no such backup" +
                (isPath ? std::string() : " beside " + shownSave + " (dvsav backups lists them)");
        return std::nullopt;
    }
    return chosen;
}

}  // namespace dv
