#pragma once
// Windows only: HKEY_CURRENT_USER of this process redirected to a scratch key of its own for
// the object's life (RegOverridePredefKey), so a test sets the values the program reads from
// the current user's registry without touching the user's own. The scratch key is named
// after the process, as ctest runs test programs side by side, and removed afterwards.
//
//   dv::test::ScratchCurrentUser scratch;
//   scratch.setValue(kShellFolders, L"Personal", REG_SZ, bytes);
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dv::test {

class ScratchCurrentUser {
public:
    ScratchCurrentUser() : path_(L"Software\\DremvaleSaveEditorTests\\" + std::to_wstring(::GetCurrentProcessId()))
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_,
                                    nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, root_), ERROR_SUCCESS);
    }
    ~ScratchCurrentUser()
    {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        ::RegCloseKey(root_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    ScratchCurrentUser(const ScratchCurrentUser&) = delete;
    ScratchCurrentUser& operator=(const ScratchCurrentUser&) = delete;

    // Sets the value `name` of the key `key` (made as needed) to `bytes` of type `type`.
    void setValue(const wchar_t* key, const wchar_t* name, DWORD type, std::string_view bytes) const
    {
        HKEY opened = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExW(opened, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(opened);
    }
    // A string value (REG_SZ) from UTF-16 text.
    void setString(const wchar_t* key, const wchar_t* name, std::wstring_view text) const
    {
        const std::wstring stored(text);  // with its terminating NUL, as the registry keeps strings
        setValue(key, name, REG_SZ,
                 std::string_view(reinterpret_cast<const char*>(stored.c_str()), (stored.size() + 1) * sizeof(wchar_t)));
    }
    // Removes the value `name` of the key `key`, if there.
    void removeValue(const wchar_t* key, const wchar_t* name) const { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name); }

private:
    std::wstring path_;
    HKEY root_ = nullptr;
};

}  // namespace dv::test
#endif
