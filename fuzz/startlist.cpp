// Checks and loads the input as a race's custom start list (a file from a mod): hostile lists
// must give a check code and a bounded team list without reading or writing outside what they
// hold.
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "fuzz_quiet.h"
#include "manager/gm2_cabstractgamemanager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Three teams with riders, one race whose start list is "Race.xml".
constexpr const char* WORLD = R"(database 137
table "DYN_cyclist" 11 5
column "IDcyclist" 0 Int32
column "fkIDteam" 4 Int32
row 1 1
row 2 1
row 3 2
row 4 3
table "DYN_team" 44 1
column "IDteam" 0 Int32
row 1
row 2
row 3
table "GAM_config" 59 24
column "IDconfig" 0 Int32
column "fkIDstage_current" 4 Int32
column "game_i_starting_year" 6 Int32
column "gene_b_firstlaunch" 9 Int32
column "gene_i_date" 11 Int32
column "fkIDgamemode" 23 Int32
row 1 0 2027 1 0 0
table "STA_race" 122 15
column "IDrace" 0 Int32
column "gene_sz_stage_file" 4 String
column "fkIDUCI_class" 6 Int32
column "gene_ilist_fkIDteam" 14 ListInt
row 10 "Race" 1 [ 1 2 ]
table "STA_stage" 137 8
column "IDstage" 0 Int32
column "fkIDrace" 1 Int32
column "gene_i_day" 3 Int32
column "gene_i_month" 4 Int32
column "value_i_date" 5 Int32
column "gene_i_stage_number" 6 Int32
column "gene_b_selected" 7 Int32
row 1010 10 3 5 0 1 1
)";

class Folders final : public FolderProvider
{
public:
    std::string GetFolderPath(int32_t index) const override { return index == 39 ? m_sFolder : std::string(); }
    std::string GetDatabasePath(const std::string&) const override { return ""; }
    std::string m_sFolder;
};

struct Setup
{
    Setup()
    {
        Fuzz_Quiet();
        char pattern[] = "/tmp/fuzz_startlist_XXXXXX";
        const char* dir = mkdtemp(pattern);
        folders.m_sFolder = std::string(dir ? dir : "/tmp") + "/";
        Folder_SetProvider(&folders);
        std::string error;
        if (!DBS_BuildFromText(WORLD, world, error))
            std::abort();
        manager = std::make_unique<GM2_CAbstractGameManager>(&world, 1, nullptr);
    }
    Folders folders;
    DBS_CDatabaseData world;
    std::unique_ptr<GM2_CAbstractGameManager> manager;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    CAssert::SetAssertMode(size % 2 ? 1 : 0);
    const std::string path = setup.folders.m_sFolder + "Race.xml";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    DBS_CAccessor list(&setup.world, STA_race_gene_ilist_fkIDteam);
    list.SetListSize(EROW_Key, 10, 2);
    list.iListSet(EROW_Key, 10, 0, 1);
    list.iListSet(EROW_Key, 10, 1, 2);
    const int32_t code = setup.manager->m_fn_bCheckXmlCustomStartList(10, nullptr);
    if (code != 0 && (code < 5253 || code > 5257))
        std::abort();
    setup.manager->m_fn_vLoadXmlCustomStartList(10);
    // The list holds only team ids of the world.
    const int32_t count = list.GetListSize(EROW_Key, 10);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t team = list.iListGet(EROW_Key, 10, i);
        if (team < 1 || team > 3)
            std::abort();
    }
    return 0;
}
