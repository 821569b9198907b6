#include "career/race/gm2_cgameprocess_chooseworldchampionship.h"

#include "career/race/gm2_raceseams.h"
#include "career/roster/gm2_croster.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t RACE_ROAD = 175;
constexpr int32_t RACE_TIME_TRIAL = 248;
constexpr int32_t RACE_REFERENCE = 18; // its last stage closes the preselection phase

int32_t StateColumn(int32_t _iUCIClass)
{
    return _iUCIClass == 21 ? DYN_cyclist_value_i_wc_state_class21 : DYN_cyclist_value_i_wc_state_class20;
}

// Day and month of a race's last stage.
std::pair<int32_t, int32_t> LastStageDay(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    const int32_t stage = DBS_CAccessor(_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceId);
    return {DBS_CAccessor(_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, stage),
            DBS_CAccessor(_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, stage)};
}

int64_t MakeDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay)
{
    // Day overflow (the day after the 31st) rolls into the next month.
    CDateYMD date(_iYear, CMonth(_iMonth), 1);
    date.AddDay(_iDay - 1);
    return Timer_CTime(date).GetTime();
}
}

std::optional<float> GM2_CGameProcess_ChooseWorldChampionship::s_fn_fGetCriterion(int32_t _iUCIClass, int32_t _iRelief,
                                                                                   int32_t _iRider)
{
    const auto c = [&](int32_t carac) { return static_cast<float>(GM2_GetCyclistCarac(_iRider, carac)); };
    if (_iUCIClass == 21)
        return c(3) * 0.9f + c(11) * 0.1f;
    if (_iUCIClass != 20)
        return std::nullopt;
    if (_iRelief == 1)
        return c(0) * 0.25f + c(10) * 0.25f + c(6) * 0.25f + c(2) * 0.15f + c(11) * 0.1f;
    if (_iRelief == 2)
        return c(10) * 0.3f + c(2) * 0.5f + c(0) * 0.1f + c(11) * 0.1f;
    if (_iRelief == 4)
        return c(2) * 0.2f + c(1) * 0.5f + c(10) * 0.2f + c(11) * 0.1f;
    return std::nullopt;
}

int32_t GM2_CGameProcess_ChooseWorldChampionship::s_fn_iGetNumPreselection(DBS_CDatabase* _poDatabase, int32_t _iNationalTeam,
                                                                            int32_t _iRaceId, int32_t _bFinal)
{
    const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    const int32_t places = DBS_CAccessor(_poDatabase, uciClass == 20 ? DYN_national_team_value_i_ranking
                                                                     : DYN_national_team_value_i_ranking_class21)
                               .iGet(EROW_Key, _iNationalTeam);
    return _bFinal == 0 ? static_cast<int32_t>(places * 1.5f + 0.5f) : places;
}

