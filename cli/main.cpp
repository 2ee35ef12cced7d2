// dvsav: the editor's work from the command line.
#include "cli/dvsav.h"
#include "platform/program_data.h"
#include "platform/command_line.h"
#include "platform/file_io.h"

#include <clocale>
#include <iostream>

int main(int argc, char* argv[])
{
    // Only the character set is taken from the environment: the narrow set and the terminal's
    // output follow it. Numbers and the system's messages stay the C locale's, so the output
    // reads the same in every language, and the other categories' files are never loaded.
    std::setlocale(LC_CTYPE, "");
    dv::setProgramDataFolder(dv::findProgramData(dv::executablePath()));
    // A command runs for a moment: the files it reads are mapped rather than copied.
    dv::mapWholeFiles(true);
    return dv::cli::runDvsav(dv::commandLineArguments(argc, argv), std::cout, std::cerr);
}
