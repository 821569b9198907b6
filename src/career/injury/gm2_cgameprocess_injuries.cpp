#include "career/injury/gm2_cgameprocess_injuries.h"

#include "career/fitness/cfitnessprofile.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t ORIGIN_INJURY = 2;
constexpr int32_t ORIGIN_SICKNESS = 3;
constexpr int32_t STATE_INJURED = 2;
constexpr int32_t STATE_AVAILABLE = 3;
constexpr int32_t STATE_SICK = 4;

Random_CMersenneTwister* Rng()
{
    return s_fn_poGetRandomGenerator();
}

int32_t RandomInt(int32_t _iMin, int32_t _iMax)
{
    return static_cast<int32_t>(Rng()->uiGetRange(static_cast<uint32_t>(_iMin), static_cast<uint32_t>(_iMax)));
}

float Unit()
{
    return Rng()->fGetUnit();
}
} // namespace

GM2_CGameProcess_Injuries::GM2_CGameProcess_Injuries(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness)
    : GM2_CGameProcess(_poManager), m_oOnDayTurn(this, &GM2_CGameProcess_Injuries::m_fn_vDayTurn), m_poFitness(_poFitness)
{
    m_sName = "Injuries";
    RegSignal_CreateInRaceInjury::Connect(m_oCreateInRaceInjury, this, &GM2_CGameProcess_Injuries::OnCreateInRaceInjury);
    RegSignal_CreateDebugInjury::Connect(m_oCreateDebugInjury, this, &GM2_CGameProcess_Injuries::OnCreateDebugInjury);
    RegSignal_RemoveCyclistInjury::Connect(m_oRemoveCyclistInjury, this, &GM2_CGameProcess_Injuries::OnRemoveCyclistInjury);
    RegSignal_EvalInjuryTimeLeft::Connect(m_oEvalInjuryTimeLeft, this, &GM2_CGameProcess_Injuries::m_fn_fEvalInjuryTimeLeft);
}

GM2_CGameProcess_Injuries::~GM2_CGameProcess_Injuries() = default;

bool GM2_CGameProcess_Injuries::m_fn_bIsCareerMode() const
{
    return m_poManager && m_poManager->m_fn_bIsCareerLike();
}

int32_t GM2_CGameProcess_Injuries::m_fn_iGetTeam(int32_t _iCyclistId) const
{
    return DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
}

void GM2_CGameProcess_Injuries::m_fn_vSetRiderState(int32_t _iCyclistId, int32_t _iState)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcyclist_state).iSet(EROW_Key, _iCyclistId, _iState);
}

// ---- Day turn ------------------------------------------------------------------------------

void GM2_CGameProcess_Injuries::m_fn_vDayTurn(Timer_CTime*)
{
    if (m_fn_bIsCareerMode())
    {
        DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
        DBS_CAccessor injuries(m_poDatabase, DYN_cyclist_fkIDinjury);
        std::vector<int32_t> keys;
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
            keys.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
        for (int32_t rider : keys)
        {
            const int32_t r = injuries.iGet(EROW_Key, rider);
            if (r == 0)
                continue;
            const int32_t injury = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, r);
            const float days = DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fGet(EROW_Key, r) - 1.0f;
            m_fn_vStepSickness(rider, r, injury, days);
        }
        m_fn_vDrawNewCases();
        m_fn_vDeleteMarkedRows();
    }
    m_fn_vMoveHandicaps();
}