void GM2_CGameProcess_ChooseWorldChampionship::s_fn_vPreselectNation(DBS_CDatabase* _poDatabase, int32_t _iNationalTeam,
                                                                     int32_t _iRaceId, int32_t _bFinal)
{
    // A world without that race gets no participation row pointing at nothing.
    if (!DBS_CAccessor(_poDatabase, STA_race).IsKey(_iRaceId))
    {
        TWK_ASSERT_AS(2, false, "IsKey(iRaceId)", String_Printf("world championship race %d does not exist: no preselection", _iRaceId));
        return;
    }
    const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    const int32_t firstStage = DBS_CAccessor(_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    const std::optional<GM2_SStageFacts> stage = GM2_GetStageFacts(firstStage);
    TWK_ASSERT_AS(2, stage.has_value() || uciClass != 20, "poStageData", String_Printf("no stage data for stage %d", firstStage));
    const int32_t relief = stage ? stage->iRelief : 0;
    TWK_ASSERT_AS(2, uciClass == 20 || uciClass == 21, "falsex", "Not a valid UCI class for a world championship");

    // The nation's riders, ranked by the criterion (highest first; equal values keep table order).
    std::vector<std::pair<float, int32_t>> ranking;
    std::vector<int32_t> nation;
    DBS_CAccessor riders(_poDatabase, DYN_cyclist_IDcyclist);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        if (GM2_GetCyclistNation(_poDatabase, rider) != _iNationalTeam)
            continue;
        nation.push_back(rider);
        if (const std::optional<float> criterion = s_fn_fGetCriterion(uciClass, relief, rider))
            ranking.emplace_back(*criterion, rider);
    }
    std::stable_sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const int32_t ranked = static_cast<int32_t>(ranking.size());

    DBS_CAccessor state(_poDatabase, StateColumn(uciClass));
    for (int32_t rider : nation)
        if (state.iGet(EROW_Key, rider) == 4)
            state.iSet(EROW_Key, rider, 0);

    const int32_t me = RegSignal_GetUserCyclistID::Fire();
    GM2_CRoster roster;
    bool mePreselected = false;
    const int32_t target = std::min(ranked, s_fn_iGetNumPreselection(_poDatabase, _iNationalTeam, _iRaceId, _bFinal));
    int32_t limit = target;
    for (int32_t k = 0; k < limit; ++k)
    {
        const int32_t rider = ranking[static_cast<size_t>(k)].second;
        if (me > 0 && rider == me)
        {
            roster.m_fn_vAddCyclist(rider);
            mePreselected = true;
        }
        else
        {
            const int32_t s = state.iGet(EROW_Key, rider);
            if (s == 2 || s == 3 || s == 4)
                roster.m_fn_vAddCyclist(rider);
            else if (s == 0)
            {
                if (RegSignal_WCCyclistAcceptPreselect::Fire(rider, _iRaceId) == 4)
                {
                    state.iSet(EROW_Key, rider, 4);
                    roster.m_fn_vAddCyclist(rider);
                }
                else
                {
                    state.iSet(EROW_Key, rider, 1);
                    limit = std::min(limit + 1, ranked);
                }
            }
            else
                limit = std::min(limit + 1, ranked);
        }
        if (roster.m_fn_iGetNumCyclists() == target)
            break;
    }
    RegSignal_ChangeInvitationState::Fire(_iNationalTeam, _iRaceId, 3);
    GM2_SetRaceRoster(_iRaceId, _iNationalTeam, roster);
    if (mePreselected)
        DBS_CAccessor(_poDatabase, DYN_team_race_fkIDsubscription_state)
            .iSet(EROW_Key, RegSignal_GetTeamRaceParticipationKey::Fire(_iNationalTeam, _iRaceId), 1);
    GM2_SendSynchronization(_poDatabase);
}

GM2_CGameProcess_ChooseWorldChampionship::GM2_CGameProcess_ChooseWorldChampionship(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnDayTurn(this, &GM2_CGameProcess_ChooseWorldChampionship::m_fn_vOnDayTurn)
{
    m_sName = "Choose WorldChampionship";
    using P = GM2_CGameProcess_ChooseWorldChampionship;
    RegSignal_WCCyclistAcceptPreselect::Connect(m_oOnAcceptPreselect, this, &P::m_fn_bCyclistAcceptPreselect);
    RegSignal_WCCyclistAnswer::Connect(m_oOnCyclistAnswer, this, &P::m_fn_iGetCyclistAnswerText);
    RegSignal_GetNationalTeamState::Connect(m_oOnGetNationalTeamState, this, &P::m_fn_iGetNationalTeamState);
    RegSignal_GetNationalTeamDate::Connect(m_oOnGetNationalTeamDate, this, &P::m_fn_iGetNationalTeamDate);
}

GM2_CGameProcess_ChooseWorldChampionship::~GM2_CGameProcess_ChooseWorldChampionship()
{
    RegSignal_WCCyclistAcceptPreselect::Disconnect(m_oOnAcceptPreselect);
    RegSignal_WCCyclistAnswer::Disconnect(m_oOnCyclistAnswer);
    RegSignal_GetNationalTeamState::Disconnect(m_oOnGetNationalTeamState);
    RegSignal_GetNationalTeamDate::Disconnect(m_oOnGetNationalTeamDate);
}

int32_t GM2_CGameProcess_ChooseWorldChampionship::m_fn_bCyclistAcceptPreselect(int32_t _iRider, int32_t _iRaceId)
{
    if (_iRaceId != RACE_ROAD && _iRaceId != RACE_TIME_TRIAL)
    {
        TWK_ASSERT_AS(2, false, "0", String_Printf("m_fn_bCyclistAcceptPreselect - not a world championship race : %d", _iRaceId));
        return 1;
    }
    const int32_t season = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcyclist_season).iGet(EROW_Key, _iRider);
    if (season == 0)
        return 4;
    const int32_t goal = _iRaceId == RACE_ROAD ? DYN_cyclist_season_gene_b_goal5 : DYN_cyclist_season_gene_b_goal6;
    return DBS_CAccessor(m_poDatabase, goal).iGet(EROW_Key, season) != 0 ? 4 : 1;
}

