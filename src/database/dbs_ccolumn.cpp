#include "database/dbs_ccolumn.h"

#include "database/dbs_ctabledata.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/utf8.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "cells are stored little-endian");

namespace
{
const char s_szEmptyText[4] = {0, 0, 0, 0};

bool IsFixedType(int32_t type)
{
    return type == EDATATYPE_Int32 || type == EDATATYPE_Float || type == EDATATYPE_Int8 ||
           type == EDATATYPE_Int16 || type == EDATATYPE_Double;
}

bool IsPoolType(int32_t type)
{
    return type == EDATATYPE_String || type == EDATATYPE_ListInt || type == EDATATYPE_ListFloat;
}

// The value of type T stored little-endian at cell.
template <typename T> T LoadCell(const uint8_t* cell)
{
    T value;
    std::memcpy(&value, cell, sizeof value);
    return value;
}

bool IsListType(int32_t type) { return type == EDATATYPE_ListInt || type == EDATATYPE_ListFloat; }

uint64_t ElementSizeOf(int32_t type)
{
    switch (type)
    {
    case EDATATYPE_Int32:
    case EDATATYPE_Float: return 4;
    case EDATATYPE_Bool: return 0;
    case EDATATYPE_Int8: return 1;
    case EDATATYPE_Int16: return 2;
    default: return 8;
    }
}

int32_t GrownCapacity(int32_t capacity)
{
    const int64_t grown = std::max<int64_t>(DBS_CColumn::MIN_GROWTH_ROWS, 2 * static_cast<int64_t>(capacity));
    return static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX));
}
}

#define DBS_ROW_MESSAGE(row) String_Format("row index=%i - table=%s - column=%s", static_cast<int>(row), TableName(), GetName())
#define DBS_LIST_MESSAGE(row, element)                                                                        \
    String_Format("row index=%i - List index=%d - table=%s - column=%s", static_cast<int>(row),                \
                  static_cast<int>(element), TableName(), GetName())

