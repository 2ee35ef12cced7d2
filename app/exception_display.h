#pragma once
// The application's exception display. Every event handler runs inside runGuarded: an
// exception that leaves it ends that handler there, is shown in the error box with the
// application's title, and the program goes on with the next event. GuardedApplication
// catches whatever still reaches the event dispatch, as a backstop.
#include <QApplication>
#include <QObject>

#include <functional>
#include <utility>

namespace dv {

// The title of the error boxes the exception display shows.
inline constexpr const char* kApplicationTitle = "Dremvale Save Editor";

// Runs `handler`. A std::exception it throws is shown with its what() as the text; any
// other exception with an empty text. Returns whether the handler ran to its end.
bool runGuarded(const std::function<void()>& handler);

// Connects `signal` of `sender` to `handler`, run inside runGuarded; the connection ends
// with `context`. The signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)] { runGuarded(handler); });
}

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace dv
