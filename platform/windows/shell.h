#pragma once
// What the Windows files of the platform layer read of the user's settings: a string of the
// current user's registry and the shell's known folders.
#include "platform/windows/win32.h"

#include <shtypes.h>

#include <string>

namespace dv::win32 {

enum class RegistryRead { Missing, NotAString, Read };

// The string value `name` of HKEY_CURRENT_USER\`key`, as stored (nothing expanded), up to
// its first NUL, into `text`. Missing when the key or the value is absent, empty or cannot
// be read; NotAString when the value is of another type.
RegistryRead currentUserString(const wchar_t* key, const wchar_t* name, std::wstring& text);

// The shell's known folder `id` (FOLDERID_Documents, FOLDERID_ProgramFiles...); empty when
// the shell has none.
std::wstring knownFolder(REFKNOWNFOLDERID id);

}  // namespace dv::win32
