#include "database/databasecheck.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_constants.h"
#include "database/stagecheck.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/log.h"
#include "foundation/strings.h"

// ---- DatabaseCheck_CColumn ----------------------------------------------------------------------

DatabaseCheck_CColumn::DatabaseCheck_CColumn(DBS_CDatabase* _poDatabase, int32_t _iColumn)
{
    if (!_poDatabase)
        return;
    m_poTable = _poDatabase->FindTable(_iColumn);
    if (m_poTable && m_poTable->HasColumnId(_iColumn))
        m_poAccessor = std::make_unique<DBS_CAccessor>(_poDatabase, _iColumn);
}

DatabaseCheck_CColumn::~DatabaseCheck_CColumn() = default;

int32_t DatabaseCheck_CColumn::GetNumRows() const
{
    return m_poTable ? m_poTable->GetNumRows() : 0;
}

bool DatabaseCheck_CColumn::IsKey(int32_t _iKey) const
{
    return m_poTable && m_poTable->IsKey(_iKey);
}

int32_t DatabaseCheck_CColumn::GetKey(int32_t _iRow, int32_t _eRowType) const
{
    if (!m_poTable || _iRow < 0 || _iRow >= m_poTable->GetNumRows())
        return -1;
    return m_poTable->ConvertRow(_iRow, _eRowType, EROW_Key);
}

bool DatabaseCheck_CColumn::HasRow(int32_t _eRowType, int32_t _iRow) const
{
    if (!m_poAccessor)
        return false;
    if (_eRowType == EROW_Key)
        return m_poTable->IsKey(_iRow);
    return _iRow >= 0 && _iRow < m_poTable->GetNumRows();
}

int32_t DatabaseCheck_CColumn::iGet(int32_t _eRowType, int32_t _iRow)
{
    return HasRow(_eRowType, _iRow) ? m_poAccessor->iGet(_eRowType, _iRow) : 0;
}

std::string DatabaseCheck_CColumn::szGet(int32_t _eRowType, int32_t _iRow)
{
    return HasRow(_eRowType, _iRow) ? std::string(m_poAccessor->szGet(_eRowType, _iRow)) : std::string();
}

int32_t DatabaseCheck_CColumn::GetListSize(int32_t _eRowType, int32_t _iRow)
{
    return HasRow(_eRowType, _iRow) ? m_poAccessor->GetListSize(_eRowType, _iRow) : 0;
}

int32_t DatabaseCheck_CColumn::iListGet(int32_t _eRowType, int32_t _iRow, int32_t _iElement)
{
    return HasRow(_eRowType, _iRow) ? m_poAccessor->iListGet(_eRowType, _iRow, _iElement) : 0;
}

int32_t DatabaseCheck_CColumn::iFind(int32_t _iValue)
{
    return m_poAccessor ? m_poAccessor->iFind(EROW_Key, _iValue, 0) : -1;
}

void DatabaseCheck_CColumn::Sort(int32_t _iDirection)
{
    if (m_poAccessor)
        m_poAccessor->Sort(_iDirection);
}

// ---- DatabaseCheck: the whole check -------------------------------------------------------------

void DatabaseCheck::Write(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}

bool DatabaseCheck::ReportError(const std::string& _sText)
{
    Write(_sText);
    return false;
}

bool DatabaseCheck::CheckMod(DBS_CDatabase* _poDatabase)
{
    if (!_poDatabase || _poDatabase->GetNumTables() <= 0)
        return false;
    m_poDatabase = _poDatabase;
    const bool database = CheckDatabase();
    const bool races = CheckRaces();
    if (!database || !races)
        Write("Mod FAILED to validate!");
    return database && races;
}

bool DatabaseCheck::CheckDatabase()
{
    Write("<CheckDatabase>");
    DatabaseCheck_CColumn startingYear(m_poDatabase, GAM_config_game_i_starting_year);
    m_iStartingYear = startingYear.iGet(EROW_Index, 0);

    bool result = CheckDatabaseVersion();
    result = ApplyRules() && result;

    if (!result)
        Write("Database FAILED to validate!");
    Write("</CheckDatabase>");
    return result;
}

