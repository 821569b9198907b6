#pragma once
// A database: a set of typed tables reached by 16-bit identifier (table id x 256 + column id,
// column byte 0xFF = the table itself), by position or by name. Two kinds derive from it: the
// database data (owns its tables, loads and saves database files) and the database subset (a
// selection of another database's tables).
//
// The database file is a chunk file:
//   0 "korvane database"      root: chunk 2, then chunk 1
//     2                       number of original tables (highest table id)
//     1                       array of chunks 16, one per table
//       16 <table name>       chunks 21 table id, 17 rows, 22 original columns, 18 columns
//         18                  array of chunks 32, one per column, key column first
//           32 <column name>  chunks 36 column id, 33 <column name> type, 34 fixed part,
//                             35 variable part (texts and lists whose total is above 0)
#include "database/dbs_ctablehost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chk_CSave;
class DBS_CAccessor;
class DBS_CJoinRing;
class DBS_CManager;
class DBS_CTable;
class Mem_CAllocator;
class Net_CClient;

enum DBS_EDatabaseType : int32_t
{
    EDATABASETYPE_Data = 0,
    EDATABASETYPE_Subset = 1,
};

// Chunk ids of the database file.
enum : uint32_t
{
    DBS_CHUNK_ROOT = 0,
    DBS_CHUNK_TABLES = 1,
    DBS_CHUNK_NUM_ORIGINAL_TABLES = 2,
    DBS_CHUNK_TABLE = 16,
    DBS_CHUNK_NUM_ROWS = 17,
    DBS_CHUNK_COLUMNS = 18,
    DBS_CHUNK_TABLE_ID = 21,
    DBS_CHUNK_NUM_ORIGINAL_COLUMNS = 22,
    DBS_CHUNK_COLUMN = 32,
    DBS_CHUNK_COLUMN_TYPE = 33,
    DBS_CHUNK_COLUMN_FIXED = 34,
    DBS_CHUNK_COLUMN_VARIABLE = 35,
    DBS_CHUNK_COLUMN_ID = 36,
};

// Description of the root chunk.
inline constexpr const char* DBS_DATABASE_FILE_DESCRIPTION = "korvane database";

class DBS_CDatabase : public DBS_CTableHost
{
public:
    explicit DBS_CDatabase(DBS_CManager* _poManager = nullptr, Mem_CAllocator* _poAllocator = nullptr);
    ~DBS_CDatabase() override;
    DBS_CDatabase(const DBS_CDatabase&) = delete;
    DBS_CDatabase& operator=(const DBS_CDatabase&) = delete;

    virtual int32_t GetType() const = 0;
    // Tables that can be iterated: all tables of a data, the selected tables of a subset.
    virtual int32_t GetNumTables() const = 0;
    virtual int32_t GetMaxNumTables() const = 0;
    virtual DBS_CTable* GetTableAt(int32_t _iTableIndex) const = 0;
    // Position of the table of that name (exact, case-sensitive), -1 when absent.
    virtual int32_t GetTableIndex(const char* _szTableName) const;
    virtual DBS_CTable* GetTableByName(const char* _szTableName) const;
    // Highest table id of the database.
    virtual int32_t GetNumOriginalTables() const = 0;
    virtual void AllocateTables(int32_t _iNumTables) = 0;

    void SetName(const char* _szName);
    const char* GetName() const { return m_szName.c_str(); }
    DBS_CManager* GetManager() const { return m_poManager; }
    Mem_CAllocator* GetAllocator() const { return m_poAllocator; }
    const std::string& GetFileName() const { return m_strFileName; }
    void SetFileName(const std::string& _strFileName) { m_strFileName = _strFileName; }
    const char* GetDatabaseName() const override { return m_szName.c_str(); }
    bool IsSortOnlySelected() const override { return m_bSortOnlySelected; }
    void SetSortOnlySelected(bool _bSortOnlySelected) { m_bSortOnlySelected = _bSortOnlySelected; }

    // Table of a 16-bit identifier; a table id of 0 or above GetNumOriginalTables() is reported
    // and gives null.
    DBS_CTable* GetTable(int32_t _iTableId) const;
    // The same lookup without reports.
    DBS_CTable* FindTable(int32_t _iTableId) const;
    // The table of the identifier exists and has a column of the identifier's column id.
    bool HasColumn(int32_t _iColumnId) const;
    // The next accessor of the database's ring of 16, set to one, two or three identifiers; it
    // stays intact until 16 further Join calls (dbs_cjoinring.h).
    DBS_CAccessor* Join(int32_t _iId1, int32_t _iId2 = 0, int32_t _iId3 = 0);

    // Removes the rows marked for deletion in every table.
    void Update();
    // Writes the database file layout into an open chunk writer.
    void Write(Chk_CSave& _oSave);
    // Writes the database into a file through a temporary file renamed over it, so a failed save
    // leaves the previous file whole. Returns false when nothing was saved.
    bool Save(const char* _szFilename, bool _bCompress);
    // Saves under the new path, then deletes the old file (only when the save succeeded).
    bool Rename(const char* _szOldPath, const char* _szNewPath);
    // Sends the whole database to one client: a data frame holding the database file image
    // ("database_net_send.tmp", compressed on request), then the message "Database_Data" with
    // _szText. False (reported) when nothing was sent.
    bool Send(Net_CClient* _poClient, const char* _szText, bool _bCompress);
    // Writes every table as a text file "<table>.ods" into the debug print folder (or _szFolder
    // when given), one line per row, cells separated by _szSeparator (a tab when null).
    void DebugPrint(const char* _szSeparator, const char* _szFolder = nullptr);

    // Folder of DebugPrint: "<base folder>/../Debug/DebugTxtPrint".
    static std::string GetDebugPrintFolder();

protected:
    // Gives the table-id map n + 1 null entries.
    void ResetIdToTable(int32_t _iNumOriginalTables);
    void SetIdToTable(int32_t _iTableId, DBS_CTable* _poTable);
    void FreeIdToTable() { m_dpoIdToTable.clear(); }
    int32_t GetIdToTableSize() const { return static_cast<int32_t>(m_dpoIdToTable.size()); }
    DBS_CTable* GetIdToTable(int32_t _iTableId) const;

    std::string m_szName;
    Mem_CAllocator* m_poAllocator = nullptr;
    DBS_CManager* m_poManager = nullptr;
    std::string m_strFileName;
    bool m_bSortOnlySelected = false;

private:
    std::vector<DBS_CTable*> m_dpoIdToTable;
    std::shared_ptr<DBS_CJoinRing> m_poJoinRing; // made by the first Join
};
