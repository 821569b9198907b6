#include "database/dbs_ctablediff.h"

#include "database/dbs_ccolumn.h"
#include "database/dbs_ctabledata.h"
#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/strings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
void WriteInt(Chk_CSave& save, int32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    save.vWrite(bytes, 4);
}

void WriteFloat(Chk_CSave& save, float value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    save.vWrite(bytes, 4);
}

// Reads one int32 of the current chunk when it holds four more bytes.
bool ReadInt(Chk_CLoad& load, int32_t& value)
{
    if (load.uiGetRemainingBytes() < 4)
        return false;
    load.vRead(&value, 4);
    return true;
}
}

int32_t DBS_CTableDiff::GetKeyStatus(int32_t _iKey) const
{
    if (_iKey < 0 || _iKey >= m_iKeyStatusArraySize)
        return DBS_EKeyStatus_FREE;
    return m_diKeyStatusArray[_iKey];
}

bool DBS_CTableDiff::IsColumnModified(int32_t _iColumnIndex) const
{
    return _iColumnIndex >= 0 && _iColumnIndex < static_cast<int32_t>(m_vecIsColumnModified.size()) &&
           m_vecIsColumnModified[_iColumnIndex] != 0;
}

void DBS_CTableDiff::Init(DBS_CTableData& _oTable, const int32_t* _diKeyToIndex, int32_t _iLastKey)
{
    DBS_CTableData* _poTable = &_oTable;
    m_poTable = _poTable;
    m_poDatabase = _poTable->GetDatabase();
    m_iNumDeletedKeys = m_iNumAddedKeys = m_iNumModifiedKeys = 0;
    const int32_t lastKey = std::max<int32_t>(_iLastKey, 0);
    m_iKeyStatusArraySize = lastKey + 1;
    m_diKeyStatusArray.assign(m_iKeyStatusArraySize, DBS_EKeyStatus_FREE);
    for (int32_t key = 1; key <= lastKey && _diKeyToIndex; ++key)
        if (_diKeyToIndex[key] != 0)
            m_diKeyStatusArray[key] = DBS_EKeyStatus_UNCHANGED;
    m_vecIsColumnModified.assign(_poTable ? std::max(_poTable->GetNumColumns(), 0) : 0, 0);
}

// Takes a key out of the count its status belongs to.
void DBS_CTableDiff::LeaveCount(int32_t _eStatus)
{
    switch (_eStatus)
    {
    case DBS_EKeyStatus_ADDED: --m_iNumAddedKeys; break;
    case DBS_EKeyStatus_DELETED: --m_iNumDeletedKeys; break;
    case DBS_EKeyStatus_MODIFIED:
    case DBS_EKeyStatus_READDED: --m_iNumModifiedKeys; break;
    default: break;
    }
}

void DBS_CTableDiff::GrowFor(int32_t _iKey)
{
    int32_t size = m_iKeyStatusArraySize;
    while (_iKey >= size)
        size = std::max(32, 2 * size);
    if (size != m_iKeyStatusArraySize)
    {
        m_diKeyStatusArray.resize(size, DBS_EKeyStatus_FREE);
        m_iKeyStatusArraySize = size;
    }
}

void DBS_CTableDiff::AddKey(int32_t _iKey, int32_t _iState)
{
    // The status array is indexed by key: a key the tables refuse is never recorded.
    const bool valid = _iKey > 0 && _iKey <= DBS_MMAX_KEY;
    TWK_ASSERT_AS(2, valid, "_iKey>0", String_Format("internal error in synchronization while adding key %d", _iKey));
    if (!valid)
        return;
    GrowFor(_iKey);
    int32_t& status = m_diKeyStatusArray[_iKey];
    if (_iState != 0)
    {
        TWK_ASSERT_AS(2, status == DBS_EKeyStatus_FREE, "m_diKeyStatusArray[_iKey]==DBS_EKeyStatus_FREE",
                      "db internal error");
        LeaveCount(status);
        status = DBS_EKeyStatus_UNCHANGED;
        return;
    }
    if (status == DBS_EKeyStatus_FREE)
    {
        status = DBS_EKeyStatus_ADDED;
        ++m_iNumAddedKeys;
    }
    else if (status == DBS_EKeyStatus_DELETED)
    {
        status = DBS_EKeyStatus_READDED;
        --m_iNumDeletedKeys;
        ++m_iNumModifiedKeys;
    }
    else
    {
        TWK_ASSERT_AS(2, false, "0", String_Format("internal error in synchronization while adding key %d", _iKey));
    }
}

