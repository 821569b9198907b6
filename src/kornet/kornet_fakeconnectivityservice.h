#pragma once
// A NAT-traversal service on the in-process fabric, for tests: it accepts connectivity clients
// on its port, answers alias registrations and connections by alias with chosen result codes,
// and can send NAT-traversal and relay results to a client.
#include "kornet/kornet_fabric.h"

#include <map>
#include <memory>
#include <string>

namespace KorNet
{

class FakeConnectivityService : public FabricService
{
public:
    // Opens the service on the fabric's port (check IsOpen) and registers it for stepping.
    FakeConnectivityService(Fabric& fabric, uint16_t port);
    ~FakeConnectivityService() override;

    bool IsOpen() const { return m_poTransport != nullptr; }
    Address GetAddress() const { return Fabric::MakeAddress(m_usPort); }

    void SetRegistrationResult(int32_t code) { m_iRegistrationResult = code; }
    void SetConnectByAliasResult(int32_t code) { m_iConnectResult = code; }
    // Stops answering (tasks then time out).
    void SetSilent(bool silent) { m_bSilent = silent; }

    void SendNatTraversalResult(uint16_t clientPort, int32_t code, const Address& address);
    void SendRelayResult(uint16_t clientPort, int32_t code, const Address& peer, uint32_t ping, const Address& relay);

    // Alias -> port of the endpoint that registered it.
    const std::map<std::string, uint16_t>& GetAliases() const { return m_aAliases; }
    // The registration text last received.
    const std::string& GetLastRegistrationText() const { return m_strLastRegistration; }

    void Step() override;

private:
    void Reply(const Address& to, const std::string& text);

    Fabric& m_oFabric;
    uint16_t m_usPort;
    std::unique_ptr<Transport> m_poTransport;
    int32_t m_iRegistrationResult = 0;
    int32_t m_iConnectResult = 0;
    bool m_bSilent = false;
    std::map<std::string, uint16_t> m_aAliases;
    std::string m_strLastRegistration;
};

} // namespace KorNet
