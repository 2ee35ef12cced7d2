#include "platform/user_locale.h"

#include <array>
#include <cstdlib>

namespace dv {

#ifndef _WIN32
// POSIX names the user's locale in the variables alone.
std::string systemInterfaceLocale() { return {}; }
#endif

std::string userLocaleName()
{
    // As the C library ranks them for messages.
    constexpr std::array<const char*, 3> kLocaleVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : kLocaleVariables)
        if (const char* value = std::getenv(variable); value && *value) return value;
    return systemInterfaceLocale();
}

}  // namespace dv
