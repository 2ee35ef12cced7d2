/*
 * Reads the skill lines into the base catalogue's ids and names and two arrays of its own. All are
 * indexed by the skill's number, so parse adds exactly one element to each for every counted line,
 * even an empty one.
 */
#include "catalogues/skilldb.h"

#include "catalogues/catalogue_reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace dv {

Status skilldb::Load(const std::string& path) { return loadWhole(*this, path); }

Status skilldb::parse(const std::string& path)
{
    CatalogueReader reader(fileBytes());
    int32_t count = 0;
    if (Status counted = readEntryCount(reader, path, count); !counted) return counted;
    // Moves past the rest of the count's line, so the loop starts on the first skill.
    reader.line();
    reserve(count);
    flags_.reserve(static_cast<size_t>(count));
    maxLevels_.reserve(static_cast<size_t>(count));
    for (int32_t s = 0; s < count; ++s) {
        // Each skill is one line; a short line takes nothing from the next.
        CatalogueReader line(reader.line());
        const std::string_view id = line.token();
        const std::string_view name = line.token();
        flags_.push_back(parseUnsigned32(line.token()).value_or(0));
        const uint32_t highest = parseUnsigned32(line.token()).value_or(0);
        // Capped before the cast: 4294967295 becomes 2147483647, not a negative level.
        maxLevels_.push_back(static_cast<int32_t>(std::min<uint32_t>(highest, INT32_MAX)));
        append(id, name);
    }
    return Status::success();
}

}  // namespace dv
