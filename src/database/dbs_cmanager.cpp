#include "database/dbs_cmanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cquery.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <cstring>

namespace
{
// Capacity of a full table: 16 when it had fewer than 8 entries, else twice as many.
int32_t GrownCapacity(int32_t _iCapacity) { return _iCapacity < 8 ? 16 : _iCapacity * 2; }

// The slot a new entry takes in a table holding _iCount entries: when the table is full it grows
// (16 entries when it had fewer than 8, else twice as many) and the first new slot is taken;
// otherwise the first null slot.
template <typename T>
int32_t TakeSlot(std::vector<std::unique_ptr<T>>& _vecSlots, int32_t _iCount, int32_t& _iCapacity)
{
    if (_iCount == _iCapacity)
    {
        const int32_t slot = _iCapacity;
        _iCapacity = GrownCapacity(_iCapacity);
        _vecSlots.resize(size_t(_iCapacity));
        return slot;
    }
    for (size_t i = 0; i < _vecSlots.size(); ++i)
        if (!_vecSlots[i])
            return int32_t(i);
    return -1;
}
}

DBS_CManager::DBS_CManager(Net_CManager* _poNetworkManager)
    : m_oAllocator("DBS_CManager"), m_poNetworkManager(_poNetworkManager)
{
    for (int32_t i = 0; i < TEMP_JOINS; ++i)
        m_aiTempJoins[i] = AllocateJoin(-1) + 1;
    m_iTempJoinPosition = 0;
}

DBS_CManager::~DBS_CManager()
{
    // What still refers to a database goes first: queries, then joins, then subsets before the
    // databases they select from.
    m_dpoObsoleteQuery.clear();
    m_dpoQuery.clear();
    m_dpoJoins.clear();
    for (std::unique_ptr<DBS_CDatabase>& database : m_dpoDatabases)
        if (database && database->GetType() == EDATABASETYPE_Subset)
            database.reset();
    m_dpoDatabases.clear();
}

// ---- Databases --------------------------------------------------------------------------------

int32_t DBS_CManager::StoreDatabase(std::unique_ptr<DBS_CDatabase> _poDatabase, const char* _szName)
{
    const int32_t slot = TakeSlot(m_dpoDatabases, m_iNumDatabases, m_iNumAllocatedDatabases);
    _poDatabase->SetName(_szName);
    m_dpoDatabases[size_t(slot)] = std::move(_poDatabase);
    ++m_iNumDatabases;
    return slot + 1;
}

int32_t DBS_CManager::CreateDatabase(const char* _szName)
{
    TWK_ASSERT_AS(2, _szName != nullptr, "_szName!=NULL", "wrong database name");
    if (!_szName)
        return 0;
    return StoreDatabase(std::make_unique<DBS_CDatabaseData>(this, &m_oAllocator), _szName);
}

int32_t DBS_CManager::CheckedDatabaseSlot(int32_t _iIndex) const
{
    const int32_t slot = _iIndex - 1;
    TWK_ASSERT_AS(2, _iIndex >= 1, "_iIndex>=1", String_Format("wrong database index %d", slot));
    if (_iIndex < 1)
        return -1;
    TWK_ASSERT_AS(2, slot < m_iNumAllocatedDatabases, "_iIndex-1<m_iNumAllocatedDatabases",
                  String_Format("wrong database index %d (%d)", slot, m_iNumAllocatedDatabases));
    if (slot >= m_iNumAllocatedDatabases)
        return -1;
    TWK_ASSERT_AS(2, m_dpoDatabases[size_t(slot)] != nullptr, "m_dpoDatabases[_iIndex-1]!=NULL",
                  String_Format("wrong database index %d", slot));
    return m_dpoDatabases[size_t(slot)] ? slot : -1;
}

