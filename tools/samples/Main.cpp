#include "Render.h"
#include "Report.h"

#include <iostream>
#include <string>

int main (int argc, char** argv)
{
    using namespace vemplor::samples;

    const auto usage = [argv]
    {
        std::cerr << "usage: " << argv[0] << " <outdir>\n"
                  << "       " << argv[0] << " --report [<dir>]\n";
        return 2;
    };

    if (argc < 2)
        return usage();

    const std::string first = argv[1];

    try
    {
        if (first == "--report")
        {
            if (argc > 3)
                return usage();

            std::optional<std::filesystem::path> folder;

            if (argc == 3)
                folder = argv[2];

            return printReport (std::cout, folder) ? 0 : 1;
        }

        if (argc != 2 || first.rfind ("--", 0) == 0)
            return usage();

        return writeAllSamples (first, std::cerr) ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
