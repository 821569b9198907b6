#pragma once
// The database and mod check. A mod brings a modified game database and stage files of its own;
// the check walks a fixed list of rules over the tables of the database (presence of tables and
// columns, row counts, integer ranges, foreign keys and their uniqueness, compulsory rows, and
// cross-table rules on contracts, dates, races and stages), then checks that every stage the
// database names exists as a stage file. Every broken rule writes one line to the program log;
// the check never stops at the first failure and answers pass or fail at the end.
//
// The check changes no data; the only lasting effect is the sort order it gives STA_stage.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class DBS_CAccessor;
class DBS_CDatabase;
class DBS_CManager;
class DBS_CTable;
class FolderProvider;

// Reads one column of a database without reports: a missing table, column or row reads as 0, the
// empty text or an empty list (the check reports what is missing in its own words).
class DatabaseCheck_CColumn
{
public:
    DatabaseCheck_CColumn(DBS_CDatabase* _poDatabase, int32_t _iColumn);
    ~DatabaseCheck_CColumn();
    DatabaseCheck_CColumn(const DatabaseCheck_CColumn&) = delete;
    DatabaseCheck_CColumn& operator=(const DatabaseCheck_CColumn&) = delete;

    bool Exists() const { return m_poAccessor != nullptr; }
    // Rows of the column's table (0 when the table is missing).
    int32_t GetNumRows() const;
    bool IsKey(int32_t _iKey) const;
    // Key of the row at an index (EROW_Index) or a position of the sort order (EROW_SortedIndex).
    int32_t GetKey(int32_t _iRow, int32_t _eRowType) const;
    int32_t iGet(int32_t _eRowType, int32_t _iRow);
    std::string szGet(int32_t _eRowType, int32_t _iRow);
    int32_t GetListSize(int32_t _eRowType, int32_t _iRow);
    int32_t iListGet(int32_t _eRowType, int32_t _iRow, int32_t _iElement);
    // Key of the first row, from index 0, whose cell holds the value; -1 when none does.
    int32_t iFind(int32_t _iValue);
    // Sorts the column's table by the column (stable, from its current sort order).
    void Sort(int32_t _iDirection);

private:
    bool HasRow(int32_t _eRowType, int32_t _iRow) const;

    DBS_CTable* m_poTable = nullptr;
    std::unique_ptr<DBS_CAccessor> m_poAccessor;
};

class DatabaseCheck
{
public:
    // Sponsor regions up to this value are countries, above it regions.
    static constexpr int32_t THRESHOLD_COUNTRY_TO_REGION = 200;

    DatabaseCheck() = default;

    // The whole check: CheckDatabase and CheckRaces (both always run); "Mod FAILED to validate!"
    // when either failed. False without a line for a database without tables.
    bool CheckMod(DBS_CDatabase* _poDatabase);
    // Every table rule, between "<CheckDatabase>" and "</CheckDatabase>".
    bool CheckDatabase();
    // The stage file check over the data folder's stage folder and the game's stage folder,
    // between "<CheckRaces>" and "</CheckRaces>".
    bool CheckRaces();
    bool CheckDatabaseVersion();

    // The database under check (not owned), for CheckDatabase and CheckRaces run on their own.
    void SetDatabase(DBS_CDatabase* _poDatabase) { m_poDatabase = _poDatabase; }
    DBS_CDatabase* GetDatabase() const { return m_poDatabase; }
    // Where CheckRaces finds its folders; null (the default) asks the installed folder provider.
    void SetFolderProvider(const FolderProvider* _poFolders) { m_poFolders = _poFolders; }

    bool SetTable(int32_t _iTable, const std::string& _sName);
    bool CheckTable(int32_t _iTable, const std::string& _sName);
    bool HasTable(int32_t _iTable);
    int32_t GetNumRows(int32_t _iTable);
    bool CheckColumn(int32_t _iColumn, const char* _szName);
    int32_t GetInt(int32_t _iColumn, int32_t _iKey);
    std::string GetString(int32_t _iColumn, int32_t _iKey);
    void SortByColumn(int32_t _iColumn);
    bool ReportError(const std::string& _sText);