int32_t DBS_iTruncate(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

DBS_CColumn::DBS_CColumn(DBS_CTableHost* database, DBS_CTableData* table) : m_poDatabase(database), m_poTable(table) {}

DBS_CColumn::~DBS_CColumn() = default;

const char* DBS_CColumn::TableName() const { return m_poTable ? m_poTable->GetName() : ""; }

bool DBS_CColumn::HasPool() const { return m_iListPoolSize > 0; }

void DBS_CColumn::FreeData()
{
    m_aucData = {};
    m_diPositions = {};
    m_diSizes = {};
    m_szVariableValues = {};
    m_aiIntPool = {};
    m_afFloatPool = {};
    m_iNumRows = 0;
    m_iNumAllocatedRows = 0;
    m_iListPoolSize = 0;
    m_iListPoolUsed = 0;
}

void DBS_CColumn::SetName(const char* name)
{
    if (name == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_szColumnName != NULL", "null column name");
        return;
    }
    if (std::strlen(name) > static_cast<size_t>(MAX_NAME_LENGTH))
        return;
    m_sColumnName = name;
    m_bLocal = std::strncmp(name, "local_", 6) == 0;
}

void DBS_CColumn::SetDataType(int32_t type)
{
    if (m_eDataType != EDATATYPE_Unknown)
    {
        TWK_ASSERT_AS(2, false, "m_eDataType == EDATATYPE_Unknown", "Can not change type of column");
        // The storage of the old type cannot be read as the new one: start again empty.
        FreeData();
    }
    m_eDataType = type;
    m_iElementSize = ElementSizeOf(type);
    AllocateRows(m_poTable ? m_poTable->GetNumRows() : 0);
}

void DBS_CColumn::AllocateRows(int32_t numRows)
{
    if (numRows == m_iNumRows || m_eDataType == EDATATYPE_Unknown)
        return;
    if (numRows < 0)
    {
        TWK_ASSERT_AS(2, false, "_iNumRows>=0", String_Format("row num too large %d<%d", numRows, m_iNumAllocatedRows));
        return;
    }
    m_iNumRows = numRows;
    if (numRows <= m_iNumAllocatedRows)
        return;
    m_iNumAllocatedRows = numRows;
    if (IsFixedType(m_eDataType))
        m_aucData.assign(static_cast<size_t>(numRows) * m_iElementSize, 0);
    else if (m_eDataType == EDATATYPE_Bool)
        m_aucData.assign((static_cast<size_t>(numRows) + 7) / 8, 0);
    else if (IsPoolType(m_eDataType))
    {
        m_diPositions.assign(static_cast<size_t>(numRows), 0);
        m_diSizes.assign(static_cast<size_t>(numRows), 0);
    }
}

void DBS_CColumn::SetNumRows(int32_t numRows)
{
    if (numRows < 0 || numRows > m_iNumAllocatedRows)
    {
        TWK_ASSERT_AS(2, false, "_iNumRows<=m_iNumAllocatedRows",
                      String_Format("row num too large %d<%d", numRows, m_iNumAllocatedRows));
        return;
    }
    m_iNumRows = numRows;
}

void DBS_CColumn::AddRow()
{
    if (m_iNumRows == INT32_MAX)
        return;
    if (m_iNumRows >= m_iNumAllocatedRows)
    {
        if (IsFixedType(m_eDataType))
        {
            m_iNumAllocatedRows = GrownCapacity(m_iNumAllocatedRows);
            m_aucData.resize(static_cast<size_t>(m_iNumAllocatedRows) * m_iElementSize, 0);
        }
        else if (m_eDataType == EDATATYPE_Bool)
        {
            const int32_t bytes = GrownCapacity((m_iNumAllocatedRows + 7) / 8);
            m_aucData.resize(static_cast<size_t>(bytes), 0);
            m_iNumAllocatedRows = static_cast<int32_t>(std::min<int64_t>(8 * static_cast<int64_t>(bytes), INT32_MAX));
        }
        else if (IsPoolType(m_eDataType))
        {
            m_iNumAllocatedRows = GrownCapacity(m_iNumAllocatedRows);
            m_diPositions.resize(static_cast<size_t>(m_iNumAllocatedRows), 0);
            m_diSizes.resize(static_cast<size_t>(m_iNumAllocatedRows), 0);
        }
        else
            m_iNumAllocatedRows = m_iNumRows + 1;   // no storage: only the count
    }
    const int32_t row = m_iNumRows;
    if (IsFixedType(m_eDataType))
        std::memset(&m_aucData[static_cast<size_t>(row) * m_iElementSize], 0, m_iElementSize);
    else if (m_eDataType == EDATATYPE_Bool)
        m_aucData[row >> 3] &= static_cast<uint8_t>((1u << (row & 7)) - 1u);
    else if (IsPoolType(m_eDataType))
    {
        m_diPositions[row] = 0;
        m_diSizes[row] = 0;
    }
    ++m_iNumRows;
}

void* DBS_CColumn::GetData()
{
    if (IsFixedType(m_eDataType) || m_eDataType == EDATATYPE_Bool)
        return m_aucData.data();
    if (IsPoolType(m_eDataType))
        return m_diSizes.data();
    return nullptr;
}

int32_t DBS_CColumn::GetDataSize() const
{
    if (IsFixedType(m_eDataType))
        return static_cast<int32_t>(static_cast<uint64_t>(m_iNumRows) * m_iElementSize);
    if (m_eDataType == EDATATYPE_Bool)
        return (m_iNumRows + 7) / 8;
    if (IsPoolType(m_eDataType))
        return m_iNumRows * 4;
    return 0;
}

void* DBS_CColumn::AllocateVariableData(int32_t size)
{
    if (!IsPoolType(m_eDataType))
        return nullptr;
    if (size < 0 || size > MAX_POOL_SIZE)
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iBufferSize)>0", String_Format("incorrect buffer size %d", size));
        return nullptr;
    }
    m_szVariableValues = {};
    m_aiIntPool = {};
    m_afFloatPool = {};
    if (m_eDataType == EDATATYPE_String)
    {
        m_szVariableValues.assign(static_cast<size_t>(size) + 1, 0);
        m_iListPoolSize = m_iListPoolUsed = size;
        return m_szVariableValues.data();
    }
    const int32_t elements = (size + 3) / 4;
    m_iListPoolSize = m_iListPoolUsed = elements;
    if (m_eDataType == EDATATYPE_ListInt)
    {
        m_aiIntPool.assign(static_cast<size_t>(elements), 0);
        return m_aiIntPool.data();
    }
    m_afFloatPool.assign(static_cast<size_t>(elements), 0.0f);
    return m_afFloatPool.data();
}