void DBS_CTableDiff::DeleteKey(int32_t _iKey, int32_t _iState)
{
    const bool inArray = _iKey > 0 && _iKey < m_iKeyStatusArraySize;
    TWK_ASSERT_AS(2, inArray, "m_diKeyStatusArray[_iKey]!=DBS_EKeyStatus_FREE",
                  String_Format("internal error in synchronization while deleting key %d", _iKey));
    if (!inArray)
        return;
    int32_t& status = m_diKeyStatusArray[_iKey];
    if (_iState != 0)
    {
        LeaveCount(status);
        status = DBS_EKeyStatus_FREE;
        return;
    }
    switch (status)
    {
    case DBS_EKeyStatus_FREE:
        TWK_ASSERT_AS(2, false, "m_diKeyStatusArray[_iKey]!=DBS_EKeyStatus_FREE",
                      String_Format("internal error in synchronization while deleting key %d", _iKey));
        break;
    case DBS_EKeyStatus_UNCHANGED:
        status = DBS_EKeyStatus_DELETED;
        ++m_iNumDeletedKeys;
        break;
    case DBS_EKeyStatus_ADDED:
        // Added and deleted before a send: nothing to send.
        status = DBS_EKeyStatus_FREE;
        --m_iNumAddedKeys;
        break;
    case DBS_EKeyStatus_MODIFIED:
    case DBS_EKeyStatus_READDED:
        status = DBS_EKeyStatus_DELETED;
        --m_iNumModifiedKeys;
        ++m_iNumDeletedKeys;
        break;
    default: break; // already deleted
    }
}

void DBS_CTableDiff::SetModified(int32_t _iColumnIndex, int32_t _iKey, int32_t _iState)
{
    const bool inArray = _iKey > 0 && _iKey < m_iKeyStatusArraySize;
    TWK_ASSERT_AS(2, inArray, "_iKey<m_iKeyStatusArraySize",
                  String_Format("out of array key:%d size:%d", _iKey, m_iKeyStatusArraySize));
    if (!inArray)
        return;
    int32_t& status = m_diKeyStatusArray[_iKey];
    TWK_ASSERT_AS(2, status != DBS_EKeyStatus_DELETED, "m_diKeyStatusArray[_iKey]!=DBS_EKeyStatus_DELETED",
                  String_Format("trying to modify deleted data %d", _iKey));
    TWK_ASSERT_AS(2, status != DBS_EKeyStatus_FREE, "m_diKeyStatusArray[_iKey]!=DBS_EKeyStatus_FREE",
                  String_Format("trying to modify null data %d", _iKey));
    if (_iState != 0 || status == DBS_EKeyStatus_DELETED || status == DBS_EKeyStatus_FREE)
        return;
    if (_iColumnIndex >= 0 && _iColumnIndex < static_cast<int32_t>(m_vecIsColumnModified.size()))
        m_vecIsColumnModified[_iColumnIndex] = 1;
    else if (_iColumnIndex >= 0 && m_poTable && _iColumnIndex < m_poTable->GetNumColumns())
    {
        m_vecIsColumnModified.resize(m_poTable->GetNumColumns(), 0);
        m_vecIsColumnModified[_iColumnIndex] = 1;
    }
    if (status == DBS_EKeyStatus_UNCHANGED)
    {
        status = DBS_EKeyStatus_MODIFIED;
        ++m_iNumModifiedKeys;
    }
}

bool DBS_CTableDiff::HasChanges() const
{
    return m_iNumDeletedKeys > 0 || m_iNumAddedKeys > 0 || m_iNumModifiedKeys > 0;
}

