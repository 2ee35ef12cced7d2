#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes out of scope; plus whole-file helpers for tests.
//
//   dv::test::TempFolder dir;
//   dv::test::writeFile(dir / "sg00.sav", bytes);
//   dir.file("Modules/Vale/troops.txt", text);      // folders made as needed
//   EXPECT_EQ(dv::test::readFile(dir / "sg00.sav"), bytes);
#include "platform/system_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace dv::test {

inline void writeFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempFolder {
public:
    TempFolder()
    {
        // A new folder with a random name; create_directory fails on one that exists.
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, "dvtest-%08x", static_cast<unsigned>(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(base / name, ec)) path_ = base / name;
        }
        if (path_.empty()) throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Whatever a test made unreadable or unwritable, file or folder, must become
        // removable again; a folder is opened up before the iterator steps into it. Links are
        // left alone: changing them would change what they point at, outside this folder.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::error_code entryError;
            if (it->is_symlink(entryError)) continue;
            const fs::perms wanted = it->is_directory(entryError) ? fs::perms::owner_all
                                                                  : fs::perms::owner_read | fs::perms::owner_write;
            fs::permissions(it->path(), wanted, fs::perm_options::add, entryError);
        }
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

    // Creates the folder `relative` (and its parents) and returns its full path.
    std::filesystem::path folder(const std::filesystem::path& relative) const
    {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full);
        return full;
    }

    // Writes exactly `bytes` to the file `relative`, creating its folders, and returns its
    // full path.
    std::filesystem::path file(const std::filesystem::path& relative, std::string_view bytes = {}) const
    {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        writeFile(full, bytes);
        return full;
    }

    // The names of the entries directly in the folder (hidden ones included).
    std::set<std::string> names() const { return namesIn(path_); }
    static std::set<std::string> namesIn(const std::filesystem::path& folder)
    {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            result.insert(entry.path().filename().string());
        return result;
    }

private:
    std::filesystem::path path_;
};

// A path as the narrow text the catalogues and language files are opened by (on Windows a
// path is UTF-16 and becomes a narrow text only through the narrow set's code page).
inline std::string narrowPath(const std::filesystem::path& path) { return narrowName(path); }

}  // namespace dv::test
