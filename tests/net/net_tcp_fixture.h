#pragma once
// Fixture of the tests of the network objects carried by connectivity endpoints: an in-process
// fabric installed as the transport factory, an injected clock, a manager, a recording library
// and helpers to find and count the live network objects.
#include "kornet/kornet_fabric.h"
#include "net/net_cclientlist.h"
#include "net/net_ctcpclient.h"
#include "net/net_ctcpserver.h"
#include "platform/clock.h"

#include "net_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nettest
{

inline uint32_t g_uiFabricTick = 0;
inline uint32_t FabricTick()
{
    return g_uiFabricTick;
}

class FabricNetTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poLog = std::make_unique<twktest::CapturedLog>();
        m_oFabric.InstallAsFactory();
        Platform_SetTickSource(FabricTick);
        g_uiFabricTick = 1000;
        Net_CTCPClient::ResetFirstClient();
        m_poManager = std::make_unique<Net_CManager>();
    }
    void TearDown() override
    {
        DeleteAllObjects();
        m_poManager.reset();
        Net_CTCPClient::ResetFirstClient();
        KorNet::ResetTransportFactory();
        Platform_SetTickSource(nullptr);
        m_poLog.reset();
        twktest::ResetFoundationState();
    }

    bool Logged(const std::string& text) const { return m_poLog->Contains(text); }

    // Objects still registered belong to their creators: the tests delete them before the
    // manager goes.
    void DeleteAllObjects()
    {
        for (int round = 0; round < 8; ++round)
        {
            m_poManager->Update();
            for (uint32_t slot = 0; slot < m_poManager->GetObjectSlotCount(); ++slot)
                delete m_poManager->GetObjectAt(slot);
        }
    }

    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_poManager->Update();
    }

    int Count(int kind) const
    {
        int count = 0;
        for (uint32_t slot = 0; slot < m_poManager->GetObjectSlotCount(); ++slot)
            if (Net_CNetwork* object = m_poManager->GetObjectAt(slot); object && object->GetKind() == kind)
                ++count;
        return count;
    }

    bool IsLive(const Net_CNetwork* object) const
    {
        for (uint32_t slot = 0; slot < m_poManager->GetObjectSlotCount(); ++slot)
            if (m_poManager->GetObjectAt(slot) == object)
                return true;
        return false;
    }

    // The TCP clients of the table, in slot order.
    std::vector<Net_CTCPClient*> TcpClients() const
    {
        std::vector<Net_CTCPClient*> clients;
        for (uint32_t slot = 0; slot < m_poManager->GetObjectSlotCount(); ++slot)
            if (auto* client = dynamic_cast<Net_CTCPClient*>(m_poManager->GetObjectAt(slot)))
                clients.push_back(client);
        return clients;
    }

    Net_CTCPServer* NewServer(RecordingComponent* component = nullptr)
    {
        return new Net_CTCPServer(m_poManager.get(), &m_oLibrary, component);
    }
    Net_CTCPClient* NewClient(RecordingComponent* component = nullptr)
    {
        return new Net_CTCPClient(m_poManager.get(), &m_oLibrary, component);
    }

    // The server-side client whose peer is the connecting client.
    Net_CTCPClient* EndOf(Net_CTCPServer* server, Net_CTCPClient* client)
    {
        Net_CNetwork* end = server->GetClientList()->FindByAddress(KorNet::Fabric::MakeAddress(client->GetPort()));
        return static_cast<Net_CTCPClient*>(end);
    }

    static void Send(Net_CClient* client, const char* name, int value)
    {
        Net_CMessage message;
        message.AddString(name);
        message.AddInt(value);
        client->SendMessage(message);
    }

    std::unique_ptr<twktest::CapturedLog> m_poLog;
    // Components outlive the objects (the tear-down closes what is left).
    RecordingComponent m_oServerComponent, m_oComponentA, m_oComponentB, m_oComponentC;
    KorNet::Fabric m_oFabric;
    std::unique_ptr<Net_CManager> m_poManager;
    RecordingLibrary m_oLibrary;
};

} // namespace nettest
