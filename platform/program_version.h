#pragma once
// The version the programs report: the project's version, and the source revision when the
// build was made from a git checkout.
#include <string>
#include <string_view>

namespace dv {

std::string_view programVersion();  // "0.1"
std::string_view sourceRevision();  // "d079f8e", "d079f8e-dirty"; empty outside a checkout

// What --version prints for `program`: the name, the version and the revision on the first
// line, then where the program's own files are (or that they were not found).
std::string versionText(std::string_view program);

}  // namespace dv
