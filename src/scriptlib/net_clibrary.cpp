#include "scriptlib/net_clibrary.h"

#include "foundation/cassert.h"
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_cserver.h"
#include "net/net_ctcpclient.h"
#include "net/net_ctcplocalclient.h"
#include "net/net_ctcplocalserver.h"
#include "net/net_ctcpserver.h"
#include "script/vm_handleregistry.h"

#include <unistd.h>

#include <cstring>
#include <vector>

// Raises network events on a GUI component, found again among the live components each time.
class Net_CLibrary::CComponentLink final : public Net_IScriptComponent
{
public:
    explicit CComponentLink(Gui_ComponentHandle component) : m_hComponent(component) {}
    void RunNetEvent(uint32_t argCount, Net_CArgument* args) override
    {
        if (Gui_CComponentSink* component = Gui_FindComponent(m_hComponent))
            component->m_fn_bMessage(static_cast<int32_t>(argCount), args);
    }

private:
    Gui_ComponentHandle m_hComponent;
};

namespace
{
using Lib = Net_CLibrary;

void* ObjectOf(const Net_CArgument& handle)
{
    return handle.GetType() == dynamict ? handle.GetDynamic() : nullptr;
}

void SetHandle(Net_CArgument* result, const void* object)
{
    result->SetDynamic(const_cast<void*>(object));
}

// Tokens of a text between separators, C strtok rules: runs of separators count as one and
// empty tokens are dropped.
std::vector<std::string> Tokens(const std::string& text, char separator)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find(separator, start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start)
            tokens.push_back(text.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return tokens;
}

Lib& Self(void* user)
{
    return *static_cast<Lib*>(user);
}

const Net_CArgument& Param(uint32_t n, const Net_CArgument* p, uint32_t i)
{
    return ScriptLib_GetParam(n, p, i);
}

Net_IScriptComponent* ComponentParam(Lib& lib, uint32_t n, const Net_CArgument* p, uint32_t i)
{
    const Net_CArgument& arg = Param(n, p, i);
    // The integer 0 is the script's "no component".
    if (arg.GetType() != dynamict)
        return nullptr;
    return lib.GetComponent(Gui_ComponentHandleFromArgument(arg));
}

// --- Servers and the host list ---

void Fn_Net_SetHostIp(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    Self(user).SetHostList(Param(n, p, 0).GetString(), Param(n, p, 1).Get_i32Value());
}

void Fn_LocalServer_Create(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Lib& lib = Self(user);
    auto* server = new Net_CTCPLocalServer(lib.GetManager(), &lib, ComponentParam(lib, n, p, 1));
    server->Listen(static_cast<uint16_t>(Param(n, p, 0).Get_i32Value()));
    SetHandle(r, server);
}

void Fn_NetServer_Create(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Lib& lib = Self(user);
    SetHandle(r, nullptr);
    const int32_t port = Param(n, p, 0).Get_i32Value();
    const std::string game = Param(n, p, 1).GetString();
    const std::string registration = Param(n, p, 2).GetString();
    const int32_t useService = Param(n, p, 3).Get_i32Value();
    auto* server = new Net_CTCPServer(lib.GetManager(), &lib, ComponentParam(lib, n, p, 4));
    bool created = false;
    if (useService != 0)
    {
        for (const auto& [host, hostPort] : lib.GetHostList())
            if (server->Create(host.c_str(), static_cast<uint16_t>(hostPort), game.c_str(), registration.c_str()))
            {
                created = true;
                break;
            }
    }
    else
        created = server->Listen(static_cast<uint16_t>(port));
    if (created)
        SetHandle(r, server);
    else
        lib.GetManager()->DestroyObject(server);
}

void Fn_NetServer_Destroy(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Lib& lib = Self(user);
    Net_CServer* server = lib.FindServer(Param(n, p, 0));
    if (server == nullptr)
    {
        r->SetInt(0);
        return;
    }
    server->Close(0);
    // Deleted at once, or at the next manager update when an event of the network layer is
    // being raised (the object that raised it is still in use).
    lib.GetManager()->DestroyObject(server);
    r->SetInt(1);
}

void Fn_NetServer_StopListening(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    if (Net_CServer* server = Self(user).FindServer(Param(n, p, 0)))
        server->Close(0);
}

void Fn_NetServer_GetClientList(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Net_CServer* server = Self(user).FindServer(Param(n, p, 0));
    SetHandle(r, server != nullptr ? server->GetClientList() : nullptr);
}

void Fn_NetServer_GetPort(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Net_CServer* server = Self(user).FindServer(Param(n, p, 0));
    TWK_ASSERT_AS(2, server != nullptr, "server", "null server");
    r->SetInt(server != nullptr ? server->GetPort() : 0);
}

// --- Clients ---

void Fn_LocalClient_Create(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Lib& lib = Self(user);
    Net_IScriptComponent* component = ComponentParam(lib, n, p, 0);
    lib.SetHostAddress(Param(n, p, 1).GetString());
    auto* client = new Net_CTCPLocalClient(lib.GetManager(), &lib, component, nullptr);
    if (client->Connect(nullptr, NET_LOCAL_PORT, nullptr, false) == 0)
        client->Close(0);
    SetHandle(r, client);
}

void Fn_NetClient_Create(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    Lib& lib = Self(user);
    const std::string game = Param(n, p, 0).GetString();
    const bool throughService = Param(n, p, 1).Get_i32Value() != 0;
    Net_IScriptComponent* component = ComponentParam(lib, n, p, 2);
    for (const auto& [host, port] : lib.GetHostList())
    {
        auto* client = new Net_CTCPClient(lib.GetManager(), &lib, component);
        if (client->Connect(host.c_str(), static_cast<uint16_t>(port), game.c_str(), throughService) == 0)
            client->Close(0);
    }
}

void Fn_NetClient_RemoveUnconnected(void* user, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument*)
{
    Net_CManager* manager = Self(user).GetManager();
    for (uint32_t slot = 0; slot < manager->GetObjectSlotCount(); ++slot)
    {
        Net_CNetwork* object = manager->GetObjectAt(slot);
        Net_CClient* client = object != nullptr ? object->AsClient() : nullptr;
        if (client != nullptr && client->GetKind() == Net_CNetwork::eKindTCPClient && !client->IsConnected())
            client->Close(0);
    }
}

void Fn_NetClient_Disconnect(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Net_CClient* client = Self(user).FindClient(Param(n, p, 0));
    TWK_ASSERT_AS(2, client != nullptr, "client", "null client");
    if (client != nullptr)
        client->Close(0);
    r->SetInt(0);
}

void Fn_NetClient_SetComponent(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    Lib& lib = Self(user);
    if (Net_CClient* client = lib.FindClient(Param(n, p, 0)))
        client->SetComponent(ComponentParam(lib, n, p, 1));
}

void Fn_NetClient_Send(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Net_CClient* client = Self(user).FindClient(Param(n, p, 0));
    SetHandle(r, client);
    if (client == nullptr)
        return;
    Net_CMessage message;
    message.SetArgCount(n - 1);
    for (uint32_t i = 1; i < n; ++i)
        message.GetArg(i - 1).Copy(p[i]);
    client->SendMessage(message);
}

void Fn_NetClient_GetDistantIP(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    char area[32] = {};
    if (Net_CClient* client = Self(user).FindClient(Param(n, p, 0)))
        client->GetDistantIP(area);
    area[sizeof(area) - 1] = '\0';
    r->SetString(area);
}

void Fn_NetClient_GetDistantPort(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Net_CClient* client = Self(user).FindClient(Param(n, p, 0));
    r->SetInt(client != nullptr ? client->GetDistantPort() : -1);
}

void Fn_NetClient_SendFile(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    if (Net_CClient* client = Self(user).FindClient(Param(n, p, 0)))
        client->SendFile(Param(n, p, 1).GetString(), Param(n, p, 2).GetString());
}

void Fn_NetClient_IsConnected(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    Net_CClient* client = Self(user).FindClient(Param(n, p, 0));
    r->SetInt(client != nullptr && client->IsConnected() ? 1 : 0);
}

void Fn_NetClient_SetPacketListener(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    Net_CClient* client = Self(user).FindClient(Param(n, p, 0));
    if (client == nullptr)
        return;
    const Net_CArgument& listener = Param(n, p, 1);
    if (ObjectOf(listener) == nullptr)
        client->SetPacketListener(nullptr);
    else if (auto* found = VM_HandleRegistry::GetAs<Net_IPacketListener>(listener, NET_EHANDLE_PacketListener))
        client->SetPacketListener(found);
}

// --- Messages ---

void Fn_Message_Constructor(void* user, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    SetHandle(r, Self(user).CreateMessage());
}

void Fn_Message_Destructor(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    Lib& lib = Self(user);
    lib.DestroyMessage(lib.FindMessage(Param(n, p, 0)));
}

void Fn_Message_Reset(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    if (Net_CMessage* message = Self(user).FindMessage(Param(n, p, 0)))
        message->SetArgCount(0);
}

void Fn_Message_iAdd(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    if (Net_CMessage* message = Self(user).FindMessage(Param(n, p, 0)))
        message->AddInt(Param(n, p, 1).Get_i32Value());
}

void Fn_Message_fAdd(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    if (Net_CMessage* message = Self(user).FindMessage(Param(n, p, 0)))
        message->AddFloat(Param(n, p, 1).GetFloat());
}

void Fn_Message_szAdd(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    if (Net_CMessage* message = Self(user).FindMessage(Param(n, p, 0)))
        message->AddString(Param(n, p, 1).GetString());
}

void Fn_Net_SendMessage(void* user, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument*)
{
    Lib& lib = Self(user);
    Net_CClient* client = lib.FindClient(Param(n, p, 0));
    Net_CMessage* message = lib.FindMessage(Param(n, p, 1));
    if (client != nullptr && message != nullptr)
        client->SendMessage(*message);
}

// --- Local information and placeholders ---

void Fn_GetHostName(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    char name[80] = {};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
        std::strcpy(name, "local");
    r->SetString(name);
}

void Fn_GetCurrentClient(void* user, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    SetHandle(r, Self(user).GetCurrentClient());
}

void Fn_GetCurrentPort(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    r->SetInt(0);
}

void Fn_GetCurrentIP(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    r->SetString("");
}

void Fn_NullHandle(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    SetHandle(r, nullptr);
}

void Fn_Nothing(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument*)
{
}

constexpr ScriptLib_SFunction s_aoScriptFunctions[] = {
    {"LocalServer_Create", Fn_LocalServer_Create},
    {"LocalClient_Create", Fn_LocalClient_Create},
    {"NetServer_Create", Fn_NetServer_Create},
    {"NetServer_Destroy", Fn_NetServer_Destroy},
    {"NetServer_StopListening", Fn_NetServer_StopListening},
    {"NetServer_GetClientList", Fn_NetServer_GetClientList},
    {"NetClient_Create", Fn_NetClient_Create},
    {"NetClient_RemoveUnconnected", Fn_NetClient_RemoveUnconnected},
    {"NetClient_Disconnect", Fn_NetClient_Disconnect},
    {"NetClient_SetComponent", Fn_NetClient_SetComponent},
    {"NetClient_Send", Fn_NetClient_Send},
    {"NetClient_GetDistantIP", Fn_NetClient_GetDistantIP},
    {"NetClient_GetDistantPort", Fn_NetClient_GetDistantPort},
    {"NetClient_SendFile", Fn_NetClient_SendFile},
    {"NetClient_IsConnected", Fn_NetClient_IsConnected},
    {"NetClient_SetPacketListener", Fn_NetClient_SetPacketListener},
    {"NetServer_GetPort", Fn_NetServer_GetPort},
    {"NetUDPServer_Constructor", Fn_NullHandle},
    {"NetUDPServer_Destructor", Fn_Nothing},
    {"NetUDPClient_Constructor", Fn_NullHandle},
    {"NetUDPClient_Destructor", Fn_Nothing},
    {"GetHostName", Fn_GetHostName},
    {"GetCurrentClient", Fn_GetCurrentClient},
    {"GetCurrentPort", Fn_GetCurrentPort},
    {"GetCurrentIP", Fn_GetCurrentIP},
    {"Message_Constructor", Fn_Message_Constructor},
    {"Message_Destructor", Fn_Message_Destructor},
    {"Message_Reset", Fn_Message_Reset},
    {"Message_iAdd", Fn_Message_iAdd},
    {"Message_fAdd", Fn_Message_fAdd},
    {"Message_szAdd", Fn_Message_szAdd},
    {"Net_SendMessage", Fn_Net_SendMessage},
    {"Net_SetHostIp", Fn_Net_SetHostIp},
};
} // namespace

