#include "database/dbs_caccessor.h"

#include "database/dbs_ccolumn.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_datatype.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <climits>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// The accessor whose Sort is running; read by the default comparison.
DBS_CAccessor* s_poSortAccessor = nullptr;

// Signed 32-bit arithmetic that wraps like the two's complement machine it was written for,
// without the undefined behaviour of signed overflow.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

bool HasRow(const DBS_CCell* cell) { return cell && cell->m_poColumn && cell->m_iRowIndex >= 0; }

// Cell reads: a missing cell (null, no column or no row) reads 0, 0.0 or the empty text.
int32_t CellInt(const DBS_CCell* cell) { return HasRow(cell) ? cell->m_poColumn->iGet(cell->m_iRowIndex) : 0; }
float CellFloat(const DBS_CCell* cell) { return HasRow(cell) ? cell->m_poColumn->fGet(cell->m_iRowIndex) : 0.0f; }
const char* CellText(const DBS_CCell* cell) { return HasRow(cell) ? cell->m_poColumn->szGet(cell->m_iRowIndex) : ""; }

void EmptyCell(DBS_CCell& cell)
{
    cell.m_poColumn = nullptr;
    cell.m_iRowIndex = -1;
}

bool IsAggregate(int32_t kind) { return kind >= EROW_Sum && kind <= EROW_Average; }
}

// ---- Construction -----------------------------------------------------------------------------

DBS_CAccessor::DBS_CAccessor(DBS_CDatabase* _poDatabase, int32_t _iId1, int32_t _iId2, int32_t _iId3)
    : m_poDatabase(_poDatabase)
{
    EmptyCell(m_oCell);
    Reset();
    Set(_iId1, _iId2, _iId3);
}

DBS_CAccessor::DBS_CAccessor(int32_t _iId)
{
    EmptyCell(m_oCell);
    Reset();
    AddJoin(_iId);
}

DBS_CAccessor::DBS_CAccessor(DBS_CDatabase* _poDatabase, const char* _szDesc)
    : m_poDatabase(_poDatabase)
{
    EmptyCell(m_oCell);
    Reset();
    if (_szDesc)
        SetFromDesc(_szDesc);
}

DBS_CAccessor::DBS_CAccessor(const DBS_CAccessor& _oOther)
{
    EmptyCell(m_oCell);
    CopyFromOther(_oOther);
}

DBS_CAccessor& DBS_CAccessor::operator=(const DBS_CAccessor& _oOther)
{
    if (this != &_oOther)
    {
        // Through a copy: the source may belong to this accessor's own combined chain, which
        // the reset destroys.
        const DBS_CAccessor copy(_oOther);
        CopyFromOther(copy);
    }
    return *this;
}

DBS_CAccessor::~DBS_CAccessor()
{
    if (s_poSortAccessor == this)
        s_poSortAccessor = nullptr;
}

void DBS_CAccessor::CopyFromOther(const DBS_CAccessor& _oOther)
{
    std::unique_ptr<DBS_CAccessor> combined;
    if (_oOther.m_poCombined)
        combined = std::make_unique<DBS_CAccessor>(*_oOther.m_poCombined);
    Reset();
    m_poDatabase = _oOther.m_poDatabase;
    std::memcpy(m_szDesc, _oOther.m_szDesc, sizeof(m_szDesc));
    m_iNumJoin = _oOther.m_iNumJoin;
    for (int32_t i = 0; i < m_iNumJoin; ++i)
        m_doItem[i] = _oOther.m_doItem[i];
    m_iSortDirection = _oOther.m_iSortDirection;
    m_iListIndex = _oOther.m_iListIndex;
    m_bListJoin = _oOther.m_bListJoin;
    m_poCombined = std::move(combined);
    m_eCombineType = m_poCombined ? _oOther.m_eCombineType : ECOMBINETYPE_None;
}

void DBS_CAccessor::Reset()
{
    // Items past the count are never read (AddJoin clears the one it fills): only the used
    // ones need clearing, which keeps taking an accessor from the ring cheap.
    for (int32_t i = 0; i < m_iNumJoin; ++i)
        m_doItem[i] = CItem();
    m_iNumJoin = 0;
    m_szDesc[0] = '\0';
    m_iSortDirection = 0;
    m_poCombined.reset();
    m_eCombineType = ECOMBINETYPE_None;
    m_iListIndex = 0;
    m_bListJoin = 0;
}

// ---- Items and description --------------------------------------------------------------------

