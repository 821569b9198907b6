// Queries: one pass with a tree of conditions over 50,000 riders, selecting the passing riders
// and the teams they reach through a foreign key, beside the same question put to SQLite in
// memory (a prepared SELECT with the same WHERE clause over the same rows).
#include "database/dbs_caccessor.h"
#include "database/dbs_ccondition.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cquery.h"
#include "database/dbs_ctabledata.h"
#include "database/dbs_ctablesubset.h"
#include "database/dbs_textformat.h"
#include "foundation/cassert.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace
{
constexpr int32_t RIDERS = 50000;
constexpr int32_t TEAMS = 500;
constexpr int32_t TEAM = 0x01FF;
constexpr int32_t RIDER = 0x02FF;
constexpr int32_t RIDER_fkIDteam = 0x0201;
constexpr int32_t RIDER_age = 0x0202;
constexpr int32_t RIDER_weight = 0x0203;
constexpr int32_t RIDER_name = 0x0204;
constexpr int32_t TEAM_budget = 0x0101;

const char* const kSyllables[] = {"ka", "ro", "mi", "tes", "va", "lun", "dor", "pe"};

struct Rider
{
    int32_t team;
    int32_t age;
    float weight;
    std::string name;
};

// Deterministic fictional riders from a small generator.
Rider MakeRider(uint32_t& state)
{
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        return int32_t(state >> 16);
    };
    Rider r;
    r.team = 1 + next() % TEAMS;
    r.age = 19 + next() % 20;
    r.weight = 55.0f + float(next() % 300) / 10.0f;
    for (int i = 0; i < 3; ++i)
        r.name += kSyllables[next() % 8];
    r.name[0] = char(r.name[0] - 'a' + 'A');
    return r;
}

// The two tables, empty; the rows are added below.
const char* const kSchema = R"(database 2
table "team" 1 2
column "ID" 0 Int32
column "budget" 1 Int32
table "rider" 2 5
column "ID" 0 Int32
column "fkIDteam" 1 Int32
column "age" 2 Int8
column "weight" 3 Float
column "name" 4 String
)";

struct Fixture
{
    DBS_CDatabaseData db;
    sqlite3* sql = nullptr;

