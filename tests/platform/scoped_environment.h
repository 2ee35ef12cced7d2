#pragma once
// Temporary folders and scoped changes of process-wide state (environment variables, the
// current directory, the Wine prefix, the documents override) for the platform tests.
// Each scope restores what it found, so one test never leaves its setting to the next.
#include "platform/documents_folder.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace dv::test {

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dv-platform-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Creates the folder `relative` (and its parents) and returns its full path.
    std::filesystem::path folder(const std::filesystem::path& relative) const
    {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full);
        return full;
    }

    // Writes `bytes` to the file `relative`, creating its folders, and returns its full path.
    std::filesystem::path file(const std::filesystem::path& relative, std::string_view bytes = {}) const
    {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << full;
        return full;
    }

private:
    std::filesystem::path path_;
};

// Sets (or, given nullopt, removes) an environment variable for the life of the object.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str())) previous_ = old;
        apply(value);
    }
    ~ScopedEnvironmentVariable() { apply(previous_); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void apply(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> previous_;
};

class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentPath()
    {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path previous_;
};

// Fixes the Wine prefix; afterwards the prefix is searched for again.
class ScopedWinePrefix {
public:
    explicit ScopedWinePrefix(const std::filesystem::path& prefix) { paths::setWinePrefix(prefix); }
    ~ScopedWinePrefix() { paths::setWinePrefix({}); }
    ScopedWinePrefix(const ScopedWinePrefix&) = delete;
    ScopedWinePrefix& operator=(const ScopedWinePrefix&) = delete;
};

class ScopedDocumentsOverride {
public:
    explicit ScopedDocumentsOverride(std::string folder) { setDocumentsOverride(std::move(folder)); }
    ~ScopedDocumentsOverride() { setDocumentsOverride(std::nullopt); }
    ScopedDocumentsOverride(const ScopedDocumentsOverride&) = delete;
    ScopedDocumentsOverride& operator=(const ScopedDocumentsOverride&) = delete;
};

// Windows form of a POSIX path: "/tmp/x" -> "\tmp\x".
inline std::string windowsForm(const std::filesystem::path& path)
{
    std::string text = path.string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

}  // namespace dv::test
