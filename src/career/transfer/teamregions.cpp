#include "career/transfer/teamregions.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

namespace
{
int32_t CountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iRegion)
{
    return _iRegion > 0 && _poDatabase ? DBS_CAccessor(_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, _iRegion) : 0;
}
} // namespace

void TeamRegions::m_fn_vAddSponsorRegion(int32_t _iRowKey)
{
    m_fn_vAddRegion(DBS_CAccessor(m_poDatabase, DYN_sponsor_regions_fkIDregion).iGet(EROW_Key, _iRowKey),
                    DBS_CAccessor(m_poDatabase, DYN_sponsor_regions_value_i_importance).iGet(EROW_Key, _iRowKey),
                    DBS_CAccessor(m_poDatabase, DYN_sponsor_regions_value_i_percent).iGet(EROW_Key, _iRowKey));
}

void TeamRegions::m_fn_vAddRegion(int32_t _iId, int32_t _iImportance, int32_t _iPercent)
{
    m_mapRegions.emplace(_iId, SRegion{_iImportance, static_cast<float>(_iPercent) / 100.0f});
    if (_iPercent > m_iMaxShare)
    {
        m_iMaxShare = _iPercent;
        m_iMaxCountryOrRegionId = _iId;
    }
    if (_iPercent == 100)
    {
        if (m_iExclusiveCountryOrRegionId != 0)
            TWK_ASSERT_AS(2, false, "m_iExclusiveCountryOrRegionId == 0",
                          String_Printf("AddSponsorRegion : Several m_iExclusiveCountryOrRegionId for the same sponsor : %d, %d",
                                        m_iExclusiveCountryOrRegionId, _iId));
        m_iExclusiveCountryOrRegionId = _iId;
    }
}

int32_t TeamRegions::m_fn_iGetCountryOrRegionImportance(int32_t _iRegionId) const
{
    auto it = m_mapRegions.find(_iRegionId);
    if (it != m_mapRegions.end())
        return it->second.iImportance;
    it = m_mapRegions.find(CountryOfRegion(m_poDatabase, _iRegionId));
    return it != m_mapRegions.end() ? it->second.iImportance : 0;
}