bool DBS_CTableDiff::IsRowChanged(int32_t _iRowIndex) const
{
    if (m_poTable == nullptr)
        return false;
    const int32_t key = m_poTable->KeyFromIndex(_iRowIndex);
    TWK_ASSERT_AS(2, key > 0, "iKey>0", "index has no key");
    TWK_ASSERT_AS(2, key <= 0 || key < m_iKeyStatusArraySize, "iKey<m_iKeyStatusArraySize", "index has no key");
    if (key <= 0 || key >= m_iKeyStatusArraySize)
        return false;
    const int32_t status = m_diKeyStatusArray[key];
    return status == DBS_EKeyStatus_ADDED || status == DBS_EKeyStatus_MODIFIED || status == DBS_EKeyStatus_READDED;
}

void DBS_CTableDiff::Reset()
{
    for (int32_t& status : m_diKeyStatusArray)
    {
        if (status == DBS_EKeyStatus_ADDED || status == DBS_EKeyStatus_MODIFIED || status == DBS_EKeyStatus_READDED)
            status = DBS_EKeyStatus_UNCHANGED;
        else if (status == DBS_EKeyStatus_DELETED)
            status = DBS_EKeyStatus_FREE;
    }
    m_iNumDeletedKeys = m_iNumAddedKeys = m_iNumModifiedKeys = 0;
    std::fill(m_vecIsColumnModified.begin(), m_vecIsColumnModified.end(), 0);
}

void DBS_CTableDiff::Clear()
{
    m_diKeyStatusArray.clear();
    m_diKeyStatusArray.shrink_to_fit();
    m_iKeyStatusArraySize = 0;
    m_iNumDeletedKeys = m_iNumAddedKeys = m_iNumModifiedKeys = 0;
    std::fill(m_vecIsColumnModified.begin(), m_vecIsColumnModified.end(), 0);
}

void DBS_CTableDiff::WriteKeys(Chk_CSave& _oSave, uint32_t _uiChunkId, int32_t _eStatus, int32_t _iLastKey,
                               int32_t _iExpected)
{
    std::vector<int32_t> keys;
    const int32_t last = std::min(_iLastKey, m_iKeyStatusArraySize - 1);
    for (int32_t key = 1; key <= last; ++key)
        if (m_diKeyStatusArray[key] == _eStatus)
            keys.push_back(key);
    if (_iExpected >= 0)
    {
        if (_eStatus == DBS_EKeyStatus_DELETED)
            TWK_ASSERT_AS(2, static_cast<int32_t>(keys.size()) == _iExpected, "iDebugDeleted==iNumDeletedRows",
                          "DB internal error");
        else
            TWK_ASSERT_AS(2, static_cast<int32_t>(keys.size()) == _iExpected, "iDebugAdded==iNumAddedRows",
                          "DB internal error");
    }
    if (keys.empty() && _iExpected < 0)
        return;
    // The array always holds the keys actually found, so the body stays readable.
    _oSave.vOpenChunk(_uiChunkId, nullptr);
    _oSave.vOpenArray(static_cast<uint32_t>(keys.size()));
    for (int32_t key : keys)
        WriteInt(_oSave, key);
    _oSave.vCloseArray();
    _oSave.vCloseChunk(_uiChunkId);
}

