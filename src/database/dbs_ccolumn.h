#pragma once
// The cells of one column of a table for all its rows. Numeric types live in a fixed-size array
// (Bool as bits), texts and lists as a per-row size and position into a growing pool that is
// never compacted in memory. Reads convert between the numeric types; every write tells the
// owning table which row changed (unless asked not to, or the column is local).
//
// Rows, elements and types are checked: a read out of range answers 0, 0.0 or the empty text,
// a write out of range or of a value the column cannot hold is refused, each after its report.
#include "database/dbs_ccell.h"
#include "database/dbs_datatype.h"

#include <cstdint>
#include <string>
#include <vector>

class DBS_CTableData;
class DBS_CTableHost;

class DBS_CColumn
{
public:
    static constexpr int32_t MAX_NAME_LENGTH = 4096;     // longer names are ignored
    static constexpr int32_t MIN_GROWTH_ROWS = 32;
    static constexpr int32_t MIN_POOL_SIZE = 256;
    // Largest pool (bytes for texts, elements for lists); a resize beyond it is refused.
    static constexpr int32_t MAX_POOL_SIZE = 1 << 28;

    DBS_CColumn(DBS_CTableHost* database, DBS_CTableData* table);
    ~DBS_CColumn();
    DBS_CColumn(const DBS_CColumn&) = delete;
    DBS_CColumn& operator=(const DBS_CColumn&) = delete;

    // ---- Set-up and bulk storage ----
    void FreeData();
    void SetName(const char* name);
    const char* GetName() const { return m_sColumnName.c_str(); }
    bool IsLocal() const { return m_bLocal; }
    void SetColumnIndex(int32_t index) { m_iColumnIndex = index; }
    int32_t GetColumnIndex() const { return m_iColumnIndex; }
    void SetDataType(int32_t type);
    int32_t GetDataType() const { return DBS_DataType::GetFamily(m_eDataType); }
    int32_t GetStorageType() const { return m_eDataType; }
    void AllocateRows(int32_t numRows);
    void SetNumRows(int32_t numRows);
    int32_t GetNumRows() const { return m_iNumRows; }
    int32_t GetNumAllocatedRows() const { return m_iNumAllocatedRows; }
    void AddRow();
    void* GetData();
    int32_t GetDataSize() const;
    void* AllocateVariableData(int32_t size);
    void ComputePositions();
    int32_t GetListPoolSize() const { return m_iListPoolSize; }
    int32_t GetListPoolUsed() const { return m_iListPoolUsed; }
    int32_t GetPosition(int32_t row) const;    // pool position of a text or list cell, -1 without one

    // ---- Cells ----
    int32_t iGet(int32_t row) const;
    float fGet(int32_t row) const;
    double dGet(int32_t row) const;           // integer and float kinds without narrowing
    const char* szGet(int32_t row) const;
    int32_t GetListSize(int32_t row) const;
    int32_t iListGet(int32_t row, int32_t element) const;
    float fListGet(int32_t row, int32_t element) const;

    void iSet(int32_t row, int32_t value, bool noMark);
    void fSet(int32_t row, float value, bool noMark);
    void szSet(int32_t row, const char* text, bool noMark);
    void SetListSize(int32_t row, int32_t count, bool noMark);
    void iListSet(int32_t row, int32_t element, int32_t value, bool noMark);
    void fListSet(int32_t row, int32_t element, float value, bool noMark);
    void CopyCell(int32_t row, const DBS_CCell& source, bool noMark);

    int32_t CompareRows(int32_t row1, int32_t row2) const;

    // Resets a cell to its default (0, 0.0, empty text in place, list elements 0 with the size
    // kept). Returns false, changing nothing, for a column without a storage type.
    bool ResetCell(int32_t row, bool noMark);
    // Moves the cell of row from onto row to (fixed bytes or bit, or the pool range); used by the
    // table to compact its rows after deletions. Never marks.
    void MoveCell(int32_t to, int32_t from);

private:
    const char* TableName() const;
    bool CheckWriteRow(int32_t row) const;
    // Pool index of an element of a list cell of the given type; -1 (after the report) when the
    // type, the row or the element does not match.
    int64_t ListElement(int32_t row, int32_t element, int32_t type, bool write) const;
    void MarkModified(int32_t row, bool noMark);
    void StoreInt(int32_t row, int32_t value);
    void StoreDouble(int32_t row, double value);
    bool StoreText(int32_t row, const char* text);
    bool ResizeCell(int32_t row, int32_t count);
    bool GetBit(int32_t row) const;
    void SetBit(int32_t row, bool value);
    bool HasPool() const;

    DBS_CTableHost* m_poDatabase;
    DBS_CTableData* m_poTable;
    std::string m_sColumnName;
    int32_t m_iColumnIndex = -1;
    int32_t m_eDataType = EDATATYPE_Unknown;
    int32_t m_iNumRows = 0;
    int32_t m_iNumAllocatedRows = 0;
    std::vector<uint8_t> m_aucData;
    std::vector<int32_t> m_diPositions;
    std::vector<int32_t> m_diSizes;
    int32_t m_iListPoolSize = 0;
    int32_t m_iListPoolUsed = 0;
    std::vector<char> m_szVariableValues;   // pool size + 1 bytes: the last one always 0
    std::vector<int32_t> m_aiIntPool;
    std::vector<float> m_afFloatPool;
    uint64_t m_iElementSize = 0;
    bool m_bLocal = false;
};

// The integer a float cell reads as: truncated toward zero; a value outside the signed 32-bit
// range (or NaN) reads as INT32_MIN, the processor's "integer indefinite".
int32_t DBS_iTruncate(double value);
