#include "database/dbs_cdatabasedata.h"

#include "database/dbs_ctabledata.h"
#include "database/dbs_ctablediff.h"
#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_format.h"
#include "foundation/strings.h"
#include "net/net_cclientlist.h"
#include "platform/file_system.h"
#include "platform/notifier.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Highest table id and number of column ids a file may declare: both fit one byte.
constexpr int32_t MAX_TABLE_ID = 255;
constexpr int32_t MAX_COLUMN_IDS = 256;

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool IsVariableType(int32_t type)
{
    return type == EDATATYPE_String || type == EDATATYPE_ListInt || type == EDATATYPE_ListFloat;
}

// Fewest bytes of chunk 34 for a type and a row count. A Double column is written as 4-byte
// floats and may be read from 8 bytes a row: its smaller form counts here.
uint64_t FixedSize(int32_t type, int32_t numRows)
{
    const uint64_t rows = numRows > 0 ? uint64_t(numRows) : 0;
    switch (type)
    {
    case EDATATYPE_Bool: return (rows + 7) / 8;
    case EDATATYPE_Int8: return rows;
    case EDATATYPE_Int16: return 2 * rows;
    case EDATATYPE_Int32:
    case EDATATYPE_Float:
    case EDATATYPE_Double:
    case EDATATYPE_String:
    case EDATATYPE_ListInt:
    case EDATATYPE_ListFloat: return 4 * rows;
    default: return 0;
    }
}

// Reads one word of the current chunk; false when the chunk does not hold it.
bool ReadWord(Chk_CLoad& load, int32_t& value)
{
    if (load.uiGetRemainingBytes() < 4)
        return false;
    load.vRead(&value, 4);
    return true;
}
}

// A failed check of the file: reported, and the read fails.
#define DBS_FILE_CHECK(cond, message)                                                                           \
    do                                                                                                          \
    {                                                                                                           \
        if (!(cond))                                                                                            \
        {                                                                                                       \
            TWK_CHECK(false, message);                                                                          \
            return false;                                                                                       \
        }                                                                                                       \
    } while (0)

DBS_CDatabaseData::DBS_CDatabaseData(DBS_CManager* _poManager, Mem_CAllocator* _poAllocator)
    : DBS_CDatabase(_poManager, _poAllocator)
{
}

DBS_CDatabaseData::DBS_CDatabaseData(DBS_CManager* _poManager, Mem_CAllocator* _poAllocator,
                                     const DBS_CDatabase& _oSource)
    : DBS_CDatabase(_poManager, _poAllocator)
{
    CopyFrom(_oSource);
}

DBS_CDatabaseData::~DBS_CDatabaseData()
{
    DestroyTables();
}

std::unique_ptr<DBS_CTableDiffHook> DBS_CDatabaseData::CreateTableDiff(DBS_CTableData& _oTable, int32_t _iKind)
{
    return std::make_unique<DBS_CTableDiff>(this, &_oTable);
}

DBS_CTable* DBS_CDatabaseData::GetTableAt(int32_t _iTableIndex) const
{
    const bool inRange = static_cast<uint32_t>(_iTableIndex) < static_cast<uint32_t>(m_iNumTables);
    TWK_ASSERT_AS(2, inRange, "ui32x(_iTableId) < ui32x(m_iNumTables)",
                  String_Format("Wrong table id\t: %i", _iTableIndex));
    return inRange ? m_dpoTables[_iTableIndex].get() : nullptr;
}

DBS_CTableData* DBS_CDatabaseData::GetTableDataAt(int32_t _iTableIndex) const
{
    return static_cast<DBS_CTableData*>(GetTableAt(_iTableIndex));
}

DBS_CTable* DBS_CDatabaseData::GetTableByName(const char* _szTableName) const
{
    TWK_ASSERT_AS(2, _szTableName != nullptr, "_szTableName != NULL", "table name is null");
    if (_szTableName == nullptr)
        return nullptr;
    DBS_CTable* poTable = DBS_CDatabase::GetTableByName(_szTableName);
    TWK_ASSERT_AS(2, poTable != nullptr, "poTable != NULL", String_Format("Table not found\t: %s", _szTableName));
    return poTable;
}

