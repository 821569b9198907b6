// Database: load and save of a 200,000-cell database file; keyed reads and writes through
// accessors taken from the ring of Join; a join over two tables. The same keyed reads, writes
// and join run beside against SQLite in memory (prepared statements on an integer primary key).
// Before SQLite is timed, both sides are checked to read the same values for every rider. The
// keyed-read goal compares like with like: BM_AccessorKeyedReadHeld (an accessor the caller
// holds) against BM_SqliteKeyedRead (a statement prepared once); BM_AccessorKeyedRead adds the
// Join per read. SQLite writes run in transactions of 1000 updates, as a user would batch them.
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_ctabledata.h"
#include "foundation/cassert.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr int32_t RIDERS = 20000;   // 20,000 rows x 10 columns = 200,000 cells
constexpr int32_t TEAMS = 200;
constexpr int32_t TEAM = 0x01FF;
constexpr int32_t TEAM_budget = 0x0102;
constexpr int32_t RIDER_fkIDteam = 0x0201;
constexpr int32_t RIDER_points = 0x0202;

struct ColumnDef
{
    const char* name;
    int32_t type;
};

void AddTable(DBS_CDatabaseData& db, int32_t position, const char* name, int32_t id,
              const std::initializer_list<ColumnDef>& columns)
{
    DBS_CTableData* table = db.GetTableDataAt(position);
    table->SetName(name);
    db.SetTableId(table, id);
    table->AllocateColumns(int32_t(columns.size()));
    table->SetNumOriginalColumns(int32_t(columns.size()));
    int32_t c = 0;
    for (const ColumnDef& def : columns)
    {
        table->SetColumnId(c, c);
        table->SetColumnName(c, def.name);
        table->SetColumnType(c, def.type);
        ++c;
    }
}

// team(ID, name, budget) and rider(ID, fkIDteam, points, age, weight, height, name, captain,
// rank, form): deterministic values from a small generator.
std::unique_ptr<DBS_CDatabaseData> BuildDatabase()
{
    auto db = std::make_unique<DBS_CDatabaseData>();
    db->SetNumOriginalTables(2);
    db->AllocateTables(2);
    AddTable(*db, 0, "team", 1, {{"ID", EDATATYPE_Int32}, {"name", EDATATYPE_String}, {"budget", EDATATYPE_Int32}});
    AddTable(*db, 1, "rider", 2,
             {{"ID", EDATATYPE_Int32}, {"fkIDteam", EDATATYPE_Int32}, {"points", EDATATYPE_Int32},
              {"age", EDATATYPE_Int8}, {"weight", EDATATYPE_Float}, {"height", EDATATYPE_Int16},
              {"name", EDATATYPE_String}, {"captain", EDATATYPE_Bool}, {"rank", EDATATYPE_Int32},
              {"form", EDATATYPE_Float}});
    DBS_CTableData* team = db->GetTableDataAt(0);
    for (int32_t k = 1; k <= TEAMS; ++k)
    {
        const int32_t row = team->AddRow(EROW_Index, k);
        team->GetColumn(1)->szSet(row, ("Team " + std::to_string(k)).c_str(), true);
        team->GetColumn(2)->iSet(row, k * 1000, true);
    }
    DBS_CTableData* rider = db->GetTableDataAt(1);
    uint32_t state = 12345;
    for (int32_t k = 1; k <= RIDERS; ++k)
    {
        state = state * 214013u + 2531011u;
        const int32_t r = int32_t(state >> 16);
        const int32_t row = rider->AddRow(EROW_Index, k);
        rider->GetColumn(1)->iSet(row, 1 + r % TEAMS, true);
        rider->GetColumn(2)->iSet(row, r % 5000, true);
        rider->GetColumn(3)->iSet(row, 19 + r % 20, true);
        rider->GetColumn(4)->fSet(row, 55.0f + float(r % 300) / 10.0f, true);
        rider->GetColumn(5)->iSet(row, 160 + r % 40, true);
        rider->GetColumn(6)->szSet(row, ("Rider " + std::to_string(k)).c_str(), true);
        rider->GetColumn(7)->iSet(row, r % 7 == 0 ? 1 : 0, true);
        rider->GetColumn(8)->iSet(row, k, true);
        rider->GetColumn(9)->fSet(row, float(r % 100) / 100.0f, true);
    }
    return db;
}

DBS_CDatabaseData& Database()
{
    static std::unique_ptr<DBS_CDatabaseData> db = BuildDatabase();
    return *db;
}

std::string TempFile()
{
    static const std::string path = "/tmp/twk_bench_database_" + std::to_string(getpid()) + ".wdb";
    return path;
}