void GM2_CGameProcess_Injuries::m_fn_vStepSickness(int32_t _iCyclistId, int32_t _iRow, int32_t _iInjury, float _fDays)
{
    const int32_t origin = DBS_CAccessor(m_poDatabase, STA_injury_fkIDtype_injury_origin).iGet(EROW_Key, _iInjury);
    cFitnessProfile* profile = nullptr;
    if (origin == ORIGIN_SICKNESS && m_poFitness && m_poFitness->GetProfiles().count(_iCyclistId) != 0)
        profile = m_poFitness->m_fn_poGetFitnessProfile(_iCyclistId);
    DBS_CAccessor phaseCell(m_poDatabase, DYN_injury_value_i_phase);
    DBS_CAccessor canRace(m_poDatabase, DYN_injury_value_b_can_race);
    const int32_t phase = phaseCell.iGet(EROW_Key, _iRow);
    if (_fDays <= 0.0f)
    {
        if (origin != ORIGIN_SICKNESS)
        {
            m_fn_vRemoveCyclistInjury(_iCyclistId, 0);
            return;
        }
        const int32_t level = DBS_CAccessor(m_poDatabase, STA_injury_value_i_level).iGet(EROW_Key, _iInjury);
        int32_t next = 0;
        switch (phase)
        {
        case 1:
            if (Unit() < 0.2f)
            {
                if (profile)
                    profile->m_fn_vEndSickness();
                m_fn_vRemoveCyclistInjury(_iCyclistId, 1);
                return;
            }
            m_fn_vSendSymptomsNews(_iCyclistId);
            if (level > 3)
                canRace.iSet(EROW_Key, _iRow, 0);
            next = 2;
            break;
        case 2:
            if (level < 3)
            {
                if (profile)
                    profile->m_fn_vEndSickness();
                m_fn_vRemoveCyclistInjury(_iCyclistId, 0);
                return;
            }
            canRace.iSet(EROW_Key, _iRow, 1);
            m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11171, STA_injury_fkIDloc_news_recovery, false);
            next = 3;
            break;
        case 3:
            if (profile)
                profile->m_fn_vEndSickness();
            m_fn_vRemoveCyclistInjury(_iCyclistId, 0);
            return;
        default:
            return; // the row keeps its old days
        }
        const float days = m_fn_fGetPhaseDuration(_iInjury, next);
        phaseCell.iSet(EROW_Key, _iRow, next);
        DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fSet(EROW_Key, _iRow, days);
        if (profile)
            profile->m_fn_vStartSickness(next, level, days, m_fn_iGetPhysicianTalent(_iCyclistId));
        return;
    }

    DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fSet(EROW_Key, _iRow, _fDays);
    if (origin != ORIGIN_SICKNESS)
        return;
    const int32_t race = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclistId);
    if (phase == 2 && race != 0)
    {
        if (m_fn_bAIWithdrawSickCyclist(_iCyclistId, race, _fDays, _iRow))
        {
            const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
            const int32_t entry = m_poManager ? m_poManager->m_fn_iGetTeamRaceParticipationKey(userTeam, race) : 0;
            // No entry of the user's team, or an entry without a status row: it does not take part
            // (read without a report of the missing key).
            const int32_t status = entry >= 1 ? DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDrace_status).iGet(EROW_Key, entry) : 0;
            DBS_CAccessor participating(m_poDatabase, STA_team_race_status_value_b_participating);
            const bool userInRace = entry >= 1 && participating.IsKey(status) && participating.iGet(EROW_Key, status) > 0;
            if (DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_carac_average).fGet(EROW_Key, _iCyclistId) > 76.0f || userInRace)
                m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11435, STA_injury_fkIDloc_news_ai_withdrawal, true);
            RegSignal_WithdrawCyclist::Fire(_iCyclistId, race, RegSignal_GetRaceStageToday::Fire(race), 0);
            canRace.iSet(EROW_Key, _iRow, 0);
        }
        else
            m_fn_vTryAggravation(_iCyclistId, _iRow, _iInjury, 2, race);
    }
    const int32_t current = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, _iRow);
    const int32_t level = DBS_CAccessor(m_poDatabase, STA_injury_value_i_level).iGet(EROW_Key, current);
    if (profile)
        profile->m_fn_vUpdateSickness(phase, level, DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fGet(EROW_Key, _iRow),
                                      m_fn_iGetPhysicianTalent(_iCyclistId));
}

