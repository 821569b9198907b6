#include "database/dbs_cjoinring.h"

#include "database/dbs_cdatabase.h"

DBS_CJoinRing::DBS_CJoinRing(DBS_CDatabase* _poDatabase)
{
    for (auto& accessor : m_dpoJoinRing)
        accessor = std::make_unique<DBS_CAccessor>(_poDatabase);
}

DBS_CAccessor* DBS_CJoinRing::Join(int32_t _iId1, int32_t _iId2, int32_t _iId3)
{
    DBS_CAccessor* accessor = m_dpoJoinRing[m_iJoinRingIndex].get();
    if (_iId2 == 0 && _iId3 == 0)
    {
        accessor->Reset();
        accessor->AddJoin(_iId1);
    }
    else
        accessor->Set(_iId1, _iId2, _iId3);
    m_iJoinRingIndex = (m_iJoinRingIndex + 1) % SIZE;
    return accessor;
}

DBS_CAccessor* DBS_CJoinRing::GetAt(int32_t _iIndex) const
{
    return (_iIndex >= 0 && _iIndex < SIZE) ? m_dpoJoinRing[_iIndex].get() : nullptr;
}

DBS_CAccessor* DBS_CDatabase::Join(int32_t _iId1, int32_t _iId2, int32_t _iId3)
{
    if (!m_poJoinRing)
        m_poJoinRing = std::make_shared<DBS_CJoinRing>(this);
    return m_poJoinRing->Join(_iId1, _iId2, _iId3);
}