void DBS_CAccessor::AppendItemToDesc(const CItem& _oItem)
{
    // "." before every item but the first, the table name, and "." and the column name for a
    // column item. The description holds at most DBS_ACCESSOR_DESC - 1 characters: what goes
    // beyond is cut after the report.
    const char* pieces[4] = {m_szDesc[0] != '\0' ? "." : "", _oItem.m_szTableName ? _oItem.m_szTableName : "",
                             _oItem.m_szColumnName ? "." : "", _oItem.m_szColumnName ? _oItem.m_szColumnName : ""};
    size_t used = std::strlen(m_szDesc);
    size_t total = used;
    for (const char* piece : pieces)
        total += std::strlen(piece);
    TWK_ASSERT_AS(2, total < size_t(DBS_ACCESSOR_DESC), "strlen(m_szDesc)<DBS_ACCESSOR_DESC",
                  String_Format("DBS_ACCESSOR_DESC too small (%d>%d)", int(total), DBS_ACCESSOR_DESC));
    for (const char* piece : pieces)
        for (; *piece != '\0' && used < size_t(DBS_ACCESSOR_DESC - 1); ++piece)
            m_szDesc[used++] = *piece;
    m_szDesc[used] = '\0';
}

void DBS_CAccessor::AddJoin(int32_t _iId)
{
    // An accessor holds 32 items: a further item is refused rather than written past the array.
    TWK_CHECK(m_iNumJoin < DBS_ACCESSOR_MAX_JOIN,
              String_Format("too many joins in %s (%d)", m_szDesc, DBS_ACCESSOR_MAX_JOIN));
    if (m_iNumJoin >= DBS_ACCESSOR_MAX_JOIN)
        return;

    CItem& item = m_doItem[m_iNumJoin];
    item = CItem();
    item.m_iId = _iId;
    if (m_poDatabase)
    {
        item.m_poTable = m_poDatabase->GetTable(_iId);
        TWK_ASSERT_AS(2, item.m_poTable != nullptr, "m_doItem[m_iNumJoin].m_poTable!=NULL", "table not found");
        if (item.m_poTable)
        {
            item.m_szTableName = item.m_poTable->GetName();
            if (!DBS_Id::IsTable(_iId))
            {
                TWK_CHECK(item.m_poTable->HasColumnId(_iId),
                          String_Format("column id %d not found in table %s", DBS_Id::ColumnId(_iId),
                                        item.m_szTableName));
                item.m_iColumnIndex = item.m_poTable->GetColumnIndexFromId(DBS_Id::ColumnId(_iId));
                item.m_szColumnName = item.m_poTable->GetColumnName(item.m_iColumnIndex);
            }
        }
        AppendItemToDesc(item);
    }
    ++m_iNumJoin;
}

void DBS_CAccessor::Set(int32_t _iId1, int32_t _iId2, int32_t _iId3, int32_t _iId4, int32_t _iId5, int32_t _iId6,
                        int32_t _iId7, int32_t _iId8)
{
    Reset();
    const int32_t ids[] = {_iId1, _iId2, _iId3, _iId4, _iId5, _iId6, _iId7, _iId8};
    for (int32_t i = 0; i < 8 && ids[i] != 0; ++i)
    {
        if (i > 0 && m_poDatabase && m_iNumJoin > 0)
        {
            const CItem& last = m_doItem[m_iNumJoin - 1];
            if (last.m_poTable && !last.IsTableItem() &&
                last.m_poTable->GetDataType(last.m_iColumnIndex) == EDATATYPE_ListInt)
                m_bListJoin = 1;
        }
        AddJoin(ids[i]);
    }
}

void DBS_CAccessor::SetFromDesc(const char* _szDesc)
{
    Reset();
    if (!_szDesc)
        return;
    TWK_ASSERT_AS(2, std::strlen(_szDesc) < size_t(DBS_ACCESSOR_DESC), "strlen(_szColumnName)<DBS_ACCESSOR_DESC",
                  String_Format("DBS_ACCESSOR_DESC too small (%d>%d)", int(std::strlen(_szDesc)), DBS_ACCESSOR_DESC));
    TWK_ASSERT_AS(2, m_poDatabase != nullptr, "m_poDatabase!=NULL", String_Format("no database in %s", _szDesc));
    if (!m_poDatabase)
        return;

    // Pieces separated by '.', empty pieces skipped, taken in pairs (table, then column).
    std::vector<std::string> pieces;
    std::string text(_szDesc);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos)
            dot = text.size();
        if (dot > start)
            pieces.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    for (size_t i = 0; i < pieces.size(); i += 2)
    {
        DBS_CTable* table = m_poDatabase->GetTableByName(pieces[i].c_str());
        if (!table)
            continue; // reported by the lookup
        int32_t columnId = DBS_MTABLE_COLUMN_BYTE;
        if (i + 1 < pieces.size())
        {
            int32_t columnIndex = table->GetColumnIndex(pieces[i + 1].c_str(), false);
            if (columnIndex < 0)
                continue; // reported by the lookup
            columnId = table->GetColumnId(columnIndex);
        }
        AddJoin(DBS_Id::Make(table->GetTableId(), columnId));
    }
}

