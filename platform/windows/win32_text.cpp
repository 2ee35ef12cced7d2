/*
 * Turns two raw Win32 values into portable ones: an error code into a short lower-case reason, and
 * a FILETIME into nanoseconds since 1970. Common file errors get fixed wording; other codes use
 * the system's own message, or the bare number when there is none.
 */
#include "platform/windows/win32.h"

namespace dv::win32 {

std::string reasonForError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "file not found";
    case ERROR_PATH_NOT_FOUND: return "a folder of the path does not exist";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "another program has the file open";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no space left on device";
    case ERROR_WRITE_PROTECT: return "the file system is read-only";
    case ERROR_FILENAME_EXCED_RANGE: return "the path is too long";
    case ERROR_DIRECTORY: return "a part of the path is not a folder";
    case ERROR_NO_UNICODE_TRANSLATION: return "the name cannot be written in the character set in use";
    default: break;
    }
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer to its own buffer through this argument,
    // hence the cast; that buffer must go back through LocalFree.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    // "The handle is invalid.\r\n" ends as "the handle is invalid", ready to follow a colon.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) return "system error " + std::to_string(error);
    if (text[0] >= L'A' && text[0] <= L'Z') text[0] = static_cast<wchar_t>(text[0] - L'A' + L'a');
    return wideToNarrow(text);
}

std::int64_t nanosecondsSince1970(FILETIME time)
{
    // 100 ns ticks from 1601-01-01 to 1970-01-01.
    constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000;
    const std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                                         time.dwLowDateTime);
    // One tick is 100 ns: 10'000'000 ticks past 1970 give 1'000'000'000, one second.
    return (ticks - kTicksTo1970) * 100;
}

}  // namespace dv::win32
