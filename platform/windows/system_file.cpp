// The file calls of the platform layer on Windows.
#include "platform/system_file.h"

#include "platform/utf.h"
#include "platform/windows/win32.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace dv::system_file {
namespace {

// What a ReadFile or WriteFile call takes at most: a DWORD counts the bytes.
constexpr size_t kMostPerCall = size_t {1} << 30;

// GetLastError() as an error code; the errors the shared steps tell apart are given in the
// generic category, as on POSIX.
std::error_code error(DWORD code)
{
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::make_error_code(std::errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    default: return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code lastError() { return error(::GetLastError()); }

HANDLE handle(const File& file) { return reinterpret_cast<HANDLE>(file.native()); }

File fileOf(HANDLE opened) { return File(reinterpret_cast<std::intptr_t>(opened)); }

}  // namespace

std::error_code File::close()
{
    if (!isOpen()) return {};
    const auto closed = reinterpret_cast<HANDLE>(std::exchange(native_, kNone));
    return ::CloseHandle(closed) ? std::error_code() : lastError();
}

std::string reasonFor(std::error_code code)
{
    if (code.category() == std::generic_category()) return reasonForErrno(code.value());
    return win32::reasonForError(static_cast<DWORD>(code.value()));
}

std::error_code openToRead(const fs::path& file, File& opened)
{
    // A folder opens only with backup semantics, and is no file to read.
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    // Others may go on reading, writing or renaming the file: the stamp tells a change.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    File candidate = fileOf(::CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!candidate.isOpen()) return lastError();
    opened = std::move(candidate);
    return {};
}

std::error_code describe(const File& file, FileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle(file), &info)) return lastError();
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uintmax_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (static_cast<uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modifiedNs = win32::nanosecondsSince1970(info.ftLastWriteTime);
    return {};
}

void adviseLargePages(std::span<char>)
{
    // Large pages need a privilege a program is not given: ordinary pages.
}

std::error_code map(const File&, size_t, char*&)
{
    // Files are read whole here: nothing is mapped.
    return std::make_error_code(std::errc::not_supported);
}

void unmap(char*, size_t) {}

std::error_code read(File& file, std::span<char> into, size_t& got)
{
    DWORD count = 0;
    if (!::ReadFile(handle(file), into.data(), static_cast<DWORD>(std::min(into.size(), kMostPerCall)), &count, nullptr))
        return lastError();
    got = count;
    return {};
}

std::error_code writeAll(File& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle(file), bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kMostPerCall)), &written,
                         nullptr))
            return lastError();
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code rewind(File& file)
{
    const LARGE_INTEGER start {};
    return ::SetFilePointerEx(handle(file), start, nullptr, FILE_BEGIN) ? std::error_code() : lastError();
}

std::error_code flush(File& file) { return ::FlushFileBuffers(handle(file)) ? std::error_code() : lastError(); }

std::error_code examine(const fs::path& file, Examined& facts)
{
    facts = {};
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? std::error_code() : error(code);
    }
    facts.exists = true;
    facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.regular = !facts.folder;
    facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts.mode = data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return {};
}

Refusal replaceRefusal(const fs::path& file, const Examined&)
{
    // Another program that holds the file open without sharing delete access (as most
    // programs open a file they write) stops its replacement.
    win32::Handle probe(::CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION)
        return {"another program has the file open, so it cannot be replaced now; close it there and save again", {}};
    return {};
}

Refusal folderRefusal(const fs::path& folder, const std::string& shownFolder, const Examined*)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {"could not examine its folder " + shownFolder, lastError()};
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {"its folder " + shownFolder + " is not a folder", {}};
    return {};
}

std::error_code createNew(const fs::path& path, const Examined* like, File& created)
{
    const DWORD attributes = like && like->mode != 0 ? like->mode : FILE_ATTRIBUTE_NORMAL;
    // Read access too: a copy is read back before it is named.
    File file = fileOf(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
    if (!file.isOpen()) return lastError();
    created = std::move(file);
    return {};
}

std::error_code rename(const fs::path& from, const fs::path& to, bool replace)
{
    // MOVEFILE_WRITE_THROUGH returns once the move is on disk. Without
    // MOVEFILE_REPLACE_EXISTING an existing file is never replaced.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return ::MoveFileExW(from.c_str(), to.c_str(), flags) ? std::error_code() : lastError();
}

std::error_code linkNew(const fs::path& from, const fs::path& to)
{
    if (::CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return {};
    switch (const DWORD code = ::GetLastError()) {
    case ERROR_NOT_SAME_DEVICE: return std::make_error_code(std::errc::cross_device_link);
    case ERROR_INVALID_FUNCTION:  // FAT and exFAT
    case ERROR_NOT_SUPPORTED: return std::make_error_code(std::errc::not_supported);
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::operation_not_permitted);
    case ERROR_TOO_MANY_LINKS: return std::make_error_code(std::errc::too_many_links);
    default: return error(code);
    }
}

std::error_code flushExisting(const fs::path& file)
{
    // Flushing needs write access; others may go on using the file.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    File opened = fileOf(::CreateFileW(file.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!opened.isOpen()) return lastError();
    return flush(opened);
}

void flushFolder(const fs::path&)
{
    // The move was written through (MOVEFILE_WRITE_THROUGH).
}

std::error_code copyBySystem(File&, File&, bool& copied)
{
    // CopyFileW would name the copy itself, and the copy must be a temporary file until it
    // is flushed and checked.
    copied = false;
    return {};
}

std::error_code spaceAt(const fs::path& folder, Space& space)
{
    wchar_t volume[MAX_PATH + 1] = {};
    ULARGE_INTEGER freeToCaller {};
    if (!::GetVolumePathNameW(folder.c_str(), volume, MAX_PATH)) return lastError();
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &freeToCaller, nullptr, nullptr)) return lastError();
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    ::GetDiskFreeSpaceW(volume, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters);
    const std::wstring_view name(volume);
    space.volume = utf::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size()));
    space.free = freeToCaller.QuadPart;
    space.block = uintmax_t {sectorsPerCluster} * bytesPerSector;
    return {};
}

}  // namespace dv::system_file
