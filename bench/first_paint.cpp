/*
 * Shows a window under a QApplication with an event filter on it; the filter catches the first
 * paint, reports the CPU time and queues the quit that lets exec return.
 */
#include "bench/first_paint.h"

#include <QApplication>
#include <QEvent>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace dv::bench {
namespace {

// Reports the first paint of the watched widget on a descriptor, then ends the loop.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int fd) : fd_(fd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && fd_ >= 0) {
            struct rusage usage {};
            ::getrusage(RUSAGE_SELF, &usage);
            const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
            char text[32];
            // User plus system time: 0.25 s and 0.05 s are sent as "0.300000", without the
            // terminating null.
            const int length = std::snprintf(text, sizeof text, "%.6f", seconds(usage.ru_utime) + seconds(usage.ru_stime));
            [[maybe_unused]] const ssize_t written = ::write(fd_, text, static_cast<size_t>(length));
            ::close(fd_);
            // Later paints then fail the test above, so the report is made once.
            fd_ = -1;
            // Queued, so this paint still reaches the window before the loop ends.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int fd_;
};

}  // namespace

int showUntilFirstPaint(int argc, char** argv, const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    if (argc != 3 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: %s GAMEFOLDER FD\n", argv[0]);
        return 2;
    }
    const int fd = std::atoi(argv[2]);
    // Hides the folder and descriptor from Qt, which keeps a reference to this count.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    FirstPaint watcher(fd);
    // Declared last, so the window is destroyed before the filter and the application it needs.
    const std::unique_ptr<QWidget> window = makeWindow();
    window->installEventFilter(&watcher);
    window->show();
    return QApplication::exec();
}

}  // namespace dv::bench
