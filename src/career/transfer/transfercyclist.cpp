#include "career/transfer/transfercyclist.h"

#include "career/contract/gameprocess_contract.h"
#include "career/transfer/teamregions.h"
#include "career/transfer/transfertools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace
{
// Region factor by sponsor importance 1..3 (rows) and nationality preference 1..3 (columns).
constexpr float s_aafRegionFactors[3][3] = {{1.0f, 0.95f, 0.9f}, {0.95f, 0.9f, 0.75f}, {0.9f, 0.75f, 0.5f}};
constexpr float s_fYoungAgeFactor = 0.66f;
} // namespace

int32_t TransferCyclist::s_fn_iNationalityPreferenceIndex(int32_t _iDraftCategory, int32_t _iPreset)
{
    if (_iDraftCategory > 1)
        return 3;
    return GameProcess_Contract::GetPresetLevel(_iPreset, 1);
}

std::shared_ptr<TransferCyclist> TransferCyclist::s_fn_spFromAvailableRow(DBS_CDatabase* _poDatabase, int32_t _iRowIndex)
{
    auto cyclist = std::make_shared<TransferCyclist>();
    const int32_t id = DBS_CAccessor(_poDatabase, DYN_transfer_available_cyclist_IDtransfer_available_cyclist).iGet(EROW_Index, _iRowIndex);
    cyclist->m_iCyclistId = id;
    cyclist->m_iTeamId = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, id);
    cyclist->m_iRiderType = DBS_CAccessor(_poDatabase, DYN_transfer_available_cyclist_fkIDtype_rider).iGet(EROW_Index, _iRowIndex);
    cyclist->m_iRiderTypeRank = DBS_CAccessor(_poDatabase, DYN_transfer_available_cyclist_gene_i_type_rider_rank).iGet(EROW_Index, _iRowIndex);
    cyclist->m_iDraftCategory = DBS_CAccessor(_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category).iGet(EROW_Index, _iRowIndex);
    cyclist->m_iRegionId = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, id);
    cyclist->m_iCountryId = TransferTools::s_fn_iGetCountryOfRegion(_poDatabase, cyclist->m_iRegionId);
    cyclist->m_iNationalityPreferenceIndex = s_fn_iNationalityPreferenceIndex(
        cyclist->m_iDraftCategory, DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDcontract_preference_preset).iGet(EROW_Key, id));
    cyclist->m_iAge = RegSignal_GetCyclistAge::Fire(0, id);
    return cyclist;
}

int32_t TransferCyclist::ComputeTransferScoreFromTeamWish(int32_t _iTeamId, int32_t _iWishDraftCategory, const TeamRegions& _oRegions,
                                                          int32_t _iThreshold)
{
    m_fRegionFactor = 1.0f;
    const int32_t importance = _oRegions.m_fn_iGetCountryOrRegionImportance(m_iRegionId);
    if (importance > 0)
    {
        if (importance <= 3 && m_iNationalityPreferenceIndex >= 1 && m_iNationalityPreferenceIndex <= 3)
            m_fRegionFactor = s_aafRegionFactors[importance - 1][m_iNationalityPreferenceIndex - 1];
        else
            TWK_ASSERT_AS(2, false, "iWishTeamCountryImportanceIndex",
                          String_Printf("ComputeTransferScoreFromTeamWish : bad iWishTeamCountryImportanceIndex (%d) or "
                                        "iNationalityPreferenceIndex (%d)",
                                        importance - 1, m_iNationalityPreferenceIndex - 1));
    }
    int32_t mainPenalty = 0;
    if (_iWishDraftCategory >= _iThreshold && m_iDraftCategory >= _iThreshold && _oRegions.m_iMaxCountryOrRegionId > 0 &&
        static_cast<float>(_oRegions.m_iMaxShare) >= _oRegions.m_fReachableSquadPercentForMaxCountryOrRegion &&
        m_iRegionId != _oRegions.m_iMaxCountryOrRegionId && m_iCountryId != _oRegions.m_iMaxCountryOrRegionId)
        mainPenalty = s_iRegionPenalty;
    int32_t exclusivePenalty = 0;
    if (_oRegions.m_iExclusiveCountryOrRegionId > 0 && _oRegions.m_iExclusiveCountryOrRegionId != m_iRegionId &&
        m_iCountryId != _oRegions.m_iExclusiveCountryOrRegionId)
        exclusivePenalty = s_iRegionPenalty;
    const float t = Math_fLinearStepIntF(m_iAge, 20.0f, 40.0f);
    m_fAgeFactor = s_fYoungAgeFactor + (1.0f - s_fYoungAgeFactor) * t;
    const int32_t base = static_cast<int32_t>(std::floor(static_cast<float>(m_iRiderTypeRank) * m_fRegionFactor * m_fAgeFactor + 0.5f));
    const int32_t ownTeam = _iTeamId == m_iTeamId ? s_iOwnTeamPenalty : 0;
    // Summed in 64 bits and capped, so that a huge rank with both penalties cannot wrap.
    const int64_t total = static_cast<int64_t>(exclusivePenalty) + base + ownTeam + mainPenalty;
    m_iTransferScore = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(exclusivePenalty) + base, INT32_MAX));
}
