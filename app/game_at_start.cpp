/*
 * Settles on one game folder, going from sources that need no question to ones that do: the
 * option, then chooseGameFolder, then a dialog repeated until its answer passes isGameFolder or is
 * cancelled. Only a dialog's answer is written to the settings. The settings path depends on one
 * override shared by its getter and setter, so the setter has to run before the path is asked for.
 */
#include "app/game_at_start.h"

#include "app/exception_display.h"
#include "app/game_dialogs.h"
#include "platform/error_box.h"
#include "platform/system_text.h"

#include <QFile>
#include <QStandardPaths>

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace dv {
namespace {

// Starts with a slash because it is appended to the folder as it stands.
constexpr const char* kSettingsFile = "/dremvale-save-editor/dvedit.conf";

// Paths are stored as the file system names them (the locale's encoding).
QString fromPath(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }
fs::path toPath(const QString& text) { return fs::path(QFile::encodeName(text).toStdString()); }

QString& settingsFolderOverride()
{
    static QString folder;
    return folder;
}

}  // namespace

QString setEditorSettingsFolder(const QString& folder) { return std::exchange(settingsFolderOverride(), folder); }

QString editorSettingsFile()
{
    const QString& chosen = settingsFolderOverride();
    const QString folder =
        chosen.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : chosen;
    return folder + QString::fromLatin1(kSettingsFile);
}

std::optional<fs::path> gameFolderAtStart(const std::optional<std::string>& gameOption, QSettings& settings,
                                          const GameSearchPlaces& places)
{
    if (gameOption) return pathFromNarrow(*gameOption);

    std::optional<fs::path> remembered;
    if (QString stored = settings.value(QString::fromLatin1(kRememberedGameKey)).toString(); !stored.isEmpty())
        remembered = toPath(stored);
    // With an error code, an unreadable current folder gives an empty path instead of an
    // exception.
    std::error_code ec;
    GameFolderChoice choice = chooseGameFolder(fs::current_path(ec), remembered, places);
    if (choice.folder) return choice.folder;

    for (;;) {
        // `found` stays the same between rounds, so a rejected answer brings the same question
        // back.
        std::optional<fs::path> answer = choice.found.empty() ? askBrowseForGame() : askChooseGame(choice.found);
        if (!answer) return std::nullopt;
        if (isGameFolder(*answer)) {
            settings.setValue(QString::fromLatin1(kRememberedGameKey), fromPath(*answer));
            // Writes the choice out now instead of leaving it to the event loop or the destructor.
            settings.sync();
            return answer;
        }
        showErrorBox(notAGameFolderMessage(*answer), kApplicationTitle);
    }
}

}  // namespace dv
