// The season roster process: handlers, leader-race rosters, the user's subscription, the
// pre-race planning and the national / world-championship rosters.
#include "career/rosterseason/gm2_cgameprocess_rosterseason.h"

#include "career/calendar/uci_rules.h"
#include "career/race/gm2_raceseams.h"
#include "career/roster/gm2_croster.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gametools.h"
#include "manager/gm2_ccommonservices.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cfloat>
#include <map>

namespace
{
constexpr int32_t LEADER_RACES[] = {25, 135, 18};
constexpr int32_t LEADER_RACE_MATES = 8;
constexpr int32_t STATE_WITHDRAWN = 6;

struct SCandidate
{
    int32_t m_iCyclist = 0;
    float m_fScore = 0.0f;
};

// Descending score; equal scores keep the query order (any order is allowed).
void SortDescending(std::vector<SCandidate>& _aoCandidates)
{
    std::stable_sort(_aoCandidates.begin(), _aoCandidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.m_fScore > b.m_fScore; });
}

int32_t Participation(DBS_CDatabase* _poDatabase, int32_t _iState)
{
    return DBS_CAccessor(_poDatabase, STA_invitation_state_value_i_participation).iGet(EROW_Key, _iState);
}
}

bool IsYoungCyclist(int32_t _iBirthDate)
{
    return _iBirthDate / 10000 >= RegSignal_GetCurrentYear::Fire() - 22;
}

float GM2_GetFormFactor(float _fForm)
{
    return Math_fLerp(Math_fLinearStep(_fForm, 0.0f, 100.0f), 0.7f, 1.0f);
}

GM2_CGameProcess_RosterSeason::GM2_CGameProcess_RosterSeason(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnInit(this, &GM2_CGameProcess_RosterSeason::m_fn_vOnInitOrYearTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_RosterSeason::OnYearTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_RosterSeason::m_fn_vOnMonthTurn),
      m_oOnDayTurn(this, &GM2_CGameProcess_RosterSeason::m_fn_vOnDayTurn),
      m_oOnPrepareRace(this, &GM2_CGameProcess_RosterSeason::m_fn_vMakePreRaceRosters)
{
    m_sName = "Season Roster";
}

GM2_CGameProcess_RosterSeason::~GM2_CGameProcess_RosterSeason() = default;

bool GM2_CGameProcess_RosterSeason::IsCareer() const
{
    return m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER;
}

bool GM2_CGameProcess_RosterSeason::IsProCyclist() const
{
    return m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST;
}

int64_t GM2_CGameProcess_RosterSeason::RaceBegin(int32_t _iRaceId)
{
    const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    return Timer_CTime::FromCell(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
}

int64_t GM2_CGameProcess_RosterSeason::RaceEnd(int32_t _iRaceId)
{
    const int32_t stage = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceId);
    return Timer_CTime::FromCell(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
}

bool GM2_CGameProcess_RosterSeason::IsAvailable(int32_t _iCyclistId)
{
    const int32_t state = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcyclist_state).iGet(EROW_Key, _iCyclistId);
    return DBS_CAccessor(m_poDatabase, STA_cyclist_state_value_b_available).iGet(EROW_Key, state) != 0;
}

bool GM2_CGameProcess_RosterSeason::IsYoung(int32_t _iCyclistId)
{
    return IsYoungCyclist(DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistId));
}

int32_t GM2_CGameProcess_RosterSeason::CountryOfCyclist(int32_t _iCyclistId)
{
    return RegSignal_GetCountryOfRegion::Fire(DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclistId));
}

std::vector<int32_t> GM2_CGameProcess_RosterSeason::TeamRiders(int32_t _iTeamId, bool _bWithoutOwnRider)
{
    const int32_t own = _bWithoutOwnRider ? RegSignal_GetUserCyclistID::Fire() : 0;
    std::vector<int32_t> riders;
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
        if (teams.iGet(EROW_Index, row) == _iTeamId && (own <= 0 || rider != own))
            riders.push_back(rider);
    }
    return riders;
}

// ---- Handlers -----------------------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vOnInitOrYearTurn()
{
    m_fn_vMakeLeaderRaceRosters();
    m_fn_vPlanMonthRosters(Timer_CTime(RegSignal_GetCurrentDate::Fire()));
    s_fn_vSendPlannerPageNews();
}

