#include "database/dbs_cdatabase.h"

#include "database/dbs_cfileallocator.h"
#include "database/dbs_ctable.h"
#include "foundation/cassert.h"
#include "foundation/chk_csave.h"
#include "foundation/file_folders.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/log.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "platform/file_system.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

DBS_CDatabase::DBS_CDatabase(DBS_CManager* _poManager, Mem_CAllocator* _poAllocator)
    : m_poAllocator(_poAllocator), m_poManager(_poManager)
{
}

DBS_CDatabase::~DBS_CDatabase() = default;

void DBS_CDatabase::SetName(const char* _szName)
{
    TWK_ASSERT_AS(2, _szName != nullptr, "_szName != NULL", "string null");
    if (_szName)
        m_szName = _szName;
}

int32_t DBS_CDatabase::GetTableIndex(const char* _szTableName) const
{
    if (_szTableName == nullptr)
        return -1;
    const int32_t numTables = GetNumTables();
    for (int32_t i = 0; i < numTables; ++i)
    {
        const DBS_CTable* table = GetTableAt(i);
        if (table && std::strcmp(table->GetName(), _szTableName) == 0)
            return i;
    }
    return -1;
}

DBS_CTable* DBS_CDatabase::GetTableByName(const char* _szTableName) const
{
    const int32_t index = GetTableIndex(_szTableName);
    return index < 0 ? nullptr : GetTableAt(index);
}

void DBS_CDatabase::ResetIdToTable(int32_t _iNumOriginalTables)
{
    m_dpoIdToTable.assign(_iNumOriginalTables > 0 ? _iNumOriginalTables + 1 : 1, nullptr);
}

void DBS_CDatabase::SetIdToTable(int32_t _iTableId, DBS_CTable* _poTable)
{
    if (_iTableId > 0 && _iTableId < GetIdToTableSize())
        m_dpoIdToTable[_iTableId] = _poTable;
}

DBS_CTable* DBS_CDatabase::GetIdToTable(int32_t _iTableId) const
{
    return _iTableId > 0 && _iTableId < GetIdToTableSize() ? m_dpoIdToTable[_iTableId] : nullptr;
}

DBS_CTable* DBS_CDatabase::GetTable(int32_t _iTableId) const
{
    const int32_t tableId = _iTableId >= 0 ? _iTableId / 256 : 0;
    TWK_ASSERT_AS(2, tableId > 0, "_iTableId > 0", "wrong table id");
    TWK_ASSERT_AS(2, tableId <= GetNumOriginalTables(), "_iTableId <= GetNumOriginalTables()", "wrong table id");
    if (tableId <= 0 || tableId > GetNumOriginalTables())
        return nullptr;
    return GetIdToTable(tableId);
}

DBS_CTable* DBS_CDatabase::FindTable(int32_t _iTableId) const
{
    const int32_t tableId = _iTableId >= 0 ? _iTableId / 256 : 0;
    if (tableId <= 0 || tableId > GetNumOriginalTables())
        return nullptr;
    return GetIdToTable(tableId);
}

bool DBS_CDatabase::HasColumn(int32_t _iColumnId) const
{
    const DBS_CTable* table = FindTable(_iColumnId);
    return table != nullptr && table->HasColumnId(_iColumnId);
}

void DBS_CDatabase::Update()
{
    const int32_t numTables = GetNumTables();
    for (int32_t i = 0; i < numTables; ++i)
        if (DBS_CTable* table = GetTableAt(i))
            table->DeleteNow();
}

namespace
{
void PutWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutWord(bytes, bits);
}

void WriteWordChunk(Chk_CSave& save, uint32_t chunkId, const char* description, uint32_t value)
{
    std::vector<uint8_t> bytes;
    PutWord(bytes, value);
    save.vOpenChunk(chunkId, description);
    save.vWrite(bytes.data(), 4);
    save.vCloseChunk(chunkId);
}

void WriteBytesChunk(Chk_CSave& save, uint32_t chunkId, const std::vector<uint8_t>& bytes)
{
    save.vOpenChunk(chunkId, nullptr);
    save.vWrite(bytes.data(), static_cast<uint32_t>(bytes.size()));
    save.vCloseChunk(chunkId);
}

