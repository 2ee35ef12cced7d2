/*
 * Routes each message through one replaceable function, which starts as a writer to standard
 * error.
 */
#include "platform/error_box.h"

#include <cstdio>
#include <utility>

namespace dv {
namespace {

void writeToStandardError(const std::string& text, const std::string& caption)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

ErrorBoxFunction& installedBox()
{
    static ErrorBoxFunction box = writeToStandardError;
    return box;
}

}  // namespace

ErrorBoxFunction setErrorBox(ErrorBoxFunction show)
{
    // An empty `show` puts the standard error writer back, so showErrorBox always has a function
    // to call.
    return std::exchange(installedBox(), show ? std::move(show) : ErrorBoxFunction(writeToStandardError));
}

void showErrorBox(const std::string& text, const std::string& caption)
{
    installedBox()(text, caption);
}

}  // namespace dv