void DBS_CColumn::ComputePositions()
{
    if (!IsPoolType(m_eDataType) || m_iNumRows <= 0)
        return;
    int64_t position = 0;
    for (int32_t r = 0; r < m_iNumRows; ++r)
    {
        m_diPositions[r] = static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX));
        position += m_diSizes[r];
    }
}

int32_t DBS_CColumn::GetPosition(int32_t row) const
{
    if (!IsPoolType(m_eDataType) || static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_iNumRows))
        return -1;
    return m_diPositions[row];
}

// ---- Reads ----

bool DBS_CColumn::GetBit(int32_t row) const { return ((m_aucData[row >> 3] >> (row & 7)) & 1u) != 0; }

void DBS_CColumn::SetBit(int32_t row, bool value)
{
    const uint8_t mask = static_cast<uint8_t>(1u << (row & 7));
    if (value)
        m_aucData[row >> 3] |= mask;
    else
        m_aucData[row >> 3] &= static_cast<uint8_t>(~mask);
}

double DBS_CColumn::dGet(int32_t row) const
{
    if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "0", DBS_ROW_MESSAGE(row));
        return 0.0;
    }
    const uint8_t* cell = IsFixedType(m_eDataType) ? &m_aucData[static_cast<size_t>(row) * m_iElementSize] : nullptr;
    switch (m_eDataType)
    {
    case EDATATYPE_Int32: return LoadCell<int32_t>(cell);
    case EDATATYPE_Float: return LoadCell<float>(cell);
    case EDATATYPE_Bool: return GetBit(row) ? 1.0 : 0.0;
    case EDATATYPE_Int8: return static_cast<int8_t>(cell[0]);
    case EDATATYPE_Int16: return LoadCell<int16_t>(cell);
    case EDATATYPE_Double: return LoadCell<double>(cell);
    default: TWK_ASSERT_AS(2, false, "0", "wrong type"); return 0.0;
    }
}

int32_t DBS_CColumn::iGet(int32_t row) const
{
    if (m_eDataType == EDATATYPE_Int32 && static_cast<uint32_t>(row) < static_cast<uint32_t>(m_iNumRows))
        return LoadCell<int32_t>(m_aucData.data() + static_cast<size_t>(row) * 4);
    return DBS_iTruncate(dGet(row));
}

float DBS_CColumn::fGet(int32_t row) const { return static_cast<float>(dGet(row)); }

const char* DBS_CColumn::szGet(int32_t row) const
{
    if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "0", DBS_ROW_MESSAGE(row));
        return s_szEmptyText;
    }
    if (m_eDataType != EDATATYPE_String)
    {
        // Only a text column has a text pool to read.
        TWK_ASSERT_AS(3, false, "m_eDataType == EDATATYPE_String", String_Format("wrong type (%s)", GetName()));
        return s_szEmptyText;
    }
    const int32_t position = m_diPositions[row];
    if (m_diSizes[row] <= 0 || !HasPool() || position < 0 || position >= m_iListPoolSize)
        return s_szEmptyText;
    // The pool keeps one zero byte past its end, so a text always ends inside it.
    return m_szVariableValues.data() + position;
}

int32_t DBS_CColumn::GetListSize(int32_t row) const
{
    if (!IsListType(m_eDataType))
    {
        TWK_ASSERT_AS(2, false, "((m_eDataType == EDATATYPE_ListInt) || (m_eDataType == EDATATYPE_ListFloat))",
                      DBS_ROW_MESSAGE(row));
        if (m_eDataType != EDATATYPE_String)
            return 0;
    }
    if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumRows)", DBS_ROW_MESSAGE(row));
        return 0;
    }
    return m_diSizes[row];
}

