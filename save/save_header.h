#pragma once
// The start of a save: who plays it and how far. Offset 0 holds "WRDR", a u32 version, a
// u32 0, then two length-prefixed UTF-8 texts (the save's name, the player's name), the
// character's level (i32), the game time in hours (f32) and the same time in ticks (u64,
// hours x 100,000). What follows differs by version and is not read.
#include <cstddef>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

struct SaveHeader {
    static constexpr std::string_view kMagic = "WRDR";
    static constexpr uint32_t kMaxNameLength = 1024;
    // The most bytes the fields read can span: magic, version, zero word, two lengths with
    // their longest texts, level, hours, ticks.
    static constexpr size_t kMaxSize = 4 + 4 + 4 + 2 * (4 + kMaxNameLength) + 4 + 4 + 8;

    uint32_t version = 0;
    std::string saveName;
    std::string playerName;
    int32_t level = 0;
    float gameHours = 0;
    uint64_t gameTicks = 0;

    double daysPlayed() const { return gameHours / 24.0; }
    bool operator==(const SaveHeader&) const = default;
};

// The header at the start of `bytes` (the file's first bytes; kMaxSize are enough). None
// unless the magic and the zero word are there, both lengths are at most kMaxNameLength,
// both texts are valid UTF-8 and every field lies inside `bytes`.
std::optional<SaveHeader> readSaveHeader(std::string_view bytes);

// "Winter camp: Ada, level 14, 10.5 days played", as the window names a save.
std::string describeSaveHeader(const SaveHeader& header);

// The header of the save file `file`, reading no more of it than a header can span; none
// when the file cannot be read or holds no header.
std::optional<SaveHeader> readSaveHeaderOf(const std::filesystem::path& file);

}  // namespace dv
