// Divisions of the Team Manager: every day each team is valued by the riders under contract
// with it beyond the current year and the division that value would give is projected; at the
// inter-season the projection becomes the teams' divisions (each division keeps its number of
// teams) and the player learns his team's rank; a career team promoted from division 11 or 12
// straight to 10 unlocks "CAR_PROMOTION" (the achievements of gm2_raceseams.h). On the
// market-opening day the player gets the preview of the coming inter-season.
#include "career/teammanager/gm2_cgameprocess_teammanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/race/gm2_raceseams.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <vector>

namespace
{
bool IsProDivision(int32_t _iDivision)
{
    return _iDivision == 10 || _iDivision == 11 || _iDivision == 12;
}
}

float GM2_CGameProcess_TeamManager::WeightedTopFive(const std::vector<float>& _vRatings)
{
    float sum = 0.0f;
    for (size_t i = 0; i < std::min<size_t>(5, _vRatings.size()); ++i)
        sum += static_cast<float>(5 - i) * _vRatings[i];
    return sum / 15.0f; // missing places count 0: the divisor is always 15
}

float GM2_CGameProcess_TeamManager::TopFiveValue(std::vector<float> _vRatings)
{
    std::stable_sort(_vRatings.begin(), _vRatings.end(), [](float a, float b) { return a > b; });
    return WeightedTopFive(_vRatings);
}

float GM2_CGameProcess_TeamManager::ComputeTopFiveValue(DBS_CDatabase* _poSubset)
{
    if (_poSubset == nullptr)
        return 0.0f;
    DBS_CAccessor rating(_poSubset, DYN_cyclist_value_f_rating);
    std::vector<float> ratings;
    for (int32_t i = 0; i < std::min(5, rating.GetNumRows()); ++i)
        ratings.push_back(rating.fGet(EROW_SortedIndex, i));
    return WeightedTopFive(ratings);
}

