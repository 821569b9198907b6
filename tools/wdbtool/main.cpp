// Database file tool.
//
//   wdbtool dump <file.wdb> [<out.txt>]            the database as text (stdout without out.txt)
//   wdbtool build <in.txt> <out.wdb> [--compress]  a database file from its text description
//
// Both directions go through the database's own reader and writer. Exit code 0 on success,
// 1 on a failure (reported on stderr), 2 on a usage error.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/chk_cload.h"
#include "tool_files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: wdbtool dump <file.wdb> [<out.txt>]\n"
                         "       wdbtool build <in.txt> <out.wdb> [--compress]\n");
    return 2;
}

int Dump(const char* input, const char* output)
{
    if (!Tool_CheckInput("wdbtool", input))
        return 1;
    DBS_CDatabaseData database;
    Chk_CLoad load(nullptr);
    if (load.vOpenFile(input, nullptr, nullptr, 0) != 0)
    {
        std::fprintf(stderr, "wdbtool: cannot open %s\n", input);
        return 1;
    }
    const bool ok = database.Read(load, input);
    load.vCloseFile();
    if (!ok)
    {
        std::fprintf(stderr, "wdbtool: %s is not a readable database file\n", input);
        return 1;
    }
    return Tool_WriteOutput("wdbtool", output, DBS_DumpText(database));
}

int Build(const char* input, const char* output, bool compress)
{
    std::string text;
    if (!Tool_ReadFile("wdbtool", input, text))
        return 1;
    DBS_CDatabaseData database;
    std::string error;
    if (!DBS_BuildFromText(text, database, error))
    {
        std::fprintf(stderr, "%s:%s\n", input, error.c_str());
        return 1;
    }
    if (!database.Save(output, compress))
    {
        std::fprintf(stderr, "wdbtool: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "dump") == 0)
        return Dump(argv[2], argc == 4 ? argv[3] : nullptr);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "build") == 0)
    {
        const bool compress = argc == 5 && std::strcmp(argv[4], "--compress") == 0;
        if (argc == 5 && !compress)
            return Usage();
        return Build(argv[2], argv[3], compress);
    }
    return Usage();
}