bool DatabaseCheck::CheckDatabaseVersion()
{
    // Tables that older databases lack; STA_race stands for its newest columns.
    static const int32_t s_aiTables[] = {
        DYN_cyclist_impact_moral, STA_impact_moral,      STA_trigger_impact_moral,   STA_trigger_moral,
        DYN_cyclist_racestats,    DYN_result_season,     STA_race_fkID_iconic_region, STA_race_gene_b_national_tour,
        STA_race_value_i_offsetLeapYear,
    };
    for (int32_t table : s_aiTables)
        if (!HasTable(table))
            return ReportError("Wrong database version!");
    return true;
}

bool DatabaseCheck::CheckRaces()
{
    Write("<CheckRaces>");
    StageCheck stageCheck(m_poDatabase);
    if (m_poFolders)
    {
        stageCheck.AddStageFolder(m_poFolders->GetFolderPath(FOLDER_DATA_STAGES));
        stageCheck.AddStageFolder(m_poFolders->GetFolderPath(FOLDER_QZ_STAGES));
    }
    else
    {
        stageCheck.AddStageFolder(Folder_GetPath(FOLDER_DATA_STAGES));
        stageCheck.AddStageFolder(Folder_GetPath(FOLDER_QZ_STAGES));
    }
    const bool result = stageCheck.Run();
    if (!result)
        Write("Stage folder FAILED to validate!");
    Write("</CheckRaces>");
    return result;
}

// ---- Tables, columns and cells --------------------------------------------------------------------

int32_t DatabaseCheck::GetNumRows(int32_t _iTable)
{
    if (!m_poDatabase)
        return -1;
    const DBS_CTable* table = m_poDatabase->FindTable(_iTable);
    return table ? table->GetNumRows() : -1;
}

bool DatabaseCheck::HasTable(int32_t _iTable)
{
    return GetNumRows(_iTable) >= 0;
}

bool DatabaseCheck::CheckTable(int32_t _iTable, const std::string& _sName)
{
    if (HasTable(_iTable))
        return true;
    return ReportError(String_Printf("Table %s is missing!", _sName.c_str()));
}

bool DatabaseCheck::SetTable(int32_t _iTable, const std::string& _sName)
{
    if (!CheckTable(_iTable, _sName))
    {
        m_iCurrentTable = 0;
        m_sCurrentTableName.clear();
        return false;
    }
    m_iCurrentTable = _iTable;
    m_sCurrentTableName = _sName;
    return true;
}

bool DatabaseCheck::CheckColumn(int32_t _iColumn, const char* _szName)
{
    if (m_poDatabase && m_poDatabase->HasColumn(_iColumn))
        return true;
    return ReportError(String_Printf("Table %s: Column %s is missing!", m_sCurrentTableName.c_str(), _szName));
}

int32_t DatabaseCheck::GetInt(int32_t _iColumn, int32_t _iKey)
{
    DatabaseCheck_CColumn column(m_poDatabase, _iColumn);
    return column.iGet(EROW_Key, _iKey);
}

std::string DatabaseCheck::GetString(int32_t _iColumn, int32_t _iKey)
{
    DatabaseCheck_CColumn column(m_poDatabase, _iColumn);
    return column.szGet(EROW_Key, _iKey);
}

void DatabaseCheck::SortByColumn(int32_t _iColumn)
{
    DatabaseCheck_CColumn column(m_poDatabase, _iColumn);
    column.Sort(1);
}

void DatabaseCheck::ForEachRowKey(int32_t _iTable, const std::function<void(int32_t)>& _fnRule)
{
    DatabaseCheck_CColumn table(m_poDatabase, _iTable);
    const int32_t rows = table.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        _fnRule(table.GetKey(row, EROW_Index));
}

bool DatabaseCheck::IsKeyOf(int32_t _iTarget, int32_t _iKey)
{
    const DBS_CTable* table = m_poDatabase ? m_poDatabase->FindTable(_iTarget) : nullptr;
    return table && table->IsKey(_iKey);
}

std::string DatabaseCheck::ConstantText(const std::string& _sConstant) const
{
    const size_t skip = m_sCurrentTableName.size() + 1;
    return _sConstant.size() > skip ? _sConstant.substr(skip) : std::string();
}

