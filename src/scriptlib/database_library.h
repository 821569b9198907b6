#pragma once
// The database script library: the script functions through which the compiled script program
// reads and changes the databases of the database manager. Scripts name databases, joins and
// queries by the manager's integer handles and condition nodes by object values; every handle is
// checked before use, so a missing or stale one gives the function's neutral result and a report.
//
// Condition nodes handed to scripts are registered in the script handle registry under
// DBS_EHANDLE_ConditionNode; a node value coming back is accepted only when it is registered
// under that kind and a query the manager still holds owns it. Network and file objects are
// accepted only when the sync port finds them live in the role the function expects.
//
// The distribution functions (whole databases, synchronisation and global deltas between game
// instances, delta files) go through an installable DBS_CScriptSyncPort. Without one they report
// that synchronisation is not available and give their neutral result.
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

class DBS_CCondition;
class DBS_CDatabase;
class DBS_CDatabaseData;
class DBS_CManager;
class DBS_CQuery;
class VM_CMemory;

// Registry kind of a condition or operator node handed to scripts.
constexpr uint32_t DBS_EHANDLE_ConditionNode = 1000 + 109;

// What a distribution function expects of its object parameter.
enum DBS_ESyncObject : int32_t
{
    DBS_ESYNCOBJECT_Client = 0,   // a network client (Database_AddNetClient, Database_SendDelta)
    DBS_ESYNCOBJECT_Target = 1,   // a client or a client list to send to (Database_Send)
    DBS_ESYNCOBJECT_Received = 2, // what holds received bytes (Database_Receive, the Receive... functions)
};

// What the distribution functions call. Before any call with an object the library asks the
// port to find the live object a script value names; a null answer refuses the call after a
// report. The default lookup accepts objects registered in the script handle registry under
// the kinds of DBS_GetSyncObjectKinds; a port that knows the network layer's live objects
// overrides it.
class DBS_CScriptSyncPort
{
public:
    virtual ~DBS_CScriptSyncPort() = default;

    // The live object of that role the value names, and its kind; null when there is none.
    virtual void* FindObject(const Net_CArgument& _oValue, int32_t _eRole, uint32_t& _uiKind);

    virtual void AddNetClient(DBS_CDatabaseData& _oDatabase, void* _poClient, uint32_t _uiKind) = 0;
    virtual void Send(DBS_CDatabase& _oDatabase, const char* _szName, void* _poTarget, uint32_t _uiKind) = 0;
    virtual void Receive(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind) = 0;
    virtual void BeginSynchronize(DBS_CDatabaseData& _oDatabase) = 0;
    virtual void CheckForDBUpdate(DBS_CDatabaseData& _oDatabase) = 0;
    virtual void SendSynchronization(DBS_CDatabaseData& _oDatabase) = 0;
    virtual void ReceiveSynchronization(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind) = 0;
    virtual void SendDelta(DBS_CDatabaseData& _oDatabase, void* _poTarget, uint32_t _uiKind) = 0;
    virtual void ReceiveDelta(DBS_CDatabaseData& _oDatabase, void* _poReceived, uint32_t _uiKind) = 0;
    virtual void LoadDelta(DBS_CDatabaseData& _oDatabase, const char* _szFileName) = 0;
    virtual void SaveDelta(DBS_CDatabaseData& _oDatabase, const char* _szFileName, bool _bCompress) = 0;
};

// Registry kinds the default lookup accepts for a role: clients (VM_EHANDLE_NetClient); targets
// (clients and client lists); received data (clients and file buffers).
std::span<const uint32_t> DBS_GetSyncObjectKinds(int32_t _eRole);

class DBS_ScriptLibrary
{
public:
    // Number of script functions the library binds.
    static constexpr int32_t NUM_FUNCTIONS = 126;

    DBS_ScriptLibrary() = default;
    ~DBS_ScriptLibrary();
    DBS_ScriptLibrary(const DBS_ScriptLibrary&) = delete;
    DBS_ScriptLibrary& operator=(const DBS_ScriptLibrary&) = delete;

