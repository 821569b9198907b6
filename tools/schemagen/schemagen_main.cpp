// schemagen <manifest> <header out> <source out>
// Reads the database schema manifest, checks it and writes the constants header and the
// lookup table source. Exits 1 with one message per fault when the manifest is not sound.
#include "schemagen_manifest.h"
#include "tool_files.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
// Writes a temporary file beside the target and renames it over the target.
bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush())
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: schemagen <manifest> <header out> <source out>\n";
        return 2;
    }
    std::string text;
    if (!Tool_ReadFile(argv[1], text))
    {
        std::cerr << "schemagen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::string> errors;
    std::vector<SchemaGen_SEntry> entries = SchemaGen_ParseManifest(text, argv[1], errors);
    SchemaGen_Validate(entries, argv[1], errors);
    for (const std::string& e : errors)
        std::cerr << e << "\n";
    if (!errors.empty())
        return 1;
    if (!WriteFile(argv[2], SchemaGen_WriteHeader(entries)) ||
        !WriteFile(argv[3], SchemaGen_WriteSource(entries)))
    {
        std::cerr << "schemagen: cannot write " << argv[2] << " or " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
