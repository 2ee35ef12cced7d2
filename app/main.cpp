// dvedit: the editor window. Started in the game's folder, told where it is with --game, or
// finding it (gameFolderAtStart), it shows the one window and runs until the user closes it.
#include "app/editor_state.h"
#include "app/main_form.h"
#include "app/exception_display.h"
#include "app/game_at_start.h"
#include "app/game_dialogs.h"
#include "app/qt_error_box.h"
#include "game/startup_options.h"
#include "platform/program_data.h"
#include "platform/program_version.h"

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: dvedit [--game DIR] [--documents DIR] [--codepage NAME] [Qt options]\n"
    "Edit the equipment and the party of Dremvale save games.\n"
    "\n"
    "  --game DIR        the game's folder (the one that holds Modules); default: the\n"
    "                    current folder when it is one, else the folder chosen before,\n"
    "                    else the one found in the Steam libraries and Wine prefixes (with\n"
    "                    several, the editor asks; with none, it asks for the folder)\n"
    "  --documents DIR   the documents folder that holds \"Dremvale Savegames\"; default:\n"
    "                    the Wine registry's \"Personal\" folder, else the XDG documents folder\n"
    "  --codepage NAME   the character set of the game's texts (an iconv name such as\n"
    "                    CP936 or CP1252); default: the locale's\n"
    "  --help            show this text\n"
    "  --version         show the version, the source revision and where the program's\n"
    "                    files are\n";

struct Options {
    std::optional<std::string> game;
    std::optional<std::string> documents;
    std::optional<std::string> codepage;
    bool help = false;
    bool version = false;
    std::vector<char*> qtArguments;  // the program name and every argument not ours
};

// Reads our options; whatever else is given is left for Qt. Returns nullopt after printing
// a message when an option lacks its value.
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    options.qtArguments.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::optional<std::string>* target = nullptr;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (argument == "--game")
            target = &options.game;
        else if (argument == "--documents")
            target = &options.documents;
        else if (argument == "--codepage")
            target = &options.codepage;
        if (!target) {
            options.qtArguments.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "dvedit: %s needs a value\n%s", argv[i], kUsage);
            return std::nullopt;
        }
        *target = argv[++i];
    }
    options.qtArguments.push_back(nullptr);
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    dv::setProgramDataFolder(dv::findProgramData(dv::executablePath()));
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return kUsageError;
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(dv::versionText("dvedit").c_str(), stdout);
        return 0;
    }
    // The character set and the documents folder first: a wrong --codepage ends the program
    // before any question about the game folder is asked.
    dv::StartupOutcome started = dv::applyStartupOptions({std::nullopt, options->documents, options->codepage});
    if (!started.started()) {
        std::fprintf(stderr, "dvedit: %s\n", started.message.c_str());
        return kUsageError;
    }

    int qtArgc = static_cast<int>(options->qtArguments.size()) - 1;
    dv::GuardedApplication application(qtArgc, options->qtArguments.data());
    // Desktops take the window's icon and name from the installed desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dremvale.SaveEditor"));
    dv::installQtErrorBox();
    dv::installQtGameDialogs();

    std::optional<std::filesystem::path> game;
    dv::runGuarded([&] {
        QSettings settings(dv::editorSettingsFile(), QSettings::IniFormat);
        game = dv::gameFolderAtStart(options->game, settings, dv::GameSearchPlaces::fromEnvironment());
    });
    if (!game) {
        std::fputs("dvedit: no game folder chosen\n", stderr);
        return 0;
    }
    started = dv::applyStartupOptions({game->string(), std::nullopt, std::nullopt});
    if (!started.started()) {
        std::fprintf(stderr, "dvedit: %s\n", started.message.c_str());
        return kUsageError;
    }
    // Whatever escapes the window's creation or its event loop is shown like a handler's
    // error; the program still ends normally.
    dv::runGuarded([] {
        auto state = std::make_unique<dv::EditorState>();
        dv::TMainForm window(*state);
        window.show();
        QApplication::exec();
    });
    return 0;
}
