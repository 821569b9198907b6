#include "career/calendar/gm2_ccalendarrace.h"

#include "career/calendar/gm2_ccalendarteam.h"
#include "career/calendar/uci_rules.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <string>

namespace
{
int32_t RaceValue(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iRaceId)
{
    return DBS_CAccessor(_poDatabase, _iColumn).iGet(EROW_Key, _iRaceId);
}

int64_t StageTime(DBS_CDatabase* _poDatabase, int32_t _iStageId)
{
    return static_cast<int64_t>(static_cast<uint32_t>(DBS_CAccessor(_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, _iStageId)));
}

bool IsIn(int32_t _iValue, std::initializer_list<int32_t> _oList)
{
    return std::find(_oList.begin(), _oList.end(), _iValue) != _oList.end();
}

// Bonus for the previous-season score 0..6 of a team in the race.
float ResultsBonus(int32_t _iScore)
{
    static const float s_afBonus[] = {0.0f, 1.0f, 2.0f, 2.0f, 3.0f, 5.0f, 10.0f};
    return (_iScore >= 0 && _iScore <= 6) ? s_afBonus[_iScore] : 0.0f;
}
}

int32_t GM2_StageDayOfYear(DBS_CDatabase* _poDatabase, int32_t _iStageId)
{
    return Timer_CTime(StageTime(_poDatabase, _iStageId)).GetDayOfYearFromZero();
}

int32_t GM2_GetRacePeriod(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    const int64_t first = StageTime(_poDatabase, RaceValue(_poDatabase, STA_race_fkIDfirst_stage, _iRaceId));
    const int64_t last = StageTime(_poDatabase, RaceValue(_poDatabase, STA_race_fkIDlast_stage, _iRaceId));
    // Month 1..12 -> period.
    static const int32_t s_aiPeriods[] = {0, 1, 1, 2, 3, 4, 5, 5, 6, 7, 7, 8, 9};
    const int32_t month = Timer_CTime(first + (last - first) / 2).GetMonth();
    return (month >= 1 && month <= 12) ? s_aiPeriods[month] : 1;
}

int32_t GM2_GetRaceDays(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    return RaceValue(_poDatabase, STA_race_gene_i_number_stages, _iRaceId) * RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);
}

int32_t GM2_GetRaceAffinity(DBS_CDatabase* _poDatabase, int32_t _iRaceId, int32_t _iTeamId)
{
    const int32_t country = RaceValue(_poDatabase, STA_race_fkIDcountry, _iRaceId);
    if (country == DBS_CAccessor(_poDatabase, DYN_team_fkIDcountry).iGet(EROW_Key, _iTeamId))
        return 4;
    const int32_t zone = DBS_CAccessor(_poDatabase, STA_country_fkIDcalendar).iGet(EROW_Key, country);
    const int32_t columns[] = {DYN_team_fkIDcalendar1, DYN_team_fkIDcalendar2, DYN_team_fkIDcalendar3};
    for (int32_t i = 0; i < 3; ++i)
        if (zone == DBS_CAccessor(_poDatabase, columns[i]).iGet(EROW_Key, _iTeamId))
            return 3 - i;
    return 0;
}

int32_t GM2_GetEvaluationModeOfTourType(int32_t _iTourType)
{
    if (IsIn(_iTourType, {1, 7, 8, 9, 13}))
        return 0;
    if (IsIn(_iTourType, {2, 3, 4, 5, 10, 14, 18}))
        return 1;
    if (IsIn(_iTourType, {6, 11, 12, 15, 16, 17}))
        return 2;
    TWK_ASSERT_AS(2, false, "0", "Type Tour inconnu, wtf ??");
    return 0;
}

bool SRaceCandidate::operator<(const SRaceCandidate& _oOther) const
{
    if (iPriority != _oOther.iPriority)
        return iPriority > _oOther.iPriority;
    if (fScore != _oOther.fScore)
        return fScore > _oOther.fScore;
    return poTeam->m_iTeamId < _oOther.poTeam->m_iTeamId;
}

