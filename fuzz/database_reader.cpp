// Reads the input as a database file three ways: into an empty database (a fresh read), over a
// database that already has tables (a refresh), and as a table diff body applied to a table.
// Bad files must fail cleanly: nothing read or written outside what the input holds.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_ctabledata.h"
#include "database/dbs_textformat.h"
#include "foundation/chk_cload.h"

#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
const char* const BASE = "database 3\n"
                         "table \"T\" 1 6\ncolumn \"ID\" 0 Int32\ncolumn \"s\" 1 String\ncolumn \"b\" 2 Bool\n"
                         "column \"l\" 3 ListInt\ncolumn \"f\" 4 ListFloat\ncolumn \"d\" 5 Double\n"
                         "row 1 \"a\" 1 [ 1 ] [ ] 0.5\nrow 2 \"\" 0 [ ] [ 2 ] 1\n"
                         "table \"U\" 3 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int16\nrow 4 -3\n";

bool Open(Chk_CLoad& load, const uint8_t* data, size_t size)
{
    static const uint8_t none = 0;
    load.vSetMaxInflatedSize(8u << 20);
    return load.vOpenFile("fuzz.wdb", nullptr, size ? data : &none, static_cast<int32_t>(size)) == 0;
}

void Build(DBS_CDatabaseData& database)
{
    std::string error;
    DBS_BuildFromText(BASE, database, error);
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
    {
        DBS_CDatabaseData fresh;
        Chk_CLoad load(nullptr);
        if (Open(load, data, size))
        {
            if (fresh.Read(load, "fuzz.wdb"))
                DBS_DumpText(fresh);
            load.vCloseFile();
        }
    }
    {
        DBS_CDatabaseData refreshed;
        Build(refreshed);
        Chk_CLoad load(nullptr);
        if (Open(load, data, size))
        {
            refreshed.Read(load, "fuzz.wdb");
            load.vCloseFile();
            DBS_DumpText(refreshed);
        }
    }
    {
        DBS_CDatabaseData target;
        Build(target);
        target.SetDistributed(true);
        Chk_CLoad load(nullptr);
        if (Open(load, data, size))
        {
            if (!load.bEndOfChunks())
            {
                load.vOpenChunk(0);
                target.GetTableDataAt(0)->ReadDiff(load, 0);
            }
            load.vCloseFile();
            DBS_DumpText(target);
        }
    }
    return 0;
}