void DBS_CDatabaseData::AllocateTables(int32_t _iNumTables)
{
    TWK_ASSERT_AS(2, m_iNumTables == 0, "m_iNumTables == 0", "tables already allocated");
    if (m_iNumTables != 0 || _iNumTables <= 0)
        return;
    m_dpoTables.clear();
    m_dpoTables.reserve(_iNumTables);
    for (int32_t i = 0; i < _iNumTables; ++i)
        m_dpoTables.push_back(std::make_unique<DBS_CTableData>(this));
    m_iNumTables = _iNumTables;
}

void DBS_CDatabaseData::SetNumOriginalTables(int32_t _iNumOriginalTables)
{
    m_iNumOriginalTables = std::max(_iNumOriginalTables, 0);
    ResetIdToTable(m_iNumOriginalTables);
    for (const auto& table : m_dpoTables)
        SetIdToTable(table->GetTableId(), table.get());
}

bool DBS_CDatabaseData::SetTableId(DBS_CTableData* _poTable, int32_t _iTableId)
{
    const bool valid = _poTable != nullptr && _iTableId > 0 && _iTableId <= m_iNumOriginalTables;
    TWK_ASSERT_AS(2, valid, "_iTableId <= GetNumOriginalTables()", "wrong table id");
    if (!valid)
        return false;
    if (GetIdToTableSize() != m_iNumOriginalTables + 1)
        ResetIdToTable(m_iNumOriginalTables);
    _poTable->SetTableId(_iTableId);
    SetIdToTable(_iTableId, _poTable);
    return true;
}

void DBS_CDatabaseData::DestroyTables()
{
    // Tables go in reverse order of creation; each detaches the subsets built on it.
    while (!m_dpoTables.empty())
        m_dpoTables.pop_back();
    m_iNumTables = 0;
}

void DBS_CDatabaseData::Clear()
{
    DestroyTables();
    FreeIdToTable();
    m_iNumOriginalTables = 0;
    m_bHasGlobalDelta = 0;
}

void DBS_CDatabaseData::BuildKeyIndexes()
{
    for (const auto& table : m_dpoTables)
        table->BuildKeyIndex();
}

void DBS_CDatabaseData::SetDistributed(bool _bDistributed, bool _bClientSide)
{
    m_bIsDistributed = _bDistributed ? 1 : 0;
    m_bIsClientSide = _bDistributed && _bClientSide ? 1 : 0;
    if (_bDistributed)
        for (const auto& table : m_dpoTables)
            table->InitDiff(DBS_CTableDiffHook::KIND_SYNC);
}

void DBS_CDatabaseData::SetGlobalDelta(bool _bGlobalDelta)
{
    m_bHasGlobalDelta = _bGlobalDelta ? 1 : 0;
    if (_bGlobalDelta)
        for (const auto& table : m_dpoTables)
            table->InitDiff(DBS_CTableDiffHook::KIND_GLOBAL_DELTA);
}

void DBS_CDatabaseData::CopyFrom(const DBS_CDatabase& _oSource)
{
    TWK_ASSERT_AS(2, m_iNumTables == 0, "m_iNumTables == 0",
                  "DBS : Database should be cleared before copy new data in it !");
    // Tables still here are destroyed, not merely forgotten.
    if (m_iNumTables != 0)
        Clear();
    if (&_oSource == this)
        return;

    std::vector<const DBS_CTable*> tables;
    for (int32_t position = 0; position < _oSource.GetNumTables(); ++position)
        tables.push_back(_oSource.GetTableAt(position));
    CopyTablesFrom(_oSource, tables);
}