// Chunks 34 and 35 of one column, cell by cell through the table interface.
void WriteColumnCells(Chk_CSave& save, const DBS_CTable& table, int32_t column, int32_t type)
{
    const int32_t numRows = table.GetNumRows();
    std::vector<uint8_t> fixed;
    uint64_t sum = 0;
    uint8_t bits = 0;
    DBS_CCell cell;
    for (int32_t row = 0; row < numRows; ++row)
    {
        table.GetCell(column, row, cell);
        switch (type)
        {
        case EDATATYPE_Int32: PutWord(fixed, static_cast<uint32_t>(cell.iGet())); break;
        case EDATATYPE_Float:
        case EDATATYPE_Double: PutFloat(fixed, cell.fGet()); break; // doubles are stored as 4-byte floats
        case EDATATYPE_Bool:
        {
            const int32_t value = cell.iGet();
            TWK_ASSERT_AS(2, value == 0 || value == 1, "iData == 0 || iData == 1", "Unexpected boolean value");
            if (value != 0)
                bits = static_cast<uint8_t>(bits | (1u << (row & 7)));
            if ((row & 7) == 7 || row == numRows - 1)
            {
                fixed.push_back(bits);
                bits = 0;
            }
            break;
        }
        case EDATATYPE_Int8: fixed.push_back(static_cast<uint8_t>(cell.iGet())); break;
        case EDATATYPE_Int16:
        {
            const uint32_t value = static_cast<uint32_t>(cell.iGet());
            fixed.push_back(static_cast<uint8_t>(value));
            fixed.push_back(static_cast<uint8_t>(value >> 8));
            break;
        }
        case EDATATYPE_String:
        {
            const uint32_t size = static_cast<uint32_t>(std::strlen(cell.szGet())) + 1;
            PutWord(fixed, size);
            sum += size;
            break;
        }
        case EDATATYPE_ListInt:
        case EDATATYPE_ListFloat:
        {
            const int32_t count = cell.GetListSize();
            const uint32_t size = count > 0 ? static_cast<uint32_t>(count) : 0;
            PutWord(fixed, size);
            sum += size;
            break;
        }
        default: break;
        }
    }
    TWK_ASSERT_AS(2, DBS_DataType::IsKnown(type), "0", "Unhandled type yet.");
    WriteBytesChunk(save, DBS_CHUNK_COLUMN_FIXED, fixed);

    if (sum == 0 || (type != EDATATYPE_String && type != EDATATYPE_ListInt && type != EDATATYPE_ListFloat))
        return;
    std::vector<uint8_t> variable;
    PutWord(variable, static_cast<uint32_t>(type == EDATATYPE_String ? sum : 4 * sum));
    for (int32_t row = 0; row < numRows; ++row)
    {
        table.GetCell(column, row, cell);
        if (type == EDATATYPE_String)
        {
            const char* text = cell.szGet();
            variable.insert(variable.end(), text, text + std::strlen(text) + 1);
            continue;
        }
        const int32_t count = cell.GetListSize();
        for (int32_t element = 0; element < count; ++element)
        {
            if (type == EDATATYPE_ListInt)
                PutWord(variable, static_cast<uint32_t>(cell.iListGet(element)));
            else
                PutFloat(variable, cell.fListGet(element));
        }
    }
    WriteBytesChunk(save, DBS_CHUNK_COLUMN_VARIABLE, variable);
}
}

