#pragma once
// Network script library: lets scripts create local and TCP servers and clients, keep a list of
// hosts, build and send messages, send files, query addresses and ports, and close or destroy
// connections.
//
// Handles: servers, clients, client lists and messages reach scripts as object values. A handle
// is never followed on trust: servers and clients are looked up among the live objects of the
// network manager (with their kind), client lists among the lists of live servers, messages
// among the live script-visible objects (VM_HandleRegistry). A closed, deleted, unknown or
// wrong-kind handle gives the function's failure result. Components are GUI component handles,
// looked up among the live components each time an event is raised.
#include "net/net_iscriptcomponent.h"
#include "scriptlib/gui_component_sink.h"
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

class Net_CClient;
class Net_CClientList;
class Net_CManager;
class Net_CMessage;
class Net_CNetwork;
class Net_CServer;
class VM_CMemory;

// Kind under which a packet listener handed to scripts is registered (VM_HandleRegistry) by
// whoever hands it out; NetClient_SetPacketListener accepts only such listeners (or none).
constexpr uint32_t NET_EHANDLE_PacketListener = 1100;

// Port of the in-process local connection.
constexpr uint16_t NET_LOCAL_PORT = 17851;

class Net_CLibrary : public Net_ILibrary
{
public:
    // Host text -> port, ordered by byte-wise comparison of the host texts.
    using HostList = std::map<std::string, int32_t>;

    explicit Net_CLibrary(Net_CManager* manager);
    // Frees the messages scripts did not destroy and the host list.
    ~Net_CLibrary() override;
    Net_CLibrary(const Net_CLibrary&) = delete;
    Net_CLibrary& operator=(const Net_CLibrary&) = delete;

    // Binds every function of the library on the script memory, this object as user pointer.
    // Returns the number bound.
    int32_t RegisterScriptFunctions(VM_CMemory& memory);
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    // Net_ILibrary.
    void SetCurrentClient(Net_CClient* client) override { m_poCurrentClient = client; }
    const char* GetHostAddress() const override { return m_sHostAddress.c_str(); }

    Net_CClient* GetCurrentClient() const;
    void SetHostAddress(const char* text) { m_sHostAddress = text != nullptr ? text : ""; }
    Net_CManager* GetManager() const { return m_poManager; }
    const HostList& GetHostList() const { return m_aHosts; }
    // Replaces the host list from "host[:port]#host[:port]..." (rules of the library function).
    void SetHostList(const char* list, int32_t defaultPort);

    // The network component of a GUI component handle (null for none); one per handle, kept
    // for the library's lifetime.
    Net_IScriptComponent* GetComponent(Gui_ComponentHandle component);

    // Handle lookups: the live object the argument designates, null otherwise.
    Net_CServer* FindServer(const Net_CArgument& handle) const;
    Net_CClient* FindClient(const Net_CArgument& handle) const;
    Net_CClientList* FindClientList(const Net_CArgument& handle) const;
    Net_CMessage* FindMessage(const Net_CArgument& handle) const;

    // Messages made by scripts.
    Net_CMessage* CreateMessage();
    void DestroyMessage(Net_CMessage* message);

private:
    class CComponentLink;

    Net_CNetwork* FindNetwork(const void* object, int kindA, int kindB) const;

    Net_CClient* m_poCurrentClient = nullptr;
    std::string m_sHostAddress;
    Net_CManager* m_poManager;
    HostList m_aHosts;
    std::map<Gui_ComponentHandle, std::unique_ptr<CComponentLink>> m_aoComponents;
    std::set<Net_CMessage*> m_apoMessages;
};
