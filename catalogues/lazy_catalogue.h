#pragma once
// A catalogue whose file holds a first line, the entry count, then the entries, and whose
// entries are read only as far as they are asked for: a command that names a few entries of a
// large module does not read the thousands after them. The item and troop catalogues are such;
// each says how one of its entries is read.
#include "catalogues/catalogue.h"
#include "catalogues/catalogue_reader.h"
#include "platform/status.h"

#include <string>
#include <string_view>
#include <utility>

namespace dv {

class LazyCatalogue : public Catalogue {
protected:
    using Catalogue::Catalogue;

    // Reads the kept file's first line (given in `firstLine` when asked for) and the entry
    // count, which it checks and announces; the entries are left for readEntriesWith. Fails,
    // naming the file as `path`, on a count that is missing, negative or more than the file
    // could hold.
    [[nodiscard]] Status startEntries(const std::string& path, std::string_view* firstLine = nullptr);

    // Reads entries in file order until entry `index` is read, a batch ahead. `readEntry`
    // reads one entry's lines from the reader it is given and returns its id and name: they are
    // stored only after the entry's lines are passed, so the copies need not hold up the reads
    // of the next entry. The cursor is copied in and out, so the loop keeps it in registers.
    template <class ReadEntry>
    void readEntriesWith(int32_t index, ReadEntry readEntry) const
    {
        CatalogueReader reader = next_;
        const int32_t last = readAheadThrough(index);
        for (int32_t i = entriesRead(); i <= last; ++i) {
            const std::pair<std::string_view, std::string_view> entry = readEntry(reader);
            append(entry.first, entry.second);
        }
        next_ = reader;
    }

private:
    mutable CatalogueReader next_ {std::string_view()};  // where the next entry starts
};

}  // namespace dv