    // Keeps the manager, starts with an empty constant cache and binds every function on the
    // memory with this object as user pointer. Names the program does not declare are reported
    // by the memory and stay unbound. Returns the number bound.
    //
    // Also completes the script side of the database server: when no sync port is installed,
    // the library's own port over the manager's network manager (DBS_CNetSyncPort) is; and the
    // custom filter of conditions becomes the call of the script function "Sys_CustomFilter" of
    // the program loaded in this memory (see ScriptFilter).
    int32_t Register(VM_CMemory& _oMemory, DBS_CManager& _oManager);

    // The (name, handler) pairs in binding order.
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    DBS_CManager* GetManager() const { return m_poManager; }
    VM_CMemory* GetMemory() const { return m_poMemory; }
    // The distribution functions' port (not owned); null: "not available".
    void SetSyncPort(DBS_CScriptSyncPort* _poPort) { m_poSyncPort = _poPort; }
    DBS_CScriptSyncPort* GetSyncPort() const { return m_poSyncPort; }

    // ---- Custom filter of conditions -----------------------------------------------------
    // The filter Register installs (DBS_CCondition::SetScriptFilter): with a program loaded in
    // the memory of the last registered library, calls its script function "Sys_CustomFilter"
    // (user pointer as object value, row key as int, name as text) and keeps the row when the
    // result, read as int, is above 0. Without a program: "no program compiled for function %s"
    // and false. A library that goes takes its filter with it.
    static bool ScriptFilter(int32_t _iKey, void* _pUser, const char* _szName);
    // True while a query runs the script's filter. The functions that would free or replace
    // what the running query reads (its query, databases, subsets, condition nodes, tables) are
    // refused then, after a report.
    static bool IsFilterRunning();

    // ---- Constant cache of Join_FindConstant ------------------------------------------------
    // The cached row key of "<table>_<text>", misses (-1) included; false when not cached.
    bool FindCachedConstant(const std::string& _sKey, int32_t& _iValue) const;
    void StoreConstant(const std::string& _sKey, int32_t _iValue) { m_mapConstantCache[_sKey] = _iValue; }
    size_t GetNumCachedConstants() const { return m_mapConstantCache.size(); }
    void ClearConstantCache() { m_mapConstantCache.clear(); }

    // ---- Condition nodes handed to scripts --------------------------------------------------
    // Registers the node as a script object and gives it as the result (nothing for null).
    void HandOutNode(DBS_CCondition* _poNode, Net_CArgument& _oResult);
    // The node a script value names: registered under the node kind and owned by a query the
    // manager holds; null after a report otherwise (a stale node is forgotten then).
    DBS_CCondition* GetNode(const Net_CArgument& _oValue);
    // Forgets the nodes whose query is gone (after queries or databases were deleted).
    void ForgetDeadNodes();
    size_t GetNumHandedOutNodes() const { return m_mapNodes.size(); }

private:
    // True when the manager holds this query.
    bool IsLiveQuery(const DBS_CQuery* _poQuery) const;
    // The held query that owns the node, null when none does.
    DBS_CQuery* FindOwner(const DBS_CCondition* _poNode) const;
    void ForgetNode(const DBS_CCondition* _poNode);

    DBS_CManager* m_poManager = nullptr;
    VM_CMemory* m_poMemory = nullptr;
    DBS_CScriptSyncPort* m_poSyncPort = nullptr;
    std::unique_ptr<DBS_CScriptSyncPort> m_poOwnSyncPort; // installed by Register when none was
    std::map<std::string, int32_t> m_mapConstantCache;
    std::map<const DBS_CCondition*, const DBS_CQuery*> m_mapNodes; // handed-out node -> its query
};

// Binds the library on the script machine for the manager (see DBS_ScriptLibrary::Register).
int32_t DBS_ScriptLibrary_Register(DBS_ScriptLibrary& _oLibrary, VM_CMemory& _oMemory, DBS_CManager& _oManager);
