#include "catalogues/itemdb.h"

#include "catalogues/catalogue_reader.h"

#include <cstddef>
#include <utility>

namespace dv {
namespace {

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
    itemdb loaded;
    loaded.keep(std::move(file));
    if (Status parsed = loaded.parse(path); !parsed) return parsed;
    *this = std::move(loaded);
    return Status::success();
}

Status itemdb::parse(const std::string& path)
{
    std::string_view firstLine;
    if (Status started = startEntries(path, &firstLine); !started) return started;
    withFactions_ = announcesFactions(firstLine);
    return Status::success();
}

void itemdb::readEntriesThrough(int32_t index) const
{
    readEntriesWith(index, [this](CatalogueReader& reader) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        reader.line();
        if (withFactions_) {
            ReadInteger factions = reader.integer();
            reader.line();
            if (factions.value > 0) reader.line();
        }
        ReadInteger m = reader.integer();
        reader.skipLines(int64_t{m.value > 0 ? m.value : 0} + 1);
        return std::pair {id, name};
    });
}

std::optional<ItemFacts> itemdb::facts(int32_t i) const
{
    if (!contains(i)) return std::nullopt;
    // The facts follow the id and the name token on the entry's first line; the name is read
    // again from the file, as a language file may have given the entry another. An entry the
    // file does not supply has an empty id at the file's end, and no facts.
    const std::string_view id = idInFile(i);
    const std::string_view file = fileBytes();
    CatalogueReader line(file.substr(static_cast<size_t>(id.data() + id.size() - file.data())));
    (void)line.token();
    // The parse stops at the line's end.
    return parseItemFacts(line.rest());
}

}  // namespace dv
