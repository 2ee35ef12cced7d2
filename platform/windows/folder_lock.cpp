#include "platform/folder_lock.h"

#include "platform/system_text.h"
#include "platform/windows/win32.h"

#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace dv {
namespace {

// How often a waiting writer asks again: short against a write's length, long enough not
// to keep a core busy.
constexpr auto kRetryEvery = std::chrono::milliseconds(5);

std::string seconds(std::chrono::milliseconds wait)
{
    const auto tenths = (wait.count() + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

// The lock is a named mutex whose name says which folder it guards (its volume and file
// index, so every spelling of the folder's path meets the same one). The system releases
// the mutex of a holder that dies, so a killed writer leaves nothing behind, and nothing is
// created in the folder. A thread may take a mutex it holds again: the names this process
// holds are kept here, so a second lock in this process waits as one in another would.
struct HeldHere {
    std::mutex guard;
    std::map<std::intptr_t, std::wstring> names;  // by mutex handle
};

HeldHere& heldHere()
{
    static HeldHere held;
    return held;
}

bool heldByThisProcess(const std::wstring& name)
{
    HeldHere& held = heldHere();
    std::lock_guard lock(held.guard);
    for (const auto& [handle, heldName] : held.names)
        if (heldName == name) return true;
    return false;
}

// The mutex name of `folder`; the Win32 error when the folder cannot be opened.
DWORD mutexName(const std::filesystem::path& folder, std::wstring& name)
{
    win32::Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return ::GetLastError();
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle.get(), &info)) return ::GetLastError();
    wchar_t text[96];
    std::swprintf(text, 96, L"Local\\DremvaleSaveFolder-%08lx-%08lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
    name = text;
    return ERROR_SUCCESS;
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

void FolderLock::release()
{
    if (handle_ == -1) return;
    const std::intptr_t handle = std::exchange(handle_, -1);
    {
        HeldHere& held = heldHere();
        std::lock_guard lock(held.guard);
        held.names.erase(handle);
    }
    ::ReleaseMutex(reinterpret_cast<HANDLE>(handle));
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

Status FolderLock::lock(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                        const std::string& shownName)
{
    release();
    auto cannotLock = [&](DWORD error) {
        return Status::failure(shownName, "could not lock its folder " + narrowName(folder) + " against other writers: " +
                                              win32::reasonForError(error) + "; nothing was written");
    };
    std::wstring name;
    if (DWORD error = mutexName(folder, name); error != ERROR_SUCCESS) return cannotLock(error);
    win32::Handle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex.valid()) return cannotLock(::GetLastError());

    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (!heldByThisProcess(name)) {
            const DWORD waited = ::WaitForSingleObject(mutex.get(), 0);
            // An abandoned mutex was held by a writer that died: the lock is ours now.
            if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                if (!heldByThisProcess(name)) {
                    handle_ = reinterpret_cast<std::intptr_t>(mutex.release());
                    HeldHere& held = heldHere();
                    std::lock_guard lock(held.guard);
                    held.names.emplace(handle_, name);
                    return Status::success();
                }
                ::ReleaseMutex(mutex.get());
            } else if (waited == WAIT_FAILED) {
                return cannotLock(::GetLastError());
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Status::failure(shownName, "another program is writing it (its folder stayed locked for " +
                                                  seconds(wait) + "); nothing was written");
        std::this_thread::sleep_for(kRetryEvery);
    }
}

}  // namespace dv
