#pragma once
// File reading and writing shared by the command-line tools.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// The whole file as bytes. False when it cannot be opened (the caller reports it).
inline bool Tool_ReadFile(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Writes the text to the output file (created or truncated), or to stdout when output is null.
// Returns the tool's exit code: 0, or 1 after "<tool>: cannot write <output>" on stderr.
inline int Tool_WriteOutput(const char* tool, const char* output, const std::string& text)
{
    if (output == nullptr)
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, output);
        return 1;
    }
    return 0;
}
