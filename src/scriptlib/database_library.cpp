// The library object, its registration, the shared call helpers, and the script functions of
// databases, their distribution, subsets, tables and columns.
#include "scriptlib/database_library.h"

#include "database/dbs_ccondition.h"
#include "database/dbs_ctable.h"
#include "database/dbs_ctabledata.h"
#include "database/dbs_ctablesubset.h"
#include "foundation/strings.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "script/vm_handleregistry.h"
#include "scriptlib/database_library_call.h"
#include "scriptlib/dbs_cnetsyncport.h"

#include <type_traits>
#include <vector>

// An object parameter of 0 (a null object value, the integer 0 or nothing) names no object.
static bool DBS_IsNoObject(const Net_CArgument& _oValue)
{
    switch (_oValue.GetType())
    {
    case eNoType:
        return true;
    case dynamict:
        return _oValue.arg.m_pvObject == nullptr;
    case i32t:
        return _oValue.arg.m_i32Value == 0;
    default:
        return false;
    }
}

// ---- Library object ---------------------------------------------------------------------------

namespace
{
// The library whose memory the custom filter calls into (the last registered one).
DBS_ScriptLibrary* s_poFilterLibrary = nullptr;
// Number of script filter calls in progress.
int32_t s_iFilterDepth = 0;
}  // namespace

DBS_ScriptLibrary::~DBS_ScriptLibrary()
{
    for (const auto& [node, query] : m_mapNodes)
        VM_HandleRegistry::Unregister(node);
    if (s_poFilterLibrary == this)
    {
        s_poFilterLibrary = nullptr;
        DBS_CCondition::SetScriptFilter(nullptr);
    }
    if (m_poSyncPort == m_poOwnSyncPort.get())
        m_poSyncPort = nullptr;
}

int32_t DBS_ScriptLibrary::Register(VM_CMemory& _oMemory, DBS_CManager& _oManager)
{
    m_poManager = &_oManager;
    m_poMemory = &_oMemory;
    m_mapConstantCache.clear();
    if (!m_poSyncPort)
    {
        m_poOwnSyncPort = std::make_unique<DBS_CNetSyncPort>(_oManager.GetNetworkManager());
        m_poSyncPort = m_poOwnSyncPort.get();
    }
    s_poFilterLibrary = this;
    DBS_CCondition::SetScriptFilter(&DBS_ScriptLibrary::ScriptFilter);
    return ScriptLib_LinkFunctions(_oMemory, this, GetScriptFunctions());
}

bool DBS_ScriptLibrary::ScriptFilter(int32_t _iKey, void* _pUser, const char* _szName)
{
    // Only a memory that still exists is called: the current one or the script host's.
    VM_CMemory* memory = s_poFilterLibrary ? s_poFilterLibrary->m_poMemory : nullptr;
    const VM_CParser* host = VM_CParser::m_fn_poGetHost();
    const bool live =
        memory && (memory == VM_CMemory::m_fn_poGetCurrent() || (host && host->m_fn_poGetMemory() == memory));
    const bool loaded = live && !memory->m_fn_roGetCode().empty();
    TWK_ASSERT_AS(2, loaded, "m_poProgram",
                  String_Format("no program compiled for function %s", DBS_CUSTOM_FILTER_FUNCTION));
    if (!loaded)
        return false;
    Net_CArgument params[3];
    params[0].SetDynamic(_pUser);
    params[1].SetInt(_iKey);
    params[2].SetString(_szName ? _szName : "");
    Net_CArgument result;
    struct CDepth
    {
        CDepth() { ++s_iFilterDepth; }
        ~CDepth() { --s_iFilterDepth; }
    } depth;
    memory->m_fn_iCallFunction(DBS_CUSTOM_FILTER_FUNCTION, 3, params, &result);
    return result.Get_i32Value() > 0;
}

bool DBS_ScriptLibrary::IsFilterRunning()
{
    return s_iFilterDepth > 0;
}

int32_t DBS_ScriptLibrary_Register(DBS_ScriptLibrary& _oLibrary, VM_CMemory& _oMemory, DBS_CManager& _oManager)
{
    return _oLibrary.Register(_oMemory, _oManager);
}