std::map<int32_t, float> GM2_CGameProcess_TeamManager::NextSeasonValues()
{
    // One pass over the contracts: the ratings of each team's riders under contract after this year.
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor team(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor yearEnd(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor rating(m_poDatabase, DYN_contract_cyclist_fkIDcyclist, DYN_cyclist_value_f_rating);
    std::map<int32_t, std::vector<float>> ratings;
    for (int32_t row = 0; row < team.GetNumRows(); ++row)
        if (yearEnd.iGet(EROW_Index, row) > year)
            ratings[team.iGet(EROW_Index, row)].push_back(rating.fGet(EROW_Index, row));
    std::map<int32_t, float> values;
    for (auto& [teamId, list] : ratings)
        values[teamId] = TopFiveValue(std::move(list));
    return values;
}

float GM2_CGameProcess_TeamManager::m_fn_fComputeNextSeasonValue(int32_t _iTeam)
{
    const std::map<int32_t, float> values = NextSeasonValues();
    const auto it = values.find(_iTeam);
    const float value = it == values.end() ? 0.0f : it->second;
    DBS_CAccessor(m_poDatabase, DYN_team_value_f_next_season_value).fSet(EROW_Key, _iTeam, value);
    return value;
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iUpdateNextSeason()
{
    const std::map<int32_t, float> values = NextSeasonValues();
    DBS_CAccessor next(m_poDatabase, DYN_team_value_f_next_season_value);
    for (int32_t row = 0; row < next.GetNumRows(); ++row)
    {
        const auto it = values.find(next.GetRow(row, EROW_Index, EROW_Key));
        next.fSet(EROW_Index, row, it == values.end() ? 0.0f : it->second);
    }
    return m_fn_iAssignDivisions(DYN_team_fkIDdivision_next);
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iAssignDivisions(int32_t _iColumn)
{
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor next(m_poDatabase, DYN_team_value_f_next_season_value);
    std::vector<std::pair<int32_t, float>> teams; // key, value, in table order
    int32_t size10 = 0, size11 = 0;
    for (int32_t row = 0; row < division.GetNumRows(); ++row)
    {
        const int32_t d = division.iGet(EROW_Index, row);
        if (!IsProDivision(d))
            continue;
        size10 += d == 10;
        size11 += d == 11;
        teams.emplace_back(division.GetRow(row, EROW_Index, EROW_Key), next.fGet(EROW_Index, row));
    }
    std::stable_sort(teams.begin(), teams.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    int32_t position = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(teams.size()); ++i)
    {
        if (_iColumn != 0)
            DBS_CAccessor(m_poDatabase, _iColumn).iSet(EROW_Key, teams[static_cast<size_t>(i)].first,
                                                      i < size10 ? 10 : i < size10 + size11 ? 11 : 12);
        if (user > 0 && teams[static_cast<size_t>(i)].first == user)
            position = i;
    }
    if (_iColumn == DYN_team_fkIDdivision && m_poManager != nullptr &&
        m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        const int32_t last = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision_last).iGet(EROW_Key, user);
        if ((last == 11 || last == 12) && DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, user) == 10)
            if (GM2_IAchievements* achievements = GM2_GetAchievements())
                achievements->UnlockAchievement("CAR_PROMOTION");
    }
    return position + 1;
}

void GM2_CGameProcess_TeamManager::m_fn_vSaveLastSeason()
{
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor last(m_poDatabase, DYN_team_fkIDdivision_last);
    DBS_CAccessor squad(m_poDatabase, DYN_team_value_f_squad_value);
    DBS_CAccessor lastValue(m_poDatabase, DYN_team_value_f_last_season_value);
    for (int32_t row = 0; row < division.GetNumRows(); ++row)
    {
        last.iSet(EROW_Index, row, division.iGet(EROW_Index, row));
        lastValue.fSet(EROW_Index, row, squad.fGet(EROW_Index, row));
    }
}

std::string GM2_CGameProcess_TeamManager::DivisionName(int32_t _iDivision) const
{
    const int32_t text = DBS_CAccessor(m_poDatabase, STA_division_fkIDloc_name).iGet(EROW_Key, _iDivision);
    const char* name = RegSignal_GetLocText::Fire(text);
    return name ? name : "";
}

void GM2_CGameProcess_TeamManager::OnInterSeasonDivisions()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    m_fn_vSaveLastSeason();
    m_fn_iUpdateNextSeason();
    const int32_t rank = m_fn_iAssignDivisions(DYN_team_fkIDdivision);
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    GM2_CNews news(16919, 16920, 8);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTag("RESULT", String_Printf("%d", rank), false);
    news.m_fn_vSetTag("NEXTYEAR", String_Printf("%d", year + 1), false);
    news.m_fn_vSetTag("DIVNAME", DivisionName(DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, user)), false);
    const char* standings = RegSignal_GetLocText::Fire(2832);
    news.m_fn_vSetTag("PAGESTANDINGSNAME", standings ? standings : "", false);
    news.m_fn_vSetTagInt("PAGESTANDINGS", 0, false);
    news.m_fn_bSend();
}

Timer_CTime GM2_CGameProcess_TeamManager::m_fn_oGetMarketOpeningDate()
{
    if (m_poManager != nullptr && m_poManager->m_fn_bIsCareerLike())
    {
        CDateYMD to = CDateYMD::FromInt(99991231);
        if (const GM2_CEvent* event = GetEvent(EDATEDEVENT_MarketOpening, CDateYMD::FromInt(101), to))
            return Timer_CTime(event->GetStart());
    }
    return Timer_CTime(RegSignal_GetCurrentDate::Fire());
}

void GM2_CGameProcess_TeamManager::OnDayTurn(Timer_CTime* _poDate)
{
    m_fn_iUpdateNextSeason();
    if (_poDate != nullptr && m_fn_oGetMarketOpeningDate().GetTime() == _poDate->GetTime())
        SendMarketOpeningNews();
}

