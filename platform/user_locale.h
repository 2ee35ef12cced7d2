#pragma once
// The user's locale as the system names it, from which the window takes the language of its
// captions.
#include <string>

namespace dv {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty ("de_DE.UTF-8"), on
// every system (programs from POSIX honour them on Windows too, and Wine passes the Linux
// session's on); else, on Windows, the user's interface language ("de-DE"). Empty when none
// is named.
std::string userLocaleName();

// The locale the system names for the user's interface besides the variables: Windows' user
// interface language; empty elsewhere.
std::string systemInterfaceLocale();

}  // namespace dv
