/*
 * Shows exceptions that leave an event handler in an error box, so that the event loop can go on.
 * runGuarded and notify catch everything and call showCurrentException, which rethrows to learn
 * the type; with no exception being handled, that `throw` would end the program through
 * std::terminate.
 */
#include "app/exception_display.h"

#include "platform/error_box.h"

#include <exception>

namespace dv {
namespace {

// Shows the exception being handled; called only inside a catch block.
void showCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        showErrorBox(error.what(), kApplicationTitle);
    } catch (...) {
        showErrorBox("", kApplicationTitle);
    }
}

}  // namespace

bool runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showCurrentException();
    }
    return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return false;
}

}  // namespace dv
