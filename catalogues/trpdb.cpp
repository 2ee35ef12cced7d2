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
    FileBytes file;
    if (Status read = readCatalogueFile(path, file); !read) return read;
    const std::string_view bytes = file.view();

    CatalogueReader reader(bytes);
    reader.line();  // the first line is skipped unexamined
    int32_t n = 0;
    if (Status counted = readEntryCount(reader, path, n); !counted) return counted;

    CatalogueEntries loaded;
    loaded.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        reader.line();
        reader.skipLines(kLinesAfterFirst);
        // Stored after the entry's lines are passed: the copies need not hold up the
        // reads of the next entry.
        loaded.append(id, name);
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