void DBS_CAccessor::SetDatabase(DBS_CDatabase* _poDatabase)
{
    if (_poDatabase == m_poDatabase)
        return;
    m_poDatabase = _poDatabase;
    if (!m_poDatabase)
        return;
    const bool rebuildDesc = m_szDesc[0] == '\0';
    for (int32_t i = 0; i < m_iNumJoin; ++i)
    {
        CItem& item = m_doItem[i];
        item.m_poTable = m_poDatabase->GetTable(item.m_iId);
        if (item.m_poTable && !item.IsTableItem())
            item.m_iColumnIndex = item.m_poTable->GetColumnIndexFromId(DBS_Id::ColumnId(item.m_iId));
        if (rebuildDesc)
        {
            item.m_szTableName = item.m_poTable ? item.m_poTable->GetName() : nullptr;
            item.m_szColumnName = (item.m_poTable && !item.IsTableItem())
                                      ? item.m_poTable->GetColumnName(item.m_iColumnIndex)
                                      : nullptr;
            AppendItemToDesc(item);
        }
    }
}

void DBS_CAccessor::Combine(const DBS_CAccessor& _oAccessor, int32_t _eCombineType)
{
    auto combined = std::make_unique<DBS_CAccessor>(_oAccessor);
    m_poCombined = std::move(combined);
    m_eCombineType = _eCombineType;
}

// ---- Resolution -------------------------------------------------------------------------------

DBS_CCell* DBS_CAccessor::GetCell(int32_t _iRow, int32_t _eRowType, DBS_CCell& _oCell, bool _bNoZeroKeyReport,
                                  bool _bNoChain)
{
    EmptyCell(_oCell);
    if (_eRowType < 0 || _eRowType > EROW_Last)
    {
        TWK_ASSERT_AS(2, false, "_eRowType<=EROW_Last", "incorrect row type");
        return &_oCell;
    }
    // Aggregate kinds name no single row.
    TWK_CHECK(!IsAggregate(_eRowType), "incorrect row type");
    if (IsAggregate(_eRowType))
        return &_oCell;
    if (_eRowType == EROW_Key && _iRow == 0)
    {
        TWK_ASSERT_AS(2, false, "_iRow!=0", String_Format("Invalid Key value : %d on join %s", 0, m_szDesc));
        return &_oCell;
    }
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0 || !m_doItem[0].m_poTable)
        return &_oCell;

    int32_t key = m_doItem[0].m_poTable->ConvertRow(_iRow, _eRowType, EROW_Key);
    if (key == -1)
        return &_oCell; // a row marked for deletion
    for (int32_t i = 0; i < m_iNumJoin; ++i)
    {
        const CItem& item = m_doItem[i];
        if (key <= 0)
        {
            if (!(key == 0 && _bNoZeroKeyReport))
                TWK_ASSERT_AS(2, false, "iKey>0",
                              String_Format("invalid key(%d) in %s (_iRow=%d)", key, m_szDesc, _iRow));
            // The chain broke: the cell names no row (a negative foreign key must not leave the
            // cell on the foreign-key column itself, where a write would land).
            _oCell.m_iRowIndex = -1;
            return &_oCell;
        }
        if (!item.m_poTable)
        {
            EmptyCell(_oCell);
            return &_oCell;
        }
        if (item.IsTableItem())
        {
            // A table item reaches a row but no column.
            _oCell.m_poColumn = nullptr;
            _oCell.m_iRowIndex = item.m_poTable->ConvertRow(key, EROW_Key, EROW_Index);
            // A table item inside a chain passes the key of the row it reached on.
            if (_oCell.m_iRowIndex < 0)
                key = 0;
            continue;
        }
        item.m_poTable->GetCellFromKey(item.m_iColumnIndex, key, _oCell);
        if (i == m_iNumJoin - 1)
            break;

        const int32_t family = item.m_poTable->GetDataType(item.m_iColumnIndex);
        if (family == EDATATYPE_Int32)
            key = CellInt(&_oCell);
        else if (family == EDATATYPE_ListInt)
        {
            if (m_iListIndex < 0)
                return nullptr; // stopped at the list cell
            key = 0;
            if (HasRow(&_oCell) && m_iListIndex < _oCell.m_poColumn->GetListSize(_oCell.m_iRowIndex))
                key = _oCell.m_poColumn->iListGet(_oCell.m_iRowIndex, m_iListIndex);
        }
        else
        {
            TWK_ASSERT_AS(2, false, "0", "le join serait pas un peu foireux, la ?");
            key = 0;
        }
        if (key == 0)
            _oCell.m_iRowIndex = -1;
    }
    if (IsChained() && !_bNoChain)
        return m_poCombined->GetCell(CellInt(&_oCell), EROW_Key, _oCell, false, false);
    return &_oCell;
}