int32_t GM2_CGameProcess_ChooseWorldChampionship::m_fn_iGetCyclistAnswerText(int32_t _iAnswer)
{
    const int32_t pick = static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(2));
    return (_iAnswer == 2 || _iAnswer == 4 ? 10513 : 10516) + pick;
}

void GM2_CGameProcess_ChooseWorldChampionship::SendNews(int32_t _iObject, int32_t _iBody)
{
    GM2_CNews news(_iObject, _iBody, 1);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_GoverningBody, 0);
    news.m_fn_vSetFlag(2);
    news.m_fn_bSend();
}

void GM2_CGameProcess_ChooseWorldChampionship::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("ChooseWorldChampionship", GM2_TurnText("DayTurn", _poDate));
    const int32_t d = _poDate->GetDay();
    const int32_t m = _poDate->GetMonth();
    if (d == 30 && m == 1)
    {
        DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_wc_state_class20).iSetAllRows(0);
        DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_wc_state_class21).iSetAllRows(0);
        if (m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
            m_fn_vChooseUserNationalTeam(*_poDate);
        return;
    }
    if (d == 1 && m == 7)
    {
        if (RegSignal_GetUserNationalTeamID::Fire() != 0)
            SendNews(10511, 10512);
        return;
    }
    if (d == 31 && m == 8)
    {
        m_fn_vPreselectAllNations();
        return;
    }
    const auto [d18, m18] = LastStageDay(m_poDatabase, RACE_REFERENCE);
    if (d == d18 && m == m18)
        SendNews(10521, 10522);
}

