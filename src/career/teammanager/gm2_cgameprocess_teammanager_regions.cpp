// Team regions of the Team Manager: the localities (regions, or countries below id 200) of each
// team's sponsor, the interest a team's sponsor has in a locality, and the three teams offered
// to a rider who starts a pro-cyclist career.
#include "career/teammanager/gm2_cgameprocess_teammanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <vector>

namespace
{
// The DYN_sponsor_regions row keys of a sponsor, in table order.
std::vector<int32_t> SponsorRows(DBS_CDatabase* _poDatabase, int32_t _iSponsor)
{
    std::vector<int32_t> rows;
    DBS_CAccessor sponsor(_poDatabase, DYN_sponsor_regions_fkIDsponsor);
    for (int32_t row = 0; row < sponsor.GetNumRows(); ++row)
        if (sponsor.iGet(EROW_Index, row) == _iSponsor)
            rows.push_back(sponsor.GetRow(row, EROW_Index, EROW_Key));
    return rows;
}
}

void GM2_CGameProcess_TeamManager::m_fn_vBuildTeamRegions()
{
    if (!m_poManager || !m_poManager->m_fn_bIsCareerLike())
        return;
    m_mapTeamRegions.clear();
    DBS_CAccessor teams(m_poDatabase, DYN_team_fkIDsponsor);
    DBS_CAccessor locality(m_poDatabase, DYN_sponsor_regions_fkIDregion);
    DBS_CAccessor importance(m_poDatabase, DYN_sponsor_regions_value_i_importance);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        std::vector<int32_t> rows = SponsorRows(m_poDatabase, teams.iGet(EROW_Index, row));
        std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
            return importance.iGet(EROW_Key, a) > importance.iGet(EROW_Key, b);
        });
        std::map<int32_t, int32_t>& map = m_mapTeamRegions[team];
        for (int32_t key : rows)
            map.try_emplace(locality.iGet(EROW_Key, key), key);
    }
}