// ---- Leader races ---------------------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vMakeLeaderRaceRosters()
{
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    std::map<int32_t, uint32_t> bits; // ascending team id
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t race = races.iGet(EROW_Index, row);
        const auto* found = std::find(std::begin(LEADER_RACES), std::end(LEADER_RACES), race);
        if (found == std::end(LEADER_RACES))
            continue;
        const int32_t team = teams.iGet(EROW_Index, row);
        const int32_t state = states.iGet(EROW_Index, row);
        if (team == userTeam || !(Participation(m_poDatabase, state) > 0 || state == 2 || state == 4))
            continue;
        bits[team] |= 1u << (found - std::begin(LEADER_RACES));
    }
    for (const auto& [team, mask] : bits)
        for (int32_t bit = 0; bit < 3; ++bit)
            if ((mask & (1u << bit)) != 0)
                m_fn_vMakeLeaderRaceRoster(team, LEADER_RACES[bit]);
}

void GM2_CGameProcess_RosterSeason::m_fn_vMakeLeaderRaceRoster(int32_t _iTeamId, int32_t _iRaceId)
{
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(m_poDatabase, _iRaceId);
    const GM2_CRoster stored = GM2_GetRaceRoster(_iRaceId, _iTeamId);
    GM2_CRoster roster = stored;
    DBS_CAccessor objectives(m_poDatabase, DYN_cyclist_objective);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor rating(m_poDatabase, DYN_cyclist_value_f_rating);
    std::vector<SCandidate> mates;
    for (int32_t row = 0; row < objectives.GetNumRows(); ++row)
    {
        const int32_t rider = objectives.GetRow(row, EROW_Index, EROW_Key);
        if (riderTeam.iGet(EROW_Key, rider) != _iTeamId)
            continue;
        const int32_t target = DatabaseUtility::GetObjectivePeriodFirst(m_poDatabase, rider, period);
        if (DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, rider, period) != 0)
        {
            if (target == _iRaceId)
                roster.m_fn_vAddCyclist(rider);
        }
        else if (target > 0 && DatabaseUtility::GetObjectivePeriodFirst(m_poDatabase, target, period) == _iRaceId)
            mates.push_back({rider, rating.fGet(EROW_Key, rider)});
    }
    SortDescending(mates);
    for (const SCandidate& mate : mates)
        if (roster.m_fn_iGetNumCyclists() < LEADER_RACE_MATES)
            roster.m_fn_vAddCyclist(mate.m_iCyclist);
    // A roster nobody joined is stored already: storing it again would only repeat the store's
    // "not enough cyclists" report for a roster the monthly planning has still to fill.
    if (roster.GetSet() != stored.GetSet())
        GM2_SetRaceRoster(_iRaceId, _iTeamId, roster);
}

void GM2_CGameProcess_RosterSeason::m_fn_vGetTeamMatesOfLeader(int32_t _iLeader, int32_t _iRaceId, GM2_CRoster& _oRoster)
{
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(m_poDatabase, _iRaceId);
    DBS_CAccessor objectives(m_poDatabase, DYN_cyclist_objective);
    for (int32_t row = 0; row < objectives.GetNumRows(); ++row)
    {
        const int32_t rider = objectives.GetRow(row, EROW_Index, EROW_Key);
        if (DatabaseUtility::GetObjectivePeriodFirst(m_poDatabase, rider, period) == _iLeader &&
            DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, rider, period) == 0)
            _oRoster.m_fn_vAddCyclist(rider);
    }
}

void GM2_CGameProcess_RosterSeason::m_fn_vApplyUserSubscription(int32_t _iTeamRaceKey)
{
    if (_iTeamRaceKey <= 0)
        return;
    const int32_t subscription = DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDsubscription_state).iGet(EROW_Key, _iTeamRaceKey);
    const bool subscribed = subscription > 0 && Participation(m_poDatabase, subscription) > 0;
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDteam).iGet(EROW_Key, _iTeamRaceKey);
    const int32_t race = DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDrace).iGet(EROW_Key, _iTeamRaceKey);
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    GM2_CRoster roster = GM2_GetRaceRoster(race, team);
    GM2_CRoster mates;
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
    if (DBS_CAccessor(m_poDatabase, STA_UCI_class_fkIDdivision).iGet(EROW_Key, uciClass) != 6)
        m_fn_vGetTeamMatesOfLeader(own, race, mates);
    if (subscribed && own > 0 && !roster.m_fn_bHasCyclist(own))
    {
        roster.m_fn_vAddCyclist(own);
        for (int32_t mate : mates.GetSet())
            roster.m_fn_vAddCyclist(mate);
    }
    else if (!subscribed && roster.m_fn_iGetNumCyclists() > 0)
    {
        if (own > 0)
            roster.m_fn_vRemoveCyclist(own);
        for (int32_t mate : mates.GetSet())
            roster.m_fn_vRemoveCyclist(mate);
    }
    GM2_SetRaceRoster(race, team, roster);
}