int32_t DBS_CManager::CopyDatabase(const char* _szName, int32_t _iSourceIndex)
{
    const int32_t slot = CheckedDatabaseSlot(_iSourceIndex);
    TWK_ASSERT_AS(2, _szName != nullptr, "_szName!=NULL", "wrong database name");
    if (slot < 0 || !_szName)
        return 0;
    const DBS_CDatabase& source = *m_dpoDatabases[size_t(slot)];
    return StoreDatabase(std::make_unique<DBS_CDatabaseData>(this, &m_oAllocator, source), _szName);
}

int32_t DBS_CManager::CreateSubset(const char* _szName, int32_t _iSourceIndex)
{
    const int32_t slot = CheckedDatabaseSlot(_iSourceIndex);
    TWK_ASSERT_AS(2, _szName != nullptr, "_szName!=NULL", "wrong database name");
    if (slot < 0 || !_szName)
        return 0;
    DBS_CDatabase* source = m_dpoDatabases[size_t(slot)].get();
    return StoreDatabase(std::make_unique<DBS_CDatabaseSubset>(this, source, &m_oAllocator), _szName);
}

void DBS_CManager::DeleteDatabase(int32_t _iIndex)
{
    const int32_t slot = CheckedDatabaseSlot(_iIndex);
    if (slot < 0)
        return;
    DBS_CDatabase* database = m_dpoDatabases[size_t(slot)].get();

    // Nothing the manager holds may go on pointing at the deleted database: its subsets go with
    // it, queries reading or filling it are deleted, joins bound to it are emptied and unbound.
    for (size_t i = 0; i < m_dpoDatabases.size(); ++i)
    {
        const DBS_CDatabase* other = m_dpoDatabases[i].get();
        if (other && other->GetType() == EDATABASETYPE_Subset &&
            static_cast<const DBS_CDatabaseSubset*>(other)->GetSourceDatabase() == database)
        {
            TWK_CHECK(false, String_Format("subset %d deleted with database %d", int(i), slot));
            DeleteDatabase(int32_t(i) + 1);
        }
    }
    auto dropQueries = [database](std::vector<std::unique_ptr<DBS_CQuery>>& queries, int32_t* count) {
        for (std::unique_ptr<DBS_CQuery>& query : queries)
            if (query && (query->GetSourceDatabase() == database ||
                          static_cast<DBS_CDatabase*>(query->GetTargetDatabase()) == database))
            {
                TWK_CHECK(false, "query deleted with its database");
                query.reset();
                if (count)
                    --*count;
            }
    };
    dropQueries(m_dpoQuery, &m_iNumQuery);
    dropQueries(m_dpoObsoleteQuery, nullptr);
    for (std::unique_ptr<DBS_CAccessor>& join : m_dpoJoins)
        if (join && join->GetDatabase() == database)
        {
            join->Reset();
            join->SetDatabase(nullptr);
        }

    m_dpoDatabases[size_t(slot)].reset();
    --m_iNumDatabases;
}

DBS_CDatabase* DBS_CManager::GetDatabase(int32_t _iIndex) const
{
    TWK_ASSERT_AS(2, _iIndex >= 1, "_iIndex>=1", "wrong index");
    if (_iIndex < 1)
        return nullptr;
    const int32_t slot = _iIndex - 1;
    TWK_ASSERT_AS(2, slot < m_iNumAllocatedDatabases, "_iIndex-1<m_iNumAllocatedDatabases", "not enough databases");
    if (slot >= m_iNumAllocatedDatabases)
        return nullptr;
    TWK_ASSERT_AS(2, m_dpoDatabases[size_t(slot)] != nullptr, "m_dpoDatabases[_iIndex-1]!=NULL",
                  String_Format("database %d not created", slot));
    return m_dpoDatabases[size_t(slot)].get();
}