void GM2_CGameProcess_ChooseWorldChampionship::m_fn_vChooseUserNationalTeam(const Timer_CTime& _oDate)
{
    const int32_t me = RegSignal_GetUserNationalTeamID::Fire();
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t a = DBS_CAccessor(m_poDatabase, DYN_team_fkIDcountry, STA_country_fkIDnational_team).iGet(EROW_Key, team);
    // The best-rated rider of the team whose nation is not the team's.
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor rating(m_poDatabase, DYN_cyclist_value_f_rating);
    std::vector<std::pair<float, int32_t>> riders;
    for (int32_t row = 0; row < riderTeam.GetNumRows(); ++row)
        if (riderTeam.iGet(EROW_Index, row) == team)
            riders.emplace_back(rating.fGet(EROW_Index, row), riderTeam.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(riders.begin(), riders.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    int32_t g = 0;
    for (const auto& [value, rider] : riders)
    {
        const int32_t nation = GM2_GetCyclistNation(m_poDatabase, rider);
        if (nation != a)
        {
            g = nation;
            break;
        }
    }
    DBS_CAccessor name(m_poDatabase, DYN_national_team_gene_sz_name);
    const auto give = [&](int32_t n) {
        RegSignal_SetUserNationalTeamID::Fire(n);
        if (n > 0)
            for (int32_t race : {RACE_ROAD, RACE_TIME_TRIAL})
                if (DBS_CAccessor(m_poDatabase, STA_race).IsKey(race)) // no row for a race the world lacks
                    RegSignal_ChangeInvitationState::Fire(n, race, 3);
        GM2_CNews news(10508, 10509, 1);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_GoverningBody, 0);
        news.m_fn_vSetFlag(2);
        news.m_fn_vSetTag("NATIONALTEAMNAME", name.szGet(EROW_Key, n), true);
        news.m_fn_bSend();
    };
    if (a == 0 && g == 0)
    {
        int32_t n = me;
        if (n == 0)
        {
            DBS_CAccessor nations(m_poDatabase, DYN_national_team);
            if (nations.GetNumRows() > 0)
                n = nations.GetRow(nations.GetNumRows() - 1, EROW_Index, EROW_Key);
        }
        give(n);
    }
    else if (a != 0 && g != 0)
    {
        GM2_CNews news(10508, 10510, 1);
        news.m_fn_vSetSender(GM2_CNews::ESENDER_GoverningBody, 0);
        news.m_fn_vSetFlag(1);
        news.m_fn_vAddFlag(2);
        news.m_fn_vSetTagInt("INTEROK", a, true);
        news.m_fn_vSetTagInt("INTERNO", g, true);
        news.m_fn_vSetTagInt("IDTEAM1", a, true);
        news.m_fn_vSetTagInt("IDTEAM2", g, true);
        news.m_fn_vSetTag("NATIONALTEAMNAME", name.szGet(EROW_Key, a), true);
        news.m_fn_vSetTag("NATIONALTEAMNAME2", name.szGet(EROW_Key, g), true);
        news.m_fn_vSetDate(_oDate.GetTime());
        news.m_fn_bSend();
    }
    else
        give(std::max(a, g));
}

void GM2_CGameProcess_ChooseWorldChampionship::m_fn_vPreselectAllNations()
{
    const int32_t me = RegSignal_GetUserNationalTeamID::Fire();
    if (me != 0)
        SendNews(10519, 10520);
    const int32_t maxTeams = DBS_CAccessor(m_poDatabase, STA_UCI_class_value_i_max_teams).iGet(EROW_Key, 20);
    DBS_CAccessor nations(m_poDatabase, DYN_national_team);
    const int32_t count = nations.GetNumRows();
    TWK_ASSERT_AS(2, count < maxTeams, "iNumNatTeam<iMaxTeams", "Too many national team in the database, increase the UCI_class max");
    const bool career = m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER;
    int32_t done = 1;
    for (int32_t row = 0; row < count && done < maxTeams; ++row)
    {
        const int32_t nation = nations.GetRow(row, EROW_Index, EROW_Key);
        if (nation == me && career)
            continue;
        s_fn_vPreselectNation(m_poDatabase, nation, RACE_ROAD, 0);
        s_fn_vPreselectNation(m_poDatabase, nation, RACE_TIME_TRIAL, 0);
        ++done;
    }
}

int32_t GM2_CGameProcess_ChooseWorldChampionship::m_fn_iGetNationalTeamState()
{
    return m_fn_iGetNationalTeamStateAt(RegSignal_GetCurrentDate::Fire());
}

int32_t GM2_CGameProcess_ChooseWorldChampionship::m_fn_iGetNationalTeamStateAt(int64_t _iTime)
{
    const int32_t y = Timer_CTime(_iTime).GetYear();
    const auto [d18, m18] = LastStageDay(m_poDatabase, RACE_REFERENCE);
    const auto [dWC, mWC] = LastStageDay(m_poDatabase, RACE_ROAD);
    if (_iTime < MakeDate(y, 1, 30))
        return 0;
    if (_iTime < MakeDate(y, 7, 1))
        return 1;
    if (_iTime <= MakeDate(y, 8, 31))
        return 2;
    if (m18 != 0 && _iTime <= MakeDate(y, m18, d18 + 1))
        return 3;
    if (mWC != 0 && _iTime <= MakeDate(y, mWC, dWC))
        return 4;
    return 0;
}

RegSignalTime GM2_CGameProcess_ChooseWorldChampionship::m_fn_iGetNationalTeamDate(int32_t _iKind)
{
    const int32_t y = RegSignal_GetCurrentYear::Fire();
    switch (_iKind)
    {
    case 0: return MakeDate(y, 1, 30);
    case 1: return MakeDate(y, 7, 1);
    case 2: return MakeDate(y, 8, 31);
    case 3:
    {
        const auto [d18, m18] = LastStageDay(m_poDatabase, RACE_REFERENCE);
        return m18 != 0 ? MakeDate(y, m18, d18) : MakeDate(y, 1, 1);
    }
    default: return MakeDate(y, 1, 1);
    }
}