bool SCalendarRaceOrder::operator()(const GM2_CCalendarRace* _poA, const GM2_CCalendarRace* _poB) const
{
    if (_poA->m_iCategoryRank != _poB->m_iCategoryRank)
        return _poA->m_iCategoryRank < _poB->m_iCategoryRank;
    if (_poA->m_fPrestige != _poB->m_fPrestige)
        return _poA->m_fPrestige > _poB->m_fPrestige;
    return _poA->m_iRaceId < _poB->m_iRaceId;
}

GM2_CCalendarRace::GM2_CCalendarRace(DBS_CDatabase* _poDatabase, int32_t _iRaceId,
                                     const GM2_NationalRidersMap* _pmapNationalRiders,
                                     const GM2_TeamResultsMap* _pmapPreviousResults,
                                     const GM2_TeamStrengthMap* _pmapTeamStrengths)
    : m_poDatabase(_poDatabase), m_iRaceId(_iRaceId), m_pmapTeamStrengths(_pmapTeamStrengths),
      m_pmapNationalRiders(_pmapNationalRiders), m_pmapPreviousResults(_pmapPreviousResults)
{
    m_iCountry = RaceValue(_poDatabase, STA_race_fkIDcountry, _iRaceId);
    m_iUCIClass = RaceValue(_poDatabase, STA_race_fkIDUCI_class, _iRaceId);
    m_fPrestige = DBS_CAccessor(_poDatabase, STA_race_value_f_prestige).fGet(EROW_Key, _iRaceId);
    m_iCategoryRank = GetRaceCategoryFromUCIClass(m_iUCIClass) == 0 ? 1 : 2;
    m_iMaxTeams = RegSignal_GetMaxTeamForRace::Fire(_iRaceId);
    m_iEvaluationMode = GM2_GetEvaluationModeOfTourType(RaceValue(_poDatabase, STA_race_fkIDtype_tour, _iRaceId));
    const int32_t zone = DBS_CAccessor(_poDatabase, STA_country_fkIDcalendar).iGet(EROW_Key, m_iCountry);
    m_bRestricted = DBS_CAccessor(_poDatabase, STA_calendar_value_b_restricted).iGet(EROW_Key, zone) != 0;
    m_iFirstDay = GM2_StageDayOfYear(_poDatabase, RaceValue(_poDatabase, STA_race_fkIDfirst_stage, _iRaceId));
    m_iLastDay = GM2_StageDayOfYear(_poDatabase, RaceValue(_poDatabase, STA_race_fkIDlast_stage, _iRaceId));
    m_iPeriod = GM2_GetRacePeriod(_poDatabase, _iRaceId);
    m_iRaceDays = GM2_GetRaceDays(_poDatabase, _iRaceId);
}

float GM2_CCalendarRace::m_fn_fGetTeamValue(int32_t _iTeamId) const
{
    if (m_pmapTeamStrengths != nullptr)
    {
        auto it = m_pmapTeamStrengths->find(_iTeamId);
        if (it != m_pmapTeamStrengths->end())
            return m_iEvaluationMode == 1 ? it->second.fSecondFamily
                 : m_iEvaluationMode == 2 ? it->second.fFirstFamily
                                          : it->second.fOverall;
    }
    return DBS_CAccessor(m_poDatabase, DYN_team_value_f_rating).fGet(EROW_Key, _iTeamId);
}

