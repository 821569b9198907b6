#pragma once
// Record of the keys a table data added, deleted or changed, and of the columns written, since a
// reference point. Written as a chunk body that carries only the changed rows and the written
// columns; such a body can be applied to a table of another database.
//
// Body, in this order (each chunk only when it has something to say):
//   23 re-added keys, 19 deleted keys, 20 added keys (arrays of int32, increasing),
//   17 number N of changed rows,
//   18 array of chunks 32 (description = column name) each holding a chunk 34 with the N values
//      of that column, the key column first.
#include "database/dbs_ctablediffhook.h"

#include <cstdint>
#include <vector>

class Chk_CLoad;
class Chk_CSave;
class DBS_CTableData;
class DBS_CTableHost;

enum DBS_EKeyStatus : int32_t
{
    DBS_EKeyStatus_FREE = 0,      // no row has this key
    DBS_EKeyStatus_UNCHANGED = 1, // the row exists and has not changed
    DBS_EKeyStatus_ADDED = 2,     // the row was added
    DBS_EKeyStatus_DELETED = 3,   // the row was deleted
    DBS_EKeyStatus_MODIFIED = 4,  // a cell of the row was written
    DBS_EKeyStatus_READDED = 5,   // the key was deleted, then given to a new row
};

// Chunk ids of a diff body.
enum : uint32_t
{
    DBS_DIFF_CHUNK_NUM_ROWS = 17,
    DBS_DIFF_CHUNK_COLUMNS = 18,
    DBS_DIFF_CHUNK_DELETED = 19,
    DBS_DIFF_CHUNK_ADDED = 20,
    DBS_DIFF_CHUNK_READDED = 23,
    DBS_DIFF_CHUNK_COLUMN = 32,
    DBS_DIFF_CHUNK_VALUES = 34,
};

class DBS_CTableDiff final : public DBS_CTableDiffHook
{
public:
    DBS_CTableDiff() = default;
    DBS_CTableDiff(DBS_CTableHost* _poDatabase, DBS_CTableData* _poTable) : m_poDatabase(_poDatabase), m_poTable(_poTable) {}
    ~DBS_CTableDiff() override = default;
    DBS_CTableDiff(const DBS_CTableDiff&) = delete;
    DBS_CTableDiff& operator=(const DBS_CTableDiff&) = delete;

    // The owning table data binds its database and itself.
    void Bind(DBS_CTableHost* _poDatabase, DBS_CTableData* _poTable)
    {
        m_poDatabase = _poDatabase;
        m_poTable = _poTable;
    }

    // Makes the table's present state the reference point. _diKeyToIndex holds _iLastKey + 1
    // entries (entry k = row index of key k plus one, 0 = free); it may be null when _iLastKey is 0.
    void Init(DBS_CTableData& _oTable, const int32_t* _diKeyToIndex, int32_t _iLastKey) override;

    void AddKey(int32_t _iKey, int32_t _iState) override;
    void DeleteKey(int32_t _iKey, int32_t _iState) override;
    void SetModified(int32_t _iColumnIndex, int32_t _iKey, int32_t _iState) override;

    bool HasChanges() const override;
    bool IsRowChanged(int32_t _iRowIndex) const;
    // Sent: added, modified and re-added keys become unchanged, deleted keys free.
    void Reset() override;
    // Forgets everything (the table is read again from a file).
    void Clear() override;

    // Writes the body into the chunk the caller opened for the table; false when the diff has
    // no table.
    bool Write(Chk_CSave& _oSave) override;
    // Applies a body to the table; the reader is inside the table's chunk. False when the body
    // was cut short or a value did not fit its chunk (what came before stays applied).
    bool Read(Chk_CLoad& _oLoad) override;

    int32_t GetKeyStatus(int32_t _iKey) const;
    int32_t GetKeyStatusArraySize() const { return m_iKeyStatusArraySize; }
    int32_t GetNumDeletedKeys() const { return m_iNumDeletedKeys; }
    int32_t GetNumAddedKeys() const { return m_iNumAddedKeys; }
    int32_t GetNumModifiedKeys() const { return m_iNumModifiedKeys; }
    bool IsColumnModified(int32_t _iColumnIndex) const;

private:
    void LeaveCount(int32_t _eStatus);
    void GrowFor(int32_t _iKey);
    void WriteKeys(Chk_CSave& _oSave, uint32_t _uiChunkId, int32_t _eStatus, int32_t _iLastKey, int32_t _iExpected);
    bool ReadColumns(Chk_CLoad& _oLoad, int32_t _iNumRows);
    bool ReadValues(Chk_CLoad& _oLoad, int32_t _iColumn, const std::vector<int32_t>& _aiKeys, std::vector<char>& _acText);

    DBS_CTableHost* m_poDatabase = nullptr;
    DBS_CTableData* m_poTable = nullptr;
    std::vector<int32_t> m_diKeyStatusArray;
    int32_t m_iKeyStatusArraySize = 0;
    int32_t m_iNumDeletedKeys = 0;
    int32_t m_iNumAddedKeys = 0;
    int32_t m_iNumModifiedKeys = 0;
    std::vector<int32_t> m_vecIsColumnModified;
};
