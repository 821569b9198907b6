// Demonstration program: starts the game's foundation on this machine (assertion settings,
// program log in the user's application-data folder), loads the bundled fictional demo
// database through the database server and lists its riders with their teams through accessors.
//
//   twkdemo [<database.wdb>]
#include "build_info.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "platform/file_system.h"

#include <cstdio>

namespace
{
// Identifiers of the demo database (data/demo/demo_database.txt): table in the high byte.
constexpr int32_t TEAM_name = 0x0101;
constexpr int32_t CYCLIST_firstname = 0x0201;
constexpr int32_t CYCLIST_lastname = 0x0202;
constexpr int32_t CYCLIST_fkIDteam = 0x0203;
constexpr int32_t CYCLIST_age = 0x0204;
constexpr int32_t CYCLIST_table = 0x02FF;

// Pads UTF-8 text with blanks to a number of characters (not bytes).
std::string PadRight(std::string text, size_t width)
{
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    if (characters < width)
        text.append(width - characters, ' ');
    return text;
}

int ShowDatabase(const char* path)
{
    DBS_CDatabaseData database;
    if (!database.Load(path))
    {
        std::fprintf(stderr, "cannot load the database %s\n", path);
        return 1;
    }
    std::printf("database %s: %d tables\n", path, database.GetNumTables());
    const DBS_CTable* riders = database.GetTable(CYCLIST_table);
    const int32_t count = riders ? riders->GetNumRows() : 0;
    for (int32_t row = 0; row < count; ++row)
    {
        const std::string first = database.Join(CYCLIST_firstname)->szGet(EROW_Index, row);
        const std::string last = database.Join(CYCLIST_lastname)->szGet(EROW_Index, row);
        const int32_t age = database.Join(CYCLIST_age)->iGet(EROW_Index, row);
        const std::string team = database.Join(CYCLIST_fkIDteam, TEAM_name)->szGet(EROW_Index, row);
        std::printf("  %s %3d  %s\n", PadRight(first + " " + last, 28).c_str(), age, team.c_str());
    }
    TWK_LOG("demo database shown: %d riders", count);
    return 0;
}
}

int main(int argc, char** argv)
{
    CAssert_ApplyStartupSettings(false, false, nullptr);
    const std::string folder = Platform_GetAppDataFolder(TWK_BUILD_PRODUCT_NAME);
    if (!Platform_CreateDirectories(folder))
    {
        std::fprintf(stderr, "Directory access FAILURE: %s\n", folder.c_str());
        return 1;
    }
    Log::Begin(folder + TWK_BUILD_PRODUCT_NAME, 1);
    std::printf("%s %s\nlog: %s\n", TWK_BUILD_PRODUCT_NAME, TWK_BUILD_FILE_VERSION, Log::GetFileName().c_str());
    const int result = argc > 1 ? ShowDatabase(argv[1]) : 0;
    Log::Flush();
    Log::End();
    return result;
}