void DBS_CDatabaseData::CopyTablesFrom(const DBS_CDatabase& _oSource, const std::vector<const DBS_CTable*>& _apoTables)
{
    TWK_ASSERT_AS(2, m_iNumTables == 0, "m_iNumTables == 0", "tables already allocated");
    if (m_iNumTables != 0)
        return;
    SetNumOriginalTables(_oSource.GetNumOriginalTables());
    if (_apoTables.empty())
        return;
    const int32_t numTables = static_cast<int32_t>(_apoTables.size());
    AllocateTables(numTables);
    for (int32_t position = 0; position < m_iNumTables; ++position)
    {
        const DBS_CTable* source = _apoTables[position];
        DBS_CTableData* table = m_dpoTables[position].get();
        if (source == nullptr)
            continue;
        table->SetName(source->GetName());
        SetTableId(table, source->GetTableId());
        const int32_t numColumns = source->GetNumColumns();
        table->AllocateColumns(numColumns);
        table->SetNumOriginalColumns(source->GetNumOriginalColumns());
        const int32_t numRows = source->GetNumRows();
        table->SetNumRows(numRows);
        DBS_CCell from;
        for (int32_t column = 0; column < numColumns; ++column)
        {
            const int32_t type = source->GetStorageType(column);
            table->SetColumnName(column, source->GetColumnName(column));
            table->SetColumnType(column, type);
            table->SetColumnId(column, source->GetColumnId(column));
            DBS_CColumn* target = table->GetColumn(column);
            if (target == nullptr || !DBS_DataType::IsKnown(type))
                continue;
            for (int32_t row = 0; row < numRows; ++row)
            {
                source->GetCell(column, row, from);
                target->CopyCell(row, from, true);
            }
        }
    }
    BuildKeyIndexes();
}

bool DBS_CDatabaseData::Load(const char* _szFilename)
{
    SetServerConnection(nullptr);
    m_strFileName.clear();
    const std::string name = _szFilename ? _szFilename : "";
    const bool nameOk = name.size() >= 3;
    TWK_ASSERT_AS(2, nameOk, "iFileLength >= 3", "DBS_CDatabaseData::Load Invalid filename");
    if (!nameOk)
        return false;
    const bool isDatabaseFile = EndsWith(name, "wdb");
    const std::string backup = name.substr(0, name.size() - 3) + "bkp";
    // What saves of the file killed before they finished left beside it.
    Platform_RemoveStaleTemporaryFiles(name);

    Chk_CLoad load(m_poAllocator);
    int32_t eResult = load.vOpenFile(name.c_str(), nullptr, nullptr, 0);
    bool fromBackup = false;
    if (eResult != C_File_eError_OK && isDatabaseFile && load.vOpenFile(backup.c_str(), nullptr, nullptr, 0) == 0)
    {
        eResult = C_File_eError_OK;
        fromBackup = true;
    }
    TWK_ASSERT_AS(2, eResult == C_File_eError_OK, "eResult == C_File_eError_OK",
                  String_Format("Database %s could not be opened eResult=%d", name.c_str(), eResult));
    if (eResult != C_File_eError_OK)
        return false;

    const bool ok = Read(load, fromBackup ? backup.c_str() : name.c_str());
    load.vCloseFile();
    if (!ok)
    {
        Clear();
        if (!isDatabaseFile)
            return false;
        // The named file is unreadable: the backup is read, and the file is left as it is.
        if (fromBackup || !Load(backup.c_str()))
            return false;
    }
    else if (fromBackup)
    {
        // The named file was missing: it becomes a copy of the backup that was just read.
        DBS_CopyFile(backup, name);
    }
    // Later saves go to the requested file, whichever file was read.
    if (isDatabaseFile)
        m_strFileName = name;
    return true;
}

