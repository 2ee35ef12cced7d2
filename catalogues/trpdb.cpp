#include "catalogues/trpdb.h"

#include "catalogues/catalogue_reader.h"

#include <utility>

namespace dv {
namespace {

// Lines after an entry's first line, whatever they hold.
constexpr int kLinesAfterFirst = 6;

}  // namespace

Status trpdb::Load(const std::string& path)
{
    FileBytes file;
    if (Status read = readCatalogueFile(path, file); !read) return read;
    trpdb loaded;
    loaded.keep(std::move(file));
    if (Status parsed = loaded.parse(path); !parsed) return parsed;
    *this = std::move(loaded);
    return Status::success();
}

Status trpdb::parse(const std::string& path) { return startEntries(path); }

void trpdb::readEntriesThrough(int32_t index) const
{
    readEntriesWith(index, [](CatalogueReader& reader) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        reader.skipLines(1 + kLinesAfterFirst);
        return std::pair {id, name};
    });
}

}  // namespace dv