DBS_CDatabaseData* DBS_CManager::GetDatabaseData(int32_t _iIndex) const
{
    DBS_CDatabase* database = GetDatabase(_iIndex);
    if (!database)
        return nullptr;
    const bool isData = database->GetType() == EDATABASETYPE_Data;
    TWK_ASSERT_AS(2, isData, "GetType()==EDATABASETYPE_Data", "this is not a database data");
    return isData ? static_cast<DBS_CDatabaseData*>(database) : nullptr;
}

DBS_CDatabaseSubset* DBS_CManager::GetDatabaseSubset(int32_t _iIndex) const
{
    DBS_CDatabase* database = GetDatabase(_iIndex);
    if (!database)
        return nullptr;
    const bool isSubset = database->GetType() == EDATABASETYPE_Subset;
    TWK_ASSERT_AS(2, isSubset, "GetType()==EDATABASETYPE_Subset", "this is not a database subset");
    return isSubset ? static_cast<DBS_CDatabaseSubset*>(database) : nullptr;
}

DBS_CTable* DBS_CManager::GetTable(int32_t _iIndex, int32_t _iTableIndex) const
{
    DBS_CDatabase* database = GetDatabase(_iIndex);
    return database ? database->GetTableAt(_iTableIndex) : nullptr;
}

DBS_CTable* DBS_CManager::GetSubsetTable(int32_t _iIndex, int32_t _iTableIndex) const
{
    DBS_CDatabaseSubset* subset = GetDatabaseSubset(_iIndex);
    return subset ? subset->GetTableAt(_iTableIndex) : nullptr;
}

int32_t DBS_CManager::GetDatabaseIndex(const DBS_CDatabase* _poDatabase) const
{
    if (!_poDatabase)
        return -1;
    for (size_t i = 0; i < m_dpoDatabases.size(); ++i)
        if (m_dpoDatabases[i].get() == _poDatabase)
            return int32_t(i) + 1;
    return -1;
}

// ---- Joins ------------------------------------------------------------------------------------

bool DBS_CManager::JoinDatabase(int32_t _iDatabaseIndex, DBS_CDatabase*& _poDatabase) const
{
    _poDatabase = nullptr;
    if (_iDatabaseIndex == -1)
        return true;
    const int32_t slot = _iDatabaseIndex - 1;
    const bool exists = slot >= 0 && slot < m_iNumAllocatedDatabases && m_dpoDatabases[size_t(slot)];
    TWK_ASSERT_AS(2, exists, "poDatabase!=NULL", "database does not exist");
    if (!exists)
        return false;
    _poDatabase = m_dpoDatabases[size_t(slot)].get();
    return true;
}

int32_t DBS_CManager::AllocateJoin(int32_t _iDatabaseIndex)
{
    DBS_CDatabase* database = nullptr;
    if (!JoinDatabase(_iDatabaseIndex, database))
        return -1;
    if (m_iNextJoin >= m_iMaxJoins)
    {
        m_iMaxJoins += 16;
        m_dpoJoins.resize(size_t(m_iMaxJoins));
    }
    const int32_t slot = m_iNextJoin;
    m_dpoJoins[size_t(slot)] = std::make_unique<DBS_CAccessor>(database);
    m_iNextJoin = m_iMaxJoins;
    for (int32_t i = slot + 1; i < m_iMaxJoins; ++i)
        if (!m_dpoJoins[size_t(i)])
        {
            m_iNextJoin = i;
            break;
        }
    return slot;
}

int32_t DBS_CManager::CreateJoin(int32_t _iDatabaseIndex, int32_t _iId1, int32_t _iId2, int32_t _iId3,
                                 int32_t _iId4, int32_t _iId5, int32_t _iId6, int32_t _iId7, int32_t _iId8)
{
    const int32_t slot = AllocateJoin(_iDatabaseIndex);
    if (slot < 0)
        return 0;
    m_dpoJoins[size_t(slot)]->Set(_iId1, _iId2, _iId3, _iId4, _iId5, _iId6, _iId7, _iId8);
    return slot + 1;
}

