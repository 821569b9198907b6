// Loads the input as a database file from disk: alone, then, when it does not load, with a sound
// backup beside it, which it must give way to.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"

#include "fuzz_files.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const char* const BACKUP = "database 1\ntable \"T\" 1 3\ncolumn \"ID\" 0 Int32\ncolumn \"s\" 1 String\n"
                           "column \"d\" 2 Double\nrow 1 \"backup\" 0.5\n";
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
    const std::string path = Fuzz_WriteFile("fuzz.wdb", data, size);
    if (path.empty())
        return 0;
    // The sound backup is written once and put beside the file by renaming it.
    static const std::string backup = Fuzz_Folder() + "/fuzz.bkp";
    static const std::string kept = Fuzz_Folder() + "/sound.kept";
    static const std::string expected = [] {
        DBS_CDatabaseData sound;
        std::string error;
        if (!DBS_BuildFromText(BACKUP, sound, error) || !sound.Save(kept.c_str(), false))
            std::abort();
        return DBS_DumpText(sound);
    }();
    bool loadsAlone = false;
    {
        DBS_CDatabaseData database;
        loadsAlone = database.Load(path.c_str());
        if (loadsAlone)
            DBS_DumpText(database);
    }
    if (loadsAlone)
        return 0;
    if (std::rename(kept.c_str(), backup.c_str()) != 0)
        std::abort();
    DBS_CDatabaseData database;
    if (!database.Load(path.c_str()) || DBS_DumpText(database) != expected)
        std::abort();
    if (std::rename(backup.c_str(), kept.c_str()) != 0)
        std::abort();
    return 0;
}
