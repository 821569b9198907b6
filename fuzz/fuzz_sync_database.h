#pragma once
// The small database the synchronisation and delta harnesses apply their input to (their seeds
// were made for it).
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"

#include <cstdlib>
#include <string>

inline void Fuzz_BuildSyncDatabase(DBS_CDatabaseData& database)
{
    static const char* const TEXT = "database 3\n"
                                    "table \"T\" 1 4\ncolumn \"ID\" 0 Int32\ncolumn \"s\" 1 String\n"
                                    "column \"l\" 2 ListInt\ncolumn \"f\" 3 Float\n"
                                    "row 1 \"a\" [ 1 ] 0.5\nrow 2 \"\" [ ] 1\n"
                                    "table \"U\" 3 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int16\nrow 4 -3\n";
    std::string error;
    if (!DBS_BuildFromText(TEXT, database, error))
        std::abort();
}
