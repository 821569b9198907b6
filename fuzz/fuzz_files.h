#pragma once
// A private folder for harnesses that read their input from disk, removed at exit, and the
// writing of an input into it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The folder ("/tmp/twk_fuzz_XXXXXX", made on the first call).
inline const std::string& Fuzz_Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/twk_fuzz_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        static std::string made;
        made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made;
    }();
    return folder;
}

// Writes the bytes as the file name in the folder; returns its path ("" when it cannot).
inline std::string Fuzz_WriteFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = Fuzz_Folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return "";
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written ? path : "";
}
