#include "catalogues/itemdb.h"

#include "catalogues/catalogue_reader.h"

#include <cstddef>
#include <cstdint>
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

Status itemdb::Load(const std::string& path) { return loadWhole(*this, path); }

Status itemdb::parse(const std::string& path)
{
    CatalogueReader reader(fileBytes());
    const bool withFactions = announcesFactions(reader.line());
    int32_t count = 0;
    if (Status counted = readEntryCount(reader, path, count); !counted) return counted;
    reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view id = reader.token();
        const std::string_view name = reader.token();
        reader.line();
        if (withFactions) {
            const ReadInteger factions = reader.integer();
            reader.line();
            if (factions.value > 0) reader.line();
        }
        const ReadInteger further = reader.integer();  // M
        reader.skipLines(int64_t{further.value > 0 ? further.value : 0} + 1);
        append(id, name);
    }
    return Status::success();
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
