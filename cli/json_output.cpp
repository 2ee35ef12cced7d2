/*
 * Converts narrow text to UTF-8 and prints documents, replacing invalid bytes where dump would
 * otherwise throw.
 */
#include "cli/json_output.h"

#include "platform/codepage.h"

namespace dv::cli {

std::string utf8(std::string_view narrow) { return codepage::narrowToUtf8(narrow); }

void printJson(std::ostream& out, const Json& document)
{
    out << document.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace dv::cli
