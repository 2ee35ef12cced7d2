#pragma once
// A program's arguments as narrow texts. On Windows they are taken as UTF-16 from the
// system and converted once, with the narrow set a "--codepage NAME" among them selects.
#include <string>
#include <vector>

namespace dv {

// The arguments after the program's name.
std::vector<std::string> commandLineArguments(int argc, char* argv[]);

}  // namespace dv
