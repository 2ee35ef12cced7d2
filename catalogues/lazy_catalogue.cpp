/*
 * Reads the first line and the count through a local reader, copied to next_ only after the count
 * passes, so a failure leaves next_ unchanged.
 */
#include "catalogues/lazy_catalogue.h"

namespace dv {

Status LazyCatalogue::startEntries(const std::string& path, std::string_view* firstLine)
{
    CatalogueReader reader(fileBytes());
    const std::string_view first = reader.line();
    if (firstLine) *firstLine = first;
    int32_t count = 0;
    if (Status counted = readEntryCount(reader, path, count); !counted) return counted;
    announce(count);
    next_ = reader;
    return Status::success();
}

}  // namespace dv
