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

Status trpdb::parse(const std::string& path)
{
    CatalogueReader reader(fileBytes());
    reader.line();
    int32_t n = 0;
    if (Status counted = readEntryCount(reader, path, n); !counted) return counted;
    announce(n);
    reader_ = reader;
    return Status::success();
}

void trpdb::readEntriesThrough(int32_t index) const
{
    // The cursor is copied in and out, so the loop keeps it in registers.
    CatalogueReader reader = reader_;
    const int32_t last = readAheadThrough(index);
    for (int32_t i = entriesRead(); i <= last; ++i) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        reader.line();
        reader.skipLines(kLinesAfterFirst);
        // Stored after the entry's lines are passed: the copies need not hold up the
        // reads of the next entry.
        append(id, name);
    }
    reader_ = reader;
}

}  // namespace dv