// ---- Values -----------------------------------------------------------------------------------

int32_t DBS_CAccessor::iCombine(int32_t _iValue, int32_t _iOther) const
{
    switch (m_eCombineType)
    {
    case ECOMBINETYPE_Add:
        return WrapAdd(_iValue, _iOther);
    case ECOMBINETYPE_Subtract:
        return WrapSub(_iValue, _iOther);
    case ECOMBINETYPE_Multiply:
        return WrapMul(_iValue, _iOther);
    case ECOMBINETYPE_Divide:
        // A zero divisor and the one quotient that does not fit (INT_MIN / -1) give 0.
        TWK_CHECK(_iOther != 0, String_Format("division by zero in %s", m_szDesc));
        if (_iOther == 0)
            return 0;
        TWK_CHECK(!(_iValue == INT32_MIN && _iOther == -1), String_Format("division overflow in %s", m_szDesc));
        if (_iValue == INT32_MIN && _iOther == -1)
            return 0;
        return _iValue / _iOther;
    case ECOMBINETYPE_Max:
        return _iOther > _iValue ? _iOther : _iValue;
    case ECOMBINETYPE_Min:
        return _iOther < _iValue ? _iOther : _iValue;
    default:
        return _iValue;
    }
}

float DBS_CAccessor::fCombine(float _fValue, float _fOther) const
{
    switch (m_eCombineType)
    {
    case ECOMBINETYPE_Add:
        return _fValue + _fOther;
    case ECOMBINETYPE_Subtract:
        return _fValue - _fOther;
    case ECOMBINETYPE_Multiply:
        return _fValue * _fOther;
    case ECOMBINETYPE_Divide:
        return _fValue / _fOther; // IEEE: a zero divisor gives an infinity or NaN, never a trap
    case ECOMBINETYPE_Max:
        return _fOther > _fValue ? _fOther : _fValue;
    case ECOMBINETYPE_Min:
        return _fOther < _fValue ? _fOther : _fValue;
    default:
        return _fValue;
    }
}

namespace
{
template <typename T> T CellValue(const DBS_CCell* cell)
{
    if constexpr (std::is_same_v<T, float>)
        return CellFloat(cell);
    else
        return CellInt(cell);
}
}

// Sum, maximum, minimum or average over every row of the first table, each row resolved with
// the chain. Integer sums wrap to 32 bits; the integer average is taken on the exact sum.
template <typename T> T DBS_CAccessor::Aggregate(int32_t _eRowType)
{
    const int32_t rows = GetNumRows();
    if (rows <= 0)
        return T(0);
    using Sum = std::conditional_t<std::is_same_v<T, float>, float, int64_t>;
    Sum sum = 0;
    T extreme = 0;
    for (int32_t i = 0; i < rows; ++i)
    {
        const T value = CellValue<T>(GetCell(i, EROW_Index, m_oCell, false, false));
        sum += value;
        if (i == 0 || (_eRowType == EROW_Max && value > extreme) || (_eRowType == EROW_Min && value < extreme))
            extreme = value;
    }
    if (_eRowType == EROW_Max || _eRowType == EROW_Min)
        return extreme;
    if constexpr (std::is_same_v<T, float>)
        return _eRowType == EROW_Sum ? sum : sum / float(rows);
    else
        return _eRowType == EROW_Sum ? int32_t(uint32_t(uint64_t(sum))) : int32_t(sum / rows);
}

// The value at (row, kind), combined with the combined accessor's own value there: its chain is
// followed, its own arithmetic combination is not; for an aggregate kind it is the combined
// accessor's own aggregate.
template <typename T> T DBS_CAccessor::Value(int32_t _eRowType, int32_t _iRow)
{
    T value = 0;
    if (_eRowType >= EROW_Index && _eRowType <= EROW_GlobalIndex)
        value = CellValue<T>(GetCell(_iRow, _eRowType, m_oCell, false, false));
    else if (IsAggregate(_eRowType))
        value = Aggregate<T>(_eRowType);
    else
        return T(0);
    if (!m_poCombined || m_eCombineType == ECOMBINETYPE_Chain)
        return value;
    DBS_CAccessor& other = *m_poCombined;
    const T otherValue = IsAggregate(_eRowType)
                             ? other.Aggregate<T>(_eRowType)
                             : CellValue<T>(other.GetCell(_iRow, _eRowType, other.m_oCell, false, false));
    if constexpr (std::is_same_v<T, float>)
        return fCombine(value, otherValue);
    else
        return iCombine(value, otherValue);
}

int32_t DBS_CAccessor::iGet(int32_t _eRowType, int32_t _iRow) { return Value<int32_t>(_eRowType, _iRow); }

