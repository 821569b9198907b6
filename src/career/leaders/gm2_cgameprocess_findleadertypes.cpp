#include "career/leaders/gm2_cgameprocess_findleadertypes.h"

#include "career/fitness/ccyclistranks.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_ccommonservices.h"
#include "career/leaders/leaders_journal.h"
#include "manager/gm2_signals.h"

#include <map>
#include <string>
#include <vector>

namespace
{
struct SCriterion
{
    int32_t iQuota;
    int32_t iLeaderType; // criterion 0: the climber choice
};
// By criterion index (GetLeaderTypeScore's order).
constexpr SCriterion s_aCriteria[5] = {{40, 16}, {30, 21}, {40, 14}, {25, 22}, {30, 23}};
}

GM2_CGameProcess_FindLeaderTypes::GM2_CGameProcess_FindLeaderTypes(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_FindLeaderTypes::OnInitBeforeTeamSelected),
      m_oOnInterSeason(this, &GM2_CGameProcess_FindLeaderTypes::OnInterSeason)
{
    m_sName = "Find Leader Types";
}

void GM2_CGameProcess_FindLeaderTypes::OnInitBeforeTeamSelected()
{
    Leaders_Journal("FindLeaderTypes", "InitBeforeTeamSelected");
    m_fn_vFindLeaderTypes(false);
}

void GM2_CGameProcess_FindLeaderTypes::OnInterSeason()
{
    Leaders_Journal("FindLeaderTypes", "InterSeason");
    m_fn_vFindLeaderTypes(true);
}

bool GM2_CGameProcess_FindLeaderTypes::m_fn_bIsNationalLeader(int32_t _iRider, float _fRatingThreshold, int32_t _iColumn)
{
    return DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iRider) > _fRatingThreshold &&
           DBS_CAccessor(m_poDatabase, _iColumn).iGet(EROW_Key, _iRider) > 68;
}

int32_t GM2_CGameProcess_FindLeaderTypes::m_fn_iChooseClimberType(int32_t _iRider, int32_t _iRank)
{
    if (_iRank < 7)
        return 16;
    const int32_t birth = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iRider);
    const int32_t age = RegSignal_GetCurrentYear::Fire() - RegSignal_GetYearOfDate::Fire(birth);
    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iRider);
    const int32_t country = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    if (age <= 25)
    {
        if (country == 2)
            return 15;
        if (country == 8)
            return 17;
        return random->fGetFloat(0.0f, 100.0f) < 70.0f ? 15 : 17;
    }
    const bool r135 = IsInCyclistIntList(_iRider, 135, m_poDatabase);
    const bool r25 = IsInCyclistIntList(_iRider, 25, m_poDatabase);
    const bool r18 = IsInCyclistIntList(_iRider, 18, m_poDatabase);
    if (r135 && r25 && !r18)
        return random->fGetUnit() < 0.5f ? 16 : 15;
    if (r135 && r25 && r18)
    {
        const float u = random->fGetUnit();
        return u < 0.33f ? 17 : u < 0.66f ? 15 : 16;
    }
    if (r135 && r18)
        return random->fGetUnit() < 0.5f ? 17 : 15;
    if (r135)
        return 15;
    if (r18 && !r25)
        return 17;
    if (r18 && r25)
        return random->fGetUnit() < 0.5f ? 16 : 17;
    if (r25)
        return 16;
    if (country == 2)
        return 15;
    if (country == 8)
        return 17;
    const float u = random->fGetUnit();
    return u < 0.6f ? 16 : u < 0.9f ? 15 : 17;
}

void GM2_CGameProcess_FindLeaderTypes::m_fn_vFindLeaderTypes(bool _bReset)
{
    m_fn_vLogStart();
    DBS_CAccessor types(m_poDatabase, DYN_cyclist_fkIDtype_leader);
    if (_bReset && types.GetNumRows() > 0)
        types.iSetAllRows(0);
    CCyclistRanks ranks;
    const CriterionScore score = m_fnScore ? m_fnScore : CriterionScore(&GetLeaderTypeScore);
    const int32_t count = ranks.m_fn_iBuild(m_poDatabase, score, 5);
    const char* text = RegSignal_GetLocText::Fire(87);
    const std::string progressText = text != nullptr ? text : "";
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor rating(m_poDatabase, DYN_cyclist_value_f_rating);
    DBS_CAccessor region(m_poDatabase, DYN_cyclist_fkIDregion);
    for (int32_t i = 0; i < count; ++i)
    {
        RegSignal_LoadProgress::Fire(i, count, 0.0f, 1.0f, progressText.c_str());
        const int32_t rider = ranks.GetIds()[static_cast<size_t>(i)];
        if (types.iGet(EROW_Key, rider) != 0)
            continue;
        const int32_t d = division.iGet(EROW_Key, riderTeam.iGet(EROW_Key, rider));
        const float w = rating.fGet(EROW_Key, rider);
        // The criteria by the rider's rank, best first; equal ranks keep the criterion order.
        std::multimap<int32_t, int32_t> order;
        for (int32_t c = 0; c < 5; ++c)
            order.emplace(ranks.m_fn_iGetRank(i, c), c);
        int32_t type = 0;
        if (d == 10 || w >= 75.0f)
        {
            for (const auto& [rank, c] : order)
                if (rank < s_aCriteria[c].iQuota)
                {
                    type = c == 0 ? m_fn_iChooseClimberType(rider, rank) : s_aCriteria[c].iLeaderType;
                    break;
                }
            if (type == 0 && d == 10)
            {
                const int32_t first = order.begin()->second;
                if (first == 0 || first == 4)
                    type = 25;
                else if (first == 1 || first == 3)
                    type = 26;
                else
                    type = s_fn_poGetRandomGenerator()->fGetUnit() < 0.5f ? 26 : 25;
            }
        }
        if (type == 0)
        {
            if (ranks.m_fn_iGetRank(i, 4) < 100)
                type = 28;
            else
            {
                switch (RegSignal_GetCountryOfRegion::Fire(region.iGet(EROW_Key, rider)))
                {
                case 2: type = m_fn_bIsNationalLeader(rider, 68.0f, DYN_cyclist_charac_i_mountain) ? 30 : 33; break;
                case 3: type = m_fn_bIsNationalLeader(rider, 67.0f, DYN_cyclist_charac_i_mountain) ? 29 : 33; break;
                case 8:
                case 29: type = m_fn_bIsNationalLeader(rider, 68.0f, DYN_cyclist_charac_i_mountain) ? 31 : 33; break;
                case 4:
                case 5: type = m_fn_bIsNationalLeader(rider, 68.0f, DYN_cyclist_charac_i_cobble) ? 32 : 33; break;
                default: type = 33; break;
                }
            }
        }
        types.iSet(EROW_Key, rider, type);
    }
    GM2_SendSynchronization(m_poDatabase);
    m_fn_vLogEnd();
}
