#include "catalogues/itemmodiferdb.h"

#include "catalogues/catalogue_reader.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace dv {

Status itemmodiferdb::Load(const std::string& path) { return loadWhole(*this, path); }

Status itemmodiferdb::parse(std::string_view bytes, const std::string& path)
{
    // A last line without an LF is not an entry. The count cannot exceed the file's size,
    // so sizing from it is safe.
    const auto lineEnds = std::count(bytes.begin(), bytes.end(), '\n');
    if (lineEnds > std::numeric_limits<int32_t>::max())
        return Status::failure(path, "the file has more lines than the catalogue can hold");

    const auto n = static_cast<int32_t>(lineEnds);
    reserve(n);
    facts_.reserve(static_cast<size_t>(n));
    CatalogueReader reader(bytes);
    for (int32_t i = 0; i < n; ++i) {
        // Tokens pass over line ends, so a blank line moves the later entries up one index.
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        const std::string_view rest = reader.line();
        append(id, name);
        facts_.push_back(parseModifierFacts(rest));
    }
    return Status::success();
}

std::optional<ModifierFacts> itemmodiferdb::facts(int32_t i) const
{
    if (!contains(i)) return std::nullopt;
    return facts_[static_cast<size_t>(i)];
}

}  // namespace dv
