// dvbench_window: the window's figures on the offscreen platform, each a ratio to bare Qt
// measured in the same run.
//   start to first shown: this program started again as a child ("--show form" or
//     "--show bare"), from the moment it is started to the first paint of the editor
//     window, against the same for a bare QWidget.
//   filling the three lists from a 20,000-entry item catalogue: TMainForm::FillCatalogueLists
//     against three bare QListWidgets filled with the same names.
#include "app/editor_state.h"
#include "app/main_form.h"
#include "bench/inputs.h"
#include "bench/workspace.h"
#include "platform/codepage.h"
#include "platform/error_box.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kItems = 20000;
constexpr int kTroops = 10000;
constexpr int kModifiers = 40;

std::string gProgram;  // this program's path, for the child runs

const GameFolder& game()
{
    static const GameFolder folder = [] {
        GameFolder made = makeGameFolder(workDir() / "window", kItems, kTroops, kModifiers);
        writeFile(made.game / "EditorUI.csv", "Button_ModSelect|Select module\nButton_Load|Load\nButton_Save|Save\n");
        return made;
    }();
    return folder;
}

// Reports the first paint of the watched widget on a file descriptor, then ends the loop.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int fd) : fd_(fd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && fd_ >= 0) {
            [[maybe_unused]] ssize_t n = ::write(fd_, "1", 1);
            ::close(fd_);
            fd_ = -1;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int fd_;
};

// The child: shows the editor window, or a bare widget, in the game folder, and reports its
// first paint on `fd`.
int showAndReport(const std::string& what, int fd, const fs::path& folder, int argc, char** argv)
{
    if (::chdir(folder.c_str()) != 0) return 2;
    setErrorBox([](const std::string&, const std::string&) {});
    QApplication application(argc, argv);
    FirstPaint watcher(fd);
    std::unique_ptr<EditorState> state;
    std::unique_ptr<QWidget> window;
    if (what == "form") {
        state = std::make_unique<EditorState>();
        window = std::make_unique<TMainForm>(*state);
    } else {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
    }
    window->installEventFilter(&watcher);
    window->show();
    return QApplication::exec();
}

// Starts the child and waits for its first paint; the time from the start to the paint.
std::optional<double> timeToFirstPaint(const std::string& what)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    const std::string fd = std::to_string(pipeEnds[1]);
    const std::string folder = game().game.string();
    const char* argv[] = {gProgram.c_str(), "--show", what.c_str(), fd.c_str(), folder.c_str(), nullptr};
    // The platform plugin's warnings would drown the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char byte = 0;
    const bool painted = spawned == 0 && ::read(pipeEnds[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    ::close(pipeEnds[0]);
    if (spawned == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    if (!painted) return std::nullopt;
    return std::chrono::duration<double>(end - start).count();
}

void firstShown(benchmark::State& state, const std::string& what)
{
    game();
    for (auto _ : state) {
        const std::optional<double> seconds = timeToFirstPaint(what);
        if (!seconds) {
            state.SkipWithError("the window was never painted");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

void BM_WindowFirstShown(benchmark::State& state) { firstShown(state, "form"); }
void BM_BareWindowFirstShown(benchmark::State& state) { firstShown(state, "bare"); }

EditorState& loadedState()
{
    static EditorState state = [] {
        EditorState loaded;
        const fs::path folder = game().game;
        const fs::path module = folder / "Modules" / game().module;
        GameModule& catalogues = loaded.module.emplace(game().module);
        if (!catalogues.items.Load((module / "item_kinds1.txt").string()) ||
            !catalogues.modifiers.Load((folder / "data" / "item_modifiers.txt").string()) ||
            !catalogues.troops.Load((module / "troops.txt").string()))
            throw std::runtime_error("cannot load the generated catalogues");
        return loaded;
    }();
    return state;
}

void BM_FillCatalogueLists(benchmark::State& state)
{
    TMainForm form(loadedState());
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        form.FillCatalogueLists();
        QApplication::processEvents();
    }
    if (form.ListBox_Item->count() != kItems) state.SkipWithError("the item list was not filled");
}

template <typename Catalogue>
void fillBare(QListWidget* list, const Catalogue& catalogue)
{
    QStringList rows;
    rows.reserve(catalogue.Count());
    for (int32_t i = 0; i < catalogue.Count(); ++i) rows.append(QString::fromStdString(catalogue.Name(i)));
    list->clear();
    list->addItems(rows);
    list->setCurrentRow(0);
}

void BM_FillBareLists(benchmark::State& state)
{
    const EditorState& loaded = loadedState();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QListWidget* lists[3];
    for (QListWidget*& list : lists) layout->addWidget(list = new QListWidget(&window));
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        fillBare(lists[0], loaded.module->items);
        fillBare(lists[1], loaded.module->modifiers);
        fillBare(lists[2], loaded.module->troops);
        QApplication::processEvents();
    }
}

BENCHMARK(BM_WindowFirstShown)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareWindowFirstShown)->Unit(benchmark::kMillisecond)->UseManualTime();
DV_BENCHMARK(BM_FillCatalogueLists);
DV_BENCHMARK(BM_FillBareLists);

const std::vector<Figure> kFigures = {
    {"window start to first shown (offscreen), against a bare Qt window", "BM_WindowFirstShown",
     "BM_BareWindowFirstShown", 0},
    {"filling the three lists (20,000 items), against bare QListWidgets", "BM_FillCatalogueLists", "BM_FillBareLists",
     0},
};

}  // namespace
}  // namespace dv::bench

int main(int argc, char** argv)
{
    namespace b = dv::bench;
    b::gProgram = argv[0];
    if (argc >= 5 && std::strcmp(argv[1], "--show") == 0) {
        int qtArgc = 1;
        return b::showAndReport(argv[2], std::atoi(argv[3]), argv[4], qtArgc, argv);
    }

    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--workdir") == 0 && i + 1 < argc)
            b::setWorkDir(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (!dv::codepage::setNarrowCharset("UTF-8")) return 2;
    dv::setErrorBox([](const std::string&, const std::string&) {});
    // The offscreen platform warns on every window it cannot resize to its hints; the
    // figures are what this program prints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg || !message.contains("propagateSizeHints"))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const int missed = b::runFigures(static_cast<int>(rest.size()), rest.data(), b::kFigures);
    return missed < 0 ? 2 : 0;
}