float DBS_CAccessor::fGet(int32_t _eRowType, int32_t _iRow) { return Value<float>(_eRowType, _iRow); }

const char* DBS_CAccessor::szGet(int32_t _eRowType, int32_t _iRow)
{
    return CellText(GetCell(_iRow, _eRowType, m_oCell, false, false));
}

int32_t DBS_CAccessor::GetListSize(int32_t _eRowType, int32_t _iRow)
{
    DBS_CCell* cell = GetCell(_iRow, _eRowType, m_oCell, false, false);
    return HasRow(cell) ? cell->m_poColumn->GetListSize(cell->m_iRowIndex) : 0;
}

int32_t DBS_CAccessor::iListGet(int32_t _eRowType, int32_t _iRow, int32_t _iElement)
{
    DBS_CCell* cell = GetCell(_iRow, _eRowType, m_oCell, false, false);
    return HasRow(cell) ? cell->m_poColumn->iListGet(cell->m_iRowIndex, _iElement) : 0;
}

float DBS_CAccessor::fListGet(int32_t _eRowType, int32_t _iRow, int32_t _iElement)
{
    DBS_CCell* cell = GetCell(_iRow, _eRowType, m_oCell, false, false);
    return HasRow(cell) ? cell->m_poColumn->fListGet(cell->m_iRowIndex, _iElement) : 0.0f;
}

int32_t DBS_CAccessor::iListFind(int32_t _eRowType, int32_t _iRow, int32_t _iValue)
{
    DBS_CCell* cell = GetCell(_iRow, _eRowType, m_oCell, false, false);
    if (!HasRow(cell))
        return -1;
    const int32_t size = cell->m_poColumn->GetListSize(cell->m_iRowIndex);
    for (int32_t i = 0; i < size; ++i)
        if (cell->m_poColumn->iListGet(cell->m_iRowIndex, i) == _iValue)
            return i;
    return -1;
}

int32_t DBS_CAccessor::GetJoinListSize(int32_t _iRowIndex)
{
    m_iListIndex = -1;
    GetCell(_iRowIndex, EROW_Index, m_oCell, false, false);
    if (!HasRow(&m_oCell) || m_oCell.m_poColumn->GetDataType() != EDATATYPE_ListInt)
        return 0;
    return m_oCell.m_poColumn->GetListSize(m_oCell.m_iRowIndex);
}

int32_t DBS_CAccessor::GetNumRows() const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0 || !m_doItem[0].m_poTable)
        return 0;
    return m_doItem[0].m_poTable->GetNumRows();
}

bool DBS_CAccessor::IsKey(int32_t _iKey) const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0 || !m_doItem[0].m_poTable)
        return false;
    return m_doItem[0].m_poTable->IsKey(_iKey);
}

int32_t DBS_CAccessor::GetRow(int32_t _iRow, int32_t _eFromType, int32_t _eToType) const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0 || !m_doItem[0].m_poTable)
        return 0;
    return m_doItem[0].m_poTable->ConvertRow(_iRow, _eFromType, _eToType);
}

int32_t DBS_CAccessor::GetJoinedRow(int32_t _iRow, int32_t _eRowType, int32_t _eToType)
{
    DBS_CCell cell;
    EmptyCell(cell);
    DBS_CCell* result = GetCell(_iRow, _eRowType, cell, false, true);
    if (!result || cell.m_iRowIndex < 0)
        return -1;
    if (IsChained())
        return m_poCombined->GetJoinedRow(CellInt(&cell), EROW_Key, _eToType);
    DBS_CTable* last = m_doItem[m_iNumJoin - 1].m_poTable;
    return last ? last->ConvertRow(cell.m_iRowIndex, EROW_Index, _eToType) : -1;
}

int32_t DBS_CAccessor::GetCount(int32_t _iRow, int32_t _eRowType)
{
    DBS_CTable* table = GetTable();
    if (!table)
        return 0;
    return table->GetCount(GetJoinedRow(_iRow, _eRowType, EROW_Key));
}

// The first row index from the start row whose value matches, as the asked kind; -1 when none.
template <typename Match> int32_t DBS_CAccessor::FindRow(int32_t _eRowTypeReturn, int32_t _iStartRow, Match _oMatch)
{
    const int32_t rows = GetNumRows();
    for (int32_t r = _iStartRow < 0 ? 0 : _iStartRow; r < rows; ++r)
        if (_oMatch(r))
            return GetRow(r, EROW_Index, _eRowTypeReturn);
    return -1;
}

int32_t DBS_CAccessor::iFind(int32_t _eRowTypeReturn, int32_t _iValue, int32_t _iStartRow)
{
    return FindRow(_eRowTypeReturn, _iStartRow, [&](int32_t r) { return iGet(EROW_Index, r) == _iValue; });
}

