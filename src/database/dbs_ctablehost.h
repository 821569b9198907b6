#pragma once
// What a table asks of the database that holds it. The database classes derive from this; every
// answer has a neutral default so tables also work on their own (tests, tools).
#include "database/dbs_ctablediffhook.h"

#include <cstdint>
#include <memory>

class DBS_CTable;
class DBS_CTableData;

class DBS_CTableHost
{
public:
    virtual ~DBS_CTableHost() = default;

    // Name shown in reports.
    virtual const char* GetDatabaseName() const { return ""; }
    // Replication state: a synchronised database records changes in every table's
    // synchronisation diff, one with a global delta in the global delta.
    virtual bool IsSynchronized() const { return false; }
    virtual bool HasGlobalDelta() const { return false; }
    virtual bool IsClientSynchronized() const { return false; }
    // True while a received synchronisation is being applied.
    virtual bool IsSynchronizing() const { return false; }
    // Subsets sort only their selected rows when set.
    virtual bool IsSortOnlySelected() const { return false; }
    // The table of that name in the database a database subset was built from (null: none).
    virtual DBS_CTable* FindSourceTable(const char* name) { return nullptr; }
    // The diff of a kind (0 synchronisation diff, 1 global delta) a new table data owns;
    // null when the database keeps none.
    virtual std::unique_ptr<DBS_CTableDiffHook> CreateTableDiff(DBS_CTableData& table, int32_t kind)
    {
        return nullptr;
    }
};