// ---- Pre-race rosters -----------------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vMakePreRaceRosters(int32_t _iRaceId)
{
    m_fn_vLogStart();
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    std::vector<int32_t> participants;
    std::vector<int32_t> keys;
    for (int32_t row : GM2_GetParticipationRows(m_poDatabase, _iRaceId, true))
    {
        participants.push_back(teams.iGet(EROW_Index, row));
        keys.push_back(teams.GetRow(row, EROW_Index, EROW_Key));
    }
    if (IsProCyclist())
    {
        int32_t key = 0;
        for (int32_t user : {RegSignal_GetUserTeamID::Fire(), RegSignal_GetUserNationalTeamID::Fire()})
            for (size_t i = 0; key == 0 && i < participants.size(); ++i)
                if (user != 0 && participants[i] == user)
                    key = keys[i];
        m_fn_vApplyUserSubscription(key);
    }
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    for (int32_t team : participants)
    {
        if (uciClass == 22 || uciClass == 23)
        {
            GM2_CRoster roster = GM2_GetRaceRoster(_iRaceId, team);
            SFLB12_RosterSeason_NationalRoster(&roster, team, _iRaceId);
            GM2_SetRaceRoster(_iRaceId, team, roster);
        }
        else if (uciClass == 20 || uciClass == 21)
        {
            GM2_CRoster roster;
            m_fn_poMakeWorldChampionshipRoster(roster, team, _iRaceId);
            GM2_SetRaceRoster(_iRaceId, team, roster);
        }
        else if (uciClass == 31 || uciClass == 32)
        {
            GM2_CRoster roster = GM2_GetRaceRoster(_iRaceId, team);
            m_fn_vMakeYoungNationalRoster(roster, team, _iRaceId);
            GM2_SetRaceRoster(_iRaceId, team, roster);
        }
        else
        {
            GM2_CRoster roster = GM2_GetRaceRoster(_iRaceId, team);
            m_fn_vPlanPreRaceRoster(roster, team, _iRaceId);
            GM2_SetRaceRoster(_iRaceId, team, roster);
            if (roster.m_fn_iGetNumCyclists() == 0)
                RegSignal_ChangeInvitationState::Fire(team, _iRaceId, STATE_WITHDRAWN);
        }
    }
    m_fn_vLogEnd();
}

// ---- Pre-race planning helpers --------------------------------------------------------------------

bool GM2_CGameProcess_RosterSeason::m_fn_bHasExcludedLeaderType(int32_t _iCyclistId)
{
    const int32_t type = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_leader).iGet(EROW_Key, _iCyclistId);
    return (type >= 14 && type <= 17) || (type >= 21 && type <= 23);
}

GM2_CGameProcess_RosterSeason::ScoreFunction GM2_CGameProcess_RosterSeason::m_fn_pfGetCyclistScoreFunction(int32_t _iRaceId)
{
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    const int32_t firstStage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    const std::optional<GM2_SStageFacts> stage = GM2_GetStageFacts(firstStage);
    // Without stage data the relief is unknown: reported below, then scored as flat.
    const int32_t relief = stage ? stage->iRelief : 0;
    switch (relief)
    {
    case 1: return uciClass == 23 ? &CyclistCriterium_TimeTrial : &CyclistCriterium_Flat;
    case 2: return uciClass == 23 ? &CyclistCriterium_TimeTrial : &CyclistCriterium_Hill;
    case 4: return &CyclistCriterium_Mountain;
    default:
        TWK_ASSERT_AS(2, false, "0", "Unknownrelief type !");
        return &CyclistCriterium_Flat;
    }
}

