// `backups SAVE`: the backups beside a save, oldest first; `restore SAVE [BACKUP]`: one of
// them put back as a write of its own. Both ask the save layer, as the window's restore does.
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/save_text.h"
#include "platform/paths.h"
#include "save/backups.h"

namespace dv::cli {

// Lists through listBackups, building a JSON array or printing one line per backup as it goes. A
// save without backups still succeeds: --json then prints an empty array.
Outcome runBackups(const CommandContext& context)
{
    const std::string save = context.module.savePath(context.args.save);
    const std::filesystem::path file = paths::resolve(save);
    std::error_code ignored;
    // The error_code overload does not throw, so a path that cannot be queried also ends as "no
    // such save".
    if (!std::filesystem::is_regular_file(file, ignored))
        return Outcome::failure(paths::shown(save) + ": no such save");
    const std::vector<BackupFile> backups = listBackups(file, true);
    Json listed = Json::array();
    for (const BackupFile& backup : backups) {
        if (context.args.json) {
            listed.push_back({{"name", utf8(backup.name)},
                              {"path", utf8(paths::shown(backup.path.string()))},
                              {"time", backup.time},
                              {"size", backup.size},
                              {"first", backup.first},
                              // The header's texts are UTF-8 already, checked when read.
                              {"player_name", backup.header ? Json(backup.header->playerName) : Json(nullptr)},
                              {"level", backup.header ? Json(backup.header->level) : Json(nullptr)}});
            continue;
        }
        // Columns are time, size, player name, level and file name, split by tabs. Without a
        // header the name and level stay empty but keep their tabs, so later columns do not shift;
        // "first" is an extra last column.
        context.out << backup.time << '\t' << backup.size << '\t' << (backup.header ? backup.header->playerName : "")
                    << '\t' << (backup.header ? std::to_string(backup.header->level) : "") << '\t' << backup.name
                    << (backup.first ? "\tfirst" : "") << '\n';
    }
    if (context.args.json) printJson(context.out, listed);
    // Goes to the error stream so that the listing, JSON above all, stays parseable.
    if (backups.empty()) context.err << "dvsav: " << paths::shown(save) << " has no backups beside it\n";
    return {};
}

// The save itself must load before a backup is chosen, since the restore runs through its
// document; a failed load ends the command with nothing restored.
Outcome runRestore(const CommandContext& context)
{
    const GameModule& module = context.module;
    SaveDocument document;
    if (Status loaded = document.load(module.savePath(context.args.save), module.counts()); !loaded)
        return Outcome::failure(loaded);
    // Has to come before restoreBackup, which does the writing; without the option the document
    // keeps its own default.
    if (context.args.keepBackups) document.setKeptBackups(*context.args.keepBackups);
    std::string error;
    const std::optional<std::filesystem::path> backup =
        chooseBackup(document.fileSystemPath(), paths::shown(document.path()), context.args.backup, error);
    if (!backup) return Outcome::failure(error);

    const SaveWriter::Outcome written = document.restoreBackup(*backup);
    if (!written.status) return Outcome::failure(written.status);
    const std::string shownSave = paths::shown(document.fileSystemPath());
    // A good status with `written` false means the save already matches the backup, which counts
    // as success.
    if (!written.written) {
        context.out << shownSave << ": holds what " << backup->filename().string()
                    << " holds already; nothing written\n";
        return {};
    }
    context.out << shownSave << ": put back from " << backup->filename().string() << '\n';
    writeBackupLines(context.out, context.err, written);
    return {};
}

}  // namespace dv::cli
