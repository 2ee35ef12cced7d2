#pragma once
// Game folders laid out the way Steam and Wine install them, under a temporary home folder,
// for the tests of finding games:
//
//   dv::test::FakeHome home;
//   home.steamLibraries(".local/share/Steam", {home / "Games/SteamLibrary"});
//   home.game(home / "Games/SteamLibrary/steamapps/common/Dremvale");
//   dv::findGameFolders({home.path(), {}});
#include "support/temp_folder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dv::test {

class FakeHome {
public:
    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(const std::string& relative) const { return folder_ / relative; }

    // Makes `folder` a game folder; the two names are given so a test can write them in
    // another letter case. Returns `folder`.
    std::filesystem::path game(const std::filesystem::path& folder, const std::string& modules = "Modules",
                               const std::string& modifierFile = "data/item_modifiers.txt") const
    {
        std::filesystem::create_directories(folder / modules / "Vale");
        std::filesystem::create_directories((folder / modifierFile).parent_path());
        writeFile(folder / modifierFile, "imod_plain Plain 1.0\n");
        return folder;
    }

    void folder(const std::filesystem::path& folder) const { std::filesystem::create_directories(folder); }

    void file(const std::filesystem::path& file, const std::string& bytes) const
    {
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, bytes);
    }

    // The Steam folder `steam` (relative to the home folder) with a steamapps/libraryfolders.vdf
    // that lists the Steam folder itself and then `libraries`, as Steam writes it today.
    void steamLibraries(const std::string& steam, const std::vector<std::filesystem::path>& libraries) const
    {
        std::filesystem::path root = folder_ / steam;
        std::string vdf = "\"libraryfolders\"\n{\n";
        std::vector<std::filesystem::path> all {root};
        all.insert(all.end(), libraries.begin(), libraries.end());
        for (size_t i = 0; i < all.size(); ++i) {
            std::filesystem::create_directories(all[i] / "steamapps");
            vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + vdfText(all[i]) +
                   "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n";
        }
        vdf += "}\n";
        file(root / "steamapps" / "libraryfolders.vdf", vdf);
    }

private:
    // A path as Steam writes it in its key-value files: UTF-8, each "\\" doubled (the
    // separator of Windows paths).
    static std::string vdfText(const std::filesystem::path& path)
    {
        std::string text;
        for (char8_t c : path.u8string()) {
            if (c == u8'\\') text += '\\';
            text += static_cast<char>(c);
        }
        return text;
    }

    TempFolder folder_;
};

}  // namespace dv::test
