#include "platform/user_locale.h"

#include "platform/windows/win32.h"

namespace dv {

std::string systemInterfaceLocale()
{
    // The language the user chose for Windows' own menus and messages, not the one for
    // numbers and dates.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (::LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
    return win32::wideToNarrow(name);
}

}  // namespace dv