void GM2_CGameProcess_Injuries::m_fn_vDrawNewCases()
{
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor division(m_poDatabase, DYN_cyclist_fkIDteam, DYN_team_fkIDdivision);
    std::vector<int32_t> selected;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        if (division.iGet(EROW_Key, rider) != 4)
            selected.push_back(rider);
    }
    const int32_t n = static_cast<int32_t>(selected.size());
    const int32_t k = std::min(RandomInt(0, n * 20 / 2000), 30);
    // A random order: each position in turn swapped with a uniformly drawn position.
    for (int32_t i = 0; i < n; ++i)
        std::swap(selected[static_cast<size_t>(i)], selected[static_cast<size_t>(RandomInt(0, n - 1))]);
    int32_t counted = 0;
    DBS_CAccessor injuries(m_poDatabase, DYN_cyclist_fkIDinjury);
    for (int32_t rider : selected)
    {
        if (counted >= k)
            break;
        if (injuries.iGet(EROW_Key, rider) != 0)
            continue;
        m_fn_vTryNewInjury(rider);
        ++counted;
    }
}

void GM2_CGameProcess_Injuries::m_fn_vDeleteMarkedRows()
{
    DBS_CAccessor(m_poDatabase, DYN_injury).DeleteNow();
}

void GM2_CGameProcess_Injuries::m_fn_vMoveHandicaps()
{
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor handicap(m_poDatabase, DYN_cyclist_fkIDhandicap);
    DBS_CAccessor next(m_poDatabase, STA_handicap_fkIDhandicap_next_day);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        const int32_t h = handicap.iGet(EROW_Key, rider);
        TWK_ASSERT_AS(2, 0 <= h && h <= 15, "0<=iPreviousHandicap && iPreviousHandicap<=15", "Unknown handicap!!");
        if (h != 0)
            handicap.iSet(EROW_Key, rider, next.iGet(EROW_Key, h));
    }
}

// ---- Aggravation and withdrawal ------------------------------------------------------------

float GM2_CGameProcess_Injuries::m_fn_fGetAggravationProbability(int32_t _iInjuryRow, int32_t _iRace)
{
    const int32_t injury = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, _iInjuryRow);
    const int32_t p = DBS_CAccessor(m_poDatabase, STA_injury_value_i_aggravation_percent).iGet(EROW_Key, injury);
    if (p <= 0)
        return 0.0f;
    float e = 1.0f;
    if (_iRace != 0)
        e = std::min(DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fGet(EROW_Key, _iInjuryRow),
                     RegSignal_GetNumStagesLeft::Fire(_iRace));
    return 1.0f - std::pow((100.0f - static_cast<float>(p)) / 100.0f, e);
}

int32_t GM2_CGameProcess_Injuries::m_fn_iGetAggravatedVersion(int32_t _iInjury)
{
    return DBS_CAccessor(m_poDatabase, STA_injury_fkIDinjury_aggravated_version).iGet(EROW_Key, _iInjury);
}

void GM2_CGameProcess_Injuries::m_fn_vTryAggravation(int32_t _iCyclistId, int32_t _iInjuryRow, int32_t _iInjury, int32_t _iPhase,
                                                     int32_t _iRace)
{
    const float q = m_fn_fGetAggravationProbability(_iInjuryRow, 0);
    if (!(q > Unit()))
        return;
    DBS_CAccessor aggravated(m_poDatabase, DYN_injury_value_b_aggravated);
    if (aggravated.iGet(EROW_Key, _iInjuryRow) != 0)
    {
        const int32_t stage = RegSignal_GetRaceStageToday::Fire(_iRace);
        TWK_CHECK(stage > 0, "Bad race: race with no stage today");
        if (stage <= 0)
            return;
        if (stage == DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRace))
            return;
        m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11169, STA_injury_fkIDloc_news_withdrawal, false);
        RegSignal_WithdrawCyclist::Fire(_iCyclistId, _iRace, stage, 0);
        DBS_CAccessor(m_poDatabase, DYN_injury_value_b_can_race).iSet(EROW_Key, _iInjuryRow, 0);
        return;
    }
    const int32_t g = m_fn_iGetAggravatedVersion(_iInjury);
    if (g > 0)
    {
        m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11201, STA_injury_fkIDloc_news_aggravated, false);
        DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iSet(EROW_Key, _iInjuryRow, g);
        DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fSet(EROW_Key, _iInjuryRow, m_fn_fGetPhaseDuration(g, _iPhase));
    }
    else
        TWK_CHECK(false, "no aggravated version for this sickness");
    aggravated.iSet(EROW_Key, _iInjuryRow, 1);
}

