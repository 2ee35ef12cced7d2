#pragma once
// Scoped changes of process-wide state: an environment variable, the current folder, the
// Wine prefix, the documents folder override. Each scope restores what it found, so one
// test never leaves its setting to the next.
//
//   dv::test::EnvironmentVariableScope home("HOME", folder.path().string());
//   dv::test::EnvironmentVariableScope noPrefix("WINEPREFIX", std::nullopt);   // unset
//   dv::test::CurrentFolderScope inGame(game.path());
#include "platform/documents_folder.h"
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace dv::test {

// Sets (or, given nullopt, removes) an environment variable for the life of the object.
class EnvironmentVariableScope {
public:
    EnvironmentVariableScope(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str())) previous_ = old;
        apply(value);
    }
    ~EnvironmentVariableScope() { apply(previous_); }
    EnvironmentVariableScope(const EnvironmentVariableScope&) = delete;
    EnvironmentVariableScope& operator=(const EnvironmentVariableScope&) = delete;

private:
    void apply(const std::optional<std::string>& value) const
    {
#ifdef _WIN32
        // An empty value removes the variable on Windows.
        ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
#endif
    }

    std::string name_;
    std::optional<std::string> previous_;
};

// Makes `folder` the current folder for the life of the object.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolderScope()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::filesystem::path previous_;
};

// Fixes the Wine prefix; afterwards the prefix is searched for again.
class WinePrefixScope {
public:
    explicit WinePrefixScope(const std::filesystem::path& prefix) { paths::setWinePrefix(prefix); }
    ~WinePrefixScope() { paths::setWinePrefix({}); }
    WinePrefixScope(const WinePrefixScope&) = delete;
    WinePrefixScope& operator=(const WinePrefixScope&) = delete;
};

// Makes the documents folder `folder` for the object's life, whatever the machine has;
// nullopt leaves the documents folder to the registry or the XDG settings.
class DocumentsScope {
public:
    explicit DocumentsScope(std::optional<std::string> folder) { setDocumentsOverride(std::move(folder)); }
    ~DocumentsScope() { setDocumentsOverride(std::nullopt); }
    DocumentsScope(const DocumentsScope&) = delete;
    DocumentsScope& operator=(const DocumentsScope&) = delete;
};

}  // namespace dv::test
