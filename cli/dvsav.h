#pragma once
// The whole of dvsav behind main(): parses the arguments, prepares the game folder, the
// character set, the documents folder and the module, runs the command and turns its end
// into an exit status with a message on `err`.
#include <ostream>
#include <span>
#include <string>

namespace dv::cli {

// `args` are the arguments after the program's name. Returns the exit status.
int runDvsav(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace dv::cli
