#pragma once
// The ring of 16 accessors a database hands out with DBS_CDatabase::Join. Each call takes the
// next accessor of the ring, sets it to the asked joins and returns it; an accessor so returned
// stays intact until 16 further Join calls on the same database, which then reset and reuse it.
// The accessors are bound to their database for life.
#include "database/dbs_caccessor.h"

#include <cstdint>
#include <memory>

class DBS_CDatabase;

class DBS_CJoinRing
{
public:
    static constexpr int32_t SIZE = 16;

    explicit DBS_CJoinRing(DBS_CDatabase* _poDatabase);

    // The next accessor, set to one, two or three identifiers (0 = none).
    DBS_CAccessor* Join(int32_t _iId1, int32_t _iId2 = 0, int32_t _iId3 = 0);
    int32_t GetIndex() const { return m_iJoinRingIndex; }
    DBS_CAccessor* GetAt(int32_t _iIndex) const;

private:
    std::unique_ptr<DBS_CAccessor> m_dpoJoinRing[SIZE];
    int32_t m_iJoinRingIndex = 0;
};