bool DBS_CTableDiff::Write(Chk_CSave& _oSave)
{
    TWK_CHECK(m_poTable != nullptr, "DB internal error");
    if (m_poTable == nullptr)
        return false;

    // Re-added keys: the receiver blanks those rows first.
    WriteKeys(_oSave, DBS_DIFF_CHUNK_READDED, DBS_EKeyStatus_READDED, m_iKeyStatusArraySize - 1, -1);
    if (m_iNumDeletedKeys > 0)
        WriteKeys(_oSave, DBS_DIFF_CHUNK_DELETED, DBS_EKeyStatus_DELETED, m_iKeyStatusArraySize - 1, m_iNumDeletedKeys);
    if (m_iNumAddedKeys > 0)
        WriteKeys(_oSave, DBS_DIFF_CHUNK_ADDED, DBS_EKeyStatus_ADDED, m_poTable->GetLastKey(), m_iNumAddedKeys);

    const int32_t numChanged = m_iNumModifiedKeys + m_iNumAddedKeys;
    if (numChanged <= 0)
        return true;

    std::vector<int32_t> rows;
    const int32_t numRows = m_poTable->GetNumRows();
    for (int32_t row = 0; row < numRows; ++row)
        if (IsRowChanged(row))
            rows.push_back(row);
    const int32_t numRowsWritten = static_cast<int32_t>(rows.size());
    TWK_ASSERT_AS(2, numRowsWritten == numChanged, "iNumRowsCheck==iNumRows", "internal error");

    std::vector<int32_t> columns{DBS_MPRIMARY_KEY_COLUMN};
    const int32_t numColumns = m_poTable->GetNumColumns();
    for (int32_t column = 1; column < numColumns; ++column)
        if (IsColumnModified(column))
            columns.push_back(column);

    _oSave.vOpenChunk(DBS_DIFF_CHUNK_NUM_ROWS, nullptr);
    WriteInt(_oSave, numRowsWritten);
    _oSave.vCloseChunk(DBS_DIFF_CHUNK_NUM_ROWS);

    _oSave.vOpenChunk(DBS_DIFF_CHUNK_COLUMNS, nullptr);
    _oSave.vOpenArray(static_cast<uint32_t>(columns.size()));
    for (int32_t column : columns)
    {
        DBS_CColumn* poColumn = m_poTable->GetColumn(column);
        _oSave.vOpenChunk(DBS_DIFF_CHUNK_COLUMN, poColumn->GetName());
        _oSave.vOpenChunk(DBS_DIFF_CHUNK_VALUES, nullptr);
        const int32_t family = poColumn->GetDataType();
        for (int32_t row : rows)
        {
            switch (family)
            {
            case EDATATYPE_Int32:
            {
                const int32_t value = poColumn->iGet(row);
                if (column == DBS_MPRIMARY_KEY_COLUMN)
                    TWK_ASSERT_AS(2, value > 0, "iData>0",
                                  String_Format("Error when saving table %s : invalid key %d", m_poTable->GetName(), value));
                WriteInt(_oSave, value);
                break;
            }
            case EDATATYPE_Float: WriteFloat(_oSave, poColumn->fGet(row)); break;
            case EDATATYPE_String:
            {
                const char* text = poColumn->szGet(row);
                const int32_t length = static_cast<int32_t>(std::strlen(text)) + 1;
                WriteInt(_oSave, length);
                _oSave.vWrite(text, static_cast<uint32_t>(length));
                break;
            }
            case EDATATYPE_ListFloat:
            case EDATATYPE_ListInt:
            {
                const int32_t count = std::max(poColumn->GetListSize(row), 0);
                WriteInt(_oSave, count);
                for (int32_t element = 0; element < count; ++element)
                {
                    if (family == EDATATYPE_ListInt)
                        WriteInt(_oSave, poColumn->iListGet(row, element));
                    else
                        WriteFloat(_oSave, poColumn->fListGet(row, element));
                }
                break;
            }
            default: break;
            }
        }
        _oSave.vCloseChunk(DBS_DIFF_CHUNK_VALUES);
        _oSave.vCloseChunk(DBS_DIFF_CHUNK_COLUMN);
    }
    _oSave.vCloseArray();
    _oSave.vCloseChunk(DBS_DIFF_CHUNK_COLUMNS);
    return true;
}

namespace
{
// Reads an array of keys of the current chunk; false when its count does not fit the chunk.
bool ReadKeyArray(Chk_CLoad& load, std::vector<int32_t>& keys)
{
    uint32_t count = 0;
    load.vOpenArray(count);
    if (load.uiGetErrorCount() != 0 || uint64_t(count) * 4 > load.uiGetRemainingBytes())
        return false;
    keys.resize(count);
    if (count)
        load.vRead(keys.data(), count * 4);
    load.vCloseArray();
    return true;
}
}

