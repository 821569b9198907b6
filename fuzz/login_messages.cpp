// Reads arbitrary lobby messages as a login response and as a multiplayer-ban notification: the
// user manager must neither crash nor lose or add a local user, whatever the server sent.
//
// Input layout: the message's JSON text.
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "services/usermanager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
struct World
{
    World()
    {
        std::string sError;
        DBS_BuildFromText("database 161\ntable \"GAM_users\" 161 8\ncolumn \"IDuser\" 0 Int32\ncolumn \"login\" 1 String\n"
                          "column \"c2\" 2 Int32\ncolumn \"mail\" 3 String\ncolumn \"key\" 4 String\ncolumn \"c5\" 5 Int32\n"
                          "column \"flags\" 6 Int32\ncolumn \"extra\" 7 String\nrow 1 \"Guest\" 0 \"\" \"\" 0 0 \"\"\n"
                          "row 2 \"Anna\" 0 \"\" \"\" 0 2 \"\"\n",
                          oUsers, sError);
        RegSignal_GetUsersDatabase::Connect(oUsersSlot, this, &World::Users);
        RegSignal_GetLocalDatabase::Connect(oLocalSlot, this, &World::Users);
        oManager.Init();
    }
    DBS_CDatabase* Users() { return &oUsers; }
    DBS_CDatabaseData oUsers;
    RegSignal_GetUsersDatabase::Connection oUsersSlot;
    RegSignal_GetLocalDatabase::Connection oLocalSlot;
    UserManager oManager;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000)
        return 0;
    CAssert::SetAssertMode(0);
    static World world;
    const std::string sMessage(reinterpret_cast<const char*>(data), size);
    world.oManager.OnResponseLogin(sMessage);
    world.oManager.UpdateBannedMulti(sMessage, false);
    world.oManager.UpdateBannedMulti(sMessage, true);
    (void)world.oManager.GetBannedMultiUntil();
    (void)world.oManager.IsBannedMulti();
    if (DBS_CAccessor(&world.oUsers, USERS_TABLE).GetNumRows() != 2)
        std::abort();
    return 0;
}
