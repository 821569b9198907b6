// schemagen <manifest> <header out> <source out>
// Reads the database schema manifest, checks it and writes the constants header and the
// lookup table source. Exits 1 with one message per fault when the manifest is not sound.
#include "schemagen_manifest.h"
#include "tool_files.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: schemagen <manifest> <header out> <source out>\n";
        return 2;
    }
    std::string text;
    if (!Tool_ReadFile("schemagen", argv[1], text))
        return 1;
    std::vector<std::string> errors;
    std::vector<SchemaGen_SEntry> entries = SchemaGen_ParseManifest(text, argv[1], errors);
    SchemaGen_Validate(entries, argv[1], errors);
    for (const std::string& e : errors)
        std::cerr << e << "\n";
    if (!errors.empty())
        return 1;
    if (const int failed = Tool_WriteOutput("schemagen", argv[2], SchemaGen_WriteHeader(entries)))
        return failed;
    return Tool_WriteOutput("schemagen", argv[3], SchemaGen_WriteSource(entries));
}