bool DBS_CDatabaseData::Read(Chk_CLoad& _oLoad, const char* _szFileName)
{
    m_strFileName = _szFileName ? _szFileName : "";
    m_bIsDistributed = 0;
    m_bIsClientSide = 0;
    const bool fresh = m_iNumTables == 0;

    DBS_FILE_CHECK(!_oLoad.bEndOfChunks(), String_Format("Database %s holds no database", m_strFileName.c_str()));
    _oLoad.vOpenChunk(0);
    bool ok = _oLoad.uiGetErrorCount() == 0;
    bool seenNumTables = false;
    while (ok && !_oLoad.bEndOfChunks())
    {
        _oLoad.vOpenChunk(0);
        if (_oLoad.uiGetErrorCount() != 0)
            break;
        switch (_oLoad.uiGetCurrentChunkID())
        {
        case DBS_CHUNK_NUM_ORIGINAL_TABLES:
            if (fresh)
            {
                int32_t value = 0;
                ok = ReadWord(_oLoad, value) && value >= 0 && value <= MAX_TABLE_ID && !seenNumTables &&
                     m_iNumTables == 0;
                TWK_CHECK(ok, String_Format("wrong number of tables %d", value));
                if (ok)
                    SetNumOriginalTables(value);
                seenNumTables = true;
            }
            break;
        case DBS_CHUNK_TABLES: ok = ReadTables(_oLoad, fresh); break;
        default: break;
        }
        _oLoad.vCloseChunk(0);
        ok = ok && _oLoad.uiGetErrorCount() == 0;
    }
    if (_oLoad.uiGetErrorCount() == 0)
        _oLoad.vCloseChunk(0);
    ok = ok && _oLoad.uiGetErrorCount() == 0;
    if (!ok)
        return false;

    // Keys size the key index: a key beyond the bound is a bad file.
    bool keysOk = true;
    for (const auto& table : m_dpoTables)
        keysOk = table->BuildKeyIndex() && keysOk;
    TWK_CHECK(keysOk, String_Format("Database %s holds keys beyond %d", m_strFileName.c_str(), DBS_MMAX_KEY));
    return keysOk;
}

bool DBS_CDatabaseData::ReadTables(Chk_CLoad& _oLoad, bool _bFresh)
{
    uint32_t count = 0;
    _oLoad.vOpenArray(count);
    // Every table is a chunk of at least 28 bytes.
    DBS_FILE_CHECK(_oLoad.uiGetErrorCount() == 0 && uint64_t(count) * CHK_MIN_CHUNK_SIZE <= _oLoad.uiGetRemainingBytes(),
                   String_Format("Database %s: %u tables do not fit the file", m_strFileName.c_str(), count));
    if (_bFresh)
    {
        DBS_FILE_CHECK(m_iNumTables == 0, "tables already allocated");
        AllocateTables(static_cast<int32_t>(count));
    }
    for (uint32_t element = 0; element < count; ++element)
    {
        DBS_FILE_CHECK(!_oLoad.bEndOfChunks(), "missing table chunk");
        _oLoad.vOpenChunk(DBS_CHUNK_TABLE);
        if (_oLoad.uiGetErrorCount() != 0)
            return false;
        const bool isTable = _oLoad.uiGetCurrentChunkID() == DBS_CHUNK_TABLE;
        const char* description = _oLoad.szGetCurrentChunkDesc();
        DBS_CTableData* table = nullptr;
        if (!isTable)
            table = nullptr;
        else if (_bFresh)
        {
            table = m_dpoTables[element].get();
            table->SetName(description ? description : "");
        }
        else if (DBS_CTable* found = GetTableByName(description ? description : ""))
        {
            table = found->GetTableData();
            table->ResetForReload();
        }
        bool ok = !_bFresh || isTable;
        if (table)
        {
            ok = ReadTable(_oLoad, table, _bFresh);
            if (!_bFresh)
                table->RefreshSubsets();
        }
        _oLoad.vCloseChunk(0);
        if (!ok || _oLoad.uiGetErrorCount() != 0)
            return false;
    }
    _oLoad.vCloseArray();
    return _oLoad.uiGetErrorCount() == 0;
}

