#include "catalogues/itemdb.h"

#include "catalogues/catalogue_reader.h"

#include <cstddef>
#include <string_view>

namespace dv {
namespace {

// The game's current item files start with this line; their entries carry a factions
// block (a count F and, when F > 0, a line of faction numbers) before the line with M.
constexpr std::string_view kFactionsHeader = "itemsfile version 3";

bool announcesFactions(std::string_view firstLine)
{
    if (!firstLine.empty() && firstLine.back() == '\n') firstLine.remove_suffix(1);
    if (!firstLine.empty() && firstLine.back() == '\r') firstLine.remove_suffix(1);
    return firstLine == kFactionsHeader;
}

}  // namespace

Status itemdb::Load(const std::string& path)
{
    FileBytes file;
    if (Status read = readCatalogueFile(path, file); !read) return read;
    const std::string_view bytes = file.view();

    CatalogueReader reader(bytes);
    bool withFactions = announcesFactions(reader.line());
    int32_t n = 0;
    if (Status counted = readEntryCount(reader, path, n); !counted) return counted;

    // An entry: its first line (id, name, anything else), [factions block], the line that
    // starts with M, then M further lines.
    CatalogueEntries loaded;
    loaded.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        reader.line();
        if (withFactions) {
            ReadInteger factions = reader.integer();
            reader.line();
            if (factions.value > 0) reader.line();
        }
        ReadInteger m = reader.integer();
        reader.skipLines(int64_t{m.value > 0 ? m.value : 0} + 1);
        // Stored after the entry's lines are passed: the copies need not hold up the
        // reads of the next entry.
        loaded.append(id, name);
    }
    entries_ = std::move(loaded);
    return Status::success();
}

std::string itemdb::Name(int32_t i) const
{
    if (i == -1) return "0";
    return entries_.nameOr(i, "????item");
}

bool itemdb::ApplyLanguage(const std::string& path, int* changed)
{
    int count = applyLanguage(entries_, path);
    if (changed) *changed = count;
    return true;
}

}  // namespace dv
