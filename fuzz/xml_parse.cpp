// Parses the input through the program's one XML entry point, from memory and from a file, in
// each encoding, and prints what was read: whatever the bytes, the parser must stay inside the
// buffer it was handed (the zero bytes right after the text are what keeps it there).
// The system parser is not built with the sanitizers, so the harness also parses the text with
// that padding placed at the end of a readable page followed by an unreadable one: a read past
// the padding crashes there.
#include "foundation/xmlparse.h"

#include "fuzz_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
char* s_pPages = nullptr; // two pages per the guard's size, the last one unreadable
size_t s_uiGuardedSize = 0;

void Print(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    s_uiGuardedSize = ((1u << 16) + XMLPARSE_PADDING + page - 1) / page * page;
    void* memory = mmap(nullptr, s_uiGuardedSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED || mprotect(static_cast<char*>(memory) + s_uiGuardedSize, page, PROT_NONE) != 0)
        std::abort();
    s_pPages = static_cast<char*>(memory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return 0;
    for (TiXmlEncoding encoding : {TIXML_ENCODING_UTF8, TIXML_DEFAULT_ENCODING, TIXML_ENCODING_LEGACY})
    {
        TiXmlDocument document;
        if (XmlParse_LoadBuffer(document, data, size, encoding))
            Print(document);
    }
    {
        // What the entry point hands the parser, at the edge of the readable memory.
        std::string text(reinterpret_cast<const char*>(data), size);
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        text.append(XMLPARSE_PADDING, '\0');
        char* start = s_pPages + s_uiGuardedSize - text.size();
        std::memcpy(start, text.data(), text.size());
        TiXmlDocument document;
        document.Parse(start, nullptr, size % 2 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
    }
    // From disk: the line-end mapping of file loading makes a different text of the same bytes.
    const std::string path = Fuzz_WriteFile("fuzz.xml", data, size);
    TiXmlDocument document;
    if (!path.empty() && XmlParse_LoadFile(document, path, TIXML_ENCODING_UTF8))
        Print(document);
    return 0;
}