void GM2_CGameProcess_RosterSeason::m_fn_vTrimRoster(GM2_CRoster& _oRoster, int32_t _iRaceId, int32_t _iTarget,
                                                     ScoreFunction _pfScore)
{
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(m_poDatabase, _iRaceId);
    std::vector<SCandidate> riders;
    for (int32_t rider : _oRoster.GetSet())
    {
        if (rider == own)
            continue;
        float score = _pfScore != nullptr
                          ? _pfScore(rider, 0)
                          : Tools_fGetRosterRegistrationScore(rider, _iRaceId) * GM2_GetFormFactor(RegSignal_GetCyclistForme::Fire(rider));
        if (DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, rider, period) != 0)
            score *= 100.0f;
        else if (own > 0 && DatabaseUtility::GetObjectivePeriodFirst(m_poDatabase, rider, period) == own)
            score *= 1000.0f;
        riders.push_back({rider, score});
    }
    std::stable_sort(riders.begin(), riders.end(), [](const SCandidate& a, const SCandidate& b) { return a.m_fScore < b.m_fScore; });
    const int32_t remove = std::min(static_cast<int32_t>(riders.size()), _oRoster.m_fn_iGetNumCyclists() - _iTarget);
    for (int32_t i = 0; i < remove; ++i)
        _oRoster.m_fn_vRemoveCyclist(riders[static_cast<size_t>(i)].m_iCyclist);
}

void GM2_CGameProcess_RosterSeason::m_fn_vComputeRaceLoadClasses(int32_t _iTeamId)
{
    DBS_CAccessor days(m_poDatabase, DYN_cyclist_satisfaction_value_i_race_days);
    std::vector<std::pair<int32_t, int32_t>> riders; // rider, race days
    int64_t sum = 0;
    for (int32_t rider : TeamRiders(_iTeamId, true))
    {
        // A rider without a satisfaction row has raced no day yet.
        riders.emplace_back(rider, days.IsKey(rider) ? days.iGet(EROW_Key, rider) : 0);
        sum += riders.back().second;
    }
    if (riders.empty())
        return;
    const int32_t average = static_cast<int32_t>(sum / static_cast<int64_t>(riders.size()));
    static constexpr float s_afMiddle[] = {0.25f, 0.4f, 0.65f, 1.35f, 1.6f};
    static constexpr float s_afHigh[] = {0.4f, 0.5f, 0.75f, 1.25f, 1.5f, 1.75f};
    DBS_CAccessor load(m_poDatabase, DYN_cyclist_value_i_race_load_class);
    for (const auto& [rider, raceDays] : riders)
    {
        int32_t loadClass = 3;
        if (average >= 15)
        {
            const float* bounds = average < 30 ? s_afMiddle : s_afHigh;
            const int32_t count = average < 30 ? 5 : 6;
            loadClass = count;
            for (int32_t i = 0; i < count; ++i)
                if (static_cast<float>(raceDays) < bounds[i] * static_cast<float>(average))
                {
                    loadClass = i;
                    break;
                }
        }
        load.iSet(EROW_Key, rider, loadClass);
    }
}

GM2_CRoster GM2_CGameProcess_RosterSeason::m_fn_oGetBusyCyclists(int32_t _iTeamId, int32_t _iRaceId)
{
    GM2_CRoster busy;
    const int64_t begin = RaceBegin(_iRaceId);
    const int64_t end = RaceEnd(_iRaceId);
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != _iTeamId)
            continue;
        const int32_t race = races.iGet(EROW_Index, row);
        if (RaceBegin(race) <= end && RaceEnd(race) >= begin)
            for (int32_t rider : GM2_GetTeamRaceRoster(teams.GetRow(row, EROW_Index, EROW_Key)).m_fn_oGetCyclists())
                busy.m_fn_vAddCyclist(rider);
    }
    return busy;
}

