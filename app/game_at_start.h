#pragma once
// The game folder dvedit opens, and remembering the user's choice between runs.
#include "game/game_finder.h"

#include <QSettings>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace dv {

// The file dvedit remembers things in: dremvale-save-editor/dvedit.conf in the user's config
// folder (Linux: $XDG_CONFIG_HOME, else ~/.config; Windows: the local application data
// folder), or in the folder set by setEditorSettingsFolder.
QString editorSettingsFile();
// Makes editorSettingsFile() lie in `folder` instead (empty: the user's config folder
// again), so that a run of the window's tests, one process per test, keeps its settings
// apart from the user's and from every other test's. Returns the folder it replaces.
QString setEditorSettingsFolder(const QString& folder);
// The remembered game folder's key in that file.
inline constexpr const char* kRememberedGameKey = "game/folder";
// How many backups of a save a write keeps besides the first one (0 keeps all).
inline constexpr const char* kKeptBackupsKey = "keepBackups";

// The game folder to open:
//   1. `gameOption` (--game) when given; what is remembered stays as it was;
//   2. the current folder when it is a game folder;
//   3. the remembered folder while it still is one;
//   4. the only game folder the search finds; with several, the user's choice among them
//      (askChooseGame); with none, a folder the user picks (askBrowseForGame).
// A folder the user picks that is not a game folder is named in an error box and the
// question is asked again. What the user chose is remembered in `settings`. nullopt when the
// user cancelled.
std::optional<std::filesystem::path> gameFolderAtStart(const std::optional<std::string>& gameOption,
                                                       QSettings& settings, const GameSearchPlaces& places);

}  // namespace dv
