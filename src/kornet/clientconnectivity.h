#pragma once
// Client side of the NAT-traversal service, attached to an endpoint as a message processor:
// once started it connects the endpoint to the service, registers the endpoint's game under an
// alias or asks the service to connect it to the game registered under an alias. Tasks are
// started with a time-out; a task that got no answer in time ends with result code -1.
// The relay client is attached beside it; it takes no call beyond attach, detach and delete.
#include "kornet/kornet_endpoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ClientConnectivity;

// A task of the connectivity client: one request about an alias, answered by the service.
class ClientConnectivityTask
{
public:
    virtual ~ClientConnectivityTask() = default;
    // Starts the task; without an answer after timeoutMs it fails with result -1.
    void Start(uint32_t timeoutMs);
    bool IsStarted() const { return m_bStarted; }
    bool IsSent() const { return m_bSent; }
    const std::string& GetAlias() const { return m_strAlias; }

protected:
    friend class ClientConnectivity;
    ClientConnectivityTask(const std::string& alias, const char* replyVerb) : m_strAlias(alias), m_szReplyVerb(replyVerb)
    {
    }
    // The request sent to the service.
    virtual std::string Request() const = 0;
    // The message posted to the owner when the task ends with result.
    virtual KorNet::Message* Result(int32_t result) const = 0;
    // True when a reply of the service answers this task.
    bool Answers(const std::string& verb, const std::string& alias) const
    {
        return verb == m_szReplyVerb && alias == m_strAlias;
    }

    std::string m_strAlias;
    const char* m_szReplyVerb;
    bool m_bStarted = false;
    bool m_bSent = false;
    uint32_t m_uiStartTick = 0;
    uint32_t m_uiTimeoutMs = 0;
};

// Asks the service to connect this endpoint to the game registered under the alias.
class ConnectToAliasTask : public ClientConnectivityTask
{
public:
    explicit ConnectToAliasTask(const std::string& gameName) : ClientConnectivityTask(gameName, "BYALIAS") {}

protected:
    std::string Request() const override { return "CONNECT " + m_strAlias; }
    KorNet::Message* Result(int32_t result) const override;
};

// Registers the endpoint's game under the alias. The registration text travels to the service
// only; it is never logged.
class AliasRegistrationTask : public ClientConnectivityTask
{
public:
    AliasRegistrationTask(const std::string& gameName, const std::string& registrationText)
        : ClientConnectivityTask(gameName, "REGISTERED"), m_strRegistration(registrationText)
    {
    }

protected:
    std::string Request() const override { return "REGISTER " + m_strAlias + " " + m_strRegistration; }
    KorNet::Message* Result(int32_t result) const override;

private:
    std::string m_strRegistration;
};

class ClientConnectivity : public KorNet::MessageProcessor
{
public:
    ClientConnectivity() = default;
    ~ClientConnectivity() override = default;

    void SetServiceAddress(const KorNet::Address& address) { m_oServiceAddress = address; }
    const KorNet::Address& GetServiceAddress() const { return m_oServiceAddress; }
    // Connects the endpoint it is attached to to the service.
    void Start();
    bool IsStarted() const { return m_bStarted; }
    bool IsConnectedToService() const { return m_bConnected; }

    void SetAlias(const std::string& alias, bool registration)
    {
        m_strAlias = alias;
        m_bAliasRegistration = registration;
    }
    const std::string& GetAlias() const { return m_strAlias; }
    bool IsAliasRegistration() const { return m_bAliasRegistration; }

    // Takes ownership of the task; start it with ClientConnectivityTask::Start.
    void AddTask(ClientConnectivityTask* task);
    size_t GetTaskCount() const { return m_apoTasks.size(); }

    void OnAttach(KorNet::Endpoint& endpoint) override { m_poEndpoint = &endpoint; }
    void OnDetach(KorNet::Endpoint& endpoint) override;
    void Update(KorNet::Endpoint& endpoint) override;
    bool ProcessIncoming(KorNet::Endpoint& endpoint, KorNet::Message& message) override;

private:
    void SendPending(KorNet::Endpoint& endpoint);
    void Finish(KorNet::Endpoint& endpoint, size_t index, int32_t result);

    KorNet::Endpoint* m_poEndpoint = nullptr;
    KorNet::Address m_oServiceAddress;
    bool m_bStarted = false;
    bool m_bConnected = false;
    std::string m_strAlias;
    bool m_bAliasRegistration = false;
    std::vector<std::unique_ptr<ClientConnectivityTask>> m_apoTasks;
};

namespace KorNet
{

// Relay client processor: relayed traffic is not offered by the in-process fabric, so it
// passes every message and send through.
class RelayClient : public MessageProcessor
{
};

} // namespace KorNet
