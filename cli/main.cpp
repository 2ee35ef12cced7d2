// dvsav: the editor's work from the command line.
#include "cli/dvsav.h"
#include "platform/program_data.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // The narrow character set defaults to the locale's.
    std::setlocale(LC_ALL, "");
    dv::setProgramDataFolder(dv::findProgramData(dv::executablePath()));
    const std::vector<std::string> args(argv + 1, argv + argc);
    return dv::cli::runDvsav(args, std::cout, std::cerr);
}
