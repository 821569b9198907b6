#include "career/popularity/gm2_cgameprocess_popularity.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"

#include <algorithm>

GM2_CGameProcess_Popularity::GM2_CGameProcess_Popularity(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_Popularity::OnInitBeforeTeamSelected),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Popularity::OnWeekTurn),
      m_oOnPreStageRace(this, &GM2_CGameProcess_Popularity::OnPreRace),
      m_oOnStageEndRace(this, &GM2_CGameProcess_Popularity::OnEndStage),
      m_oOnClassificationResult(this, &GM2_CGameProcess_Popularity::OnResult),
      m_oOnRacePalmares(this, &GM2_CGameProcess_Popularity::OnRacePalmares)
{
    m_sName = "Popularity";
    for (int32_t c = 0; c < 10; ++c)
        m_vecPopularityTextIds.push_back(5958 + c);
    RegSignal_GetPopularity::Connect(m_oSlotGetPopularity, this, &GM2_CGameProcess_Popularity::GetPopularity);
    RegSignal_GetPopularityLocalized::Connect(m_oSlotGetPopularityTextId, this,
                                              &GM2_CGameProcess_Popularity::GetPopularityTextId);
    RegSignal_GetPopularityCategory::Connect(m_oSlotGetPopularityCategory, this,
                                             &GM2_CGameProcess_Popularity::GetPopularityCategory);
}

GM2_CGameProcess_Popularity::~GM2_CGameProcess_Popularity() = default;

void GM2_CGameProcess_Popularity::RaisePopularity(int32_t _iRider, float _fFactor, float _fTarget)
{
    DBS_CAccessor popularity(m_poDatabase, DYN_cyclist_value_f_popularity);
    DBS_CAccessor highest(m_poDatabase, DYN_cyclist_value_f_popularity_max);
    const float p = popularity.fGet(EROW_Key, _iRider);
    const float gain = (_fTarget - p) * (_fFactor * 0.2f);
    if (!(gain > 0.0f))
        return;
    const float raised = std::min(p + gain, 100.0f);
    if (raised > highest.fGet(EROW_Key, _iRider))
        highest.fSet(EROW_Key, _iRider, raised);
    popularity.fSet(EROW_Key, _iRider, raised);
}

float GM2_CGameProcess_Popularity::GetPopularity(int32_t _iRider, int32_t _iKind)
{
    const float p = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_popularity).fGet(EROW_Key, _iRider);
    const float m = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_popularity_max).fGet(EROW_Key, _iRider);
    switch (_iKind)
    {
    case 0: return p;
    case 1: return m;
    case 2: return 0.75f * m + 0.25f * p;
    default:
        TWK_ASSERT_AS(1, false, "falsex", "Wrong Popularity value");
        return m;
    }
}

int32_t GM2_CGameProcess_Popularity::GetPopularityCategory(int32_t _iRider)
{
    const float v = GetPopularity(_iRider, 2);
    for (int32_t c = 0; c < 9; ++c)
        if (v < 10.0f * static_cast<float>(c + 1))
            return c;
    return 9;
}

int32_t GM2_CGameProcess_Popularity::GetPopularityTextId(int32_t _iRider)
{
    return m_vecPopularityTextIds[static_cast<size_t>(GetPopularityCategory(_iRider))];
}

float GM2_CGameProcess_Popularity::RatingFloor(float _fRating)
{
    return _fRating <= 72.0f ? Math_fLerp(Math_fLinearStep(_fRating, 58.0f, 72.0f), 0.0f, 20.0f)
                             : Math_fLerp(Math_fLinearStep(_fRating, 72.0f, 84.0f), 20.0f, 80.0f);
}

void GM2_CGameProcess_Popularity::OnInitBeforeTeamSelected()
{
    DBS_CAccessor popularity(m_poDatabase, DYN_cyclist_value_f_popularity);
    DBS_CAccessor highest(m_poDatabase, DYN_cyclist_value_f_popularity_max);
    DBS_CAccessor rating(m_poDatabase, DYN_cyclist_value_f_rating);
    const int32_t rows = popularity.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const float value = std::max(popularity.fGet(EROW_Index, row), RatingFloor(rating.fGet(EROW_Index, row)));
        popularity.fSet(EROW_Index, row, value);
        highest.fSet(EROW_Index, row, value);
    }
}

void GM2_CGameProcess_Popularity::OnWeekTurn(Timer_CTime*)
{
    DBS_CAccessor popularity(m_poDatabase, DYN_cyclist_value_f_popularity);
    const int32_t rows = popularity.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        popularity.fSet(EROW_Index, row, std::max(popularity.fGet(EROW_Index, row) - 0.2f, 0.0f));
}

void GM2_CGameProcess_Popularity::OnResult(int32_t _iRider, int32_t _iResultType, int32_t _iRace)
{
    const float factor = DBS_CAccessor(m_poDatabase, STA_objective_type_value_f_popularity_bonus).fGet(EROW_Key, _iResultType);
    const int32_t offset = DBS_CAccessor(m_poDatabase, STA_objective_type_value_i_popularity_offset).iGet(EROW_Key, _iResultType);
    const float prestige = DBS_CAccessor(m_poDatabase, STA_race_value_f_prestige).fGet(EROW_Key, _iRace);
    RaisePopularity(_iRider, factor, prestige - static_cast<float>(offset));
}