Net_CLibrary::Net_CLibrary(Net_CManager* manager) : m_poManager(manager)
{
}

Net_CLibrary::~Net_CLibrary()
{
    for (Net_CMessage* message : m_apoMessages)
    {
        VM_HandleRegistry::Unregister(message);
        delete message;
    }
}

int32_t Net_CLibrary::RegisterScriptFunctions(VM_CMemory& memory)
{
    return ScriptLib_LinkFunctions(memory, this, GetScriptFunctions());
}

std::span<const ScriptLib_SFunction> Net_CLibrary::GetScriptFunctions()
{
    return s_aoScriptFunctions;
}

Net_CClient* Net_CLibrary::GetCurrentClient() const
{
    // The current client may have been deleted since its event.
    Net_CNetwork* found = FindNetwork(m_poCurrentClient, Net_CNetwork::eKindTCPClient, Net_CNetwork::eKindLocalClient);
    return found != nullptr ? found->AsClient() : nullptr;
}

void Net_CLibrary::SetHostList(const char* list, int32_t defaultPort)
{
    m_aHosts.clear();
    for (const std::string& entry : Tokens(list != nullptr ? list : "", '#'))
    {
        const std::vector<std::string> parts = Tokens(entry, ':');
        // An entry made only of ':' names no host.
        if (parts.empty())
            continue;
        const int32_t port = parts.size() > 1 ? Net_TextToInt(parts[1].c_str()) : defaultPort;
        m_aHosts.emplace(parts[0], port);
    }
}