bool DBS_CDatabaseData::ReadTable(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, bool _bFresh)
{
    int32_t numRows = 0;
    bool seenRows = false;
    bool seenColumns = false;
    while (!_oLoad.bEndOfChunks())
    {
        // What the table's chunk still holds bounds the rows and columns it declares.
        const uint32_t tableBytes = _oLoad.uiGetRemainingBytes();
        _oLoad.vOpenChunk(0);
        if (_oLoad.uiGetErrorCount() != 0)
            return false;
        bool ok = true;
        int32_t value = 0;
        switch (_oLoad.uiGetCurrentChunkID())
        {
        case DBS_CHUNK_TABLE_ID:
            if (_bFresh)
            {
                ok = ReadWord(_oLoad, value) && value > 0 && value <= m_iNumOriginalTables &&
                     GetIdToTable(value) == nullptr;
                TWK_CHECK(ok, String_Format("Wrong table id\t: %i", value));
                ok = ok && SetTableId(_poTable, value);
            }
            break;
        case DBS_CHUNK_NUM_ROWS:
            // Every row takes at least one byte of the key column, and rows come before columns.
            ok = ReadWord(_oLoad, value) && value >= 0 && uint64_t(value) <= tableBytes && !seenRows && !seenColumns;
            TWK_CHECK(ok, String_Format("Table %s: wrong number of rows %d", _poTable->GetName(), value));
            if (ok)
            {
                numRows = value;
                seenRows = true;
                _poTable->SetNumRows(numRows);
            }
            break;
        case DBS_CHUNK_NUM_ORIGINAL_COLUMNS:
            if (_bFresh)
            {
                ok = ReadWord(_oLoad, value) && value >= 0 && value <= MAX_COLUMN_IDS && !seenColumns;
                TWK_CHECK(ok, String_Format("Table %s: wrong number of column ids %d", _poTable->GetName(), value));
                if (ok)
                    _poTable->SetNumOriginalColumns(value);
            }
            break;
        case DBS_CHUNK_COLUMNS:
            ok = !seenColumns && ReadColumns(_oLoad, _poTable, numRows, _bFresh);
            seenColumns = true;
            break;
        default: break;
        }
        _oLoad.vCloseChunk(0);
        if (!ok || _oLoad.uiGetErrorCount() != 0)
            return false;
    }
    // Rows are found by their keys: a table with rows has a key column.
    DBS_FILE_CHECK(numRows == 0 || _poTable->GetNumColumns() > 0,
                   String_Format("Table %s has rows but no columns", _poTable->GetName()));
    DBS_FILE_CHECK(_poTable->GetNumColumns() == 0 || _poTable->GetDataType(DBS_MPRIMARY_KEY_COLUMN) == EDATATYPE_Int32,
                   String_Format("Table %s has no integer key column", _poTable->GetName()));
    return true;
}

bool DBS_CDatabaseData::ReadColumns(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iNumRows, bool _bFresh)
{
    uint32_t count = 0;
    _oLoad.vOpenArray(count);
    DBS_FILE_CHECK(_oLoad.uiGetErrorCount() == 0 && uint64_t(count) * CHK_MIN_CHUNK_SIZE <= _oLoad.uiGetRemainingBytes(),
                   String_Format("Table %s: %u columns do not fit the file", _poTable->GetName(), count));
    if (_bFresh)
    {
        DBS_FILE_CHECK(_poTable->GetNumColumns() == 0, "columns already allocated");
        _poTable->AllocateColumns(static_cast<int32_t>(count));
    }
    for (uint32_t element = 0; element < count; ++element)
    {
        DBS_FILE_CHECK(!_oLoad.bEndOfChunks(), "missing column chunk");
        _oLoad.vOpenChunk(DBS_CHUNK_COLUMN);
        if (_oLoad.uiGetErrorCount() != 0)
            return false;
        const std::string name = _oLoad.szGetCurrentChunkDesc() ? _oLoad.szGetCurrentChunkDesc() : "";
        int32_t column = -1;
        if (_oLoad.uiGetCurrentChunkID() != DBS_CHUNK_COLUMN)
            column = -1;
        else if (_bFresh)
        {
            column = static_cast<int32_t>(element);
            _poTable->SetColumnName(column, name.c_str());
        }
        else
        {
            column = _poTable->GetColumnIndex(name.c_str(), false);
        }
        const bool ok = (!_bFresh || column >= 0) && ReadColumn(_oLoad, _poTable, column, name, _iNumRows, _bFresh);
        _oLoad.vCloseChunk(0);
        if (!ok || _oLoad.uiGetErrorCount() != 0)
            return false;
    }
    _oLoad.vCloseArray();
    return _oLoad.uiGetErrorCount() == 0;
}