// A key sequence that jumps around the table.
inline int32_t NextKey(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return 1 + int32_t((state >> 8) % uint32_t(RIDERS));
}

void BM_SaveDatabase(benchmark::State& state)
{
    DBS_CDatabaseData& db = Database();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Save(TempFile().c_str(), false));
    state.counters["cells"] = double(RIDERS) * 10;
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond);

void BM_LoadDatabase(benchmark::State& state)
{
    if (!Database().Save(TempFile().c_str(), false))
    {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state)
    {
        DBS_CDatabaseData db;
        if (!db.Load(TempFile().c_str()) || db.GetTable(0x02FF)->GetNumRows() != RIDERS)
        {
            state.SkipWithError("load failed");
            break;
        }
    }
    std::remove(TempFile().c_str());
    state.counters["cells"] = double(RIDERS) * 10;
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

// Runs one keyed question per iteration on keys that jump around the table; the answers are summed.
template <typename Question> void KeyedLoop(benchmark::State& state, uint32_t seed, Question question)
{
    int64_t sum = 0;
    for (auto _ : state)
        sum += question(NextKey(seed));
    benchmark::DoNotOptimize(sum);
}

void BM_AccessorKeyedRead(benchmark::State& state)
{
    DBS_CDatabaseData& db = Database();
    KeyedLoop(state, 1, [&](int32_t key) { return db.Join(RIDER_points)->iGet(EROW_Key, key); });
}
BENCHMARK(BM_AccessorKeyedRead);

// The same read through an accessor held by the caller (no Join per read).
void BM_AccessorKeyedReadHeld(benchmark::State& state)
{
    DBS_CAccessor points(&Database(), RIDER_points);
    KeyedLoop(state, 1, [&](int32_t key) { return points.iGet(EROW_Key, key); });
}
BENCHMARK(BM_AccessorKeyedReadHeld);

void BM_AccessorKeyedWrite(benchmark::State& state)
{
    DBS_CDatabaseData& db = Database();
    KeyedLoop(state, 2, [&](int32_t key) {
        db.Join(RIDER_points)->iSet(EROW_Key, key, key & 0xFFF);
        return 0;
    });
}
BENCHMARK(BM_AccessorKeyedWrite);

void BM_AccessorJoinRead(benchmark::State& state)
{
    DBS_CDatabaseData& db = Database();
    KeyedLoop(state, 3, [&](int32_t key) { return db.Join(RIDER_fkIDteam, TEAM_budget)->iGet(EROW_Key, key); });
}
BENCHMARK(BM_AccessorJoinRead);

void BM_AccessorJoinSumAllRows(benchmark::State& state)
{
    DBS_CDatabaseData& db = Database();
    DBS_CAccessor budget(&db, RIDER_fkIDteam, TEAM_budget);
    for (auto _ : state)
        benchmark::DoNotOptimize(budget.iGet(EROW_Sum, 0));
    state.SetItemsProcessed(state.iterations() * RIDERS);
}
BENCHMARK(BM_AccessorJoinSumAllRows)->Unit(benchmark::kMicrosecond);

// ---- SQLite in memory, the same data and the same questions ----------------------------------

struct SqliteDb
{
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* join = nullptr;
    sqlite3_stmt* sum = nullptr;

    SqliteDb()
    {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db,
                     "CREATE TABLE team(ID INTEGER PRIMARY KEY, name TEXT, budget INTEGER);"
                     "CREATE TABLE rider(ID INTEGER PRIMARY KEY, fkIDteam INTEGER, points INTEGER, age INTEGER,"
                     " weight REAL, height INTEGER, name TEXT, captain INTEGER, rank INTEGER, form REAL);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr);
        DBS_CDatabaseData& source = Database();
        DBS_CAccessor teamName(&source, 0x0101);
        DBS_CAccessor teamBudget(&source, TEAM_budget);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO team VALUES(?,?,?)", -1, &insert, nullptr);
        for (int32_t k = 1; k <= TEAMS; ++k)
        {
            sqlite3_bind_int(insert, 1, k);
            sqlite3_bind_text(insert, 2, teamName.szGet(EROW_Key, k), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, teamBudget.iGet(EROW_Key, k));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(db, "INSERT INTO rider VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        DBS_CTable* rider = source.GetTable(0x02FF);
        for (int32_t k = 1; k <= RIDERS; ++k)
        {
            const int32_t row = rider->ConvertRow(k, EROW_Key, EROW_Index);
            DBS_CCell cell;
            sqlite3_bind_int(insert, 1, k);
            for (int32_t c = 1; c < 10; ++c)
            {
                rider->GetCell(c, row, cell);
                const int32_t type = rider->GetDataType(c);
                if (type == EDATATYPE_Float)
                    sqlite3_bind_double(insert, c + 1, cell.fGet());
                else if (type == EDATATYPE_String)
                    sqlite3_bind_text(insert, c + 1, cell.szGet(), -1, SQLITE_TRANSIENT);
                else
                    sqlite3_bind_int(insert, c + 1, cell.iGet());
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT points FROM rider WHERE ID=?", -1, &read, nullptr);
        sqlite3_prepare_v2(db, "UPDATE rider SET points=? WHERE ID=?", -1, &write, nullptr);
        sqlite3_prepare_v2(db, "SELECT team.budget FROM rider JOIN team ON team.ID=rider.fkIDteam WHERE rider.ID=?",
                           -1, &join, nullptr);
        sqlite3_prepare_v2(db, "SELECT SUM(team.budget) FROM rider JOIN team ON team.ID=rider.fkIDteam", -1, &sum,
                           nullptr);
    }
    ~SqliteDb()
    {
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        sqlite3_finalize(join);
        sqlite3_finalize(sum);
        sqlite3_close(db);
    }
    static int32_t Step(sqlite3_stmt* statement)
    {
        int32_t value = 0;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
        sqlite3_reset(statement);
        return value;
    }
};

SqliteDb& Sqlite()
{
    static SqliteDb db;
    return db;
}

// Whether SQLite reads what the database reads: every rider's points and team budget, and the
// sum over the join. Checked once, when SQLite has just been filled.
bool SidesAgree()
{
    static const bool s_bAgree = [] {
        SqliteDb& sqlite = Sqlite();
        DBS_CDatabaseData& db = Database();
        DBS_CAccessor points(&db, RIDER_points);
        DBS_CAccessor budget(&db, RIDER_fkIDteam, TEAM_budget);
        for (int32_t key = 1; key <= RIDERS; ++key)
        {
            sqlite3_bind_int(sqlite.read, 1, key);
            sqlite3_bind_int(sqlite.join, 1, key);
            if (SqliteDb::Step(sqlite.read) != points.iGet(EROW_Key, key) ||
                SqliteDb::Step(sqlite.join) != budget.iGet(EROW_Key, key))
                return false;
        }
        return SqliteDb::Step(sqlite.sum) == budget.iGet(EROW_Sum, 0);
    }();
    return s_bAgree;
}

void BM_SqliteKeyedRead(benchmark::State& state)
{
    SqliteDb& db = Sqlite();
    if (!SidesAgree())
        return state.SkipWithError("SQLite and the database read different values");
    KeyedLoop(state, 1, [&](int32_t key) {
        sqlite3_bind_int(db.read, 1, key);
        return SqliteDb::Step(db.read);
    });
}
BENCHMARK(BM_SqliteKeyedRead);

void BM_SqliteKeyedWrite(benchmark::State& state)
{
    SqliteDb& db = Sqlite();
    if (!SidesAgree())
        return state.SkipWithError("SQLite and the database read different values");
    int32_t pending = 0;
    sqlite3_exec(db.db, "BEGIN;", nullptr, nullptr, nullptr);
    KeyedLoop(state, 2, [&](int32_t key) {
        sqlite3_bind_int(db.write, 1, key & 0xFFF);
        sqlite3_bind_int(db.write, 2, key);
        const int32_t result = SqliteDb::Step(db.write);
        if (++pending == 1000)
        {
            sqlite3_exec(db.db, "COMMIT; BEGIN;", nullptr, nullptr, nullptr);
            pending = 0;
        }
        return result;
    });
    sqlite3_exec(db.db, "COMMIT;", nullptr, nullptr, nullptr);
}
BENCHMARK(BM_SqliteKeyedWrite);

void BM_SqliteJoinRead(benchmark::State& state)
{
    SqliteDb& db = Sqlite();
    if (!SidesAgree())
        return state.SkipWithError("SQLite and the database read different values");
    KeyedLoop(state, 3, [&](int32_t key) {
        sqlite3_bind_int(db.join, 1, key);
        return SqliteDb::Step(db.join);
    });
}
BENCHMARK(BM_SqliteJoinRead);

void BM_SqliteJoinSumAllRows(benchmark::State& state)
{
    SqliteDb& db = Sqlite();
    if (!SidesAgree())
        return state.SkipWithError("SQLite and the database read different values");
    for (auto _ : state)
        benchmark::DoNotOptimize(SqliteDb::Step(db.sum));
    state.SetItemsProcessed(state.iterations() * RIDERS);
}
BENCHMARK(BM_SqliteJoinSumAllRows)->Unit(benchmark::kMicrosecond);
}