std::span<const ScriptLib_SFunction> DBS_ScriptLibrary::GetScriptFunctions()
{
    static const std::vector<ScriptLib_SFunction> s_aoFunctions = [] {
        std::vector<ScriptLib_SFunction> all;
        for (auto family : {DBS_ScriptLibrary_DatabaseFunctions(), DBS_ScriptLibrary_JoinFunctions(),
                            DBS_ScriptLibrary_QueryFunctions()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return s_aoFunctions;
}

bool DBS_ScriptLibrary::FindCachedConstant(const std::string& _sKey, int32_t& _iValue) const
{
    const auto it = m_mapConstantCache.find(_sKey);
    if (it == m_mapConstantCache.end())
        return false;
    _iValue = it->second;
    return true;
}

namespace
{
// The first query the manager holds (fixed slots, then the query table) that passes the test.
template <typename Test> DBS_CQuery* FindHeldQuery(const DBS_CManager* _poManager, Test _oTest)
{
    if (!_poManager)
        return nullptr;
    for (int32_t slot = 0; slot < _poManager->GetNumObsoleteQueries(); ++slot)
        if (DBS_CQuery* query = _poManager->GetQuery(slot); query && _oTest(*query))
            return query;
    for (int32_t slot = 0; slot < _poManager->GetNumAllocatedQueries(); ++slot)
        if (DBS_CQuery* query = _poManager->GetQuery(DBS_CManager::QUERY_HANDLE_BASE + slot); query && _oTest(*query))
            return query;
    return nullptr;
}
}  // namespace

bool DBS_ScriptLibrary::IsLiveQuery(const DBS_CQuery* _poQuery) const
{
    return _poQuery && FindHeldQuery(m_poManager, [&](const DBS_CQuery& query) { return &query == _poQuery; });
}

DBS_CQuery* DBS_ScriptLibrary::FindOwner(const DBS_CCondition* _poNode) const
{
    if (!_poNode)
        return nullptr;
    return FindHeldQuery(m_poManager, [&](const DBS_CQuery& query) { return query.IsOwnCondition(_poNode); });
}

void DBS_ScriptLibrary::HandOutNode(DBS_CCondition* _poNode, Net_CArgument& _oResult)
{
    if (!_poNode)
        return;
    if (const DBS_CQuery* query = FindOwner(_poNode))
    {
        VM_HandleRegistry::Register(_poNode, DBS_EHANDLE_ConditionNode);
        m_mapNodes[_poNode] = query;
    }
    _oResult.SetDynamic(_poNode);
}

DBS_CCondition* DBS_ScriptLibrary::GetNode(const Net_CArgument& _oValue)
{
    // A value of 0 names no node: the call does nothing.
    if (DBS_IsNoObject(_oValue))
        return nullptr;
    auto* node = VM_HandleRegistry::GetAs<DBS_CCondition>(_oValue, DBS_EHANDLE_ConditionNode);
    const auto it = m_mapNodes.find(node);
    const DBS_CQuery* owner = FindOwner(node);
    const bool live = node && it != m_mapNodes.end() && owner == it->second;
    TWK_ASSERT_AS(2, live, "IsConditionNode(poNode)", "not a condition node");
    if (!live)
    {
        if (node)
            ForgetNode(node);
        return nullptr;
    }
    return node;
}

void DBS_ScriptLibrary::ForgetNode(const DBS_CCondition* _poNode)
{
    m_mapNodes.erase(_poNode);
    VM_HandleRegistry::Unregister(_poNode);
}

void DBS_ScriptLibrary::ForgetDeadNodes()
{
    for (auto it = m_mapNodes.begin(); it != m_mapNodes.end();)
    {
        if (IsLiveQuery(it->second))
        {
            ++it;
            continue;
        }
        VM_HandleRegistry::Unregister(it->first);
        it = m_mapNodes.erase(it);
    }
}

// ---- Call helpers -----------------------------------------------------------------------------

const Net_CArgument& DBS_CScriptCall::Param(uint32_t _uiIndex) const
{
    return ScriptLib_GetParam(m_uiNumParams, m_poParams, _uiIndex);
}

void DBS_CScriptCall::CheckNumParams(uint32_t _uiExpected) const
{
    TWK_ASSERT_AS(2, m_uiNumParams == _uiExpected, "_iNbParam==iNbExpected", "Pas le bon nombre de params");
}

bool DBS_CScriptCall::RefusedDuringFilter(const char* _szFunction) const
{
    const bool running = DBS_ScriptLibrary::IsFilterRunning();
    TWK_ASSERT_AS(2, !running, "!IsFilterRunning()",
                  String_Format("%s: not allowed while a custom filter runs", _szFunction));
    return running;
}

DBS_CTable* DBS_CScriptCall::Table(uint32_t _uiDatabase, uint32_t _uiTableIndex) const
{
    DBS_CDatabase* database = Database(_uiDatabase);
    return database ? database->GetTableAt(Int(_uiTableIndex)) : nullptr;
}

DBS_CAccessor* DBS_CScriptCall::RingAccessor(uint32_t _uiDatabase, uint32_t _uiId) const
{
    DBS_CDatabase* database = Database(_uiDatabase);
    return database ? database->Join(Int(_uiId)) : nullptr;
}

std::span<const uint32_t> DBS_GetSyncObjectKinds(int32_t _eRole)
{
    static constexpr uint32_t s_auiClients[] = {VM_EHANDLE_NetClient};
    static constexpr uint32_t s_auiTargets[] = {VM_EHANDLE_NetClient, VM_EHANDLE_NetClientList};
    static constexpr uint32_t s_auiReceived[] = {VM_EHANDLE_NetClient, VM_EHANDLE_FileBuffer};
    switch (_eRole)
    {
    case DBS_ESYNCOBJECT_Client:
        return s_auiClients;
    case DBS_ESYNCOBJECT_Target:
        return s_auiTargets;
    case DBS_ESYNCOBJECT_Received:
        return s_auiReceived;
    default:
        return {};
    }
}

void* DBS_CScriptSyncPort::FindObject(const Net_CArgument& _oValue, int32_t _eRole, uint32_t& _uiKind)
{
    for (uint32_t kind : DBS_GetSyncObjectKinds(_eRole))
        if (void* object = VM_HandleRegistry::Get(_oValue, kind))
        {
            _uiKind = kind;
            return object;
        }
    _uiKind = VM_EHANDLE_None;
    return nullptr;
}

namespace
{
// ---- Database manager and databases -----------------------------------------------------------

DBS_SCRIPT_HANDLER(DatabaseManager_GetNumActiveDatabases)
{
    c.SetInt(c.Manager().GetNumActiveDatabases());
}

DBS_SCRIPT_HANDLER(Database_Constructor)
{
    c.SetInt(c.Manager().CreateDatabase(c.Text(0)));
}

DBS_SCRIPT_HANDLER(Database_CopyConstructor)
{
    c.SetInt(c.Manager().CopyDatabase(c.Text(0), c.Int(1)));
}

// Deletes the database or subset of parameter 0 (both live in the manager's database slots) and
// drops the condition nodes that referred to it; refused while a custom filter runs. Result 0.
void DeleteDatabaseSlot(const DBS_CScriptCall& c, const char* _szFunction)
{
    if (!c.RefusedDuringFilter(_szFunction))
    {
        c.Manager().DeleteDatabase(c.Int(0));
        c.Library().ForgetDeadNodes();
    }
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Database_Destructor)
{
    DeleteDatabaseSlot(c, "Database_Destructor");
}

DBS_SCRIPT_HANDLER(Database_GetType)
{
    // A database that does not exist answers -1 (neither data nor subset).
    DBS_CDatabase* database = c.Database(0);
    c.SetInt(database ? database->GetType() : -1);
}

DBS_SCRIPT_HANDLER(Database_GetName)
{
    if (DBS_CDatabase* database = c.Database(0))
        c.SetText(database->GetName());
}

DBS_SCRIPT_HANDLER(Database_GetNumTables)
{
    DBS_CDatabase* database = c.Database(0);
    c.SetInt(database ? database->GetNumTables() : 0);
}

DBS_SCRIPT_HANDLER(Database_SetSortOnlySelectedFlag)
{
    if (DBS_CDatabase* database = c.Database(0))
        database->SetSortOnlySelected(c.Int(1) == 1);
}

DBS_SCRIPT_HANDLER(Database_GetSortOnlySelectedFlag)
{
    if (DBS_CDatabase* database = c.Database(0))
        c.SetInt(database->IsSortOnlySelected() ? 1 : 0);
}

DBS_SCRIPT_HANDLER(Database_Load)
{
    if (c.RefusedDuringFilter("Database_Load"))
    {
        c.SetInt(0);
        return;
    }
    DBS_CDatabaseData* database = c.DatabaseData(0);
    const char* fileName = c.Text(1);
    c.SetInt(database && database->Load(fileName) ? 1 : 0);
}

DBS_SCRIPT_HANDLER(Database_Save)
{
    DBS_CDatabase* database = c.Database(0);
    const char* fileName = c.Text(1);
    const bool compress = c.Int(2) != 0;
    const bool rememberPath = c.Int(3) != 0;
    if (database)
    {
        if (rememberPath)
            database->SetFileName(fileName);
        database->Save(fileName, compress);
    }
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Database_RenameDB)
{
    if (DBS_CDatabase* database = c.Database(0))
        database->Rename(c.Text(1), c.Text(2));
}

DBS_SCRIPT_HANDLER(GetDBFilePath)
{
    if (DBS_CDatabase* database = c.Database(0))
        c.SetText(database->GetFileName().c_str());
}

DBS_SCRIPT_HANDLER(Database_Update)
{
    if (DBS_CDatabase* database = c.Database(0))
        database->Update();
    c.SetInt(0);
}

// ---- Distribution and deltas ------------------------------------------------------------------

// The port after the "not available" report when none is installed.
DBS_CScriptSyncPort* SyncPort(const DBS_CScriptCall& c, const char* _szFunction)
{
    DBS_CScriptSyncPort* port = c.Library().GetSyncPort();
    TWK_ASSERT_AS(2, port != nullptr, "poSyncPort!=NULL",
                  String_Format("%s: database synchronisation not available", _szFunction));
    return port;
}

// A distribution call with an object: the database of parameter 0 (of the class Database: a
// data database, or any), the port and the live object of parameter _uiObject in its role, found
// by the port. Calls _oCall(port, database, object, kind) when all three are there.
template <typename Database, typename Call>
void WithSyncObject(const DBS_CScriptCall& c, const char* _szFunction, uint32_t _uiObject, int32_t _eRole, Call _oCall)
{
    Database* database = nullptr;
    if constexpr (std::is_same_v<Database, DBS_CDatabaseData>)
        database = c.DatabaseData(0);
    else
        database = c.Database(0);
    DBS_CScriptSyncPort* port = database ? SyncPort(c, _szFunction) : nullptr;
    if (!port)
        return;
    uint32_t kind = VM_EHANDLE_None;
    void* object = port->FindObject(c.Param(_uiObject), _eRole, kind);
    TWK_ASSERT_AS(2, object != nullptr, "IsLive(poObject)", String_Format("%s: not a network object", _szFunction));
    if (object)
        _oCall(*port, *database, object, kind);
}

// A distribution call without object on the data database of parameter 0.
template <typename Call> void WithSyncDatabase(const DBS_CScriptCall& c, const char* _szFunction, Call _oCall)
{
    if (DBS_CDatabaseData* database = c.DatabaseData(0))
        if (DBS_CScriptSyncPort* port = SyncPort(c, _szFunction))
            _oCall(*port, *database);
}

DBS_SCRIPT_HANDLER(Database_AddNetClient)
{
    WithSyncObject<DBS_CDatabaseData>(c, "Database_AddNetClient", 1, DBS_ESYNCOBJECT_Client,
                                      [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database, void* object,
                                         uint32_t kind) { port.AddNetClient(database, object, kind); });
}

DBS_SCRIPT_HANDLER(Database_Send)
{
    const char* name = c.Text(1);
    WithSyncObject<DBS_CDatabase>(c, "Database_Send", 2, DBS_ESYNCOBJECT_Target,
                                  [name](DBS_CScriptSyncPort& port, DBS_CDatabase& database, void* object,
                                         uint32_t kind) { port.Send(database, name, object, kind); });
}

DBS_SCRIPT_HANDLER(Database_Receive)
{
    if (c.RefusedDuringFilter("Database_Receive"))
        return;
    WithSyncObject<DBS_CDatabaseData>(c, "Database_Receive", 1, DBS_ESYNCOBJECT_Received,
                                      [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database, void* object,
                                         uint32_t kind) { port.Receive(database, object, kind); });
}

DBS_SCRIPT_HANDLER(Database_BeginSynchronize)
{
    WithSyncDatabase(c, "Database_BeginSynchronize",
                     [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database) { port.BeginSynchronize(database); });
}

DBS_SCRIPT_HANDLER(Database_CheckForDBUpdate)
{
    WithSyncDatabase(c, "Database_CheckForDBUpdate",
                     [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database) { port.CheckForDBUpdate(database); });
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Database_SendSynchronization)
{
    WithSyncDatabase(c, "Database_SendSynchronization", [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database) {
        port.SendSynchronization(database);
    });
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Database_ReceiveSynchronization)
{
    // A value of 0 means nothing was received: nothing to apply.
    if (DBS_IsNoObject(c.Param(1)))
        return;
    WithSyncObject<DBS_CDatabaseData>(c, "Database_ReceiveSynchronization", 1, DBS_ESYNCOBJECT_Received,
                                      [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database, void* object,
                                         uint32_t kind) { port.ReceiveSynchronization(database, object, kind); });
}

DBS_SCRIPT_HANDLER(Database_BeginDelta)
{
    // The global delta is local to the database: every table's delta starts from its present state.
    if (DBS_CDatabaseData* database = c.DatabaseData(0))
        database->SetGlobalDelta(true);
}

DBS_SCRIPT_HANDLER(Database_SendDelta)
{
    if (DBS_IsNoObject(c.Param(1)))
        return;
    WithSyncObject<DBS_CDatabaseData>(c, "Database_SendDelta", 1, DBS_ESYNCOBJECT_Client,
                                      [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database, void* object,
                                         uint32_t kind) { port.SendDelta(database, object, kind); });
}

DBS_SCRIPT_HANDLER(Database_ReceiveDelta)
{
    WithSyncObject<DBS_CDatabaseData>(c, "Database_ReceiveDelta", 1, DBS_ESYNCOBJECT_Received,
                                      [](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database, void* object,
                                         uint32_t kind) { port.ReceiveDelta(database, object, kind); });
}

DBS_SCRIPT_HANDLER(Database_LoadDelta)
{
    const char* fileName = c.Text(1);
    WithSyncDatabase(c, "Database_LoadDelta", [fileName](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database) {
        port.LoadDelta(database, fileName);
    });
}

DBS_SCRIPT_HANDLER(Database_SaveDelta)
{
    const char* fileName = c.Text(1);
    const bool compress = c.Int(2) != 0;
    WithSyncDatabase(c, "Database_SaveDelta",
                     [fileName, compress](DBS_CScriptSyncPort& port, DBS_CDatabaseData& database) {
                         port.SaveDelta(database, fileName, compress);
                     });
}

// ---- Subsets ----------------------------------------------------------------------------------

DBS_SCRIPT_HANDLER(Subset_Constructor)
{
    c.SetInt(c.Manager().CreateSubset(c.Text(0), c.Int(1)));
}

DBS_SCRIPT_HANDLER(Subset_Destructor)
{
    DeleteDatabaseSlot(c, "Subset_Destructor");
}

// Subset_Select...: (subset, 16-bit id) handed to the subset's selection of that name.
template <void (DBS_CDatabaseSubset::*Select)(int32_t)> void SelectInSubset(const DBS_CScriptCall& c)
{
    if (DBS_CDatabaseSubset* subset = c.Subset(0))
        (subset->*Select)(c.Int(1));
}

DBS_SCRIPT_HANDLER(Subset_SelectTable2)
{
    SelectInSubset<&DBS_CDatabaseSubset::SelectTable>(c);
}

DBS_SCRIPT_HANDLER(Subset_SelectColumn)
{
    SelectInSubset<&DBS_CDatabaseSubset::SelectColumn>(c);
}

DBS_SCRIPT_HANDLER(Subset_SelectAllRows)
{
    SelectInSubset<&DBS_CDatabaseSubset::SelectAllRows>(c);
}

DBS_SCRIPT_HANDLER(Subset_SelectAllColumns)
{
    SelectInSubset<&DBS_CDatabaseSubset::SelectAllColumns>(c);
}

DBS_SCRIPT_HANDLER(DatabaseSubset_Clear)
{
    if (c.RefusedDuringFilter("DatabaseSubset_Clear"))
    {
        c.SetInt(0);
        return;
    }
    if (DBS_CDatabaseSubset* subset = c.Subset(0))
        subset->Clear();
    c.SetInt(0);
}

// The table subset at the position of parameter 1 in the subset of parameter 0.
DBS_CTableSubset* SelectedTable(const DBS_CScriptCall& c)
{
    DBS_CDatabaseSubset* subset = c.Subset(0);
    return subset ? subset->GetSelectedTable(c.Int(1)) : nullptr;
}

DBS_SCRIPT_HANDLER(TableSubset_SelectColumns)
{
    if (DBS_CTableSubset* table = SelectedTable(c))
        table->SelectColumns(c.Text(2));
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(TableSubset_SelectAllRows)
{
    if (DBS_CTableSubset* table = SelectedTable(c))
        table->SelectAllRows();
    c.SetInt(0);
}

// ---- Tables and columns -----------------------------------------------------------------------

DBS_SCRIPT_HANDLER(Table_GetName)
{
    DBS_CTable* table = c.Table(0, 1);
    c.SetText(table ? table->GetName() : "");
}

DBS_SCRIPT_HANDLER(Table_SetName)
{
    c.SetInt(0);
    DBS_CDatabaseSubset* subset = c.Subset(0);
    const int32_t tableIndex = c.Int(1);
    const char* name = c.Text(2);
    if (!subset)
        return;
    TWK_ASSERT_AS(2, name[0] != '\0', "_szTableName", "table has no name");
    if (name[0] == '\0')
        return;
    DBS_CDatabase* source = subset->GetSourceDatabase();
    DBS_CTable* sourceTable = source ? source->GetTableByName(name) : nullptr;
    TWK_ASSERT_AS(2, sourceTable != nullptr, "poTable", "Could not find table");
    if (!sourceTable)
        return;
    subset->SelectTable(sourceTable->GetTableId() * 256 + 0xFF);
    const int32_t position = subset->GetTableIndex(name);
    TWK_ASSERT_AS(2, position >= 0, "iIndex>=0", String_Format("table %s not found", name));
    if (position >= 0)
        TWK_ASSERT_AS(2, position == tableIndex, "iIndex==_iTableIndex", "wrong index");
}

DBS_SCRIPT_HANDLER(Table_GetNumRows)
{
    DBS_CTable* table = c.Table(0, 1);
    c.SetInt(table ? table->GetNumRows() : 0);
}

DBS_SCRIPT_HANDLER(Table_GetIndexFromName)
{
    DBS_CDatabase* database = c.Database(0);
    c.SetInt(database ? database->GetTableIndex(c.Text(1)) : 0);
}

DBS_SCRIPT_HANDLER(Table_GetSortDirectionFromJoin)
{
    DBS_CAccessor* join = c.Join(0);
    TWK_ASSERT_AS(2, join != nullptr, "poJoin", "Wrong Join");
    if (!join)
        return;
    if (DBS_CTable* table = join->GetTable())
        c.SetInt(table->GetSortDirection());
}

DBS_SCRIPT_HANDLER(Table_GetSortDirection)
{
    DBS_CTable* table = c.Table(0, 1);
    c.SetInt(table ? table->GetSortDirection() : 0);
}

DBS_SCRIPT_HANDLER(Table_GetRow)
{
    DBS_CTable* table = c.Table(0, 1);
    c.SetInt(table ? table->ConvertRow(c.Int(2), c.Int(3), c.Int(4)) : 0);
}

// Adds a row to the table data of (parameter 0, parameter 1) and copies the source row of
// (parameters 2, 3, 4) into it; the key 0 takes the next free key.
void AddAndCopyTableRow(const DBS_CScriptCall& c, int32_t _iKey)
{
    DBS_CTable* table = c.Table(0, 1);
    DBS_CTable* source = c.Table(2, 3);
    const int32_t sourceRow = c.Int(4);
    DBS_CTableData* data = table ? table->GetTableData() : nullptr;
    const bool isData = table && data == table;
    TWK_ASSERT_AS(2, !table || isData, "poTable->GetTableData()==poTable", "not a table data");
    c.SetInt(isData && source ? data->AddAndCopyRow(source, sourceRow, _iKey) : 0);
}

DBS_SCRIPT_HANDLER(Table_AddAndCopyRow)
{
    AddAndCopyTableRow(c, 0);
}

DBS_SCRIPT_HANDLER(Table_AddAndCopyRowWithForcedKey)
{
    AddAndCopyTableRow(c, c.Int(5));
}

DBS_SCRIPT_HANDLER(Table_ResetRow)
{
    if (DBS_CTable* table = c.Table(0, 1))
        table->ClearRow(c.Int(3), c.Int(2));
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Column_GetName)
{
    DBS_CTable* table = c.Table(0, 1);
    const char* name = table ? table->GetColumnName(c.Int(2)) : "";
    c.SetText(name);
}

constexpr ScriptLib_SFunction s_aoFunctions[] = {
    {"DatabaseManager_GetNumActiveDatabases", DatabaseManager_GetNumActiveDatabases},
    {"Database_Constructor", Database_Constructor},
    {"Database_CopyConstructor", Database_CopyConstructor},
    {"Database_Destructor", Database_Destructor},
    {"Database_GetType", Database_GetType},
    {"Database_GetName", Database_GetName},
    {"Database_GetNumTables", Database_GetNumTables},
    {"Database_SetSortOnlySelectedFlag", Database_SetSortOnlySelectedFlag},
    {"Database_GetSortOnlySelectedFlag", Database_GetSortOnlySelectedFlag},
    {"Database_Load", Database_Load},
    {"Database_Save", Database_Save},
    {"Database_RenameDB", Database_RenameDB},
    {"GetDBFilePath", GetDBFilePath},
    {"Database_Update", Database_Update},
    {"Database_AddNetClient", Database_AddNetClient},
    {"Database_Send", Database_Send},
    {"Database_Receive", Database_Receive},
    {"Database_BeginSynchronize", Database_BeginSynchronize},
    {"Database_CheckForDBUpdate", Database_CheckForDBUpdate},
    {"Database_SendSynchronization", Database_SendSynchronization},
    {"Database_ReceiveSynchronization", Database_ReceiveSynchronization},
    {"Database_BeginDelta", Database_BeginDelta},
    {"Database_SendDelta", Database_SendDelta},
    {"Database_ReceiveDelta", Database_ReceiveDelta},
    {"Database_LoadDelta", Database_LoadDelta},
    {"Database_SaveDelta", Database_SaveDelta},
    {"Subset_Constructor", Subset_Constructor},
    {"Subset_Destructor", Subset_Destructor},
    {"Subset_SelectTable2", Subset_SelectTable2},
    {"Subset_SelectColumn", Subset_SelectColumn},
    {"Subset_SelectAllRows", Subset_SelectAllRows},
    {"Subset_SelectAllColumns", Subset_SelectAllColumns},
    {"DatabaseSubset_Clear", DatabaseSubset_Clear},
    {"TableSubset_SelectColumns", TableSubset_SelectColumns},
    {"TableSubset_SelectAllRows", TableSubset_SelectAllRows},
    {"Table_GetName", Table_GetName},
    {"Table_SetName", Table_SetName},
    {"Table_GetNumRows", Table_GetNumRows},
    {"Table_GetIndexFromName", Table_GetIndexFromName},
    {"Table_GetSortDirectionFromJoin", Table_GetSortDirectionFromJoin},
    {"Table_GetSortDirection", Table_GetSortDirection},
    {"Table_GetRow", Table_GetRow},
    {"Table_AddAndCopyRow", Table_AddAndCopyRow},
    {"Table_AddAndCopyRowWithForcedKey", Table_AddAndCopyRowWithForcedKey},
    {"Table_ResetRow", Table_ResetRow},
    {"Column_GetName", Column_GetName},
};
}  // namespace

std::span<const ScriptLib_SFunction> DBS_ScriptLibrary_DatabaseFunctions()
{
    return s_aoFunctions;
}
