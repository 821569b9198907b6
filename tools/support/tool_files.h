#pragma once
// File reading and writing shared by the command-line tools. Inputs are checked before they are
// read: only a regular file of at most TOOL_MAX_INPUT_BYTES (a folder, a device or a pipe is
// refused with a clear message, never read without end). Outputs are written through the
// platform's atomic save: a failed or interrupted run never leaves a half-written file.
#include "platform/file_system.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Largest input a tool reads: far above any source or database of the project.
constexpr uint64_t TOOL_MAX_INPUT_BYTES = 256u << 20;

// True when path names a regular file a tool may read; otherwise "<tool>: <path>: <why>" goes to
// stderr.
inline bool Tool_CheckInput(const char* tool, const char* path)
{
    struct stat st{};
    const char* why = nullptr;
    if (::stat(path, &st) != 0)
        why = "cannot open";
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    else if (uint64_t(st.st_size) > TOOL_MAX_INPUT_BYTES)
        why = "is larger than the 256 MiB a tool reads";
    if (why)
        std::fprintf(stderr, "%s: %s: %s\n", tool, path, why);
    return why == nullptr;
}

// The whole file as bytes, after Tool_CheckInput. False after a message on stderr.
inline bool Tool_ReadFile(const char* tool, const char* path, std::string& text)
{
    if (!Tool_CheckInput(tool, path))
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s: %s: cannot open\n", tool, path);
        return false;
    }
    text.clear();
    char block[65536];
    size_t got = 0;
    // Bounded even when the file grows while it is read.
    while (text.size() <= TOOL_MAX_INPUT_BYTES && (got = std::fread(block, 1, sizeof(block), file)) > 0)
        text.append(block, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || text.size() > TOOL_MAX_INPUT_BYTES)
    {
        std::fprintf(stderr, "%s: %s: %s\n", tool, path, failed ? "cannot read" : "is larger than the 256 MiB a tool reads");
        return false;
    }
    return true;
}

// Writes the text to the output file (replaced atomically), or to stdout when output is null.
// Returns the tool's exit code: 0, or 1 after "<tool>: cannot write <output>" on stderr.
inline int Tool_WriteOutput(const char* tool, const char* output, const std::string& text)
{
    if (output == nullptr)
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (!Platform_AtomicWriteFile(output, text.data(), text.size()))
    {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, output);
        return 1;
    }
    return 0;
}
