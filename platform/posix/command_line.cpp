/*
 * Copies the program's arguments, without its name, into strings.
 */
#include "platform/command_line.h"

namespace dv {

std::vector<std::string> commandLineArguments(int argc, char* argv[])
{
    // An argc of 0 has no name to skip and gives an empty list.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace dv
