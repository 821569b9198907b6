#pragma once
// Accessor: a chain of up to 32 join items through which game code, scripts, queries and
// conditions read and write the database. A row of the first table is resolved along the
// chain (the integer in each item's column is the key of a row of the next item's table)
// down to one cell of the last item, which is then read or written with conversion. An
// accessor also aggregates its values over all rows, finds rows by value, sorts its first
// table by its values, counts how many rows reach each row of its last table, combines its
// value with a second accessor (arithmetic, or continuing the chain through it) and, when it
// names a single table, adds, copies and deletes rows.
//
// Where the chain breaks (a missing row, a foreign key of 0 or below) the cell names no row:
// reads give 0, 0.0 or the empty text and writes change nothing. A table item reaches a row but
// no column; inside a chain it passes the key of the row it reached on. Integer arithmetic wraps
// at 32 bits; an integer division by 0 (or INT_MIN by -1) gives 0 after a report. A value of an
// aggregate kind combined (not chained) with another accessor is combined with that accessor's
// own aggregate of the same kind. An accessor holds at most 32 items (a further AddJoin is
// refused) and a description of at most 254 characters (the rest is cut), each after a report.
#include "database/dbs_ctable.h"

#include <cstdint>
#include <memory>

class DBS_CDatabase;
class DBS_CColumn;

// How a combined accessor takes part in the value of its accessor.
enum ECombineType : int32_t
{
    ECOMBINETYPE_None = 0,
    ECOMBINETYPE_Chain = 1,    // own cell's integer is a key into the combined accessor's first table
    ECOMBINETYPE_Add = 2,
    ECOMBINETYPE_Subtract = 3,
    ECOMBINETYPE_Multiply = 4,
    ECOMBINETYPE_Divide = 5,   // integers truncated toward zero; a zero divisor gives 0 with a report
    ECOMBINETYPE_Max = 6,
    ECOMBINETYPE_Min = 7,
};

// Row kinds 4..7: aggregates over every row of the first table, answered by the integer and float
// reads only (EROW_Max and EROW_Last come with the table interface).
inline constexpr int32_t EROW_Sum = 4;
inline constexpr int32_t EROW_Min = 6;
inline constexpr int32_t EROW_Average = 7;
static_assert(EROW_Max == 5 && EROW_Last == EROW_Average);

constexpr int DBS_ACCESSOR_DESC = 255;     // description buffer: at most 254 characters
constexpr int DBS_ACCESSOR_MAX_JOIN = 32;  // join items of one accessor

class DBS_CAccessor
{
public:
    // One join item: a table and, except for a table item (column byte 0xFF), one of its columns.
    class CItem
    {
    public:
        CItem() = default;

        const char* m_szTableName = nullptr;   // borrowed from the table
        const char* m_szColumnName = nullptr;  // borrowed from the table; null for a table item
        int32_t m_iId = 0;                     // table id x 256 + column id (0xFF: the table)
        DBS_CTable* m_poTable = nullptr;       // borrowed from the database
        int32_t m_iColumnIndex = -1;           // -1 for a table item

        bool IsTableItem() const { return (m_iId & 0xFF) == 0xFF; }
    };

    // Comparison handed to the table's sort: true when global row r1 comes before r2.
    using CompareFunction = DBS_CTable::SortCompare;

    DBS_CAccessor(DBS_CDatabase* _poDatabase, int32_t _iId1 = 0, int32_t _iId2 = 0, int32_t _iId3 = 0);
    explicit DBS_CAccessor(int32_t _iId);
    DBS_CAccessor(DBS_CDatabase* _poDatabase, const char* _szDesc);
    DBS_CAccessor(const DBS_CAccessor& _oOther);
    DBS_CAccessor& operator=(const DBS_CAccessor& _oOther);
    ~DBS_CAccessor();

    // ---- Making and binding ----------------------------------------------------------------
    void Reset();
    void AddJoin(int32_t _iId);
    void Set(int32_t _iId1, int32_t _iId2 = 0, int32_t _iId3 = 0, int32_t _iId4 = 0, int32_t _iId5 = 0,
             int32_t _iId6 = 0, int32_t _iId7 = 0, int32_t _iId8 = 0);
    void SetFromDesc(const char* _szDesc);
    void SetDatabase(DBS_CDatabase* _poDatabase);
    void Combine(const DBS_CAccessor& _oAccessor, int32_t _eCombineType);

    // ---- Reading ---------------------------------------------------------------------------
    // Resolves (row, kind) into _oCell; null when the resolution stopped at a list cell
    // (list index -1). Public reads and writes use both flags false and the scratch cell.
    DBS_CCell* GetCell(int32_t _iRow, int32_t _eRowType, DBS_CCell& _oCell, bool _bNoZeroKeyReport,
                       bool _bNoChain);