int32_t GM2_CGameProcess_Injuries::m_fn_iGetRankTier(int32_t _iType, int32_t _iRank)
{
    if (_iType == 1)
        return _iRank <= 5 ? 1 : _iRank <= 10 ? 2 : _iRank <= 20 ? 3 : _iRank <= 30 ? 4 : 5;
    return _iRank <= 1 ? 1 : _iRank == 2 ? 2 : _iRank == 3 ? 3 : _iRank <= 5 ? 4 : 5;
}

bool GM2_CGameProcess_Injuries::m_fn_bAIWithdrawSickCyclist(int32_t _iCyclistId, int32_t _iRace, float _fDays, int32_t _iInjuryRow)
{
    if (RegSignal_IsUserTeam::Fire(m_fn_iGetTeam(_iCyclistId)))
        return false;
    const float m = std::min(_fDays, RegSignal_GetNumStagesLeft::Fire(_iRace));
    if (!(m > 0.0f))
        return false;
    int32_t tier = 5;
    for (int32_t type : {1, 3, 2, 4})
    {
        const int32_t rank = m_poManager ? m_poManager->m_fn_iGetRaceClassificationRank(_iCyclistId, _iRace, type) : INT_MAX;
        tier = std::min(tier, m_fn_iGetRankTier(type, rank));
    }
    const float w = m_fn_fGetAggravationProbability(_iInjuryRow, _iRace);
    float a = w - 0.5f / (m * m) - 1.0f / (static_cast<float>(tier) * m);
    if (a < 0.2f)
        a = 0.0f;
    return a > Unit();
}

// ---- Durations and lookups -----------------------------------------------------------------

float GM2_CGameProcess_Injuries::m_fn_fGetInjuryDuration(int32_t _iInjury)
{
    const float lo = DBS_CAccessor(m_poDatabase, STA_injury_value_f_duration_min).fGet(EROW_Key, _iInjury);
    const float hi = DBS_CAccessor(m_poDatabase, STA_injury_value_f_duration_max).fGet(EROW_Key, _iInjury);
    return lo + Unit() * (hi - lo);
}

float GM2_CGameProcess_Injuries::m_fn_fGetPhaseDuration(int32_t _iInjury, int32_t _iPhase)
{
    const int32_t a = static_cast<int32_t>(DBS_CAccessor(m_poDatabase, STA_injury_value_f_duration_min).fGet(EROW_Key, _iInjury));
    const int32_t b = static_cast<int32_t>(DBS_CAccessor(m_poDatabase, STA_injury_value_f_duration_max).fGet(EROW_Key, _iInjury));
    int32_t lower = 0, upper = 0;
    switch (_iPhase)
    {
    case 1: lower = std::max(a / 10, 1); upper = std::max(b / 10, 1); break;
    case 2: lower = a; upper = b; break;
    case 3: lower = std::max(a / 5, 2); upper = std::max(b / 5, 2); break;
    default:
        TWK_CHECK(false, String_Printf("%i is an unknown sickness phase -> setting one day", _iPhase));
        return 1.0f;
    }
    if (upper < lower)
        std::swap(lower, upper);
    return static_cast<float>(RandomInt(lower, upper));
}

int32_t GM2_CGameProcess_Injuries::m_fn_iFindInjury(int32_t _iOrigin, int32_t _iLevel)
{
    DBS_CAccessor table(m_poDatabase, STA_injury);
    DBS_CAccessor origin(m_poDatabase, STA_injury_fkIDtype_injury_origin);
    DBS_CAccessor level(m_poDatabase, STA_injury_value_i_level);
    DBS_CAccessor notDrawn(m_poDatabase, STA_injury_value_b_not_drawn);
    std::vector<int32_t> candidates;
    const int32_t rows = table.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (origin.iGet(EROW_Index, row) == _iOrigin && level.iGet(EROW_Index, row) == _iLevel && notDrawn.iGet(EROW_Index, row) == 0)
            candidates.push_back(table.GetRow(row, EROW_Index, EROW_Key));
    if (!candidates.empty())
        return candidates[static_cast<size_t>(RandomInt(0, static_cast<int32_t>(candidates.size()) - 1))];
    TWK_WARN(false, String_Printf("no injury found with origin=%i and level=%i", _iOrigin, _iLevel));
    if (rows == 0)
        return 0;
    return table.GetRow(RandomInt(0, rows - 1), EROW_Index, EROW_Key);
}

