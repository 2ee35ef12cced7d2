/*
 * Turns a text naming a catalogue entry into its index: a text that parses as a number is only
 * ever an index, anything else is looked up as an id.
 */
#include "cli/catalogue_reference.h"

#include "cli/arguments.h"
#include "platform/paths.h"

namespace dv::cli {

Outcome resolveReference(std::string_view text, const CatalogueRef& catalogue, int32_t& index)
{
    const std::string what(catalogue.what);
    if (std::optional<int64_t> number = parseInteger(text)) {
        // Compared as int64 before the cast, so huge numbers are refused, not wrapped. With a
        // count of 3, "3" fails and the message offers 0 to 2.
        if (*number < 0 || *number >= catalogue.count) {
            std::string holds = catalogue.count > 0 ? "it holds " + what + "s 0 to " + std::to_string(catalogue.count - 1)
                                                    : "it holds no " + what + "s";
            return Outcome::failure(paths::shown(catalogue.file) + ": " + what + " " + std::string(text) +
                                    " is out of the catalogue (" + holds + ")");
        }
        index = static_cast<int32_t>(*number);
        return {};
    }
    int32_t found = catalogue.findId ? catalogue.findId(text) : -1;
    if (found < 0) return Outcome::failure(paths::shown(catalogue.file) + ": no " + what + " has the id '" + std::string(text) + "'");
    index = found;
    return {};
}

}  // namespace dv::cli
