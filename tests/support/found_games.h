#pragma once
// What the search for game folders found, as the tests compare it: the folder, where it was
// found and in which place, printed as the program describes the place.
#include "game/game_finder.h"

#include <filesystem>
#include <ostream>
#include <vector>

namespace dv::test {

struct Found {
    std::filesystem::path folder;
    FoundGame::Source source;
    std::filesystem::path place;
    bool operator==(const Found&) const = default;
};

inline void PrintTo(const Found& found, std::ostream* out)
{
    *out << found.folder << " in " << describePlace({found.folder, found.source, found.place});
}

inline std::vector<Found> simplified(const std::vector<FoundGame>& found)
{
    std::vector<Found> result;
    for (const FoundGame& game : found) result.push_back({game.folder, game.source, game.place});
    return result;
}

}  // namespace dv::test