// ---- Rule operations ------------------------------------------------------------------------------

bool DatabaseCheck::CheckNumRows(int32_t _iNumRows, bool _bReadOnly)
{
    if (GetNumRows(m_iCurrentTable) == _iNumRows)
        return true;
    const char* format = _bReadOnly ? "Table %s is read only and must have exactly %d rows. No modification will be "
                                      "taken into account!"
                                    : "Table %s must have exactly %d rows.";
    return ReportError(String_Printf(format, m_sCurrentTableName.c_str(), _iNumRows));
}

bool DatabaseCheck::CheckIntValue(bool _bAllowSpecial, int32_t _iKey, int32_t _iColumn, const char* _szColumn,
                                  int32_t _iMin, int32_t _iMax, int32_t _iSpecial)
{
    DatabaseCheck_CColumn column(m_poDatabase, _iColumn);
    if (!column.Exists())
        return false;
    const int32_t value = column.iGet(EROW_Key, _iKey);
    if (_iMin <= value && value <= _iMax)
        return true;
    if (_bAllowSpecial && (_iSpecial < 0 ? value < 0 : value == _iSpecial))
        return true;
    return ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong integer value (%d <= %d <= %d)",
                                     m_sCurrentTableName.c_str(), _iKey, _szColumn, _iMin, value, _iMax));
}

bool DatabaseCheck::CheckIntColumn(bool _bAllowSpecial, int32_t _iColumn, const char* _szColumn, int32_t _iMin,
                                   int32_t _iMax, int32_t _iSpecial)
{
    bool result = CheckColumn(_iColumn, _szColumn);
    ForEachRowKey(m_iCurrentTable, [&](int32_t key) {
        result = CheckIntValue(_bAllowSpecial, key, _iColumn, _szColumn, _iMin, _iMax, _iSpecial) && result;
    });
    return result;
}

bool DatabaseCheck::CheckForeignKey(bool _bZeroAllowed, bool _bDuplicatesAllowed, int32_t _iKey, int32_t _iColumn,
                                    const char* _szColumn, int32_t _iTarget, const char* _szTarget)
{
    DatabaseCheck_CColumn column(m_poDatabase, _iColumn);
    if (!column.Exists())
        return false;
    const int32_t value = column.iGet(EROW_Key, _iKey);
    const bool isKey = IsKeyOf(_iTarget, value);
    if (!_bDuplicatesAllowed && value >= 1 && isKey)
    {
        if (!m_setSeenKeys.insert(value).second)
            return ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Duplicated foreign key (%d) to "
                                             "table %s (no duplicates allowed)",
                                             m_sCurrentTableName.c_str(), _iKey, _szColumn, value, _szTarget));
    }
    if ((_bZeroAllowed && value == 0) || isKey)
        return true;
    return ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong foreign key (%d) to table %s",
                                     m_sCurrentTableName.c_str(), _iKey, _szColumn, value, _szTarget));
}

bool DatabaseCheck::CheckForeignKeyColumn(bool _bZeroAllowed, bool _bDuplicatesAllowed, int32_t _iColumn,
                                          const char* _szColumn, int32_t _iTarget, const char* _szTarget)
{
    bool result = CheckColumn(_iColumn, _szColumn);
    m_setSeenKeys.clear();
    ForEachRowKey(m_iCurrentTable, [&](int32_t key) {
        result = CheckForeignKey(_bZeroAllowed, _bDuplicatesAllowed, key, _iColumn, _szColumn, _iTarget, _szTarget) &&
                 result;
    });
    return result;
}