int32_t GM2_CGameProcess_Injuries::m_fn_iFindInjuryString(int32_t _iOrigin, int32_t _iLevel)
{
    DBS_CAccessor table(m_poDatabase, STA_injury_label);
    DBS_CAccessor origin(m_poDatabase, STA_injury_label_fkIDtype_injury_origin);
    DBS_CAccessor level(m_poDatabase, STA_injury_label_value_i_level);
    int32_t found = -1;
    for (int32_t row = 0; row < table.GetNumRows() && found < 0; ++row)
        if (origin.iGet(EROW_Index, row) == _iOrigin && level.iGet(EROW_Index, row) == _iLevel)
            found = row;
    if (found < 0)
    {
        TWK_CHECK(false, String_Printf("couldn't find string for type=%i level=%i", _iOrigin, _iLevel));
        return 0;
    }
    DBS_CAccessor strings(m_poDatabase, STA_injury_label_gene_ilist_fkIDloc_string);
    DBS_CAccessor probabilities(m_poDatabase, STA_injury_label_gene_flist_probability);
    const int32_t count = strings.GetListSize(EROW_Index, found);
    const int32_t probabilityCount = probabilities.GetListSize(EROW_Index, found);
    TWK_ASSERT_AS(2, count == probabilityCount,
                  "iNumStrings==oSubset.Join(STA_injury_label_gene_flist_probability)->GetListSize(EROW_Index,0)",
                  "not the same size");
    float u = Unit();
    for (int32_t i = 0; i < count && i < probabilityCount; ++i)
    {
        const float p = probabilities.fListGet(EROW_Index, found, i);
        if (p > u)
            return strings.iListGet(EROW_Index, found, i);
        u -= p;
    }
    TWK_WARN(false, "invalid formated");
    return count > 0 ? strings.iListGet(EROW_Index, found, count - 1) : 0;
}

int32_t GM2_CGameProcess_Injuries::m_fn_iGetRacePhysician(int32_t _iCyclistId)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclistId);
    if (race == 0 || !m_poManager)
        return 0;
    const int32_t entry = m_poManager->m_fn_iGetTeamRaceParticipationKey(m_fn_iGetTeam(_iCyclistId), race);
    return DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDphysician).iGet(EROW_Key, entry);
}

int32_t GM2_CGameProcess_Injuries::m_fn_iGetPhysicianTalent(int32_t _iCyclistId)
{
    const int32_t physician = m_fn_iGetRacePhysician(_iCyclistId);
    return physician > 0 ? DBS_CAccessor(m_poDatabase, DYN_physician_value_i_talent).iGet(EROW_Key, physician) : 0;
}

// ---- New cases and signal handlers ---------------------------------------------------------

void GM2_CGameProcess_Injuries::m_fn_vTryNewInjury(int32_t _iCyclistId)
{
    const int32_t state = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcyclist_state).iGet(EROW_Key, _iCyclistId);
    const float u = Unit();
    if (u < 0.2f && DBS_CAccessor(m_poDatabase, STA_cyclist_state_value_b_can_be_injured).iGet(EROW_Key, state) != 0)
        m_fn_vFindRandomInjuryBlessure(_iCyclistId);
    else if (DBS_CAccessor(m_poDatabase, STA_cyclist_state_value_b_can_get_sick).iGet(EROW_Key, state) != 0)
        m_fn_vSetRandomSickness(_iCyclistId);
}

