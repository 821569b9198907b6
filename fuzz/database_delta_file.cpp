// Applies the input as a delta file loaded from disk to a small database: a file that cannot be
// applied changes nothing.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"

#include "fuzz_files.h"
#include "fuzz_quiet.h"
#include "fuzz_sync_database.h"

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
    if (size > 1u << 20)
        return 0;
    const std::string path = Fuzz_WriteFile("fuzz.dlt", data, size);
    if (path.empty())
        return 0;
    DBS_CDatabaseData database;
    Fuzz_BuildSyncDatabase(database);
    const std::string before = DBS_DumpText(database);
    if (!database.LoadDelta(path.c_str()) && DBS_DumpText(database) != before)
        std::abort();
    return 0;
}