void DBS_CDatabase::Write(Chk_CSave& _oSave)
{
    const int32_t numOriginalTables = GetNumOriginalTables();
    // Rows marked for deletion are never written.
    Update();

    _oSave.vOpenChunk(DBS_CHUNK_ROOT, DBS_DATABASE_FILE_DESCRIPTION);
    WriteWordChunk(_oSave, DBS_CHUNK_NUM_ORIGINAL_TABLES, nullptr, static_cast<uint32_t>(numOriginalTables));

    const int32_t numTables = GetNumTables();
    _oSave.vOpenChunk(DBS_CHUNK_TABLES, nullptr);
    _oSave.vOpenArray(static_cast<uint32_t>(numTables));
    for (int32_t position = 0; position < numTables; ++position)
    {
        const DBS_CTable* table = GetTableAt(position);
        if (table == nullptr)
            continue;
        _oSave.vOpenChunk(DBS_CHUNK_TABLE, table->GetName());
        WriteWordChunk(_oSave, DBS_CHUNK_TABLE_ID, nullptr, static_cast<uint32_t>(table->GetTableId()));
        WriteWordChunk(_oSave, DBS_CHUNK_NUM_ROWS, nullptr, static_cast<uint32_t>(table->GetNumRows()));
        WriteWordChunk(_oSave, DBS_CHUNK_NUM_ORIGINAL_COLUMNS, nullptr,
                       static_cast<uint32_t>(table->GetNumOriginalColumns()));

        const int32_t numColumns = table->GetNumColumns();
        _oSave.vOpenChunk(DBS_CHUNK_COLUMNS, nullptr);
        _oSave.vOpenArray(static_cast<uint32_t>(numColumns));
        for (int32_t column = 0; column < numColumns; ++column)
        {
            const char* name = table->GetColumnName(column);
            const int32_t type = table->GetStorageType(column);
            _oSave.vOpenChunk(DBS_CHUNK_COLUMN, name);
            WriteWordChunk(_oSave, DBS_CHUNK_COLUMN_ID, nullptr, static_cast<uint32_t>(table->GetColumnId(column)));
            WriteWordChunk(_oSave, DBS_CHUNK_COLUMN_TYPE, name, static_cast<uint32_t>(type));
            WriteColumnCells(_oSave, *table, column, type);
            _oSave.vCloseChunk(DBS_CHUNK_COLUMN);
        }
        _oSave.vCloseArray();
        _oSave.vCloseChunk(DBS_CHUNK_COLUMNS);
        _oSave.vCloseChunk(DBS_CHUNK_TABLE);
    }
    _oSave.vCloseArray();
    _oSave.vCloseChunk(DBS_CHUNK_TABLES);
    _oSave.vCloseChunk(DBS_CHUNK_ROOT);
}

bool DBS_CDatabase::Save(const char* _szFilename, bool _bCompress)
{
    TWK_ASSERT_AS(2, _szFilename != nullptr, "_szFilename != NULL", "string null");
    if (_szFilename == nullptr)
        return false;
    TWK_LOG("DBS_CDatabase::Save _szFilename=%s bCompress=%d", _szFilename, _bCompress ? 1 : 0);

    // The image is built in memory, then written beside the target and renamed over it: a failed
    // or interrupted save leaves the previous file whole.
    DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase save");
    Chk_CSave save(allocator.Get());
    if (save.vOpenFile(_szFilename, _bCompress, true) != 0)
        return false;
    Write(save);
    if (_bCompress)
        save.vCompress();
    const uint8_t* image = save.pGetMemory();
    const uint32_t size = save.uiGetSize();
    bool saved = image != nullptr && !save.bHasWriteError() &&
                 Platform_AtomicWriteFile(Platform_ResolvePath(_szFilename, true), image, size);
    save.vCloseFile();
    TWK_CHECK(saved, String_Format("Database %s could not be saved to %s", GetName(), _szFilename));
    return saved;
}

bool DBS_CDatabase::Rename(const char* _szOldPath, const char* _szNewPath)
{
    if (_szOldPath == nullptr || _szNewPath == nullptr)
        return false;
    TWK_LOG("DBS_CDatabase::Rename _szOldPath=%s _szNewPath=%s", _szOldPath, _szNewPath);
    // The old file goes only once the new one is safely written.
    if (!Save(_szNewPath, false))
        return false;
    // Renaming a file to itself keeps the file just written.
    const std::string oldPath = Platform_ResolvePath(_szOldPath);
    if (oldPath != Platform_ResolvePath(_szNewPath))
        FS::CFileTools::Remove(FS::CPath(oldPath));
    return true;
}

