#include "career/transfer/teamregions.h"

#include "career/transfer/transfertools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"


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
    it = m_mapRegions.find(TransferTools::s_fn_iGetCountryOfRegion(m_poDatabase, _iRegionId));
    return it != m_mapRegions.end() ? it->second.iImportance : 0;
}

void TeamRegions::m_fn_vUpdateReachableSquadPercent(int32_t _iDraftCategory)
{
    if (m_iMaxCountryOrRegionId <= 0)
        return;
    DBS_CAccessor riderRegions(m_poDatabase, DYN_cyclist_fkIDregion);
    const auto matches = [&](int32_t _iCyclistId) {
        const int32_t region = riderRegions.iGet(EROW_Key, _iCyclistId);
        return m_iMaxCountryOrRegionId >= 200 ? region == m_iMaxCountryOrRegionId
                                              : TransferTools::s_fn_iGetCountryOfRegion(m_poDatabase, region) == m_iMaxCountryOrRegionId;
    };
    int32_t total = 0, matching = 0;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor contractCyclists(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    DBS_CAccessor contractTeams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor contractEnds(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    for (int32_t row = 0; row < contractCyclists.GetNumRows(); ++row)
        if (contractTeams.iGet(EROW_Index, row) == m_iTeamId && contractEnds.iGet(EROW_Index, row) > year)
        {
            ++total;
            matching += matches(contractCyclists.iGet(EROW_Index, row)) ? 1 : 0;
        }
    DBS_CAccessor available(m_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
    DBS_CAccessor renewal(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < available.GetNumRows(); ++row)
    {
        const int32_t cyclist = available.iGet(EROW_Index, row);
        if (renewal.iGet(EROW_Index, row) == 1 && teams.iGet(EROW_Key, cyclist) == m_iTeamId)
        {
            ++total;
            matching += matches(cyclist) ? 1 : 0;
        }
    }
    DBS_CAccessor wishTeams(m_poDatabase, DYN_transfer_team_wish_fkIDteam);
    DBS_CAccessor wishDrafts(m_poDatabase, DYN_transfer_team_wish_gene_i_draft_category);
    for (int32_t row = 0; row < wishTeams.GetNumRows(); ++row)
        if (wishTeams.iGet(EROW_Index, row) == m_iTeamId)
        {
            ++total;
            matching += wishDrafts.iGet(EROW_Index, row) > _iDraftCategory ? 1 : 0;
        }
    if (total > 0)
        m_fReachableSquadPercentForMaxCountryOrRegion = static_cast<float>(matching) / static_cast<float>(total) * 100.0f;
}
