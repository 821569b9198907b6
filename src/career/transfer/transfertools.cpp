#include "career/transfer/transfertools.h"

#include "career/contract/gameprocess_contract.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_signals.h"

#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace TransferTools
{
namespace
{
// Draft category by rider category 1..12.
constexpr int32_t s_aiDraftCategories[CyclistTools::s_iRiderCategoryCount] = {0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 8};
} // namespace

int32_t s_fn_iGetCountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iId)
{
    return GameProcess_Contract::s_fn_iGetCountryOfRegion(_poDatabase, _iId);
}

bool s_fn_bGetDraftCategory(int32_t _iCyclistCategory, int32_t& _iDraftCategory)
{
    if (_iCyclistCategory < 1 || _iCyclistCategory > CyclistTools::s_iRiderCategoryCount)
    {
        TWK_ASSERT_AS(2, false, "1 <= _iCyclistCategory && _iCyclistCategory <= CyclistTools::s_iRiderCategoryCount",
                      String_Printf("Transfers : bad cyclist category : %d ", _iCyclistCategory));
        return false;
    }
    _iDraftCategory = s_aiDraftCategories[_iCyclistCategory - 1];
    return true;
}

bool s_fn_bGetCyclistMainRiderType(int32_t _iCyclistId, int32_t& _iRiderType, int32_t& _iCategory, int32_t& _iDraftCategory)
{
    const std::vector<int32_t> types = RegSignal_GetCyclistBestRiderTypes::Fire(_iCyclistId, true);
    if (types.empty())
    {
        TWK_ASSERT_AS(2, false, "MainRiderTypes", String_Printf("Transfers : Cyclist (%d) has no MainRiderTypes", _iCyclistId));
        return false;
    }
    _iRiderType = types.front();
    _iCategory = CyclistTools::GetCyclistCategory(_iCyclistId, _iRiderType);
    return s_fn_bGetDraftCategory(_iCategory, _iDraftCategory);
}

void s_fn_vGetMainRiderTypeName(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, std::string& _sText)
{
    _sText.clear();
    const std::vector<int32_t> types = RegSignal_GetCyclistBestRiderTypes::Fire(_iCyclistId, false);
    if (types.empty())
        return;
    const int32_t name = DBS_CAccessor(_poDatabase, STA_type_rider_fkIDloc_name).iGet(EROW_Key, types.front());
    const char* text = RegSignal_GetLocText::Fire(name);
    if (text)
        _sText = text;
}

bool s_fn_bIsAvailableCyclist(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
{
    return DBS_CAccessor(_poDatabase, DYN_transfer_available_cyclist).IsKey(_iCyclistId);
}

bool s_fn_bWantsHumanTeam(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
{
    return s_fn_bIsAvailableCyclist(_poDatabase, _iCyclistId) &&
           DBS_CAccessor(_poDatabase, DYN_transfer_available_cyclist_gene_b_wants_human_team).iGet(EROW_Key, _iCyclistId) > 0;
}

bool s_fn_bIsInOpenNegotiation(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
{
    const int32_t offer = DBS_CAccessor(_poDatabase, DYN_contract_offer_fkIDcyclist).iFind(EROW_Key, _iCyclistId);
    if (offer <= 0)
        return false;
    const int32_t state = DBS_CAccessor(_poDatabase, DYN_contract_offer_value_i_state).iGet(EROW_Key, offer);
    return state != 4 && state != 8;
}

float s_fn_fMainRiderTypeScore(int32_t _iCategory, int32_t _iRank, int32_t _iRiderType)
{
    const std::vector<int32_t>& thresholds = CyclistTools::GetRankThresholds(_iRiderType);
    const auto lastRank = [&](int32_t category) {
        if (category < 1 || thresholds.empty())
            return 1;
        return thresholds[static_cast<size_t>(std::min<int32_t>(category, static_cast<int32_t>(thresholds.size())) - 1)];
    };
    const int32_t first = _iCategory <= 1 ? 1 : lastRank(_iCategory - 1);
    const int32_t last = lastRank(_iCategory);
    TWK_ASSERT_AS(2, last >= first, "iLast >= iFirst", "Bad parameters.");
    float position = 1.0f;
    if (_iRank <= first)
        position = 0.0f;
    else if (_iRank < last)
        position = static_cast<float>(_iRank - first) / static_cast<float>(last - first);
    return static_cast<float>(_iCategory) + position;
}

bool s_fn_bIsBestOfTeamByMainRiderType(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
{
    const int32_t team = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    DBS_CAccessor keys(_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(_poDatabase, DYN_cyclist_fkIDteam);
    std::optional<float> best;
    std::optional<float> own;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != team)
            continue;
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        const std::vector<int32_t> types = RegSignal_GetCyclistBestRiderTypes::Fire(cyclist, true);
        if (types.empty())
            continue;
        const int32_t type = types.front();
        const int32_t category = CyclistTools::GetCyclistCategory(cyclist, type);
        const int32_t rank = RegSignal_GetCyclistRankForRiderType::Fire(cyclist, type).value_or(std::numeric_limits<int32_t>::max());
        const float score = s_fn_fMainRiderTypeScore(category, rank, type);
        if (!best || score < *best)
            best = score;
        if (cyclist == _iCyclistId)
            own = score;
    }
    return best && own && *own == *best;
}

void s_fn_vGetRandomDayBetween(Timer_CTime& _oResult, const Timer_CTime& _oFrom, const Timer_CTime& _oTo)
{
    const int64_t span = std::llabs(_oTo.GetTime() - _oFrom.GetTime());
    const int32_t days = static_cast<int32_t>(span / 86400);
    const int32_t offset = days > 0 ? static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(static_cast<uint32_t>(days))) : 0;
    _oResult = _oFrom;
    _oResult.AddDays(_oFrom.GetTime() > _oTo.GetTime() ? -offset : offset);
}
} // namespace TransferTools