bool DBS_CDatabaseData::ReadColumn(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iColumn,
                                   const std::string& _sName, int32_t _iNumRows, bool _bFresh)
{
    const char* tableName = _poTable->GetName();
    bool seenId = false;
    bool seenType = false;
    bool seenFixed = false;
    bool seenVariable = false;
    uint64_t sizeSum = 0;
    while (!_oLoad.bEndOfChunks())
    {
        const uint32_t columnBytes = _oLoad.uiGetRemainingBytes();
        _oLoad.vOpenChunk(0);
        if (_oLoad.uiGetErrorCount() != 0)
            return false;
        const uint32_t chunkId = _oLoad.uiGetCurrentChunkID();
        if (_iColumn < 0)
        {
            // A column the database does not have: shown once (its type chunk has a
            // description), nothing of it is read.
            if (_oLoad.szGetCurrentChunkDesc() != nullptr)
                Platform_ShowError("Wrong Database Structure",
                                   String_Printf("The database '%s' contains a wrong column '%s' in the table '%s'.",
                                                 m_strFileName.c_str(), _sName.c_str(), tableName));
            _oLoad.vCloseChunk(0);
            continue;
        }
        const int32_t type = _poTable->GetStorageType(_iColumn);
        bool ok = true;
        int32_t value = 0;
        switch (chunkId)
        {
        case DBS_CHUNK_COLUMN_ID:
            ok = ReadWord(_oLoad, value);
            TWK_ASSERT_AS(2, !ok || value >= 0, "iColumnId >= 0", "wrong column id");
            if (_bFresh)
            {
                ok = ok && !seenId && value >= 0 && value < _poTable->GetNumOriginalColumns() &&
                     value < MAX_COLUMN_IDS - 1;
                TWK_CHECK(ok, String_Format("Table %s: wrong column id %d for column %s", tableName, value, _sName.c_str()));
                if (ok)
                    _poTable->SetColumnId(_iColumn, value);
            }
            seenId = true;
            break;
        case DBS_CHUNK_COLUMN_TYPE:
            if (_bFresh)
            {
                ok = ReadWord(_oLoad, value) && !seenType && DBS_DataType::IsKnown(value) &&
                     FixedSize(value, _iNumRows) <= columnBytes;
                TWK_CHECK(ok, String_Format("Table %s: wrong type %d for column %s", tableName, value, _sName.c_str()));
                if (ok)
                    _poTable->SetColumnType(_iColumn, value);
                seenType = true;
            }
            break;
        case DBS_CHUNK_COLUMN_FIXED:
            ok = !seenFixed && ReadFixed(_oLoad, _poTable, _iColumn, type, sizeSum);
            seenFixed = true;
            break;
        case DBS_CHUNK_COLUMN_VARIABLE:
            ok = seenFixed && !seenVariable && ReadVariable(_oLoad, _poTable, _iColumn, type, sizeSum);
            seenVariable = true;
            break;
        default: break;
        }
        _oLoad.vCloseChunk(0);
        if (!ok || _oLoad.uiGetErrorCount() != 0)
            return false;
    }
    if (_iColumn < 0)
        return true;
    const int32_t type = _poTable->GetStorageType(_iColumn);
    DBS_FILE_CHECK(!_bFresh || DBS_DataType::IsKnown(type),
                   String_Format("Table %s: column %s has no type", tableName, _sName.c_str()));
    // Per-row sizes without the bytes they describe would read outside the pool.
    DBS_FILE_CHECK(sizeSum == 0 || seenVariable,
                   String_Format("Table %s: column %s lacks its variable part", tableName, _sName.c_str()));
    return true;
}

