#include "catalogues/trpdb.h"

#include "catalogues/catalogue_reader.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace dv {
namespace {

// Lines after an entry's first line, whatever they hold.
constexpr int kLinesAfterFirst = 6;

}  // namespace

Status trpdb::Load(const std::string& path) { return loadWhole(*this, path); }

Status trpdb::parse(const std::string& path)
{
    CatalogueReader reader(fileBytes());
    reader.line();
    int32_t count = 0;
    if (Status counted = readEntryCount(reader, path, count); !counted) return counted;
    reserve(count);
    flags_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        // The plural and the flags are taken from the first line only, so a short line
        // takes nothing from the next.
        CatalogueReader firstLine(reader.line());
        (void)firstLine.token();  // the plural
        flags_.push_back(parseUnsigned32(firstLine.token()).value_or(0));
        reader.skipLines(kLinesAfterFirst);
        append(id, name);
    }
    return Status::success();
}

uint32_t trpdb::flags(int32_t i) const { return contains(i) ? flags_[static_cast<size_t>(i)] : 0; }

}  // namespace dv