    int32_t iGet(int32_t _eRowType, int32_t _iRow);
    float fGet(int32_t _eRowType, int32_t _iRow);
    const char* szGet(int32_t _eRowType, int32_t _iRow);
    int32_t GetListSize(int32_t _eRowType, int32_t _iRow);
    int32_t iListGet(int32_t _eRowType, int32_t _iRow, int32_t _iElement);
    float fListGet(int32_t _eRowType, int32_t _iRow, int32_t _iElement);
    int32_t iListFind(int32_t _eRowType, int32_t _iRow, int32_t _iValue);
    int32_t GetJoinListSize(int32_t _iRowIndex);
    int32_t GetNumRows() const;
    bool IsKey(int32_t _iKey) const;
    int32_t GetRow(int32_t _iRow, int32_t _eFromType, int32_t _eToType) const;
    int32_t GetJoinedRow(int32_t _iRow, int32_t _eRowType, int32_t _eToType);
    int32_t GetCount(int32_t _iRow, int32_t _eRowType);
    int32_t iFind(int32_t _eRowTypeReturn, int32_t _iValue, int32_t _iStartRow = 0);
    int32_t fFind(int32_t _eRowTypeReturn, float _fValue, int32_t _iStartRow = 0);
    int32_t szFind(int32_t _eRowTypeReturn, const char* _szValue, int32_t _iStartRow = 0);

    // ---- Writing (nothing happens when no cell results) ------------------------------------
    void iSet(int32_t _eRowType, int32_t _iRow, int32_t _iValue);
    void fSet(int32_t _eRowType, int32_t _iRow, float _fValue);
    void szSet(int32_t _eRowType, int32_t _iRow, const char* _szValue);
    void iAdd(int32_t _eRowType, int32_t _iRow, int32_t _iValue);
    void fAdd(int32_t _eRowType, int32_t _iRow, float _fValue);
    void iSetAllRows(int32_t _iValue);
    void fSetAllRows(float _fValue);
    void szSetAllRows(const char* _szValue);
    void SetListSize(int32_t _eRowType, int32_t _iRow, int32_t _iSize);
    void iListSet(int32_t _eRowType, int32_t _iRow, int32_t _iElement, int32_t _iValue);
    void fListSet(int32_t _eRowType, int32_t _iRow, int32_t _iElement, float _fValue);

    // ---- Whole-table operations ------------------------------------------------------------
    void Count();
    void Copy(int32_t _iMode, int32_t _iOffset);
    void Sort(int32_t _iDirection, const CompareFunction& _pfnCompare = nullptr);
    int32_t AddRow(int32_t _eRowTypeReturn, int32_t _iKey = 0);
    void DeleteRow(int32_t _iRow, int32_t _eRowType);
    void DeleteNow();
    void DeleteAllRows();
    void CopyRow(DBS_CAccessor* _poSrcAccessor, int32_t _eSrcRowType, int32_t _iSrcRow, int32_t _eRowType,
                 int32_t _iRow);
    int32_t AddAndCopyRow(DBS_CAccessor* _poSrcAccessor, int32_t _eSrcRowType, int32_t _iSrcRow, int32_t _iKey = 0);

    // ---- Describing ------------------------------------------------------------------------
    int32_t GetLength() const { return m_iNumJoin; }
    DBS_CDatabase* GetDatabase() const { return m_poDatabase; }
    const char* GetDesc() const { return m_szDesc; }
    const CItem& GetItem(int32_t _iIndex) const;
    DBS_CTable* GetTable() const;
    const char* GetTableName() const;
    const char* GetDataDesc() const;
    int32_t GetDataType() const;
    int32_t GetLastTableColumnId() const;
    int32_t GetSortDirection() const { return m_iSortDirection; }
    int32_t GetTableSortDirection() const;
    int32_t GetCombineType() const { return m_eCombineType; }
    const DBS_CAccessor* GetCombined() const { return m_poCombined.get(); }
    int32_t GetListIndex() const { return m_iListIndex; }
    void SetListIndex(int32_t _iListIndex) { m_iListIndex = _iListIndex; }
    bool IsListJoin() const { return m_bListJoin != 0; }

    // Default comparison of Sort: reads the accessor of the sort in progress.
    static bool CompareRows(int32_t _iIndex1, int32_t _iIndex2);
    // The accessor of the sort in progress (null outside a sort).
    static DBS_CAccessor* GetSortAccessor();
    // Forgets the accessor of the sort in progress (tests).
    static void ResetSortStateForTests();

private:
    void CopyFromOther(const DBS_CAccessor& _oOther);
    void AppendItemToDesc(const CItem& _oItem);
    bool IsChained() const { return m_eCombineType == ECOMBINETYPE_Chain && m_poCombined != nullptr; }
    bool CheckSingleTable(bool& _bHasTable) const;
    DBS_CCell* ResolveForWrite(int32_t _eRowType, int32_t _iRow);
    template <typename T> T Aggregate(int32_t _eRowType);
    template <typename T> T Value(int32_t _eRowType, int32_t _iRow);
    template <typename Match> int32_t FindRow(int32_t _eRowTypeReturn, int32_t _iStartRow, Match _oMatch);
    int32_t iCombine(int32_t _iValue, int32_t _iOther) const;
    float fCombine(float _fValue, float _fOther) const;

    DBS_CDatabase* m_poDatabase = nullptr;
    CItem m_doItem[DBS_ACCESSOR_MAX_JOIN];
    int32_t m_iNumJoin = 0;
    DBS_CCell m_oCell;
    int32_t m_iSortDirection = 0;
    char m_szDesc[DBS_ACCESSOR_DESC] = {};
    std::unique_ptr<DBS_CAccessor> m_poCombined;
    int32_t m_eCombineType = ECOMBINETYPE_None;
    int32_t m_iListIndex = 0;
    int32_t m_bListJoin = 0;
};
