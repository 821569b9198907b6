// Hands the input to synchronised databases as what a peer sent: the bytes of a received data
// frame applied as a synchronisation diff and as a global delta, and read as a whole database.
// Bad input must fail cleanly and leave the database whole.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "net/net_cclient.h"
#include "net/net_cmanager.h"
#include "net/net_iscriptcomponent.h"

#include "fuzz_quiet.h"
#include "fuzz_sync_database.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct SilentComponent : Net_IScriptComponent
{
    void RunNetEvent(uint32_t, Net_CArgument*) override {}
};

struct PlainLibrary : Net_ILibrary
{
    void SetCurrentClient(Net_CClient*) override {}
    const char* GetHostAddress() const override { return ""; }
};

void Build(DBS_CDatabaseData& database)
{
    Fuzz_BuildSyncDatabase(database);
    database.SetName("Fuzz");
}

// The client holds the input as the payload of its last data frame.
void Hold(Net_CClient& client, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> frame(size + 6);
    const uint32_t total = static_cast<uint32_t>(size + 6);
    frame[0] = 0xFE;
    frame[1] = 0xFF;
    for (int i = 0; i < 4; ++i)
        frame[2 + i] = static_cast<uint8_t>(total >> (8 * i));
    for (size_t i = 0; i < size; ++i)
        frame[6 + i] = data[i];
    client.ReceiveLoop(frame.data(), total);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz_Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1u << 20)
        return 0;
    Net_CManager manager;
    PlainLibrary library;
    SilentComponent component;
    Net_CClient client(&manager, &library, &component);
    for (int kind : {0, 1})
    {
        DBS_CDatabaseData database;
        Build(database);
        database.BeginSynchronize();
        Hold(client, data, size);
        database.ReceiveDiff(&client, kind);
        DBS_DumpText(database);
    }
    {
        DBS_CDatabaseData database;
        Build(database);
        Hold(client, data, size);
        const std::string before = DBS_DumpText(database);
        // A database that could not be read is left as it was.
        if (!database.Receive(&client) && DBS_DumpText(database) != before)
            std::abort();
    }
    return 0;
}
