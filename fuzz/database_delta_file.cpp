// Applies the input as a delta file loaded from disk to a small database: a file that cannot be
// applied changes nothing.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"

#include "fuzz_files.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// The database the seeds of the synchronisation harness were made for.
const char* const BASE = "database 3\n"
                         "table \"T\" 1 4\ncolumn \"ID\" 0 Int32\ncolumn \"s\" 1 String\n"
                         "column \"l\" 2 ListInt\ncolumn \"f\" 3 Float\n"
                         "row 1 \"a\" [ 1 ] 0.5\nrow 2 \"\" [ ] 1\n"
                         "table \"U\" 3 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int16\nrow 4 -3\n";

void Build(DBS_CDatabaseData& database)
{
    std::string error;
    if (!DBS_BuildFromText(BASE, database, error))
        std::abort();
}
}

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
    Build(database);
    const std::string before = DBS_DumpText(database);
    if (!database.LoadDelta(path.c_str()) && DBS_DumpText(database) != before)
        std::abort();
    return 0;
}