int64_t DBS_CColumn::ListElement(int32_t row, int32_t element, int32_t type, bool write) const
{
    if (m_eDataType != type)
    {
        TWK_ASSERT_AS(2, false,
                      type == EDATATYPE_ListInt ? "m_eDataType == EDATATYPE_ListInt" : "m_eDataType == EDATATYPE_ListFloat",
                      (write && type == EDATATYPE_ListFloat) ? DBS_ROW_MESSAGE(row) : DBS_LIST_MESSAGE(row, element));
        return -1;
    }
    if (static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumRows)",
                      write ? DBS_ROW_MESSAGE(row) : DBS_LIST_MESSAGE(row, element));
        return -1;
    }
    const int64_t index = static_cast<int64_t>(m_diPositions[row]) + element;
    if (static_cast<uint32_t>(element) >= static_cast<uint32_t>(m_diSizes[row]) || index < 0 || index >= m_iListPoolSize)
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iListIndex)<ui32x(m_diSizes[_iRowIndex])", DBS_LIST_MESSAGE(row, element));
        return -1;
    }
    return index;
}

int32_t DBS_CColumn::iListGet(int32_t row, int32_t element) const
{
    const int64_t index = ListElement(row, element, EDATATYPE_ListInt, false);
    return index < 0 ? 0 : m_aiIntPool[index];
}

float DBS_CColumn::fListGet(int32_t row, int32_t element) const
{
    const int64_t index = ListElement(row, element, EDATATYPE_ListFloat, false);
    return index < 0 ? 0.0f : m_afFloatPool[index];
}

// ---- Writes ----

bool DBS_CColumn::CheckWriteRow(int32_t row) const
{
    if (static_cast<uint32_t>(row) < static_cast<uint32_t>(m_iNumRows))
        return true;
    // Refused: there is no such row to write (no other row takes the value).
    TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumRows)", DBS_ROW_MESSAGE(row));
    return false;
}

void DBS_CColumn::MarkModified(int32_t row, bool noMark)
{
    if (!noMark && !m_bLocal && m_poTable != nullptr)
        m_poTable->SetModified(m_iColumnIndex, row);
}

void DBS_CColumn::StoreInt(int32_t row, int32_t value)
{
    uint8_t* cell = m_aucData.data() + static_cast<size_t>(row) * m_iElementSize;
    switch (m_eDataType)
    {
    case EDATATYPE_Int32: std::memcpy(cell, &value, 4); break;
    case EDATATYPE_Int8: cell[0] = static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu); break;
    case EDATATYPE_Int16:
    {
        const uint16_t low = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
        std::memcpy(cell, &low, 2);
        break;
    }
    case EDATATYPE_Bool: SetBit(row, value != 0); break;
    default: break;
    }
}

void DBS_CColumn::StoreDouble(int32_t row, double value)
{
    uint8_t* cell = m_aucData.data() + static_cast<size_t>(row) * m_iElementSize;
    if (m_eDataType == EDATATYPE_Float)
    {
        const float stored = static_cast<float>(value);
        std::memcpy(cell, &stored, 4);
    }
    else if (m_eDataType == EDATATYPE_Double)
        std::memcpy(cell, &value, 8);
}

void DBS_CColumn::iSet(int32_t row, int32_t value, bool noMark)
{
    if (!CheckWriteRow(row))
        return;
    if (!DBS_DataType::IsInt(m_eDataType))
    {
        TWK_ASSERT_AS(2, false, "DBS_DataType::IsInt(m_eDataType)", "wrong data type");
        return;
    }
    const int32_t _iData = value;
    if (m_eDataType == EDATATYPE_Bool)
        TWK_ASSERT(2, _iData == 0 || _iData == 1, "Unexpected value assigned to a bool data type");
    TWK_ASSERT(2, !((_iData == 0) && (m_sColumnName.c_str()[0] == 'I') && (m_sColumnName.c_str()[1] == 'D')),
               String_Format("null key in table %s:%s", TableName(), GetName()));
    StoreInt(row, value);
    MarkModified(row, noMark);
}

