#pragma once
// The database manager: owns the process's databases, the long-lived accessors handed out by
// integer handle (joins) and the queries handed out by integer handle. Everything outside the
// manager names them by small integers:
//   - a database index is 1-based (slot i holds index i + 1); 0 names no database;
//   - a join handle is 1-based in the same way; 0 names no join;
//   - a query handle below 256 names a fixed query slot, 256 or more slot handle - 256 of the
//     query table.
// Every handle is checked against its table before use, so a stale or made-up number gives a
// report and a neutral result, never a stray object.
#include "foundation/mem_callocator.h"

#include <cstdint>
#include <memory>
#include <vector>

class DBS_CAccessor;
class DBS_CDatabase;
class DBS_CDatabaseData;
class DBS_CDatabaseSubset;
class DBS_CQuery;
class DBS_CTable;
class Net_CManager;

// The standing databases, created in this order on an empty manager.
inline constexpr const char* DBS_DATABASE_LOCAL = "DATABASE_LOCAL";
inline constexpr const char* DBS_DATABASE_CLIENT = "DATABASE_CLIENT";
inline constexpr const char* DBS_DATABASE_SERVER = "DATABASE_SERVER";
inline constexpr const char* DBS_DATABASE_USERS = "DATABASE_USERS";

class DBS_CManager
{
public:
    static constexpr int32_t TEMP_JOINS = 32;         // the ring of temporary joins
    static constexpr int32_t QUERY_HANDLE_BASE = 256; // first handle of the query table
    static constexpr int32_t FIXED_QUERIES = 32;      // fixed query slots after the reservation

    explicit DBS_CManager(Net_CManager* _poNetworkManager = nullptr);
    ~DBS_CManager();
    DBS_CManager(const DBS_CManager&) = delete;
    DBS_CManager& operator=(const DBS_CManager&) = delete;

    // ---- Databases -------------------------------------------------------------------------
    int32_t CreateDatabase(const char* _szName);
    int32_t CopyDatabase(const char* _szName, int32_t _iSourceIndex);
    int32_t CreateSubset(const char* _szName, int32_t _iSourceIndex);
    void DeleteDatabase(int32_t _iIndex);
    DBS_CDatabase* GetDatabase(int32_t _iIndex) const;
    DBS_CDatabaseData* GetDatabaseData(int32_t _iIndex) const;
    DBS_CDatabaseSubset* GetDatabaseSubset(int32_t _iIndex) const;
    DBS_CTable* GetTable(int32_t _iIndex, int32_t _iTableIndex) const;
    DBS_CTable* GetSubsetTable(int32_t _iIndex, int32_t _iTableIndex) const;
    int32_t GetDatabaseIndex(const DBS_CDatabase* _poDatabase) const;
    int32_t GetNumActiveDatabases() const { return m_iNumDatabases; }
    int32_t GetNumAllocatedDatabases() const { return m_iNumAllocatedDatabases; }

    // ---- Joins -----------------------------------------------------------------------------
    // Slot of a new accessor bound to that database (-1: none); -1 when the database is missing.
    int32_t AllocateJoin(int32_t _iDatabaseIndex);
    int32_t CreateJoin(int32_t _iDatabaseIndex, int32_t _iId1, int32_t _iId2 = 0, int32_t _iId3 = 0,
                       int32_t _iId4 = 0, int32_t _iId5 = 0, int32_t _iId6 = 0, int32_t _iId7 = 0,
                       int32_t _iId8 = 0);
    int32_t CreateJoinFromDesc(int32_t _iDatabaseIndex, const char* _szDesc);
    int32_t GetTempJoin(int32_t _iDatabaseIndex, int32_t _iId1, int32_t _iId2 = 0, int32_t _iId3 = 0,
                        int32_t _iId4 = 0, int32_t _iId5 = 0, int32_t _iId6 = 0, int32_t _iId7 = 0,
                        int32_t _iId8 = 0);
    DBS_CAccessor* GetJoin(int32_t _iHandle) const;
    void DeleteJoin(int32_t _iHandle);
    int32_t FindJoin(const char* _szDesc, int32_t _iDatabaseIndex) const;
    int32_t GetMaxJoins() const { return m_iMaxJoins; }

    // ---- Queries ---------------------------------------------------------------------------
    // A handle of 256 or more for a new query over a subset database; -1 for any other.
    int32_t CreateQuery(int32_t _iDatabaseIndex);
    void DeleteQuery(int32_t _iHandle);
    DBS_CQuery* GetQuery(int32_t _iHandle) const;
    void ReserveObsoleteQueries();
    void CreateObsoleteQuery(int32_t _iSlot, int32_t _iDatabaseIndex);
    int32_t GetNumQueries() const { return m_iNumQuery; }
    int32_t GetNumAllocatedQueries() const { return m_iNumAllocatedQuery; }
    int32_t GetNumObsoleteQueries() const { return m_iNumObsoleteQuery; }

    Mem_CAllocator* GetAllocator() { return &m_oAllocator; }
    Net_CManager* GetNetworkManager() const { return m_poNetworkManager; }

private:
    int32_t StoreDatabase(std::unique_ptr<DBS_CDatabase> _poDatabase, const char* _szName);
    // The slot of a database index after the checks of CopyDatabase, CreateSubset and
    // DeleteDatabase; -1 when a check failed.
    int32_t CheckedDatabaseSlot(int32_t _iIndex) const;
    // The database of an index for the joins: null for -1, otherwise it must exist ("database
    // does not exist"); false when it does not.
    bool JoinDatabase(int32_t _iDatabaseIndex, DBS_CDatabase*& _poDatabase) const;
    // The slot of a join handle after the checks, each reported with its own message (given the
    // 0-based slot); -1 when a check failed.
    int32_t CheckedJoinSlot(int32_t _iHandle, const char* _szBelow, const char* _szBeyond, const char* _szNull) const;

    Mem_CAllocator m_oAllocator;
    Net_CManager* m_poNetworkManager = nullptr;
    int32_t m_iNumAllocatedDatabases = 0;
    int32_t m_iNumDatabases = 0;
    std::vector<std::unique_ptr<DBS_CDatabase>> m_dpoDatabases;
    int32_t m_iNextJoin = 0;
    int32_t m_iMaxJoins = 0;
    std::vector<std::unique_ptr<DBS_CAccessor>> m_dpoJoins;
    int32_t m_iTempJoinPosition = 0;
    int32_t m_aiTempJoins[TEMP_JOINS] = {};
    int32_t m_iNumAllocatedQuery = 0;
    int32_t m_iNumQuery = 0;
    std::vector<std::unique_ptr<DBS_CQuery>> m_dpoQuery;
    int32_t m_iNumObsoleteQuery = 0;
    std::vector<std::unique_ptr<DBS_CQuery>> m_dpoObsoleteQuery;
};
