#include "catalogues/trpdb.h"

#include "catalogues/catalogue_reader.h"

#include <cstddef>

namespace dv {
namespace {

// Lines after an entry's first line, whatever they hold.
constexpr int kLinesAfterFirst = 6;

}  // namespace

Status trpdb::Load(const std::string& path)
{
    std::string bytes;
    if (Status read = readCatalogueFile(path, bytes); !read) return read;

    CatalogueReader reader(bytes);
    reader.line();  // the first line is skipped unexamined
    int32_t n = 0;
    if (Status counted = readEntryCount(reader, path, n); !counted) return counted;

    CatalogueEntries loaded(n);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        loaded.ids[i] = reader.token();
        loaded.names[i] = reader.token();
        reader.line();
        reader.skipLines(kLinesAfterFirst);
    }
    entries_ = std::move(loaded);
    return Status::success();
}

std::string trpdb::Name(int32_t i) const
{
    if (i == -1) return "0";
    return entries_.nameOr(i, "????item");
}

bool trpdb::ApplyLanguage(const std::string& path, int* changed)
{
    int count = applyLanguage(entries_, path);
    if (changed) *changed = count;
    return true;
}

}  // namespace dv