void DBS_CColumn::fSet(int32_t row, float value, bool noMark)
{
    if (!CheckWriteRow(row))
        return;
    if (!DBS_DataType::IsFloat(m_eDataType))
    {
        TWK_ASSERT_AS(2, false, "m_eDataType==EDATATYPE_Float || m_eDataType==EDATATYPE_Double", "wrong data type");
        return;
    }
    StoreDouble(row, value);
    MarkModified(row, noMark);
}

bool DBS_CColumn::ResizeCell(int32_t row, int32_t count)
{
    const int32_t current = m_diSizes[row];
    if (count > current)
    {
        const int64_t needed = static_cast<int64_t>(m_iListPoolUsed) + count;
        if (needed > MAX_POOL_SIZE)
        {
            TWK_ASSERT_AS(2, false, "m_iListPoolUsed + _iSize <= MAX_POOL_SIZE", DBS_ROW_MESSAGE(row));
            return false;
        }
        if (needed > m_iListPoolSize)
        {
            const int32_t size = static_cast<int32_t>(
                std::min<int64_t>(std::max<int64_t>(MIN_POOL_SIZE, 2 * needed), MAX_POOL_SIZE));
            if (m_eDataType == EDATATYPE_String)
                m_szVariableValues.resize(static_cast<size_t>(size) + 1, 0);
            else if (m_eDataType == EDATATYPE_ListInt)
                m_aiIntPool.resize(static_cast<size_t>(size), 0);
            else
                m_afFloatPool.resize(static_cast<size_t>(size), 0.0f);
            m_iListPoolSize = size;
        }
        const int32_t oldPosition = m_diPositions[row];
        const int32_t newPosition = m_iListPoolUsed;
        if (IsListType(m_eDataType) && current > 0 && oldPosition >= 0 &&
            static_cast<int64_t>(oldPosition) + current <= m_iListPoolSize)
        {
            if (m_eDataType == EDATATYPE_ListInt)
                std::copy_n(m_aiIntPool.begin() + oldPosition, current, m_aiIntPool.begin() + newPosition);
            else
                std::copy_n(m_afFloatPool.begin() + oldPosition, current, m_afFloatPool.begin() + newPosition);
        }
        m_diPositions[row] = newPosition;
        m_iListPoolUsed += count;
    }
    m_diSizes[row] = count;
    return true;
}

bool DBS_CColumn::StoreText(int32_t row, const char* text)
{
    const size_t length = std::strlen(text) + 1;
    if (length > static_cast<size_t>(MAX_POOL_SIZE))
    {
        TWK_ASSERT_AS(2, false, "iLength <= MAX_POOL_SIZE", DBS_ROW_MESSAGE(row));
        return false;
    }
    const int32_t n = static_cast<int32_t>(length);
    // The text may lie in this column's own pool, which the resize may move: copy it first.
    std::vector<char> temporary;
    const char* copy;
    if (m_poTable != nullptr && n <= DBS_CTableData::SCRATCH_SIZE)
    {
        std::memcpy(m_poTable->GetScratchBuffer(), text, length);
        copy = m_poTable->GetScratchBuffer();
    }
    else
    {
        temporary.assign(text, text + length);
        copy = temporary.data();
    }
    if (!ResizeCell(row, std::max(m_diSizes[row], n)))
        return false;
    char* cell = m_szVariableValues.data() + m_diPositions[row];
    std::memcpy(cell, copy, length);
    TWK_ASSERT(2, m_szVariableValues[m_diPositions[row] + n - 1] == '\0', "text cell not terminated");
    return true;
}

void DBS_CColumn::szSet(int32_t row, const char* text, bool noMark)
{
    if (!CheckWriteRow(row))
        return;
    if (m_eDataType != EDATATYPE_String)
    {
        TWK_ASSERT_AS(2, false, "m_eDataType==EDATATYPE_String", "wrong data type");
        return;
    }
    if (text == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_szData!=NULL", "string null");
        const int32_t position = m_diPositions[row];
        if (m_diSizes[row] > 0 && position >= 0 && position < m_iListPoolSize)
            m_szVariableValues[position] = '\0';
    }
    else if (!StoreText(row, text))
        return;
    MarkModified(row, noMark);
}

