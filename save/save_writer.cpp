#include "save/save_writer.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/safe_write.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace dv {
namespace {

constexpr std::string_view kBackupExtension = ".bak";
// Backups made within one second are numbered; this bounds the search for a free name.
constexpr int kMaxBackupsPerSecond = 1000;

std::string backupTime(std::chrono::system_clock::time_point when)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

bool pathExists(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<SaveWriter::Stamp> SaveWriter::readStamp(const std::string& file, int& error)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return Stamp {static_cast<uintmax_t>(info.st_size),
                  static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void SaveWriter::noteLoaded(const Dvsavfile& image)
{
    stampedPath_ = image.loadedPath();
    stamp_.reset();
    if (!image.loaded()) return;
    int error = 0;
    stamp_ = readStamp(paths::resolve(stampedPath_).string(), error);
}

SaveWriter::Outcome SaveWriter::writeBack(const Dvsavfile& image)
{
    const std::string& shown = image.loadedPath();
    if (!image.loaded()) return {Status::failure(shown, "nothing loaded to save"), {}};
    if (!stamp_ || stampedPath_ != shown)
        return {Status::failure(shown, "its state on disk when it was loaded is unknown; load it again before saving"),
                {}};

    const std::string file = paths::resolve(shown).string();
    int error = 0;
    std::optional<Stamp> now = readStamp(file, error);
    if (!now && error != ENOENT)
        return {Status::failure(shown, "could not examine the file: " + reasonForErrno(error) + "; nothing was written"),
                {}};
    if (!now || *now != *stamp_)
        return {Status::failure(shown, std::string("the file changed on disk since it was loaded") +
                                           (now ? "" : " (it is gone)") +
                                           "; load it again before saving (nothing was written)"),
                {}};

    Outcome outcome;
    if (!backedUp_.contains(file)) {
        if (Status backup = makeBackup(shown, file, outcome.backupPath); !backup) return {backup, {}};
        backedUp_.insert(file);
    }
    outcome.status = image.Save(shown);
    if (outcome.status) stamp_ = readStamp(file, error);
    return outcome;
}

Status SaveWriter::makeBackup(const std::string& shownName, const std::string& file, std::string& backupPath)
{
    std::string bytes;
    if (Status read = readWholeFile(file, shownName, bytes); !read)
        return Status::failure(shownName, "could not read the file to back it up: " + read.reason() +
                                              "; nothing was written");

    const fs::path original(file);
    const std::string stem = original.filename().string() + "." + backupTime(clock_());
    for (int number = 1; number <= kMaxBackupsPerSecond; ++number) {
        std::string name = stem + (number == 1 ? "" : "-" + std::to_string(number)) + std::string(kBackupExtension);
        fs::path candidate = original.parent_path() / name;
        if (pathExists(candidate)) continue;
        Status created = createFileWhole(candidate, bytes, candidate.string());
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