void GM2_CGameProcess_RosterSeason::m_fn_vPlanPreRaceRoster(GM2_CRoster& _oRoster, int32_t _iTeamId, int32_t _iRaceId)
{
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, _iTeamId);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    const bool youngRule = GetParticipationRule(division, uciClass, true) == EPARTICIPATION_YoungOnly;
    TWK_ASSERT_AS(2, RegSignal_GetInvitationState::Fire(_iTeamId, _iRaceId) > 0,
                  "RegFire2(GetInvitationState, _iTeamId, _iRaceId) > 0", "roster for a team that does not participate");
    const bool human = RegSignal_IsUserTeam::Fire(_iTeamId);
    const int32_t minimum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 0);
    const int32_t maximum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);

    for (int32_t rider : _oRoster.m_fn_oGetCyclists())
        if (!IsAvailable(rider) || (youngRule && !IsYoung(rider)))
            _oRoster.m_fn_vRemoveCyclist(rider);
    if (_oRoster.m_fn_iGetNumCyclists() > maximum)
    {
        TWK_ASSERT_AS(2, false, "0", "Planif Roster has too many riders !");
        m_fn_vTrimRoster(_oRoster, _iRaceId, maximum, nullptr);
    }
    if (_oRoster.m_fn_iGetNumCyclists() == maximum || (IsCareer() && human && _oRoster.m_fn_iGetNumCyclists() >= minimum))
        return;

    const GM2_CRoster busy = m_fn_oGetBusyCyclists(_iTeamId, _iRaceId);
    m_fn_vComputeRaceLoadClasses(_iTeamId);
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    std::vector<int32_t> queried = TeamRiders(_iTeamId, false);
    queried.erase(std::remove_if(queried.begin(), queried.end(), [this](int32_t rider) { return !IsAvailable(rider); }),
                  queried.end());
    int32_t target = maximum;
    if (human)
    {
        const int32_t count = static_cast<int32_t>(queried.size());
        target = maximum - count - _oRoster.m_fn_iGetNumCyclists() < 1 ? maximum : minimum;
        queried.erase(std::remove(queried.begin(), queried.end(), own), queried.end());
    }
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(m_poDatabase, _iRaceId);
    GM2_CRoster mates;
    if (IsProCyclist())
        m_fn_vGetTeamMatesOfLeader(own, DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, own, period), mates);

    std::vector<SCandidate> candidates;
    for (int32_t rider : queried)
    {
        const int32_t objective = DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, rider, period);
        const int32_t status = DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, rider, period);
        if (busy.m_fn_bHasCyclist(rider) || (youngRule && !IsYoung(rider)))
        {
            if (IsCareer() && human)
                candidates.push_back({rider, -FLT_MAX});
            continue;
        }
        if (mates.m_fn_bHasCyclist(rider))
        {
            candidates.push_back({rider, -FLT_MAX});
            continue;
        }
        float bonus = 0.0f;
        if (objective == _iRaceId)
            bonus = status > 0 ? 1000.0f : 500.0f;
        else if (objective > 0 && DatabaseUtility::DoRacesOverlap(m_poDatabase, objective, _iRaceId))
            bonus = status > 0 ? -1000.0f : -500.0f;
        else if (m_fn_bHasExcludedLeaderType(rider))
            continue;
        const float score = (bonus + Tools_fGetRosterRegistrationScore(rider, _iRaceId)) *
                            GM2_GetFormFactor(RegSignal_GetCyclistForme::Fire(rider));
        candidates.push_back({rider, score});
    }
    SortDescending(candidates);
    // The exact rider count (not the "riders + 1" answer) decides a small continental team.
    if (GetRaceCategory(m_poDatabase, _iRaceId) == 1 && RegSignal_GetExactNumCyclistsInTeam::Fire(_iTeamId) < 15)
        target = minimum;
    for (const SCandidate& candidate : candidates)
    {
        if (_oRoster.m_fn_iGetNumCyclists() >= target)
            break;
        _oRoster.m_fn_vAddCyclist(candidate.m_iCyclist);
    }
}

void GM2_CGameProcess_RosterSeason::m_fn_vMakeYoungNationalRoster(GM2_CRoster& _oRoster, int32_t _iNationalTeam, int32_t _iRaceId)
{
    TWK_ASSERT_AS(2, RegSignal_GetInvitationState::Fire(_iNationalTeam, _iRaceId) >= 1,
                  "RegFire2(GetInvitationState, _iTeamId, _iRaceId) > 0", "roster for a team that does not participate");
    const int32_t maximum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);
    if (_oRoster.m_fn_iGetNumCyclists() == maximum)
        return;
    const GM2_CRoster busy = m_fn_oGetBusyCyclists(_iNationalTeam, _iRaceId);
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor region(m_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor regionCountry(m_poDatabase, STA_region_fkIDcountry);
    DBS_CAccessor nationalTeam(m_poDatabase, STA_country_fkIDnational_team);
    DBS_CAccessor division(m_poDatabase, DYN_team_fkIDdivision);
    Random_CMersenneTwister* random = s_fn_poGetRandomGenerator();
    std::vector<SCandidate> candidates;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        if (rider == own)
            continue;
        const int32_t country = regionCountry.iGet(EROW_Key, region.iGet(EROW_Index, row));
        if (nationalTeam.iGet(EROW_Key, country) != _iNationalTeam)
            continue;
        const int32_t tradeDivision = division.iGet(EROW_Key, team.iGet(EROW_Index, row));
        if (busy.m_fn_bHasCyclist(rider) || !(tradeDivision == 4 || tradeDivision == 20) || !IsYoung(rider))
            continue;
        candidates.push_back({rider, random->fGetFloat(0.0f, 50.0f)});
    }
    SortDescending(candidates);
    for (const SCandidate& candidate : candidates)
    {
        if (_oRoster.m_fn_iGetNumCyclists() >= maximum)
            break;
        _oRoster.m_fn_vAddCyclist(candidate.m_iCyclist);
    }
}