bool DBS_CTableDiff::Read(Chk_CLoad& _oLoad)
{
    TWK_CHECK(m_poTable != nullptr, "DB internal error");
    if (m_poTable == nullptr)
        return false;
    DBS_CTableData& table = *m_poTable;
    int32_t numRows = 0;
    bool ok = true;
    std::vector<int32_t> keys;
    while (ok && !_oLoad.bEndOfChunks() && _oLoad.uiGetErrorCount() == 0)
    {
        _oLoad.vOpenChunk(0);
        if (_oLoad.uiGetErrorCount() != 0)
            break;
        switch (_oLoad.uiGetCurrentChunkID())
        {
        case DBS_DIFF_CHUNK_READDED:
            ok = ReadKeyArray(_oLoad, keys);
            for (int32_t key : ok ? keys : std::vector<int32_t>{})
            {
                const bool isKey = table.IsKey(key);
                TWK_ASSERT_AS(4, isKey, "m_poTable->IsKey(iKey)", String_Format("old key %d drop", key));
                if (isKey)
                    table.ClearRow(key, EROW_Key);
            }
            break;
        case DBS_DIFF_CHUNK_DELETED:
            ok = ReadKeyArray(_oLoad, keys);
            if (ok)
            {
                for (int32_t key : keys)
                {
                    const bool isKey = table.IsKey(key);
                    TWK_ASSERT_AS(4, isKey, "m_poTable->IsKey(iKey)", String_Format("old key %d drop", key));
                    if (isKey)
                        table.DeleteRow(key, EROW_Key);
                }
                table.DeleteNow();
            }
            break;
        case DBS_DIFF_CHUNK_ADDED:
            ok = ReadKeyArray(_oLoad, keys);
            for (int32_t key : ok ? keys : std::vector<int32_t>{})
            {
                // A key the tables refuse (not positive, beyond the key bound) is not added.
                const bool valid = key > 0 && key <= DBS_MMAX_KEY;
                const bool isNew = valid && !table.IsKey(key);
                TWK_ASSERT_AS(2, isNew, "!m_poTable->IsKey(iKey)", String_Format("new key %d drop", key));
                if (isNew)
                    table.AddRow(EROW_Index, key);
            }
            break;
        case DBS_DIFF_CHUNK_NUM_ROWS:
        {
            int32_t value = 0;
            ok = ReadInt(_oLoad, value) && value >= 0;
            numRows = ok ? value : 0;
            break;
        }
        case DBS_DIFF_CHUNK_COLUMNS: ok = ReadColumns(_oLoad, numRows); break;
        default: break;
        }
        _oLoad.vCloseChunk(0);
    }
    TWK_CHECK(ok, String_Format("Table %s : the change does not fit its chunk", table.GetName()));
    return ok && _oLoad.uiGetErrorCount() == 0;
}

// Chunk 18: the key column first, then the values of the same rows column by column.
bool DBS_CTableDiff::ReadColumns(Chk_CLoad& _oLoad, int32_t _iNumRows)
{
    DBS_CTableData& table = *m_poTable;
    uint32_t numElements = 0;
    _oLoad.vOpenArray(numElements);
    std::vector<int32_t> keys;
    std::vector<char> text;
    for (uint32_t element = 0; element < numElements; ++element)
    {
        if (_oLoad.uiGetErrorCount() != 0 || _oLoad.bEndOfChunks())
            return false;
        _oLoad.vOpenChunk(DBS_DIFF_CHUNK_COLUMN);
        if (_oLoad.uiGetErrorCount() != 0)
            return false;
        const char* name = _oLoad.szGetCurrentChunkDesc();
        const int32_t column = name ? table.GetColumnIndex(name, false) : -1;
        if (element == 0 && column != DBS_MPRIMARY_KEY_COLUMN)
        {
            // Rows are matched by key: without the key column first nothing can be applied.
            TWK_CHECK(false, String_Format("Table %s : the first column of a change is not the key", table.GetName()));
            _oLoad.vCloseChunk(0);
            return true;
        }
        // Keys are taken from the first column only: a later one would rewrite them behind the
        // key index.
        const bool repeatedKey = element != 0 && column == DBS_MPRIMARY_KEY_COLUMN;
        TWK_CHECK(!repeatedKey, String_Format("Table %s : the key column comes again in a change", table.GetName()));
        bool ok = true;
        if (column >= 0 && !repeatedKey && !_oLoad.bEndOfChunks())
        {
            _oLoad.vOpenChunk(DBS_DIFF_CHUNK_VALUES);
            if (_oLoad.uiGetErrorCount() != 0)
                return false;
            if (element == 0)
            {
                ok = uint64_t(_iNumRows) * 4 <= _oLoad.uiGetRemainingBytes();
                keys.assign(ok ? _iNumRows : 0, 0);
                if (!keys.empty())
                    _oLoad.vRead(keys.data(), uint32_t(_iNumRows) * 4);
            }
            else
            {
                ok = ReadValues(_oLoad, column, keys, text);
            }
            _oLoad.vCloseChunk(DBS_DIFF_CHUNK_VALUES);
        }
        _oLoad.vCloseChunk(DBS_DIFF_CHUNK_COLUMN);
        if (!ok)
            return false;
    }
    _oLoad.vCloseArray();
    return true;
}