bool DatabaseCheck::CheckForeignKeyListColumn(bool _bZeroAllowed, bool _bDuplicatesAllowed, int32_t _iColumn,
                                              const char* _szColumn, int32_t _iTarget, const char* _szTarget)
{
    bool result = CheckColumn(_iColumn, _szColumn);
    DatabaseCheck_CColumn column(m_poDatabase, _iColumn);
    if (!column.Exists())
        return false;
    ForEachRowKey(m_iCurrentTable, [&](int32_t key) {
        m_setSeenKeys.clear();
        const int32_t size = column.GetListSize(EROW_Key, key);
        for (int32_t element = 0; element < size; ++element)
        {
            const int32_t value = column.iListGet(EROW_Key, key, element);
            if (value == 0)
                continue;
            const bool isKey = IsKeyOf(_iTarget, value);
            if (!_bDuplicatesAllowed && value >= 1 && isKey && !m_setSeenKeys.insert(value).second)
            {
                result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Duplicated foreign key (%d) "
                                                   "to table %s (no duplicates allowed)",
                                                   m_sCurrentTableName.c_str(), key, _szColumn, value, _szTarget));
            }
            if (!isKey)
                result = ReportError(String_Printf("Table %s [Row ID = %d / Column = %s]: Wrong foreign key (%d) to "
                                                   "table %s",
                                                   m_sCurrentTableName.c_str(), key, _szColumn, value, _szTarget));
        }
    });
    return result;
}

bool DatabaseCheck::CheckCompulsoryRow(int32_t _iKey, const char* _szConstant, int32_t _iIdColumn)
{
    DatabaseCheck_CColumn column(m_poDatabase, _iIdColumn);
    const int32_t key = column.iFind(_iKey);
    if (key > 0)
    {
        m_iReservedKey = key;
        m_sReservedConstant = _szConstant;
        return true;
    }
    m_iReservedKey = 0;
    m_sReservedConstant.clear();
    return ReportError(String_Printf("Table %s [Key ID = %d]: Missing compulsory row with CONSTANT = %s",
                                     m_sCurrentTableName.c_str(), _iKey, ConstantText(_szConstant).c_str()));
}

bool DatabaseCheck::SetReservedRow(int32_t _iKey, const char* _szConstant, int32_t _iIdColumn)
{
    return CheckCompulsoryRow(_iKey, _szConstant, _iIdColumn);
}

bool DatabaseCheck::CheckReservedRowValue(int32_t _iColumn, const char* _szColumn, const char* _szExpected)
{
    if (m_iReservedKey == 0)
        return false;
    if (GetString(_iColumn, m_iReservedKey) == _szExpected)
        return true;
    return ReportError(String_Printf("Table %s [Key ID = %d]: Reserved row with CONSTANT = %s ; %s = %s",
                                     m_sCurrentTableName.c_str(), m_iReservedKey,
                                     ConstantText(m_sReservedConstant).c_str(), _szColumn, _szExpected));
}

// ---- The check run by the application shell -------------------------------------------------------

bool DatabaseCheck_RunCheckDb(DBS_CManager* _poManager, bool _bOfficial, DBS_CDatabase* _poServerDatabase,
                              const FolderProvider* _poFolders)
{
    TWK_ASSERT_AS(2, _poManager != nullptr, "Game_Dadider::s_poDBManager != nullptr",
                  "Game_Dadider::CheckDb: Invalid Game_Dadider::s_poDBManager!");
    if (!_poManager)
        return false;

    DBS_CDatabase* database = _poServerDatabase;
    int32_t tempIndex = 0;
    std::string path;
    if (_bOfficial)
    {
        path = (_poFolders ? _poFolders->GetFolderPath(FOLDER_DATA) : Folder_GetPath(FOLDER_DATA)) +
               DATABASECHECK_OFFICIAL_FILE;
        tempIndex = _poManager->CreateDatabase(DATABASECHECK_TEMP_DATABASE);
        DBS_CDatabaseData* data = tempIndex > 0 ? _poManager->GetDatabaseData(tempIndex) : nullptr;
        if (data)
            data->Load(path.c_str());
        database = data;
    }

    bool result = false;
    if (!database || database->GetNumTables() <= 0)
    {
        TWK_CHECK(false, _bOfficial ? String_Printf("CheckDb: Server database could not be loaded and thus was not "
                                                    "checked! [%s]",
                                                    path.c_str())
                                    : std::string("CheckDb: Server database could not be loaded and thus was not "
                                                  "checked!"));
    }
    else
    {
        DatabaseCheck check;
        check.SetFolderProvider(_poFolders);
        result = check.CheckMod(database);
        Log::Flush();
    }
    // The temporary database goes in every case, so repeated checks do not pile up databases.
    if (tempIndex > 0)
        _poManager->DeleteDatabase(tempIndex);
    return result;
}