void DBS_CColumn::SetListSize(int32_t row, int32_t count, bool noMark)
{
    if (!IsPoolType(m_eDataType))
    {
        TWK_ASSERT_AS(2, false,
                      "((m_eDataType == EDATATYPE_ListInt) || (m_eDataType == EDATATYPE_ListFloat) || (m_eDataType == "
                      "EDATATYPE_String))",
                      DBS_ROW_MESSAGE(row));
        return;
    }
    if (!CheckWriteRow(row))
        return;
    if (count < 0)
    {
        TWK_ASSERT_AS(2, false, "_iSize>=0", DBS_ROW_MESSAGE(row));
        return;
    }
    if (!ResizeCell(row, count))
        return;
    MarkModified(row, noMark);
}

void DBS_CColumn::iListSet(int32_t row, int32_t element, int32_t value, bool noMark)
{
    const int64_t index = ListElement(row, element, EDATATYPE_ListInt, true);
    if (index < 0)
        return;
    m_aiIntPool[index] = value;
    MarkModified(row, noMark);
}

void DBS_CColumn::fListSet(int32_t row, int32_t element, float value, bool noMark)
{
    const int64_t index = ListElement(row, element, EDATATYPE_ListFloat, true);
    if (index < 0)
        return;
    m_afFloatPool[index] = value;
    MarkModified(row, noMark);
}

void DBS_CColumn::CopyCell(int32_t row, const DBS_CCell& source, bool noMark)
{
    if (!CheckWriteRow(row))
        return;
    if (DBS_DataType::IsInt(m_eDataType))
    {
        const int32_t iValue = source.iGet();
        if (m_eDataType == EDATATYPE_Bool)
            TWK_ASSERT(2, iValue == 0 || iValue == 1, "Unexpected value assigned to a bool data type");
        StoreInt(row, iValue);
    }
    else if (DBS_DataType::IsFloat(m_eDataType))
        StoreDouble(row, source.dGet());
    else if (m_eDataType == EDATATYPE_String)
    {
        if (!StoreText(row, source.szGet()))
            return;
    }
    else if (IsListType(m_eDataType))
    {
        const int32_t count = std::max(0, source.GetListSize());
        if (!ResizeCell(row, count))
            return;
        for (int32_t e = 0; e < count; ++e)
        {
            const int64_t index = static_cast<int64_t>(m_diPositions[row]) + e;
            if (m_eDataType == EDATATYPE_ListInt)
                m_aiIntPool[index] = source.iListGet(e);
            else
                m_afFloatPool[index] = source.fListGet(e);
        }
    }
    else
        return;
    MarkModified(row, noMark);
}

bool DBS_CColumn::ResetCell(int32_t row, bool noMark)
{
    if (!CheckWriteRow(row))
        return true;
    if (DBS_DataType::IsInt(m_eDataType))
        StoreInt(row, 0);
    else if (DBS_DataType::IsFloat(m_eDataType))
        StoreDouble(row, 0.0);
    else if (IsPoolType(m_eDataType))
    {
        const int64_t position = m_diPositions[row];
        const int64_t end = std::min<int64_t>(position + m_diSizes[row], m_iListPoolSize);
        if (position >= 0 && position < end)
        {
            if (m_eDataType == EDATATYPE_String)
                m_szVariableValues[position] = '\0';
            else if (m_eDataType == EDATATYPE_ListInt)
                std::fill(m_aiIntPool.begin() + position, m_aiIntPool.begin() + end, 0);
            else
                std::fill(m_afFloatPool.begin() + position, m_afFloatPool.begin() + end, 0.0f);
        }
    }
    else
        return false;
    MarkModified(row, noMark);
    return true;
}

void DBS_CColumn::MoveCell(int32_t to, int32_t from)
{
    if (to == from || static_cast<uint32_t>(to) >= static_cast<uint32_t>(m_iNumRows) ||
        static_cast<uint32_t>(from) >= static_cast<uint32_t>(m_iNumRows))
        return;
    if (IsFixedType(m_eDataType))
        std::memmove(m_aucData.data() + static_cast<size_t>(to) * m_iElementSize,
                     m_aucData.data() + static_cast<size_t>(from) * m_iElementSize, m_iElementSize);
    else if (m_eDataType == EDATATYPE_Bool)
        SetBit(to, GetBit(from));
    else if (IsPoolType(m_eDataType))
    {
        m_diPositions[to] = m_diPositions[from];
        m_diSizes[to] = m_diSizes[from];
    }
}