    // ---- Rule operations (on the current table; true when the rule holds) -----------------
    bool CheckNumRows(int32_t _iNumRows, bool _bReadOnly);
    bool CheckIntValue(bool _bAllowSpecial, int32_t _iKey, int32_t _iColumn, const char* _szColumn, int32_t _iMin,
                       int32_t _iMax, int32_t _iSpecial);
    bool CheckIntColumn(bool _bAllowSpecial, int32_t _iColumn, const char* _szColumn, int32_t _iMin, int32_t _iMax,
                        int32_t _iSpecial);
    bool CheckForeignKey(bool _bZeroAllowed, bool _bDuplicatesAllowed, int32_t _iKey, int32_t _iColumn,
                         const char* _szColumn, int32_t _iTarget, const char* _szTarget);
    bool CheckForeignKeyColumn(bool _bZeroAllowed, bool _bDuplicatesAllowed, int32_t _iColumn, const char* _szColumn,
                               int32_t _iTarget, const char* _szTarget);
    bool CheckForeignKeyListColumn(bool _bZeroAllowed, bool _bDuplicatesAllowed, int32_t _iColumn,
                                   const char* _szColumn, int32_t _iTarget, const char* _szTarget);
    bool SetReservedRow(int32_t _iKey, const char* _szConstant, int32_t _iIdColumn);
    bool CheckCompulsoryRow(int32_t _iKey, const char* _szConstant, int32_t _iIdColumn);
    bool CheckReservedRowValue(int32_t _iColumn, const char* _szColumn, const char* _szExpected);

    // ---- State ---------------------------------------------------------------------------------
    int32_t GetCurrentTable() const { return m_iCurrentTable; }
    const std::string& GetCurrentTableName() const { return m_sCurrentTableName; }
    int32_t GetReservedKey() const { return m_iReservedKey; }
    const std::string& GetReservedConstant() const { return m_sReservedConstant; }
    int32_t GetStartingYear() const { return m_iStartingYear; }

private:
    // The fixed rule list, in order (databasecheck_rules.cpp).
    bool ApplyRules();
    // The cross-table rules.
    bool CheckCoaches();             // coaches without a team must be named "-"
    bool CheckContracts();           // contract and rider teams; retiring riders
    bool CheckBirthDates();          // birth dates as YYYYMMDD
    bool CheckSponsorRegions(int32_t _iColumn, const char* _szColumn); // country or region
    bool CheckTeams();               // the reserved team and the sponsors
    bool CheckRaceStages();          // race types and first and last stage keys
    bool CheckStageDates();          // stage numbers, counts and dates
    bool CheckMoralTriggers();       // percentages of each trigger sum to 100

    // Calls _fnRule with the key of every row of a table, in row order.
    void ForEachRowKey(int32_t _iTable, const std::function<void(int32_t)>& _fnRule);
    void Write(const std::string& _sText);
    bool IsKeyOf(int32_t _iTarget, int32_t _iKey);
    // The part of a constant name after the current table name and its underscore.
    std::string ConstantText(const std::string& _sConstant) const;

    DBS_CDatabase* m_poDatabase = nullptr;
    int32_t m_iCurrentTable = 0;
    std::string m_sCurrentTableName;
    int32_t m_iReservedKey = 0;
    std::string m_sReservedConstant;
    std::set<int32_t> m_setSeenKeys;
    int32_t m_iStartingYear = 0;
    const FolderProvider* m_poFolders = nullptr;
};

// The database and mod check the application shell runs for the script function CheckDb.
// With _bOfficial set, the official release database "OfficialRelease.wdb" of the data folder
// (folder 12) is loaded into a temporary database "DATABASE_SERVER_TEMP" of the manager, checked
// and removed again; otherwise the server database is checked. The log is flushed afterwards.
// False without a manager ("Game_Dadider::CheckDb: Invalid Game_Dadider::s_poDBManager!"), when
// the database is missing or has no tables ("CheckDb: Server database could not be loaded and
// thus was not checked!"), or when the check failed. _poFolders null: the installed provider.
bool DatabaseCheck_RunCheckDb(DBS_CManager* _poManager, bool _bOfficial, DBS_CDatabase* _poServerDatabase,
                              const FolderProvider* _poFolders = nullptr);

inline constexpr const char* DATABASECHECK_TEMP_DATABASE = "DATABASE_SERVER_TEMP";
inline constexpr const char* DATABASECHECK_OFFICIAL_FILE = "OfficialRelease.wdb";