int32_t DBS_CAccessor::fFind(int32_t _eRowTypeReturn, float _fValue, int32_t _iStartRow)
{
    return FindRow(_eRowTypeReturn, _iStartRow, [&](int32_t r) { return fGet(EROW_Index, r) == _fValue; });
}

int32_t DBS_CAccessor::szFind(int32_t _eRowTypeReturn, const char* _szValue, int32_t _iStartRow)
{
    if (!_szValue)
        return -1;
    return FindRow(_eRowTypeReturn, _iStartRow,
                   [&](int32_t r) { return std::strcmp(szGet(EROW_Index, r), _szValue) == 0; });
}

// ---- Writing ----------------------------------------------------------------------------------

DBS_CCell* DBS_CAccessor::ResolveForWrite(int32_t _eRowType, int32_t _iRow)
{
    DBS_CCell* cell = GetCell(_iRow, _eRowType, m_oCell, false, false);
    return HasRow(cell) ? cell : nullptr;
}

void DBS_CAccessor::iSet(int32_t _eRowType, int32_t _iRow, int32_t _iValue)
{
    if (DBS_CCell* cell = ResolveForWrite(_eRowType, _iRow))
        cell->m_poColumn->iSet(cell->m_iRowIndex, _iValue, false);
}

void DBS_CAccessor::fSet(int32_t _eRowType, int32_t _iRow, float _fValue)
{
    if (DBS_CCell* cell = ResolveForWrite(_eRowType, _iRow))
        cell->m_poColumn->fSet(cell->m_iRowIndex, _fValue, false);
}

void DBS_CAccessor::szSet(int32_t _eRowType, int32_t _iRow, const char* _szValue)
{
    if (DBS_CCell* cell = ResolveForWrite(_eRowType, _iRow))
        cell->m_poColumn->szSet(cell->m_iRowIndex, _szValue, false);
}

void DBS_CAccessor::iAdd(int32_t _eRowType, int32_t _iRow, int32_t _iValue)
{
    iSet(_eRowType, _iRow, WrapAdd(iGet(_eRowType, _iRow), _iValue));
}

void DBS_CAccessor::fAdd(int32_t _eRowType, int32_t _iRow, float _fValue)
{
    fSet(_eRowType, _iRow, fGet(_eRowType, _iRow) + _fValue);
}

void DBS_CAccessor::iSetAllRows(int32_t _iValue)
{
    const int32_t rows = GetNumRows();
    for (int32_t i = 0; i < rows; ++i)
        iSet(EROW_Index, i, _iValue);
}

void DBS_CAccessor::fSetAllRows(float _fValue)
{
    const int32_t rows = GetNumRows();
    for (int32_t i = 0; i < rows; ++i)
        fSet(EROW_Index, i, _fValue);
}

void DBS_CAccessor::szSetAllRows(const char* _szValue)
{
    const int32_t rows = GetNumRows();
    for (int32_t i = 0; i < rows; ++i)
        szSet(EROW_Index, i, _szValue);
}

void DBS_CAccessor::SetListSize(int32_t _eRowType, int32_t _iRow, int32_t _iSize)
{
    if (DBS_CCell* cell = ResolveForWrite(_eRowType, _iRow))
        cell->m_poColumn->SetListSize(cell->m_iRowIndex, _iSize, false);
}

void DBS_CAccessor::iListSet(int32_t _eRowType, int32_t _iRow, int32_t _iElement, int32_t _iValue)
{
    if (DBS_CCell* cell = ResolveForWrite(_eRowType, _iRow))
        cell->m_poColumn->iListSet(cell->m_iRowIndex, _iElement, _iValue, false);
}

void DBS_CAccessor::fListSet(int32_t _eRowType, int32_t _iRow, int32_t _iElement, float _fValue)
{
    if (DBS_CCell* cell = ResolveForWrite(_eRowType, _iRow))
        cell->m_poColumn->fListSet(cell->m_iRowIndex, _iElement, _fValue, false);
}

// ---- Whole-table operations -------------------------------------------------------------------

void DBS_CAccessor::Count()
{
    DBS_CTable* last = GetTable();
    if (!last)
        return;
    last->InitCount();
    const int32_t rows = GetNumRows();
    for (int32_t i = 0; i < rows; ++i)
    {
        const int32_t key = GetJoinedRow(i, EROW_Index, EROW_Key);
        if (last->IsKey(key))
            last->IncrementCount(key);
    }
}