bool DBS_CDatabaseData::ReadFixed(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iColumn, int32_t _iType,
                                  uint64_t& _uiSizeSum)
{
    const char* tableName = _poTable->GetName();
    const int32_t numRows = _poTable->GetNumRows();
    const uint32_t payload = _oLoad.uiGetRemainingBytes(); // the cells and up to 3 bytes of padding
    const int32_t size = _poTable->GetColumnDataSize(_iColumn);
    uint8_t* data = static_cast<uint8_t*>(_poTable->GetColumnData(_iColumn));

    if (_iType == EDATATYPE_Double && numRows > 0 && payload - uint64_t(numRows) * 4 < 4 &&
        payload >= uint64_t(numRows) * 4)
    {
        // Doubles are written as 4-byte floats; they are widened into the column's storage.
        std::vector<float> values(numRows);
        _oLoad.vRead(values.data(), uint32_t(numRows) * 4);
        for (int32_t row = 0; row < numRows && data; ++row)
        {
            const double wide = values[row];
            std::memcpy(data + 8 * size_t(row), &wide, 8);
        }
        return true;
    }
    DBS_FILE_CHECK(size >= 0 && uint64_t(size) <= payload && payload - uint64_t(size) < 4 && (size == 0 || data),
                   String_Format("Table %s: column %s holds %u bytes for %d rows", tableName,
                                 _poTable->GetColumnName(_iColumn), payload, numRows));
    if (size > 0)
        _oLoad.vRead(data, uint32_t(size));
    if (!IsVariableType(_iType))
        return true;
    // Per-row sizes of texts and lists: none negative; their sum is checked against chunk 35.
    const int32_t* sizes = reinterpret_cast<const int32_t*>(data);
    for (int32_t row = 0; row < numRows; ++row)
    {
        int32_t rowSize;
        std::memcpy(&rowSize, sizes + row, 4);
        DBS_FILE_CHECK(rowSize >= 0, String_Format("Table %s: negative size %d in column %s", tableName, rowSize,
                                                   _poTable->GetColumnName(_iColumn)));
        _uiSizeSum += uint64_t(rowSize);
    }
    return true;
}

bool DBS_CDatabaseData::ReadVariable(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iColumn, int32_t _iType,
                                     uint64_t _uiSizeSum)
{
    const char* tableName = _poTable->GetName();
    const char* columnName = _poTable->GetColumnName(_iColumn);
    int32_t byteCount = 0;
    DBS_FILE_CHECK(IsVariableType(_iType) && ReadWord(_oLoad, byteCount),
                   String_Format("Table %s: column %s has no variable part", tableName, columnName));
    TWK_ASSERT_AS(2, byteCount > 0, "ui32x(_iBufferSize)>0", String_Format("incorrect buffer size %d", byteCount));
    const uint64_t expected = _iType == EDATATYPE_String ? _uiSizeSum : 4 * _uiSizeSum;
    DBS_FILE_CHECK(byteCount > 0 && uint64_t(byteCount) == expected && uint32_t(byteCount) <= _oLoad.uiGetRemainingBytes(),
                   String_Format("Table %s: column %s holds %d bytes for %llu", tableName, columnName, byteCount,
                                 static_cast<unsigned long long>(expected)));
    uint8_t* pool = static_cast<uint8_t*>(_poTable->AllocateVariableData(_iColumn, byteCount));
    DBS_FILE_CHECK(pool != nullptr, String_Format("Table %s: column %s cannot hold %d bytes", tableName, columnName,
                                                  byteCount));
    _oLoad.vRead(pool, uint32_t(byteCount));
    _poTable->ComputePositions(_iColumn);
    if (_iType != EDATATYPE_String)
        return true;
    // Every text ends with its zero byte inside its own cell.
    const uint8_t* sizes = static_cast<const uint8_t*>(_poTable->GetColumnData(_iColumn));
    const int32_t numRows = _poTable->GetNumRows();
    uint64_t position = 0;
    for (int32_t row = 0; row < numRows; ++row)
    {
        int32_t rowSize;
        std::memcpy(&rowSize, sizes + 4 * size_t(row), 4);
        position += uint64_t(rowSize);
        DBS_FILE_CHECK(rowSize == 0 || pool[position - 1] == 0,
                       String_Format("Table %s: text of row %d in column %s has no end", tableName, row, columnName));
    }
    return true;
}

bool DBS_ReadFile(const std::string& _strPath, std::string& _strBytes)
{
    _strBytes.clear();
    std::FILE* file = std::fopen(Platform_ResolvePath(Platform_MapSeparators(_strPath)).c_str(), "rb");
    if (file == nullptr)
        return false;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        _strBytes.append(block, got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool DBS_CopyFile(const std::string& _strFrom, const std::string& _strTo)
{
    std::string bytes;
    return DBS_ReadFile(_strFrom, bytes) &&
           Platform_AtomicWriteFile(Platform_ResolvePath(Platform_MapSeparators(_strTo), true), bytes.data(),
                                    bytes.size());
}
