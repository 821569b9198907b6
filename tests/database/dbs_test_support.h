#pragma once
// Fixtures of the database tests: a database stand-in with switchable replication state whose
// tables record their changes into readable diff logs, and a builder of typed tables.
#include "database/dbs_ctabledata.h"
#include "database/dbs_ctablehost.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbstest
{
// Records every call as a line: "add 3/0", "del 3/1", "mod 2:3/0", "init 5", "reset", "clear".
class RecordingDiff final : public DBS_CTableDiffHook
{
public:
    explicit RecordingDiff(std::vector<std::string>* log) : m_poLog(log) {}
    void Init(DBS_CTableData&, const int32_t*, int32_t lastKey) override { Add("init " + std::to_string(lastKey)); }
    void AddKey(int32_t key, int32_t state) override { Add("add " + std::to_string(key) + "/" + std::to_string(state)); }
    void DeleteKey(int32_t key, int32_t state) override
    {
        Add("del " + std::to_string(key) + "/" + std::to_string(state));
    }
    void SetModified(int32_t column, int32_t key, int32_t state) override
    {
        Add("mod " + std::to_string(column) + ":" + std::to_string(key) + "/" + std::to_string(state));
    }
    bool HasChanges() const override { return !m_poLog->empty(); }
    void Reset() override { Add("reset"); }
    void Clear() override { Add("clear"); }
    bool Write(Chk_CSave&) override { return true; }
    bool Read(Chk_CLoad&) override { return true; }

private:
    void Add(const std::string& line) { m_poLog->push_back(line); }
    std::vector<std::string>* m_poLog;
};

class TestHost final : public DBS_CTableHost
{
public:
    const char* GetDatabaseName() const override { return "TestDb"; }
    bool IsSynchronized() const override { return synchronized; }
    bool HasGlobalDelta() const override { return globalDelta; }
    bool IsClientSynchronized() const override { return clientSynchronized; }
    bool IsSynchronizing() const override { return synchronizing; }
    bool IsSortOnlySelected() const override { return sortOnlySelected; }
    DBS_CTable* FindSourceTable(const char* name) override { return sourceTable; }
    std::unique_ptr<DBS_CTableDiffHook> CreateTableDiff(DBS_CTableData&, int32_t kind) override
    {
        return std::make_unique<RecordingDiff>(kind == 0 ? &syncLog : &deltaLog);
    }

    bool synchronized = false;
    bool globalDelta = false;
    bool clientSynchronized = false;
    bool synchronizing = false;
    bool sortOnlySelected = false;
    DBS_CTable* sourceTable = nullptr;
    std::vector<std::string> syncLog;
    std::vector<std::string> deltaLog;
};

struct ColumnSpec
{
    const char* name;
    int32_t type;
};

// A table named name with the given columns (column 0 should be the Int32 key "ID"); column ids
// are the column indices.
inline std::unique_ptr<DBS_CTableData> MakeTable(DBS_CTableHost* host, const char* name,
                                                 const std::vector<ColumnSpec>& columns, int32_t tableId = 1)
{
    auto table = std::make_unique<DBS_CTableData>(host);
    table->SetName(name);
    table->SetTableId(tableId);
    table->SetNumOriginalColumns(static_cast<int32_t>(columns.size()));
    table->AllocateColumns(static_cast<int32_t>(columns.size()));
    for (int32_t c = 0; c < static_cast<int32_t>(columns.size()); ++c)
    {
        table->SetColumnName(c, columns[c].name);
        table->SetColumnType(c, columns[c].type);
        table->SetColumnId(c, c);
    }
    return table;
}

// Keys of the rows in row order.
inline std::vector<int32_t> Keys(const DBS_CTable& table)
{
    std::vector<int32_t> keys;
    for (int32_t r = 0; r < table.GetNumRows(); ++r)
        keys.push_back(table.KeyFromIndex(r));
    return keys;
}

// Resets the assertion and log state around every test.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override
    {
        DBS_CTable::SetShuffleSeedSource(nullptr);
        twktest::ResetFoundationState();
    }
};
}