std::string DBS_CDatabase::GetDebugPrintFolder()
{
    return Platform_MapSeparators(std::string(File_szGetBaseDirectory()) + "/" + "..\\Debug\\DebugTxtPrint");
}

namespace
{
std::string CellText(const DBS_CTable& table, int32_t column, int32_t row)
{
    constexpr int32_t MAX_LIST_PRINT = 1024;
    DBS_CCell cell;
    table.GetCell(column, row, cell);
    const int32_t family = table.GetDataType(column);
    switch (family)
    {
    case EDATATYPE_Int32: return String_Printf("%i", cell.iGet());
    case EDATATYPE_Float: return String_Printf("%f", static_cast<double>(cell.fGet()));
    case EDATATYPE_String: return cell.szGet();
    case EDATATYPE_ListFloat:
    case EDATATYPE_ListInt:
    {
        std::string text = "(";
        const int32_t count = cell.GetListSize();
        const int32_t shown = count < MAX_LIST_PRINT ? count : MAX_LIST_PRINT;
        for (int32_t element = 0; element < shown; ++element)
        {
            if (element)
                text += ',';
            text += family == EDATATYPE_ListInt ? String_Printf("%i", cell.iListGet(element))
                                                : String_Printf("%g", static_cast<double>(cell.fListGet(element)));
        }
        if (count >= MAX_LIST_PRINT)
            text += ",...";
        return text + ")";
    }
    default: TWK_ASSERT_AS(2, false, "0", "Unhandled type yet."); return std::string();
    }
}
}

void DBS_CDatabase::DebugPrint(const char* _szSeparator, const char* _szFolder)
{
    const std::string separator = _szSeparator ? _szSeparator : "\t";
    // The folder is composed, never entered: the working directory stays as it is.
    std::string folder = _szFolder ? Platform_MapSeparators(_szFolder) : GetDebugPrintFolder();
    if (!FS::CFileTools::IsDirectory(FS::CPath(folder)) && !Platform_CreateDirectories(folder))
        folder = File_szGetCurrentDirectory();

    const int32_t numTables = GetNumTables();
    Log_CProgressBar progress(static_cast<uint32_t>(numTables > 0 ? numTables : 0));
    for (int32_t position = 0; position < numTables; ++position)
    {
        if (progress.GetTotal() != 0)
            progress.Update(static_cast<uint32_t>(position));
        const DBS_CTable* table = GetTableAt(position);
        if (table == nullptr)
            continue;
        // Table names come from database files: only a plain name becomes a file name.
        const std::string name = table->GetName();
        const bool plain = PathString_IsPlainFileName(name + ".ods");
        TWK_CHECK(plain, String_Format("table name %s is not a plain file name", name.c_str()));
        if (!plain)
            continue;
        std::FILE* file = nullptr;
        for (int attempt = 0; attempt < 5 && file == nullptr; ++attempt)
        {
            const std::string fileName = attempt == 0 ? String_Printf("%s.ods", name.c_str())
                                                      : String_Printf("%s_%d.ods", name.c_str(), attempt);
            file = std::fopen(Platform_ResolvePath(folder + "/" + fileName, true).c_str(), "w");
        }
        TWK_CHECK(file != nullptr, "Trop de fichier DebugPrint ouverts ! Faut cleaner un peu !");
        if (file == nullptr)
            continue;

        const int32_t numColumns = table->GetNumColumns();
        std::string line;
        for (int32_t column = 0; column < numColumns; ++column)
        {
            if (column)
                line += separator;
            line += std::string("_") + table->GetColumnName(column);
        }
        line += '\n';
        std::fputs(line.c_str(), file);
        const int32_t numRows = table->GetNumRows();
        for (int32_t row = 0; row < numRows; ++row)
        {
            line.clear();
            for (int32_t column = 0; column < numColumns; ++column)
            {
                if (column)
                    line += separator;
                line += CellText(*table, column, row);
            }
            line += '\n';
            std::fputs(line.c_str(), file);
        }
        std::fclose(file);
    }
}