    Fixture()
    {
        std::string error;
        DBS_BuildFromText(kSchema, db, error);
        sqlite3_open(":memory:", &sql);
        sqlite3_exec(sql,
                     "CREATE TABLE team(ID INTEGER PRIMARY KEY, budget INTEGER);"
                     "CREATE TABLE rider(ID INTEGER PRIMARY KEY, fkIDteam INTEGER, age INTEGER, weight REAL, "
                     "name TEXT);BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* team = nullptr;
        sqlite3_stmt* rider = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO team VALUES(?,?)", -1, &team, nullptr);
        sqlite3_prepare_v2(sql, "INSERT INTO rider VALUES(?,?,?,?,?)", -1, &rider, nullptr);

        DBS_CTableData* teams = db.GetTableDataAt(0);
        for (int32_t k = 1; k <= TEAMS; ++k)
        {
            const int32_t budget = (k * 7919) % 1000 * 1000;
            teams->GetColumn(1)->iSet(teams->AddRow(EROW_Index, k), budget, true);
            sqlite3_bind_int(team, 1, k);
            sqlite3_bind_int(team, 2, budget);
            sqlite3_step(team);
            sqlite3_reset(team);
        }
        DBS_CTableData* riders = db.GetTableDataAt(1);
        uint32_t state = 4242;
        for (int32_t k = 1; k <= RIDERS; ++k)
        {
            const Rider r = MakeRider(state);
            const int32_t row = riders->AddRow(EROW_Index, k);
            riders->GetColumn(1)->iSet(row, r.team, true);
            riders->GetColumn(2)->iSet(row, r.age, true);
            riders->GetColumn(3)->fSet(row, r.weight, true);
            riders->GetColumn(4)->szSet(row, r.name.c_str(), true);
            sqlite3_bind_int(rider, 1, k);
            sqlite3_bind_int(rider, 2, r.team);
            sqlite3_bind_int(rider, 3, r.age);
            sqlite3_bind_double(rider, 4, r.weight);
            sqlite3_bind_text(rider, 5, r.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(rider);
            sqlite3_reset(rider);
        }
        sqlite3_finalize(team);
        sqlite3_finalize(rider);
        sqlite3_exec(sql, "COMMIT;", nullptr, nullptr, nullptr);
    }
    ~Fixture() { sqlite3_close(sql); }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

// age 25..30 and (weight < 60 or team budget >= 800,000).
void BuildNumericTree(DBS_CQuery& query, DBS_CDatabase* db)
{
    DBS_CCondition* root = query.GetRootOperator();
    root->AddCondition(DBS_CAccessor(db, RIDER_age), ECONDITIONTYPE_GreaterOrEqual, 25);
    root->AddCondition(DBS_CAccessor(db, RIDER_age), ECONDITIONTYPE_LessOrEqual, 30);
    DBS_CCondition* either = root->AddOperator(ECONDITIONTYPE_Or);
    either->AddCondition(DBS_CAccessor(db, RIDER_weight), ECONDITIONTYPE_LessThan, 60.0f);
    either->AddCondition(DBS_CAccessor(db, RIDER_fkIDteam, TEAM_budget), ECONDITIONTYPE_GreaterOrEqual, 800000);
}

const char* const kNumericSql =
    "SELECT rider.ID, rider.fkIDteam FROM rider JOIN team ON team.ID = rider.fkIDteam "
    "WHERE rider.age >= 25 AND rider.age <= 30 AND (rider.weight < 60 OR team.budget >= 800000)";

// Names holding "lun" in any case, and age below 24.
void BuildTextTree(DBS_CQuery& query, DBS_CDatabase* db)
{
    DBS_CCondition* root = query.GetRootOperator();
    root->AddCondition(DBS_CAccessor(db, RIDER_age), ECONDITIONTYPE_LessThan, 24);
    root->AddCondition(DBS_CAccessor(db, RIDER_name), ECONDITIONTYPE_Contains, "LUN");
}

const char* const kTextSql = "SELECT rider.ID, rider.fkIDteam FROM rider WHERE rider.age < 24 AND "
                             "rider.name LIKE '%lun%'";

// Rows the SQL text gives (the benchmark of the query checks its selection against it).
int64_t SqlCount(const char* text)
{
    sqlite3_stmt* query = nullptr;
    int64_t rows = 0;
    if (sqlite3_prepare_v2(Data().sql, text, -1, &query, nullptr) == SQLITE_OK)
        while (sqlite3_step(query) == SQLITE_ROW)
            ++rows;
    sqlite3_finalize(query);
    return rows;
}

template <void (*BuildTree)(DBS_CQuery&, DBS_CDatabase*), const char* const* Sql>
void BM_Query(benchmark::State& state)
{
    Fixture& data = Data();
    DBS_CDatabaseSubset subset(nullptr, &data.db);
    subset.SelectTable(RIDER);
    subset.SelectAllColumns(RIDER);
    subset.SelectTable(TEAM);
    subset.SelectAllColumns(TEAM);
    int64_t selected = 0;
    for (auto _ : state)
    {
        subset.Clear();
        DBS_CQuery query(&subset);
        query.AddTable(RIDER);
        query.AddTable(DBS_CAccessor(&subset, RIDER_fkIDteam, TEAM));
        BuildTree(query, &data.db);
        query.Execute();
        selected = subset.GetTable(RIDER)->GetNumRows();
        benchmark::DoNotOptimize(selected);
    }
    if (selected != SqlCount(*Sql))
        state.SkipWithError("the query and SQLite disagree");
    state.counters["selected"] = double(selected);
    state.SetItemsProcessed(state.iterations() * RIDERS);
}
BENCHMARK_TEMPLATE(BM_Query, BuildNumericTree, &kNumericSql)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Query, BuildTextTree, &kTextSql)->Unit(benchmark::kMillisecond);

void RunSql(benchmark::State& state, const char* text)
{
    Fixture& data = Data();
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(data.sql, text, -1, &query, nullptr) != SQLITE_OK)
    {
        state.SkipWithError(sqlite3_errmsg(data.sql));
        return;
    }
    int64_t selected = 0;
    for (auto _ : state)
    {
        selected = 0;
        int64_t sum = 0;
        while (sqlite3_step(query) == SQLITE_ROW)
        {
            ++selected;
            sum += sqlite3_column_int(query, 0) + sqlite3_column_int(query, 1);
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(query);
    state.counters["selected"] = double(selected);
    state.SetItemsProcessed(state.iterations() * RIDERS);
}

void BM_SqliteNumeric(benchmark::State& state) { RunSql(state, kNumericSql); }
void BM_SqliteText(benchmark::State& state) { RunSql(state, kTextSql); }
BENCHMARK(BM_SqliteNumeric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteText)->Unit(benchmark::kMillisecond);
}