float GM2_CCalendarRace::m_fn_fGetTeamScore(int32_t _iTeamId, int32_t _iAffinity) const
{
    const float value = m_fn_fGetTeamValue(_iTeamId);
    const SNationalRiders* riders = nullptr;
    if (m_pmapNationalRiders != nullptr)
    {
        auto it = m_pmapNationalRiders->find({_iTeamId, m_iCountry});
        if (it != m_pmapNationalRiders->end())
            riders = &it->second;
    }
    float results = 0.0f;
    if (m_pmapPreviousResults != nullptr)
    {
        auto it = m_pmapPreviousResults->find(_iTeamId);
        if (it != m_pmapPreviousResults->end())
            results = ResultsBonus(it->second);
    }
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const bool user = _iTeamId == RegSignal_GetUserTeamID::Fire();
    const bool low = IsIn(m_iUCIClass, {12, 13, 18, 19});
    if (low || IsIn(m_iUCIClass, {10, 11, 16, 17}))
    {
        static const float s_afAffinity[] = {0.0f, 3.0f, 5.0f, 10.0f, 15.0f};
        const float own = user ? (low ? 10.0f : 6.0f) : random->fGetFloat(0.0f, 6.0f);
        const int32_t count = riders != nullptr ? riders->iCount : 0;
        const float ridersBonus = count <= 0 ? 0.0f : count <= 2 ? 1.0f : count <= 5 ? 3.0f : 5.0f;
        const float affinity = (_iAffinity >= 0 && _iAffinity <= 4) ? s_afAffinity[_iAffinity] : 0.0f;
        return value + own + affinity + ridersBonus + results;
    }
    const float home = GM2_GetRaceAffinity(m_poDatabase, m_iRaceId, _iTeamId) == 4 ? 5.0f : 0.0f;
    const float draw = random->fGetFloat(0.0f, 3.0f);
    const float level = riders != nullptr ? std::clamp((riders->fBestLevel - 50.0f) / 20.0f, 0.0f, 1.0f) * 10.0f : 0.0f;
    return value + home + draw + level + results;
}

void GM2_CCalendarRace::m_fn_vAddCandidate(GM2_CCalendarTeam* _poTeam, int32_t _iPriority, int32_t _iAffinity)
{
    SRaceCandidate candidate;
    candidate.poTeam = _poTeam;
    candidate.fScore = m_fn_fGetTeamScore(_poTeam->m_iTeamId, _iAffinity);
    candidate.iPriority = _iPriority;
    m_setCandidates.insert(candidate);
}

const SRaceCandidate* GM2_CCalendarRace::m_fn_poFindCandidate(int32_t _iTeamId) const
{
    for (const SRaceCandidate& candidate : m_setCandidates)
        if (candidate.poTeam->m_iTeamId == _iTeamId)
            return &candidate;
    return nullptr;
}

void GM2_CCalendarRace::m_fn_vSetTeamSelected(int32_t _iTeamId)
{
    const SRaceCandidate* candidate = m_fn_poFindCandidate(_iTeamId);
    TWK_ASSERT_AS(2, candidate != nullptr, "0", "Team not found, it should not happen");
    if (candidate != nullptr)
        candidate->bSelected = 1;
}

bool GM2_CCalendarRace::m_fn_bIsEligible(const GM2_CCalendarTeam* _poTeam) const
{
    for (int32_t linked : {_poTeam->m_iMainTeamId, _poTeam->m_iYoungTeamId})
    {
        if (linked <= 0)
            continue;
        const int32_t state = RegSignal_GetInvitationState::Fire(linked, m_iRaceId);
        if (state > 0 && DBS_CAccessor(m_poDatabase, STA_invitation_state_value_i_participation).iGet(EROW_Key, state) > 0)
            return false;
    }
    return true;
}

