#pragma once
// What the Windows files of the platform layer share: UTF-16 texts in the narrow set's code
// page and the plain-words reason for a Win32 error.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dv::win32 {

// The narrow set's code page (CP_UTF8 for UTF-8).
UINT narrowCodePage();
// A narrow text to UTF-16 with the narrow set's code page; bytes it does not hold become
// U+FFFD.
std::wstring narrowToWide(std::string_view narrow);
// UTF-16 to the narrow set; what the set lacks becomes "?".
std::string wideToNarrow(std::wstring_view wide);

// The reason for a GetLastError() value in plain words: the common ones as on POSIX
// ("file not found", "permission denied"), a file another program holds open said so, any
// other the system's own message (FormatMessageW).
std::string reasonForError(DWORD error);

// A FILETIME (100 ns ticks since 1601) as nanoseconds since 1970.
std::int64_t nanosecondsSince1970(FILETIME time);

// An open handle, closed when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            close();
            handle_ = other.release();
        }
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closes now; false when the close failed.
    bool close()
    {
        if (!valid()) return true;
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }
    HANDLE release()
    {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace dv::win32