void GM2_CGameProcess_Injuries::m_fn_vSetRandomSickness(int32_t _iCyclistId)
{
    const float v = Unit();
    const int32_t level = v <= 0.8f ? 1 : v <= 0.98f ? 2 : v <= 0.998f ? 3 : 4;
    const int32_t injury = m_fn_iFindInjury(ORIGIN_SICKNESS, level);
    const float days = m_fn_fGetPhaseDuration(injury, 1);
    m_fn_iFindInjuryString(ORIGIN_SICKNESS, level);
    m_fn_vSetCyclistInjury(_iCyclistId, injury, days, 0, ORIGIN_SICKNESS, 1, 0, 0, level, 1);
}

void GM2_CGameProcess_Injuries::m_fn_vFindRandomInjuryBlessure(int32_t _iCyclistId)
{
    if (Unit() < 0.6f)
        return;
    const float v = Unit();
    const int32_t level = v <= 0.4f ? 1 : v <= 0.7f ? 2 : v <= 0.9f ? 3 : 4;
    const int32_t injury = m_fn_iFindInjury(ORIGIN_INJURY, level);
    const float days = m_fn_fGetInjuryDuration(injury);
    const int32_t text = m_fn_iFindInjuryString(ORIGIN_INJURY, level);
    Log::WriteLine(String_Printf("m_fn_vFindRandomInjuryBlessure,  cyclistId : %d, iInjuryLevel : %d, iInjuryString : %d",
                                 _iCyclistId, level, text));
    m_fn_vSetCyclistInjury(_iCyclistId, injury, days, 0, ORIGIN_INJURY, level <= 2 ? 1 : 0, 0, 0, level, 0);
}

void GM2_CGameProcess_Injuries::m_fn_vCreateInRaceInjury(int32_t _iCyclistId, int32_t _iRace, int32_t _iStage)
{
    const int32_t level = RandomInt(3, 4);
    const int32_t injury = m_fn_iFindInjury(ORIGIN_INJURY, level);
    const float days = m_fn_fGetInjuryDuration(injury);
    static constexpr int32_t s_aiTexts[3] = {9673, 9674, 9675};
    const int32_t text = s_aiTexts[RandomInt(0, 2)];
    Log::WriteLine(String_Printf("m_fn_vCreateInRaceInjury,  cyclistId : %d, _iIdRace : %d, _iIdStage : %d, iInjuryLevel : %d, "
                                 "iIdFormated : %d",
                                 _iCyclistId, _iRace, _iStage, level, text));
    m_fn_vSetCyclistInjury(_iCyclistId, injury, days, 0, ORIGIN_INJURY, 0, _iRace, _iStage, 0, 0);
}

void GM2_CGameProcess_Injuries::m_fn_vCreateDebugInjury(int32_t _iCyclistId, int32_t _bSerious)
{
    const int32_t level = _bSerious ? RandomInt(3, 4) : RandomInt(1, 2);
    const int32_t injury = m_fn_iFindInjury(ORIGIN_INJURY, level);
    const float days = m_fn_fGetInjuryDuration(injury);
    const int32_t text = m_fn_iFindInjuryString(ORIGIN_INJURY, level);
    Log::WriteLine(String_Printf("m_fn_vCreateDebugInjury,  cyclistId : %d, iInjuryLevel : %d, iInjuryString : %d", _iCyclistId,
                                 level, text));
    m_fn_vSetCyclistInjury(_iCyclistId, injury, days, 0, ORIGIN_INJURY, level < 3 ? 1 : 0, 0, 0, level, 0);
}