int32_t DBS_CManager::CreateJoinFromDesc(int32_t _iDatabaseIndex, const char* _szDesc)
{
    if (_iDatabaseIndex == -1 && _szDesc)
    {
        TWK_ASSERT_AS(2, false, "poDatabase!=NULL", "database does not exist");
        return 0;
    }
    const int32_t slot = AllocateJoin(_iDatabaseIndex);
    if (slot < 0)
        return 0;
    if (_szDesc)
        m_dpoJoins[size_t(slot)]->SetFromDesc(_szDesc);
    return slot + 1;
}

int32_t DBS_CManager::GetTempJoin(int32_t _iDatabaseIndex, int32_t _iId1, int32_t _iId2, int32_t _iId3,
                                  int32_t _iId4, int32_t _iId5, int32_t _iId6, int32_t _iId7, int32_t _iId8)
{
    const int32_t handle = m_aiTempJoins[m_iTempJoinPosition];
    m_iTempJoinPosition = (m_iTempJoinPosition + 1) % TEMP_JOINS;
    DBS_CAccessor* join = GetJoin(handle);
    if (!join)
        return 0;
    DBS_CDatabase* database = nullptr;
    JoinDatabase(_iDatabaseIndex, database);
    join->Reset();
    join->SetDatabase(database);
    join->Set(_iId1, _iId2, _iId3, _iId4, _iId5, _iId6, _iId7, _iId8);
    return handle;
}

int32_t DBS_CManager::CheckedJoinSlot(int32_t _iHandle, const char* _szBelow, const char* _szBeyond,
                                      const char* _szNull) const
{
    const int32_t slot = _iHandle - 1;
    TWK_ASSERT_AS(2, slot >= 0, "_iJoinIndex>=0", String_Format(_szBelow, slot));
    if (slot < 0)
        return -1;
    TWK_ASSERT_AS(2, slot < m_iMaxJoins, "_iJoinIndex<m_iMaxJoins", String_Format(_szBeyond, slot));
    if (slot >= m_iMaxJoins)
        return -1;
    TWK_ASSERT_AS(2, m_dpoJoins[size_t(slot)] != nullptr, "m_dpoJoins[_iJoinIndex]!=NULL", String_Format(_szNull, slot));
    return m_dpoJoins[size_t(slot)] ? slot : -1;
}

DBS_CAccessor* DBS_CManager::GetJoin(int32_t _iHandle) const
{
    const int32_t slot = CheckedJoinSlot(_iHandle, "can not get that join (%i)",
                                         "can not get that join (%i): index too large",
                                         "join (%i) does not exist : pointer is null");
    return slot < 0 ? nullptr : m_dpoJoins[size_t(slot)].get();
}

void DBS_CManager::DeleteJoin(int32_t _iHandle)
{
    const int32_t slot = CheckedJoinSlot(_iHandle, "can not delete that join (%i)",
                                         "can not delete that join (%i): index too large",
                                         "can not delete that join (%i): pointer is null");
    if (slot < 0)
        return;
    // The joins of the temporary ring live as long as the manager.
    for (int32_t handle : m_aiTempJoins)
    {
        TWK_ASSERT_AS(2, handle != _iHandle, "!IsTempJoin(_iJoinIndex)",
                      String_Format("can not delete that join (%i): temporary join", slot));
        if (handle == _iHandle)
            return;
    }
    m_dpoJoins[size_t(slot)].reset();
    if (slot < m_iNextJoin)
        m_iNextJoin = slot;
}

int32_t DBS_CManager::FindJoin(const char* _szDesc, int32_t _iDatabaseIndex) const
{
    TWK_ASSERT_AS(2, _szDesc != nullptr, "_szDesc!=NULL", "desc is null");
    if (!_szDesc)
        return 0;
    const int32_t slot = _iDatabaseIndex - 1;
    const DBS_CDatabase* database =
        (slot >= 0 && slot < m_iNumAllocatedDatabases) ? m_dpoDatabases[size_t(slot)].get() : nullptr;
    for (size_t i = 0; i < m_dpoJoins.size(); ++i)
    {
        const DBS_CAccessor* join = m_dpoJoins[i].get();
        if (join && join->GetDatabase() == database && std::strcmp(join->GetDesc(), _szDesc) == 0)
            return int32_t(i) + 1;
    }
    return 0;
}