// ---- National championships and world championships ----------------------------------------------

void GM2_CGameProcess_RosterSeason::SFLB12_RosterSeason_NationalRoster(GM2_CRoster* _poRoster, int32_t _iTeamId, int32_t _iRaceId)
{
    if (_poRoster == nullptr)
        return;
    const bool human = RegSignal_IsUserTeam::Fire(_iTeamId);
    const int32_t minimum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 0);
    const int32_t maximum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);
    const ScoreFunction score = m_fn_pfGetCyclistScoreFunction(_iRaceId);
    const int32_t country = DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, _iRaceId);
    if (_poRoster->m_fn_iGetNumCyclists() > maximum)
    {
        TWK_ASSERT_AS(2, false, "0", "Planif Roster has too many riders !");
        m_fn_vTrimRoster(*_poRoster, _iRaceId, maximum, score);
    }
    for (int32_t rider : _poRoster->m_fn_oGetCyclists())
        if (!IsAvailable(rider) || CountryOfCyclist(rider) != country)
            _poRoster->m_fn_vRemoveCyclist(rider);
    if (_poRoster->m_fn_iGetNumCyclists() == maximum || (IsCareer() && human && _poRoster->m_fn_iGetNumCyclists() >= minimum))
        return;
    DBS_CAccessor region(m_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor regionCountry(m_poDatabase, STA_region_fkIDcountry);
    std::vector<SCandidate> candidates;
    for (int32_t rider : TeamRiders(_iTeamId, true))
    {
        if (_poRoster->m_fn_bHasCyclist(rider))
            continue;
        if (regionCountry.iGet(EROW_Key, region.iGet(EROW_Key, rider)) != country || !IsAvailable(rider))
            continue;
        candidates.push_back({rider, score(rider, 0)});
    }
    SortDescending(candidates);
    for (const SCandidate& candidate : candidates)
    {
        if (_poRoster->m_fn_iGetNumCyclists() >= maximum)
            break;
        _poRoster->m_fn_vAddCyclist(candidate.m_iCyclist);
    }
}

GM2_CRoster GM2_CGameProcess_RosterSeason::m_fn_poMakeWorldChampionshipRoster(GM2_CRoster& _oRoster, int32_t _iNationalTeam,
                                                                            int32_t _iRaceId)
{
    TWK_ASSERT_AS(2, _oRoster.m_fn_iGetNumCyclists() == 0, "_poRoster->m_fn_iGetNumCyclists() == 0", "roster has already cyclists!!!");
    TWK_ASSERT_AS(2, RegSignal_GetInvitationState::Fire(_iNationalTeam, _iRaceId) >= 1,
                  "RegFire2(GetInvitationState, _iTeamId, _iRaceId) > 0", "roster for a team that does not participate");
    const bool mark = IsProCyclist() && _iNationalTeam == RegSignal_GetUserNationalTeamID::Fire();
    const GM2_CRoster stored = GM2_GetRaceRoster(_iRaceId, _iNationalTeam);
    const int32_t quota = GetNumTitulaires(m_poDatabase, _iNationalTeam, _iRaceId);
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor state(m_poDatabase, _iRaceId == 175 ? DYN_cyclist_value_i_wc_state_class20 : DYN_cyclist_value_i_wc_state_class21);
    DBS_CAccessor cyclistState(m_poDatabase, DYN_cyclist_fkIDcyclist_state);
    DBS_CAccessor rosterable(m_poDatabase, STA_cyclist_state_value_b_rosterable);
    if (own > 0 && stored.m_fn_bHasCyclist(own))
    {
        _oRoster.m_fn_vAddCyclist(own);
        state.iSet(EROW_Key, own, 5);
    }
    for (int32_t rider : stored.GetSet())
    {
        if (_oRoster.m_fn_iGetNumCyclists() >= quota)
            break;
        if (rider == own || rosterable.iGet(EROW_Key, cyclistState.iGet(EROW_Key, rider)) == 0)
            continue;
        _oRoster.m_fn_vAddCyclist(rider);
        if (mark)
            state.iSet(EROW_Key, rider, 5);
    }
    return stored;
}
