#include "catalogues/itemmodiferdb.h"

#include "catalogues/catalogue_reader.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace dv {

Status itemmodiferdb::Load(const std::string& path)
{
    FileBytes file;
    if (Status read = readCatalogueFile(path, file); !read) return read;
    const std::string_view bytes = file.view();

    // One entry per LF byte: a last line without an LF is not an entry. The count cannot
    // exceed the file's size, so sizing from it is safe.
    auto lineEnds = std::count(bytes.begin(), bytes.end(), '\n');
    if (lineEnds > std::numeric_limits<int32_t>::max()) return Status::failure(path, "the file has more lines than the catalogue can hold");

    CatalogueEntries loaded(static_cast<int32_t>(lineEnds));
    CatalogueReader reader(bytes);
    for (size_t i = 0; i < loaded.ids.size(); ++i) {
        // Tokens pass over line ends, so a blank line moves the later entries up one index.
        loaded.ids[i] = reader.token();
        loaded.names[i] = reader.token();
        reader.line();
    }
    entries_ = std::move(loaded);
    return Status::success();
}

std::string itemmodiferdb::Name(int32_t i) const { return entries_.nameOr(i, "????imod"); }

bool itemmodiferdb::ApplyLanguage(const std::string& path, int* changed)
{
    int count = applyLanguage(entries_, path);
    // Modifier 0 means "no modifier": it is shown without a name whatever the file says.
    if (entries_.count >= 1) entries_.names[0].clear();
    if (changed) *changed = count;
    return true;
}

}  // namespace dv