// ---- Queries ----------------------------------------------------------------------------------

int32_t DBS_CManager::CreateQuery(int32_t _iDatabaseIndex)
{
    DBS_CDatabaseSubset* subset = GetDatabaseSubset(_iDatabaseIndex);
    if (!subset)
        return -1;
    const int32_t slot = TakeSlot(m_dpoQuery, m_iNumQuery, m_iNumAllocatedQuery);
    m_dpoQuery[size_t(slot)] = std::make_unique<DBS_CQuery>(subset);
    ++m_iNumQuery;
    return slot + QUERY_HANDLE_BASE;
}

void DBS_CManager::DeleteQuery(int32_t _iHandle)
{
    const int32_t slot = _iHandle - QUERY_HANDLE_BASE;
    TWK_ASSERT_AS(2, slot >= 0, "_iQueryIndex>=0", String_Format("wrong query index %d", slot));
    if (slot < 0)
        return;
    TWK_ASSERT_AS(2, slot < m_iNumAllocatedQuery, "_iQueryIndex<m_iNumAllocatedQuery",
                  String_Format("wrong query index %d (%d)", slot, m_iNumAllocatedQuery));
    if (slot >= m_iNumAllocatedQuery)
        return;
    TWK_ASSERT_AS(2, m_dpoQuery[size_t(slot)] != nullptr, "m_dpoQuery[_iQueryIndex]!=NULL",
                  String_Format("wrong query index %d", slot));
    if (!m_dpoQuery[size_t(slot)])
        return;
    m_dpoQuery[size_t(slot)].reset();
    --m_iNumQuery;
}

DBS_CQuery* DBS_CManager::GetQuery(int32_t _iHandle) const
{
    if (_iHandle < QUERY_HANDLE_BASE)
    {
        const bool fixed = _iHandle >= 0 && _iHandle < m_iNumObsoleteQuery;
        TWK_ASSERT_AS(2, fixed, "_iQueryIndex<m_iNumObsoleteQuery", "no such query");
        return fixed ? m_dpoObsoleteQuery[size_t(_iHandle)].get() : nullptr;
    }
    const int32_t slot = _iHandle - QUERY_HANDLE_BASE;
    TWK_ASSERT_AS(2, slot < m_iNumAllocatedQuery, "_iQueryIndex<m_iNumAllocatedQuery",
                  String_Format("wrong query index %d (%d)", slot, m_iNumAllocatedQuery));
    return slot < m_iNumAllocatedQuery ? m_dpoQuery[size_t(slot)].get() : nullptr;
}

void DBS_CManager::ReserveObsoleteQueries()
{
    if (m_iNumObsoleteQuery >= FIXED_QUERIES)
        return;
    m_iNumObsoleteQuery = FIXED_QUERIES;
    m_dpoObsoleteQuery.resize(size_t(FIXED_QUERIES));
}

void DBS_CManager::CreateObsoleteQuery(int32_t _iSlot, int32_t _iDatabaseIndex)
{
    const bool inRange = _iSlot >= 0 && _iSlot < m_iNumObsoleteQuery;
    TWK_ASSERT_AS(2, inRange, "_iQueryIndex<m_iNumObsoleteQuery", "not enough queries");
    if (!inRange)
        return;
    DBS_CDatabaseSubset* subset = GetDatabaseSubset(_iDatabaseIndex);
    if (!subset)
        return;
    m_dpoObsoleteQuery[size_t(_iSlot)] = std::make_unique<DBS_CQuery>(subset);
}