float GM2_CGameProcess_TeamManager::m_fn_fGetRegionInterest(int32_t _iTeam, int32_t _iLocality)
{
    const auto team = m_mapTeamRegions.find(_iTeam);
    if (team == m_mapTeamRegions.end())
    {
        TWK_ASSERT_AS(1, false, "falsex", "Team not found in MapTeamRegions, wtf??");
        return 0.0f;
    }
    DBS_CAccessor importance(m_poDatabase, DYN_sponsor_regions_value_i_importance);
    DBS_CAccessor percent(m_poDatabase, DYN_sponsor_regions_value_i_squad_percent);
    const auto interest = [&](int32_t key) {
        return static_cast<float>(importance.iGet(EROW_Key, key)) + static_cast<float>(percent.iGet(EROW_Key, key)) / 100.0f;
    };
    const std::map<int32_t, int32_t>& map = team->second;
    if (const auto it = map.find(_iLocality); it != map.end())
        return interest(it->second);
    if (const auto it = map.find(RegSignal_GetCountryOfRegion::Fire(_iLocality)); it != map.end())
        return interest(it->second);
    for (const auto& [entry, key] : map)
        if (RegSignal_CompareRegions::Fire(entry, _iLocality) == 2)
            return static_cast<float>(importance.iGet(EROW_Key, key) - 1);
    return 0.0f;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iGetSponsorRegionValue(int32_t _iSponsor, int32_t _iLocality)
{
    const std::vector<int32_t> rows = SponsorRows(m_poDatabase, _iSponsor);
    if (rows.empty())
        return 0;
    DBS_CAccessor locality(m_poDatabase, DYN_sponsor_regions_fkIDregion);
    DBS_CAccessor percent(m_poDatabase, DYN_sponsor_regions_value_i_squad_percent);
    for (int32_t key : rows)
        if (locality.iGet(EROW_Key, key) == _iLocality)
            return 100 * percent.iGet(EROW_Key, key);
    DBS_CAccessor regions(m_poDatabase, STA_region_fkIDcountry);
    const int32_t country = regions.IsKey(_iLocality) ? regions.iGet(EROW_Key, _iLocality) : 0;
    int32_t highest = INT32_MIN;
    for (int32_t key : rows)
    {
        if (country != 0 && locality.iGet(EROW_Key, key) == country)
            return percent.iGet(EROW_Key, key);
        highest = std::max(highest, percent.iGet(EROW_Key, key));
    }
    return highest >= 100 ? -1 : 0;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iChooseProCyclistTeam(int32_t _iLocality, int32_t _iFirst, int32_t _iSecond)
{
    Random_CGenerator& random = *s_fn_poGetRandomGenerator();
    DBS_CAccessor sponsors(m_poDatabase, DYN_team_fkIDsponsor);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    int32_t choice = 0;
    float best = 0.0f;
    if (_iFirst * _iSecond < 1)
    {
        for (int32_t row = 0; row < sponsors.GetNumRows(); ++row)
        {
            const int32_t team = sponsors.GetRow(row, EROW_Index, EROW_Key);
            const int32_t sponsor = sponsors.iGet(EROW_Index, row);
            const int32_t division = divisions.iGet(EROW_Index, row);
            if (team == _iFirst || sponsor == 0 || (division != 11 && division != 12))
                continue;
            float score = random.fGetUnit();
            const int32_t value = m_fn_iGetSponsorRegionValue(sponsor, _iLocality);
            if (_iFirst == 0)
                score += random.fGetFloat(1.0f, static_cast<float>(value));
            else if (value < 0)
                score -= 1.0f;
            else
                score += random.fGetFloat(1.0f, static_cast<float>(value / 10));
            if (score > best)
            {
                best = score;
                choice = team;
            }
        }
        return choice;
    }
    std::map<int32_t, int32_t> weights = {{11, 1000}, {12, 1000}};
    weights[divisions.iGet(EROW_Key, _iFirst)] -= 100;
    weights[divisions.iGet(EROW_Key, _iSecond)] -= 100;
    for (int32_t row = 0; row < sponsors.GetNumRows(); ++row)
    {
        const int32_t team = sponsors.GetRow(row, EROW_Index, EROW_Key);
        const int32_t sponsor = sponsors.iGet(EROW_Index, row);
        if (team == _iFirst || team == _iSecond || sponsor == 0 || m_fn_iGetSponsorRegionValue(sponsor, _iLocality) < 0)
            continue;
        const auto weight = weights.find(divisions.iGet(EROW_Index, row));
        if (weight == weights.end())
            continue;
        const float score = random.fGetUnit() + static_cast<float>(weight->second);
        if (score > best)
        {
            best = score;
            choice = team;
        }
    }
    return choice;
}

std::string GM2_CGameProcess_TeamManager::m_fn_szGetProCyclistTeamChoice(int32_t _iLocality)
{
    const int32_t a = m_fn_iChooseProCyclistTeam(_iLocality, 0, 0);
    const int32_t b = m_fn_iChooseProCyclistTeam(_iLocality, a, 0);
    const int32_t c = m_fn_iChooseProCyclistTeam(_iLocality, a, b);
    return String_Printf("%d-%d-%d", a, b, c);
}

void GM2_CGameProcess_TeamManager::OnProCyclistInit()
{
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    const int32_t country = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion, STA_region_fkIDcountry).iGet(EROW_Key, rider);
    if (country != 0)
        RegSignal_SetUserNationalTeamID::Fire(DBS_CAccessor(m_poDatabase, STA_country_fkIDnational_team).iGet(EROW_Key, country));
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider);
    GM2_CNews news(1377, 1383, 5);
    news.m_fn_vSetTag("TEAM", String_Printf("%d", team), false);
    news.m_fn_vSetTag("TEAMNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team), false);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, rider), false);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, team);
    news.m_fn_vSetAudience(1);
    news.m_fn_bSend();
}