void GM2_CGameProcess_Injuries::m_fn_vSetCyclistInjury(int32_t _iCyclistId, int32_t _iInjury, float _fDays, int32_t, int32_t _iOrigin,
                                                       int32_t _bCanRace, int32_t _iNewsRace, int32_t _iStage, int32_t _iLevel,
                                                       int32_t _iPhase)
{
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_injury).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iSet(EROW_Key, _iCyclistId, row);
    DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iSet(EROW_Key, row, _iInjury);
    DBS_CAccessor(m_poDatabase, DYN_injury_value_f_days_left).fSet(EROW_Key, row, _fDays);
    DBS_CAccessor(m_poDatabase, DYN_injury_value_b_can_race).iSet(EROW_Key, row, _bCanRace ? 1 : 0);
    if (_iOrigin == ORIGIN_SICKNESS)
    {
        DBS_CAccessor(m_poDatabase, DYN_injury_value_i_phase).iSet(EROW_Key, row, _iPhase);
        // The manager's daily rider-state update keeps a rider whose injury row carries the
        // recovery flag sick (state 4, 1 while he races) instead of injured (2): a sickness
        // carries it, an injury does not.
        DBS_CAccessor(m_poDatabase, DYN_injury_value_b_recovery).iSet(EROW_Key, row, 1);
        m_fn_vSetRiderState(_iCyclistId, STATE_SICK);
        if (m_poFitness && m_poFitness->GetProfiles().count(_iCyclistId) != 0)
            m_poFitness->m_fn_poGetFitnessProfile(_iCyclistId)->m_fn_vStartSickness(1, _iLevel, _fDays,
                                                                                    m_fn_iGetPhysicianTalent(_iCyclistId));
    }
    else if (_iOrigin == ORIGIN_INJURY)
    {
        Log::WriteLine("m_fn_vSetCyclistInjury STA_type_injury_origin_Blessure");
        m_fn_vSetRiderState(_iCyclistId, STATE_INJURED);
        const int32_t race = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iCyclistId);
        if (race != 0)
        {
            Log::WriteLine(String_Printf("m_fn_vSetCyclistInjury STA_type_injury_origin_Blessure CyclistWithdrawal, _iIdCyclist : "
                                         "%d, iCurrentRace : %d, _fkIDstage: %d",
                                         _iCyclistId, race, _iStage));
            RegSignal_WithdrawCyclist::Fire(_iCyclistId, race, _iStage, 0);
        }
    }
    else
        TWK_CHECK(false, "Type de blessure inconnu !?");
    const int32_t team = m_fn_iGetTeam(_iCyclistId);
    if (m_fn_bIsCareerMode() && RegSignal_IsUserTeam::Fire(team))
        m_fn_vSendNewInjuryNews(_iCyclistId, _iOrigin, _iNewsRace);
    if (m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST && !_bCanRace)
    {
        const int32_t user = RegSignal_GetUserCyclistID::Fire();
        if (_iCyclistId != user && team == m_fn_iGetTeam(user))
            RegSignal_ProCyclistTeammateInjured::Fire(_iCyclistId, _iOrigin, _iInjury, _fDays);
    }
}

void GM2_CGameProcess_Injuries::m_fn_vRemoveCyclistInjury(int32_t _iCyclistId, int32_t _bCured)
{
    const int32_t row = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iGet(EROW_Key, _iCyclistId);
    TWK_ASSERT_AS(2, row >= 1, "(0)", "m_fn_vRemoveCyclistInjury: cyclist don't have injury");
    if (row < 1)
        return;
    const int32_t injury = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, row);
    const int32_t origin = DBS_CAccessor(m_poDatabase, STA_injury_fkIDtype_injury_origin).iGet(EROW_Key, injury);
    const int32_t team = m_fn_iGetTeam(_iCyclistId);
    if (RegSignal_IsUserTeam::Fire(team))
    {
        if (_bCured)
            m_fn_vSendInjuryNewsFromColumn(_iCyclistId, 11150, STA_injury_fkIDloc_news_cured, false);
        else
            m_fn_vSendEndNews(_iCyclistId, origin);
    }
    if (m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST &&
        DBS_CAccessor(m_poDatabase, DYN_injury_value_b_can_race).iGet(EROW_Key, row) == 0)
    {
        const int32_t user = RegSignal_GetUserCyclistID::Fire();
        if (_iCyclistId != user && team == m_fn_iGetTeam(user))
            RegSignal_ProCyclistTeammateHealed::Fire(_iCyclistId, origin);
    }
    DBS_CAccessor(m_poDatabase, DYN_injury).DeleteRow(row, EROW_Key);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iSet(EROW_Key, _iCyclistId, 0);
    m_fn_vSetRiderState(_iCyclistId, STATE_AVAILABLE);
}
