// dvsav: the editor's work from the command line.
#include "cli/dvsav.h"
#include "platform/program_data.h"
#include "platform/command_line.h"

#include <clocale>
#include <iostream>

int main(int argc, char* argv[])
{
    // The narrow character set defaults to the locale's.
    std::setlocale(LC_ALL, "");
    dv::setProgramDataFolder(dv::findProgramData(dv::executablePath()));
    return dv::cli::runDvsav(dv::commandLineArguments(argc, argv), std::cout, std::cerr);
}