int32_t DBS_CColumn::CompareRows(int32_t row1, int32_t row2) const
{
    const int32_t _iRowIndex1 = row1;
    const int32_t _iRowIndex2 = row2;
    const bool valid1 = static_cast<uint32_t>(_iRowIndex1) < static_cast<uint32_t>(m_iNumRows);
    const bool valid2 = static_cast<uint32_t>(_iRowIndex2) < static_cast<uint32_t>(m_iNumRows);
    if (!valid1)
        TWK_ASSERT_AS(2, false, "_iRowIndex1 < m_iNumRows",
                      String_Format("Wrong row index (%i) in table %s column %s", row1, TableName(), GetName()));
    if (!valid2)
        TWK_ASSERT_AS(2, false, "_iRowIndex2 < m_iNumRows",
                      String_Format("Wrong row index (%i) in table %s column %s", row2, TableName(), GetName()));
    if (!valid1 || !valid2)
        return 0;
    switch (m_eDataType)
    {
    case EDATATYPE_Int32:
    case EDATATYPE_Int8:
    case EDATATYPE_Int16:
    {
        const int32_t a = iGet(row1);
        const int32_t b = iGet(row2);
        return (a > b) - (a < b);
    }
    case EDATATYPE_Bool: return static_cast<int32_t>(GetBit(row1)) - static_cast<int32_t>(GetBit(row2));
    case EDATATYPE_Float:
    case EDATATYPE_Double:
    {
        const double a = dGet(row1);
        const double b = dGet(row2);
        return (a > b) - (a < b);
    }
    case EDATATYPE_String: return UTF8_iCompareNoCase(szGet(row1), szGet(row2));
    default: return 0;
    }
}

// ---- DBS_CCell ----

int32_t DBS_CCell::iGet() const { return IsValid() ? m_poColumn->iGet(m_iRowIndex) : 0; }
float DBS_CCell::fGet() const { return IsValid() ? m_poColumn->fGet(m_iRowIndex) : 0.0f; }
double DBS_CCell::dGet() const { return IsValid() ? m_poColumn->dGet(m_iRowIndex) : 0.0; }
const char* DBS_CCell::szGet() const { return IsValid() ? m_poColumn->szGet(m_iRowIndex) : s_szEmptyText; }
int32_t DBS_CCell::GetListSize() const { return IsValid() ? m_poColumn->GetListSize(m_iRowIndex) : 0; }
int32_t DBS_CCell::iListGet(int32_t element) const { return IsValid() ? m_poColumn->iListGet(m_iRowIndex, element) : 0; }
float DBS_CCell::fListGet(int32_t element) const
{
    return IsValid() ? m_poColumn->fListGet(m_iRowIndex, element) : 0.0f;
}

void DBS_CCell::iSet(int32_t value, bool noMark) const
{
    if (m_poColumn)
        m_poColumn->iSet(m_iRowIndex, value, noMark);
}
void DBS_CCell::fSet(float value, bool noMark) const
{
    if (m_poColumn)
        m_poColumn->fSet(m_iRowIndex, value, noMark);
}
void DBS_CCell::szSet(const char* text, bool noMark) const
{
    if (m_poColumn)
        m_poColumn->szSet(m_iRowIndex, text, noMark);
}
void DBS_CCell::SetListSize(int32_t count, bool noMark) const
{
    if (m_poColumn)
        m_poColumn->SetListSize(m_iRowIndex, count, noMark);
}
void DBS_CCell::iListSet(int32_t element, int32_t value, bool noMark) const
{
    if (m_poColumn)
        m_poColumn->iListSet(m_iRowIndex, element, value, noMark);
}
void DBS_CCell::fListSet(int32_t element, float value, bool noMark) const
{
    if (m_poColumn)
        m_poColumn->fListSet(m_iRowIndex, element, value, noMark);
}