void GM2_CGameProcess_TeamManager::SendMarketOpeningNews()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t start = DBS_CAccessor(m_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
    CDateYMD to = CDateYMD::FromInt(99991231);
    const GM2_CEvent* inter = GetEvent(EDATEDEVENT_InterSeason, CDateYMD::FromInt(101), to);
    GM2_CNews news(16917, 16918, 8);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    if (year == start)
        news.m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK); // the first season's preview carries the "INTEROK" answer
    if (inter != nullptr)
        news.m_fn_vSetTag("INTERSEASONDAY", RegSignal_GetDateText::Fire(Timer_CTime(inter->GetStart()).GetTime(), 1), false);
    news.m_fn_vSetTag("NEXTYEAR", String_Printf("%d", year + 1), false);
    news.m_fn_vSetTag("DIVNAMEGS1", DivisionName(10), false);
    news.m_fn_vSetTag("DIVNAMEGS2", DivisionName(11), false);
    news.m_fn_vSetTag("NUMTEAMSGS1", String_Printf("%d", m_poManager->m_fn_iGetNumTeamsInDivision(10)), false);
    news.m_fn_vSetTag("NUMTEAMSGS2", String_Printf("%d", m_poManager->m_fn_iGetNumTeamsInDivision(11)), false);
    const char* standings = RegSignal_GetLocText::Fire(2832);
    news.m_fn_vSetTag("PAGESTANDINGSNAME", standings ? standings : "", false);
    news.m_fn_vSetTagInt("PAGESTANDINGS", 0, false);
    news.m_fn_bSend();
}

void GM2_CGameProcess_TeamManager::OnCareerInitDivisions()
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, team);
    GM2_CNews news(10074, division == 10 ? 10068 : division == 11 ? 10073 : 10001, 5);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    if (division == 10)
        news.m_fn_vSetTag("NUMTEAMSGS1", String_Printf("%d", m_poManager->m_fn_iGetNumTeamsInDivision(10)), false);
    news.m_fn_vSetTag("TEAMNAME", DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team), false);
    news.m_fn_bSend();
    Clear();
    DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_cleared_at_career_init).iSetAllRows(0);
    m_fn_iUpdateNextSeason();
}

int32_t GM2_CGameProcess_TeamManager::m_fn_iGetRankedLowerDivisionTeams(std::vector<std::pair<int32_t, float>>& _rvOut,
                                                                     int32_t _iExcluded1, int32_t _iExcluded2)
{
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor kind(m_poDatabase, DYN_ranking_value_i_kind);
    DBS_CAccessor ranking(m_poDatabase, DYN_ranking_fkIDranking);
    DBS_CAccessor entity(m_poDatabase, DYN_ranking_value_i_entity);
    DBS_CAccessor points(m_poDatabase, DYN_ranking_value_i_points);
    std::map<int32_t, int32_t> firstPoints; // team -> points of its first team row of ranking 4
    for (int32_t row = 0; row < kind.GetNumRows(); ++row)
        if (kind.iGet(EROW_Index, row) == 3 && ranking.iGet(EROW_Index, row) == 4)
            firstPoints.try_emplace(entity.iGet(EROW_Index, row), points.iGet(EROW_Index, row));
    _rvOut.clear();
    int32_t count11 = 0;
    for (int32_t row = 0; row < division.GetNumRows(); ++row)
    {
        const int32_t d = division.iGet(EROW_Index, row);
        const int32_t team = division.GetRow(row, EROW_Index, EROW_Key);
        if ((d != 11 && d != 12) || team == _iExcluded1 || team == _iExcluded2)
            continue;
        const auto it = firstPoints.find(team);
        _rvOut.emplace_back(team, it == firstPoints.end() ? 0.0f : static_cast<float>(it->second));
        count11 += d == 11;
    }
    std::stable_sort(_rvOut.begin(), _rvOut.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return count11;
}