bool DBS_CTableDiff::ReadValues(Chk_CLoad& _oLoad, int32_t _iColumn, const std::vector<int32_t>& _aiKeys,
                                std::vector<char>& _acText)
{
    DBS_CTableData& table = *m_poTable;
    DBS_CColumn* poColumn = table.GetColumn(_iColumn);
    if (poColumn == nullptr)
        return true;
    const int32_t family = poColumn->GetDataType();
    for (int32_t key : _aiKeys)
    {
        const bool isKey = table.IsKey(key);
        TWK_ASSERT_AS(4, isKey, "m_poTable->IsKey(diPrimaryKeys[k])",
                      String_Format("Table %s : key is dropped %d", table.GetName(), key));
        const int32_t row = isKey ? table.IndexFromKey(key) : -1;
        bool ok = true;
        switch (family)
        {
        case EDATATYPE_Int32:
        case EDATATYPE_Float:
        {
            int32_t bits = 0;
            ok = ReadInt(_oLoad, bits);
            if (!ok || row < 0)
                break;
            if (family == EDATATYPE_Int32)
                poColumn->iSet(row, bits, false);
            else
            {
                float value;
                std::memcpy(&value, &bits, 4);
                poColumn->fSet(row, value, false);
            }
            break;
        }
        case EDATATYPE_String:
        {
            int32_t length = 0;
            ok = ReadInt(_oLoad, length) && length > 0 && uint32_t(length) <= _oLoad.uiGetRemainingBytes();
            if (!ok)
                break;
            _acText.resize(length);
            _oLoad.vRead(_acText.data(), uint32_t(length));
            ok = _acText[length - 1] == '\0';
            if (ok && row >= 0)
                poColumn->szSet(row, _acText.data(), false);
            break;
        }
        case EDATATYPE_ListFloat:
        case EDATATYPE_ListInt:
        {
            int32_t count = 0;
            ok = ReadInt(_oLoad, count) && count >= 0 && uint64_t(count) * 4 <= _oLoad.uiGetRemainingBytes();
            if (!ok)
                break;
            if (row >= 0)
                poColumn->SetListSize(row, count, false);
            for (int32_t element = 0; element < count; ++element)
            {
                int32_t bits = 0;
                ReadInt(_oLoad, bits);
                if (row < 0)
                    continue;
                if (family == EDATATYPE_ListInt)
                    poColumn->iListSet(row, element, bits, false);
                else
                {
                    float value;
                    std::memcpy(&value, &bits, 4);
                    poColumn->fListSet(row, element, value, false);
                }
            }
            break;
        }
        default: break;
        }
        // A value that does not fit what is left of the chunk ends the column.
        if (!ok)
        {
            TWK_CHECK(false, String_Format("Table %s : bad value for key %d in column %s", table.GetName(), key,
                                           poColumn->GetName()));
            return false;
        }
    }
    return true;
}
