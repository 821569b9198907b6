// Builds a database from the input as its text form. A text that builds must dump to a text
// that builds the same database again.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"

#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz_Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return 0;
    DBS_CDatabaseData database;
    std::string error;
    if (!DBS_BuildFromText(std::string(reinterpret_cast<const char*>(data), size), database, error))
        return 0;
    const std::string dump = DBS_DumpText(database);
    DBS_CDatabaseData rebuilt;
    if (!DBS_BuildFromText(dump, rebuilt, error) || DBS_DumpText(rebuilt) != dump)
        std::abort();
    return 0;
}