void DBS_CAccessor::Copy(int32_t _iMode, int32_t _iOffset)
{
    DBS_CTable* poTable = GetTable();
    if (!poTable)
        return;
    if (_iMode == 1)
    {
        const std::vector<int32_t>& counts = poTable->GetCountArray();
        TWK_ASSERT_AS(2, !counts.empty(), "!poTable->m_vecCount.empty()", "Count array not initialized !");
        const int32_t length = poTable->GetCountLength();
        for (int32_t i = 0; i < length && size_t(i) < counts.size(); ++i)
            iSet(EROW_Index, i, counts[size_t(i)]);
    }
    else if (_iMode == 0)
    {
        const bool sorted = !poTable->GetIndexToSortedIndex().empty();
        TWK_ASSERT_AS(2, sorted, "!poTable->m_vecIndexToSortedIndex.empty()", "Sort array not initialized !");
        if (!sorted)
            return;
        const int32_t rows = GetNumRows();
        for (int32_t i = 0; i < rows; ++i)
            iSet(EROW_Index, i, WrapAdd(_iOffset, poTable->ConvertRow(i, EROW_Index, EROW_SortedIndex)));
    }
}

void DBS_CAccessor::Sort(int32_t _iDirection, const CompareFunction& _pfnCompare)
{
    m_iSortDirection = _iDirection;
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0 || !m_doItem[0].m_poTable)
        return;
    DBS_CAccessor* previous = s_poSortAccessor;
    s_poSortAccessor = this;
    m_doItem[0].m_poTable->Sort(_pfnCompare ? _pfnCompare : CompareFunction(&DBS_CAccessor::CompareRows), _iDirection);
    s_poSortAccessor = previous;
}

bool DBS_CAccessor::CompareRows(int32_t _iIndex1, int32_t _iIndex2)
{
    TWK_CHECK(_iIndex1 >= 0, "wrong index");
    TWK_CHECK(_iIndex2 >= 0, "wrong index");
    DBS_CAccessor* accessor = s_poSortAccessor;
    if (!accessor)
        return false;
    DBS_CCell cell1;
    DBS_CCell cell2;
    EmptyCell(cell1);
    EmptyCell(cell2);
    const bool has1 = HasRow(accessor->GetCell(_iIndex1, EROW_GlobalIndex, cell1, true, false));
    const bool has2 = HasRow(accessor->GetCell(_iIndex2, EROW_GlobalIndex, cell2, true, false));
    const int32_t d = accessor->m_iSortDirection;
    if (has1 && has2 && cell1.m_poColumn == cell2.m_poColumn)
    {
        const int32_t c = cell1.m_poColumn->CompareRows(cell1.m_iRowIndex, cell2.m_iRowIndex);
        return int64_t(c) * int64_t(d) < 0;
    }
    if (has2 && !has1)
        return d == 1;
    if (has1)
        return d != 1;
    return d == 1 ? _iIndex1 < _iIndex2 : _iIndex1 > _iIndex2;
}

DBS_CAccessor* DBS_CAccessor::GetSortAccessor() { return s_poSortAccessor; }

void DBS_CAccessor::ResetSortStateForTests() { s_poSortAccessor = nullptr; }

bool DBS_CAccessor::CheckSingleTable(bool& _bHasTable) const
{
    TWK_ASSERT_AS(2, m_iNumJoin == 1, "m_iNumJoin==1", String_Format("%s is not a table", m_szDesc));
    TWK_ASSERT_AS(2, m_poDatabase != NULL, "m_poDatabase!=NULL", String_Format("no database in %s", m_szDesc));
    _bHasTable = m_iNumJoin > 0 && m_doItem[0].m_poTable != nullptr;
    return m_iNumJoin == 1 && m_poDatabase != nullptr;
}

int32_t DBS_CAccessor::AddRow(int32_t _eRowTypeReturn, int32_t _iKey)
{
    bool hasTable = false;
    CheckSingleTable(hasTable);
    return hasTable ? m_doItem[0].m_poTable->AddRow(_eRowTypeReturn, _iKey) : -1;
}

void DBS_CAccessor::DeleteRow(int32_t _iRow, int32_t _eRowType)
{
    bool hasTable = false;
    if (CheckSingleTable(hasTable) && hasTable)
        m_doItem[0].m_poTable->DeleteRow(_iRow, _eRowType);
}

void DBS_CAccessor::DeleteNow()
{
    bool hasTable = false;
    CheckSingleTable(hasTable);
    if (hasTable)
        m_doItem[0].m_poTable->DeleteNow();
}

void DBS_CAccessor::DeleteAllRows()
{
    bool hasTable = false;
    CheckSingleTable(hasTable);
    if (hasTable)
        m_doItem[0].m_poTable->DeleteAllRows();
}

namespace
{
// The cell of a row given by kind, for copying rows between tables.
void CellByKind(DBS_CTable* table, int32_t column, int32_t kind, int32_t row, DBS_CCell& cell)
{
    EmptyCell(cell);
    switch (kind)
    {
    case EROW_Index:
        table->GetCell(column, row, cell);
        break;
    case EROW_Key:
        table->GetCellFromKey(column, row, cell);
        break;
    case EROW_SortedIndex:
        table->GetCell(column, table->IndexFromSortedIndex(row), cell);
        break;
    default:
        break;
    }
}
}

