#pragma once
// Inputs for the benchmarks, generated at run time so nothing large is kept in the source
// tree. Every generator is deterministic: the same sizes give the same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace dv::bench {

// A save image of `size` bytes (at least 4 KiB) laid out as the editor expects: the party
// marker and its stacks near the start, the equipment slots just before the tail key, and
// a tail key whose bytes occur nowhere else, so locating the slots scans the whole image.
// The party holds `stacks` stacks with troops below `troopCount`, ended by one that is not.
struct SaveLayout {
    size_t size = 64u << 20;
    int stacks = 32;
    int32_t troopCount = 10000;
};
std::string makeSave(const SaveLayout& layout);

// An item catalogue file of `entries` entries, as a module's item_kinds1.txt: each an item
// line in the game's layout (with every fact an item has) and a few further lines (the
// count M followed by M lines).
std::string makeItemCatalogue(int entries);
// A troop catalogue file of `entries` entries of seven lines each, as a module's troops.txt,
// each first line holding flags that vary from troop to troop as a real module's do.
std::string makeTroopCatalogue(int entries);
// An item modifier file of `entries` lines, as the game's data\item_modifiers.txt.
std::string makeModifierCatalogue(int entries);

// A UTF-8 language file (no mark) of `lines` lines "itm_k<i>|<translated name>" for the
// items of makeItemCatalogue; `variant` changes every translation, so applying variant 0
// and then 1 changes every name each time.
std::string makeItemLanguageFile(int lines, int variant);

// The id of item i in makeItemCatalogue.
std::string itemId(int i);

void writeFile(const std::filesystem::path& file, const std::string& bytes);
std::string readFile(const std::filesystem::path& file);

// A game folder for the command line: data/item_modifiers.txt and Modules/<module>/ with
// item_kinds1.txt and troops.txt, and <documents>/Dremvale Savegames/<module>/ (empty).
struct GameFolder {
    std::filesystem::path game;
    std::filesystem::path documents;
    std::string module = "bench";
    std::filesystem::path saveFolder() const;
};
GameFolder makeGameFolder(const std::filesystem::path& root, int items, int troops, int modifiers);

}  // namespace dv::bench
