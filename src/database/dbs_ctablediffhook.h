#pragma once
// The record of a table data's changes (added, deleted and written keys) since a reference point.
// Every table data owns two: the synchronisation diff (kind 0) and the global delta (kind 1).
// The table calls these as rows are added, deleted and written; the record keeps the key
// statuses and writes or applies them as a chunk body.
#include <cstdint>

class Chk_CSave;
class Chk_CLoad;
class DBS_CTableData;

class DBS_CTableDiffHook
{
public:
    static constexpr int32_t KIND_SYNC = 0;
    static constexpr int32_t KIND_GLOBAL_DELTA = 1;

    virtual ~DBS_CTableDiffHook() = default;

    // Makes the table's present state the reference point (keyToIndex has lastKey + 1 entries:
    // entry k is the row of key k plus one, 0 for a free key).
    virtual void Init(DBS_CTableData& table, const int32_t* keyToIndex, int32_t lastKey) = 0;
    // state: non-zero when the change comes from another instance (synchronisation being applied).
    virtual void AddKey(int32_t key, int32_t state) = 0;
    virtual void DeleteKey(int32_t key, int32_t state) = 0;
    virtual void SetModified(int32_t column, int32_t key, int32_t state) = 0;
    virtual bool HasChanges() const = 0;
    virtual void Reset() = 0;
    virtual void Clear() = 0;
    virtual bool Write(Chk_CSave& save) = 0;
    virtual bool Read(Chk_CLoad& load) = 0;
};
