// Writes Images.h and Images.cpp: one byte array per input file, named resource_Images_ followed by
// the file name with every character that cannot stand in an identifier turned into '_'.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string identifierFor (const std::string& path)
{
    auto name = path.substr (path.find_last_of ("/\\") + 1);
    for (auto& c : name)
        if (! (std::isalnum (static_cast<unsigned char> (c)) || c == '_'))
            c = '_';
    return "resource_Images_" + name;
}

bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: vemplor_embed <outdir> <files...>\n";
        return 2;
    }

    const std::string outDir = argv[1];
    std::ostringstream header, source;
    header << "// Generated from resources/ by vemplor_embed. Do not edit.\n#pragma once\n\n";
    source << "// Generated from resources/ by vemplor_embed. Do not edit.\n#include \"Images.h\"\n\n";

    for (int i = 2; i < argc; ++i)
    {
        std::ifstream in (argv[i], std::ios::binary);
        if (! in)
        {
            std::cerr << "cannot read " << argv[i] << "\n";
            return 1;
        }
        const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        const auto id = identifierFor (argv[i]);

        header << "extern const unsigned char " << id << "[];\n"
               << "constexpr int " << id << "_size = " << bytes.size() << ";\n";

        source << "alignas (8) const unsigned char " << id << "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b)
            source << (b % 24 == 0 ? "\n    " : "") << static_cast<unsigned> (bytes[b]) << ",";
        source << (bytes.empty() ? "0" : "") << "\n};\n\n";
    }

    std::filesystem::create_directories (outDir);
    return writeFile (outDir + "/Images.h", header.str()) && writeFile (outDir + "/Images.cpp", source.str()) ? 0 : 1;
}
