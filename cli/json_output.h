#pragma once
// What the --json of every command shares: the document type (members in the order they
// were added), texts turned into UTF-8, and the one way a document is printed.
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace dv::cli {

using Json = nlohmann::ordered_json;

// A text of the narrow character set (a name, a path) as UTF-8.
std::string utf8(std::string_view narrow);

// The document on one line. Bytes that are not valid UTF-8 (a file name in another character
// set) are printed as U+FFFD, so the output is always a valid JSON document.
void printJson(std::ostream& out, const Json& document);

}  // namespace dv::cli
