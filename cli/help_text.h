#pragma once
// dvsav's help: the whole program's (Command::None) or one command's.
#include "cli/arguments.h"

#include <string>

namespace dv::cli {

std::string helpText(Command command);

}  // namespace dv::cli
