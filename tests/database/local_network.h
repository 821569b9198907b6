#pragma once
// The network layer's in-process pair for the database synchronisation tests: a manager, the
// local server and the clients connected to it. The tests' listeners play the scripts' part.
#include "net/net_cclient.h"
#include "net/net_cmanager.h"
#include "net/net_ctcplocalclient.h"
#include "net/net_ctcplocalserver.h"
#include "net/net_iscriptcomponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace dbtest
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

class LocalNetwork
{
public:
    LocalNetwork() = default;
    LocalNetwork(const LocalNetwork&) = delete;
    LocalNetwork& operator=(const LocalNetwork&) = delete;
    ~LocalNetwork() { CloseClients(); }

    // A client connected to the local server; its end on the server is `end`.
    Net_CTCPLocalClient* Connect(Net_IClientListener& listener, Net_IClientListener& atServer,
                                 Net_CTCPLocalClient*& end)
    {
        auto* client = new Net_CTCPLocalClient(&manager, &library, &component, nullptr);
        m_apoClients.push_back(client);
        EXPECT_EQ(1, client->Connect("", 17851));
        end = client->GetPeer();
        client->SetListener(&listener);
        end->SetListener(&atServer);
        return client;
    }

    // Delivers everything sent, including what the deliveries send in turn.
    void Pump()
    {
        for (int i = 0; i < 6; ++i)
            manager.Update();
    }

    // Deletes one client made by Connect (its server end goes with it).
    void Drop(Net_CTCPLocalClient* client)
    {
        std::erase(m_apoClients, client);
        delete client;
    }

    // Deletes every client made by Connect.
    void CloseClients()
    {
        for (Net_CTCPLocalClient* client : m_apoClients)
            delete client;
        m_apoClients.clear();
    }

    Net_CManager manager;
    PlainLibrary library;
    SilentComponent component;
    Net_CTCPLocalServer server{&manager, &library, &component};

private:
    std::vector<Net_CTCPLocalClient*> m_apoClients;
};
} // namespace dbtest