void DBS_CAccessor::CopyRow(DBS_CAccessor* _poSrcAccessor, int32_t _eSrcRowType, int32_t _iSrcRow,
                            int32_t _eRowType, int32_t _iRow)
{
    TWK_ASSERT_AS(2, _poSrcAccessor && GetLength() == 1 && _poSrcAccessor->GetLength() == 1,
                  "GetLength()==1 && _poSrcAccessor->GetLength()==1", "expecting a table");
    if (!_poSrcAccessor || GetLength() != 1 || _poSrcAccessor->GetLength() != 1)
        return;
    if (IsChained())
    {
        DBS_CCell cell;
        const int32_t key = CellInt(GetCell(_iRow, _eRowType, cell, false, true));
        m_poCombined->CopyRow(_poSrcAccessor, _eSrcRowType, _iSrcRow, EROW_Key, key);
        return;
    }
    DBS_CTable* source = _poSrcAccessor->GetTable();
    DBS_CTable* target = GetTable();
    if (!source || !target)
        return;
    const int32_t columns = source->GetNumColumns();
    for (int32_t c = 1; c < columns; ++c)
    {
        const int32_t d = target->GetColumnIndex(source->GetColumnName(c), true);
        if (d == -1)
            continue;
        DBS_CCell sourceCell;
        DBS_CCell targetCell;
        CellByKind(source, c, _eSrcRowType, _iSrcRow, sourceCell);
        CellByKind(target, d, _eRowType, _iRow, targetCell);
        if (HasRow(&targetCell))
            targetCell.m_poColumn->CopyCell(targetCell.m_iRowIndex, sourceCell, false);
    }
}

int32_t DBS_CAccessor::AddAndCopyRow(DBS_CAccessor* _poSrcAccessor, int32_t _eSrcRowType, int32_t _iSrcRow,
                                     int32_t _iKey)
{
    const int32_t row = AddRow(EROW_Index, _iKey);
    TWK_ASSERT_AS(2, row >= 0, "iRow>=0", "impossible de creer cette key");
    if (row < 0)
        return -1;
    CopyRow(_poSrcAccessor, _eSrcRowType, _iSrcRow, EROW_Index, row);
    return row;
}

// ---- Describing -------------------------------------------------------------------------------

const DBS_CAccessor::CItem& DBS_CAccessor::GetItem(int32_t _iIndex) const
{
    static const CItem s_oNone;
    return (_iIndex >= 0 && _iIndex < m_iNumJoin) ? m_doItem[_iIndex] : s_oNone;
}

DBS_CTable* DBS_CAccessor::GetTable() const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", String_Format("no table in accessor %s", m_szDesc));
    if (m_iNumJoin <= 0)
        return nullptr;
    if (IsChained())
        return m_poCombined->GetTable();
    return m_doItem[m_iNumJoin - 1].m_poTable;
}

const char* DBS_CAccessor::GetTableName() const
{
    const int32_t iIndex = 0;
    TWK_ASSERT_AS(2, iIndex < m_iNumJoin, "iIndex<m_iNumJoin", "no join");
    return iIndex < m_iNumJoin ? m_doItem[iIndex].m_szTableName : nullptr;
}

const char* DBS_CAccessor::GetDataDesc() const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0)
        return nullptr;
    if (IsChained())
        return m_poCombined->GetDataDesc();
    return m_doItem[m_iNumJoin - 1].m_szColumnName;
}

int32_t DBS_CAccessor::GetDataType() const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0, "m_iNumJoin>0", "no join");
    if (m_iNumJoin <= 0)
        return EDATATYPE_Unknown;
    if (IsChained())
        return m_poCombined->GetDataType();
    const CItem& last = m_doItem[m_iNumJoin - 1];
    if (!last.m_poTable || last.IsTableItem())
        return EDATATYPE_Unknown;
    return last.m_poTable->GetDataType(last.m_iColumnIndex);
}

int32_t DBS_CAccessor::GetLastTableColumnId() const
{
    if (m_iNumJoin <= 0)
        return 0;
    if (IsChained())
        return m_poCombined->GetLastTableColumnId();
    return m_doItem[m_iNumJoin - 1].m_iId;
}

int32_t DBS_CAccessor::GetTableSortDirection() const
{
    TWK_ASSERT_AS(2, m_iNumJoin > 0 && m_doItem[0].m_poTable, "m_iNumJoin>0", "Join without table?");
    if (m_iNumJoin <= 0 || !m_doItem[0].m_poTable)
        return 0;
    return m_doItem[0].m_poTable->GetSortDirection();
}
