// dvedit: the editor window. Started in the game's folder, told where it is with --game, or
// finding it (gameFolderAtStart), it shows the one window and runs until the user closes it.
#include "app/editor_state.h"
#include "app/main_form.h"
#include "app/exception_display.h"
#include "app/game_at_start.h"
#include "app/game_dialogs.h"
#include "app/qt_error_box.h"
#include "game/startup_options.h"
#include "platform/ascii.h"
#include "platform/command_line.h"
#include "platform/program_data.h"
#include "platform/system_text.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int kUsageError = 2;

struct Options {
    dv::StartupOptions startup;
    std::vector<std::string> qtArguments;  // the program name and every argument not ours
    std::optional<std::string> save;       // a save to open at start: the last word ending in ".sav"
};

bool namesASave(const std::string& word)
{
    constexpr std::string_view kSaveEnding = ".sav";
    if (word.size() <= kSaveEnding.size() || word.starts_with('-')) return false;
    const std::string ending = word.substr(word.size() - kSaveEnding.size());
    return dv::equalIgnoringAsciiCase(ending, kSaveEnding);
}

// Reads our options; whatever else is given is left for Qt. The program ends here, with the
// status in `exitStatus`, after --help or --version (0) and a usage error (2).
std::optional<Options> parseOptions(int argc, char** argv, int& exitStatus)
{
    // The arguments as narrow texts, as dvsav takes them: on Windows from the wide command
    // line in the narrow set --codepage names, so a path in any script arrives whole.
    std::vector<std::string> arguments = dv::commandLineArguments(argc, argv);
    Options options;
    CLI::App parser("Edit the equipment and the party of Dremvale save games. A save named by its path "
                    "(dvedit SAVE.sav) is opened at start, with its module taken from the folder it lies in. "
                    "Other arguments go to Qt, for instance -platform offscreen.",
                    "dvedit");
    dv::setUpParser(parser, "dvedit", options.startup);
    parser.allow_extras();
    try {
        // CLI11 takes a list of arguments last first.
        parser.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        std::fputs(parser.help().c_str(), stdout);
        return std::nullopt;
    } catch (const CLI::CallForVersion& version) {
        std::fputs(version.what(), stdout);
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "dvedit: %s (see dvedit --help)\n", error.what());
        exitStatus = kUsageError;
        return std::nullopt;
    }
    options.qtArguments.push_back(argv[0]);
    for (const std::string& argument : parser.remaining()) {
        if (namesASave(argument)) {
            // Taken from where the program was started, before the game folder is entered.
            std::error_code ignored;
            options.save = dv::narrowName(std::filesystem::absolute(dv::pathFromNarrow(argument), ignored));
        } else {
            options.qtArguments.push_back(argument);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    dv::setProgramDataFolder(dv::findProgramData(dv::executablePath()));
    int exitStatus = 0;
    std::optional<Options> options = parseOptions(argc, argv, exitStatus);
    if (!options) return exitStatus;
    // The character set and the documents folder first: a wrong --codepage ends the program
    // before any question about the game folder is asked.
    dv::StartupOutcome started =
        dv::applyStartupOptions({std::nullopt, options->startup.documents, options->startup.codepage});
    if (!started.started()) {
        std::fprintf(stderr, "dvedit: %s\n", started.message.c_str());
        return kUsageError;
    }

    // Qt keeps argc and argv for the whole run, and may take out what it reads.
    std::vector<char*> qtArgv;
    for (std::string& argument : options->qtArguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    dv::GuardedApplication application(qtArgc, qtArgv.data());
    // Desktops take the window's icon and name from the installed desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dremvale.SaveEditor"));
    dv::installQtErrorBox();
    dv::installQtGameDialogs();

    std::optional<std::filesystem::path> game;
    dv::runGuarded([&] {
        QSettings settings(dv::editorSettingsFile(), QSettings::IniFormat);
        game = dv::gameFolderAtStart(options->startup.game, settings, dv::GameSearchPlaces::fromEnvironment());
    });
    if (!game) {
        std::fputs("dvedit: no game folder chosen\n", stderr);
        return 0;
    }
    started = dv::applyStartupOptions({dv::narrowName(*game), std::nullopt, std::nullopt});
    if (!started.started()) {
        std::fprintf(stderr, "dvedit: %s\n", started.message.c_str());
        return kUsageError;
    }
    // Whatever escapes the window's creation or its event loop is shown like a handler's
    // error; the program still ends normally.
    dv::runGuarded([&options] {
        auto state = std::make_unique<dv::EditorState>();
        dv::TMainForm window(*state);
        window.show();
        if (options->save) dv::runGuarded([&] { window.openSave(*options->save); });
        QApplication::exec();
    });
    return 0;
}