Net_IScriptComponent* Net_CLibrary::GetComponent(Gui_ComponentHandle component)
{
    if (component == GUI_COMPONENT_NONE)
        return nullptr;
    std::unique_ptr<CComponentLink>& link = m_aoComponents[component];
    if (!link)
        link = std::make_unique<CComponentLink>(component);
    return link.get();
}

Net_CNetwork* Net_CLibrary::FindNetwork(const void* object, int kindA, int kindB) const
{
    if (object == nullptr || m_poManager == nullptr)
        return nullptr;
    for (uint32_t slot = 0; slot < m_poManager->GetObjectSlotCount(); ++slot)
    {
        Net_CNetwork* candidate = m_poManager->GetObjectAt(slot);
        if (candidate == object)
            return (candidate->GetKind() == kindA || candidate->GetKind() == kindB) ? candidate : nullptr;
    }
    return nullptr;
}

Net_CServer* Net_CLibrary::FindServer(const Net_CArgument& handle) const
{
    Net_CNetwork* found = FindNetwork(ObjectOf(handle), Net_CNetwork::eKindTCPServer, Net_CNetwork::eKindLocalServer);
    return found != nullptr ? found->AsServer() : nullptr;
}

Net_CClient* Net_CLibrary::FindClient(const Net_CArgument& handle) const
{
    Net_CNetwork* found = FindNetwork(ObjectOf(handle), Net_CNetwork::eKindTCPClient, Net_CNetwork::eKindLocalClient);
    return found != nullptr ? found->AsClient() : nullptr;
}