void GM2_CCalendarRace::m_fn_vSelectTeams()
{
    int32_t fieldSize = m_iMaxTeams;
    int32_t topLimit = fieldSize;
    const int32_t category = GetRaceCategoryFromUCIClass(m_iUCIClass);
    if (m_bRestricted && (m_iUCIClass == 10 || m_iUCIClass == 16))
        topLimit = fieldSize * 70 / 100;
    else if (category == 1)
        topLimit = fieldSize * 50 / 100;
    else if (category == 0)
    {
        if (IsIn(m_iUCIClass, {1, 2, 3, 6, 7}))
            fieldSize = topLimit = m_iMaxTeams + 4;
        else if (!IsIn(m_iUCIClass, {4, 8}))
            TWK_ASSERT_AS(2, false, "0", "Unexpected UCI Class wtf");
    }
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    int32_t accepted = 0;
    int32_t acceptedTop = 0;
    // Releasing a race may book other wishes of the team, which marks candidates of other races
    // only: this race's set is not changed while it is walked.
    for (const SRaceCandidate& candidate : m_setCandidates)
    {
        if (!candidate.bSelected)
            continue;
        GM2_CCalendarTeam* team = candidate.poTeam;
        const int32_t rule = GetParticipationRule(team->m_iDivision, m_iUCIClass, m_bRestricted);
        const bool eligible = m_fn_bIsEligible(team);
        int32_t state;
        if (!eligible || accepted >= fieldSize || (team->m_iDivision == 10 && acceptedTop >= topLimit))
        {
            if (team->m_iTeamId == userTeam)
                state = !eligible ? EINVITATION_NotEligible
                      : rule == EPARTICIPATION_Wildcard ? EINVITATION_RefusedWildcardPossible
                                                         : EINVITATION_Refused;
            else
                state = EINVITATION_FinallyRefused;
            team->m_fn_vReleaseRace(this, false);
        }
        else
        {
            state = candidate.iPriority == 3 ? EINVITATION_Confirmed
                  : rule == EPARTICIPATION_Wildcard ? EINVITATION_WaitingWildcard
                                                     : EINVITATION_Registered;
            team->m_fn_vReleaseRace(this, true);
            ++accepted;
            if (team->m_iDivision == 10)
                ++acceptedTop;
        }
        RegSignal_AddInvitationState::Fire(team->m_iTeamId, m_iRaceId, state, candidate.fScore);
    }
    if (accepted <= 8)
    {
        const std::string name = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, m_iRaceId);
        TWK_ASSERT_AS(2, false, "iNumTeamSubscribed > 8",
                      "Only " + std::to_string(accepted) + " teams registered to " + name);
    }
}

std::string GM2_CCalendarRace::m_fn_vSelectWildcards(int32_t _iNumWildcards, bool _bProCyclist)
{
    const int32_t user = RegSignal_GetUserTeamID::Fire();
    const int32_t riderTeam = _bProCyclist ? user : 0;
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor interest(m_poDatabase, DYN_team_race_value_f_interest);
    DBS_CAccessor subscriptions(m_poDatabase, DYN_team_race_fkIDsubscription_state);
    std::vector<std::pair<float, int32_t>> applicants; // (interest, row key), stable on ties
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == m_iRaceId && states.iGet(EROW_Index, row) == EINVITATION_WaitingWildcard)
            applicants.emplace_back(interest.fGet(EROW_Index, row), races.GetRow(row, EROW_Index, EROW_Key));
    std::stable_sort(applicants.begin(), applicants.end(), [](const auto& _oA, const auto& _oB) { return _oA.first > _oB.first; });
    const auto dates = [&](int32_t _iRace) {
        return std::make_pair(StageTime(m_poDatabase, RaceValue(m_poDatabase, STA_race_fkIDfirst_stage, _iRace)),
                              StageTime(m_poDatabase, RaceValue(m_poDatabase, STA_race_fkIDlast_stage, _iRace)));
    };
    std::string granted;
    for (size_t i = 0; i < applicants.size(); ++i)
    {
        const int32_t key = applicants[i].second;
        const int32_t team = teams.iGet(EROW_Key, key);
        if (static_cast<int64_t>(i) < _iNumWildcards)
        {
            granted += std::string(DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team)) + "\n";
            states.iSet(EROW_Key, key, EINVITATION_WildcardGranted);
            if (team == user)
                if (GM2_IAchievements* achievements = GM2_GetAchievements())
                    achievements->UnlockAchievement("CAR_WILDCARD");
            continue;
        }
        states.iSet(EROW_Key, key, EINVITATION_FinallyRefused);
        if (team != user)
            continue;
        DBS_CAccessor(m_poDatabase, DYN_team_race_ilist_fkIDcyclist).SetListSize(EROW_Key, key, 0);
        if (team != riderTeam)
            continue;
        subscriptions.iSet(EROW_Key, key, 7);
        const auto [first, last] = dates(m_iRaceId);
        for (int32_t row = 0; row < races.GetNumRows(); ++row)
        {
            if (subscriptions.iGet(EROW_Index, row) != 10)
                continue;
            const auto [otherFirst, otherLast] = dates(races.iGet(EROW_Index, row));
            if (otherFirst <= last && otherLast >= first)
                subscriptions.iSet(EROW_Index, row, 6);
        }
    }
    return granted;
}