Net_CClientList* Net_CLibrary::FindClientList(const Net_CArgument& handle) const
{
    const void* list = ObjectOf(handle);
    if (list == nullptr || m_poManager == nullptr)
        return nullptr;
    for (uint32_t slot = 0; slot < m_poManager->GetObjectSlotCount(); ++slot)
    {
        Net_CNetwork* object = m_poManager->GetObjectAt(slot);
        Net_CServer* server = object != nullptr ? object->AsServer() : nullptr;
        if (server != nullptr && server->GetClientList() == list)
            return server->GetClientList();
    }
    return nullptr;
}

Net_CMessage* Net_CLibrary::FindMessage(const Net_CArgument& handle) const
{
    Net_CMessage* message = VM_HandleRegistry::GetAs<Net_CMessage>(handle, VM_EHANDLE_NetMessage);
    return message != nullptr && m_apoMessages.count(message) != 0 ? message : nullptr;
}

Net_CMessage* Net_CLibrary::CreateMessage()
{
    auto* message = new Net_CMessage();
    m_apoMessages.insert(message);
    VM_HandleRegistry::Register(message, VM_EHANDLE_NetMessage);
    return message;
}

void Net_CLibrary::DestroyMessage(Net_CMessage* message)
{
    if (message == nullptr || m_apoMessages.erase(message) == 0)
        return;
    VM_HandleRegistry::Unregister(message);
    delete message;
}
