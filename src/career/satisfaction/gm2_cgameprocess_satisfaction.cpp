#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/racescoring.h"
#include "career/satisfaction/gm2_csatisfactioncriterion.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr size_t CRITERION_RACE_DAYS = 0;
constexpr size_t CRITERION_PRESTIGE = 1;
constexpr size_t CRITERION_SUITABILITY = 2;
} // namespace

GM2_CGameProcess_Satisfaction::GM2_CGameProcess_Satisfaction(GM2_CAbstractGameManager* _poManager,
                                                             GM2_CGameProcess_Fitness* _poFitness)
    : GM2_CGameProcess(_poManager),
      m_oOnDayTurn(this, &GM2_CGameProcess_Satisfaction::OnDayTurn),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Satisfaction::OnWeekTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_Satisfaction::OnMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Satisfaction::OnYearTurn),
      m_oOnInit(this, &GM2_CGameProcess_Satisfaction::OnInit),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_Satisfaction::OnInit),
      m_oOnPreStageRace(this, &GM2_CGameProcess_Satisfaction::OnPreStageRace),
      m_oOnStageEndRace(this, &GM2_CGameProcess_Satisfaction::OnEndStage),
      m_poFitness(_poFitness)
{
    m_sName = "Satisfaction";
}

GM2_CGameProcess_Satisfaction::~GM2_CGameProcess_Satisfaction() = default;

// ---- Records -----------------------------------------------------------------------------------

GM2_CGameProcess_Satisfaction::Criteria* GM2_CGameProcess_Satisfaction::m_fn_poBuildRecord(int32_t _iCyclistId)
{
    Criteria criteria;
    criteria.push_back(std::make_unique<GM2_CSatisfactionRaceDays>(m_poDatabase, _iCyclistId, m_fLastDayOfSeason));
    criteria.push_back(std::make_unique<GM2_CSatisfactionRacePrestige>(m_poDatabase, _iCyclistId));
    criteria.push_back(std::make_unique<GM2_CSatisfactionRaceSuitability>(m_poDatabase, _iCyclistId));
    criteria.push_back(std::make_unique<GM2_CSatisfactionNeutral>(m_poDatabase, _iCyclistId));
    return &m_mapRiderSatisfactions.emplace(_iCyclistId, std::move(criteria)).first->second;
}

const GM2_CGameProcess_Satisfaction::Criteria* GM2_CGameProcess_Satisfaction::m_fn_poFindRecord(int32_t _iCyclistId) const
{
    const auto it = m_mapRiderSatisfactions.find(_iCyclistId);
    return it != m_mapRiderSatisfactions.end() ? &it->second : nullptr;
}

const GM2_CGameProcess_Satisfaction::Criteria* GM2_CGameProcess_Satisfaction::m_fn_poGetCriteria(int32_t _iCyclistId) const
{
    return m_fn_poFindRecord(_iCyclistId);
}

void GM2_CGameProcess_Satisfaction::m_fn_vAddCyclist(int32_t _iCyclistId)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction).AddRow(EROW_Key, _iCyclistId);
    for (auto& criterion : *m_fn_poBuildRecord(_iCyclistId))
        criterion->m_fn_vReset();
}

void GM2_CGameProcess_Satisfaction::m_fn_vStoreValues()
{
    const GM2_CSatisfactionCriterion::Walk walk(m_poDatabase);
    for (const auto& [rider, criteria] : m_mapRiderSatisfactions)
        for (const auto& criterion : criteria)
            criterion->m_fn_vStore();
}

void GM2_CGameProcess_Satisfaction::m_fn_vUpdateLastDayOfSeason()
{
    // No date bounds: from the default date to 9999/12/31. Modes without a season (an empty
    // event list) keep the previous length without asking.
    CDateYMD to(9999, CMonth(12), 31);
    if (!GetAllEvents().empty())
        if (const GM2_CEvent* event = GetEvent(EDATEDEVENT_InterSeason, CDateYMD(), to))
            m_fLastDayOfSeason = static_cast<float>(Timer_CTime(event->GetStart()).GetDayOfYearFromZero());
    Log::WriteLine(String_Printf("GM2_CGameProcess_Satisfaction iThisYear=%d, (i32x)m_fLastDayOfSeason=%d",
                                 RegSignal_GetCurrentYear::Fire(), static_cast<int32_t>(m_fLastDayOfSeason)));
}

// ---- Turns -------------------------------------------------------------------------------------

void GM2_CGameProcess_Satisfaction::OnInit()
{
    m_fn_vUpdateLastDayOfSeason();
    DBS_CAccessor table(m_poDatabase, DYN_cyclist_satisfaction);
    table.DeleteAllRows();
    table.DeleteNow();
    // A new game: the records of an earlier one go with their rows.
    m_mapRiderSatisfactions.clear();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    std::vector<int32_t> keys;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        keys.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    for (int32_t rider : keys)
        m_fn_vAddCyclist(rider);
    m_fn_vStoreValues();
}

void GM2_CGameProcess_Satisfaction::NotifyLoadGame()
{
    m_fn_vUpdateLastDayOfSeason();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    m_mapRiderSatisfactions.clear();
    DBS_CAccessor rows(m_poDatabase, DYN_cyclist_satisfaction);
    for (int32_t row = 0; row < rows.GetNumRows(); ++row)
        for (auto& criterion : *m_fn_poBuildRecord(rows.GetRow(row, EROW_Index, EROW_Key)))
            criterion->m_fn_vSetValue(criterion->m_fn_fLoad());
    Log::WriteLine(String_Printf("GM2_CGameProcess_Satisfaction::NotifyLoadGame iCurrentYear_Wrong=%d", year));
}

void GM2_CGameProcess_Satisfaction::OnDayTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    const GM2_CSatisfactionCriterion::Walk walk(m_poDatabase);
    for (auto& [rider, criteria] : m_mapRiderSatisfactions)
        for (auto& criterion : criteria)
        {
            criterion->m_fn_vUpdateDay(*_poDate);
            criterion->m_fn_vStore();
        }
}

void GM2_CGameProcess_Satisfaction::OnYearTurn(Timer_CTime*)
{
    m_fn_vUpdateLastDayOfSeason();
    for (auto& [rider, criteria] : m_mapRiderSatisfactions)
    {
        static_cast<GM2_CSatisfactionRaceDays&>(*criteria[CRITERION_RACE_DAYS]).m_fn_vSetSeasonLength(m_fLastDayOfSeason);
        for (auto& criterion : criteria)
        {
            criterion->m_fn_vReset();
            criterion->m_fn_vSetValue(std::min(criterion->m_fn_fGetValue() + 50.0f, 100.0f));
        }
    }
}

void GM2_CGameProcess_Satisfaction::OnPreStageRace(int32_t _iRaceId)
{
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor race(m_poDatabase, DYN_cyclist_fkIDrace);
    std::vector<int32_t> entered;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (race.iGet(EROW_Index, row) == _iRaceId)
            entered.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(m_poDatabase, _iRaceId);
    const float prestige = DBS_CAccessor(m_poDatabase, STA_race_value_f_prestige).fGet(EROW_Key, _iRaceId);
    for (int32_t rider : entered)
    {
        const auto it = m_mapRiderSatisfactions.find(rider);
        if (it == m_mapRiderSatisfactions.end() || m_poFitness == nullptr || m_poFitness->GetCaracManagers().count(rider) == 0)
            continue;
        const cCaracManager* manager = m_poFitness->m_fn_poGetCaracManager(rider);
        GM2_SRiderProfile profile;
        profile.iRider = rider;
        profile.iRiderType = manager->m_fn_iGetMainRiderType();
        for (int32_t type = 0; type < ERiderType_Count; ++type)
            profile.mapTypeScore[type] = manager->m_fn_fGetRiderTypeScore(type);
        profile.iRankType0 = manager->m_fn_iGetRiderTypeRank(0);
        const float rating = scoring ? scoring->Score(profile, 0) : 0.0f;
        it->second[CRITERION_SUITABILITY]->m_fn_vAddRaceValue(rating);
        it->second[CRITERION_PRESTIGE]->m_fn_vAddRaceValue(prestige);
    }
    m_fn_vStoreValues();
}

void GM2_CGameProcess_Satisfaction::OnEndStage(int32_t _iStageId, void*)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    const int32_t number = DBS_CAccessor(m_poDatabase, STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageId);
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor raceOf(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor days(m_poDatabase, DYN_cyclist_satisfaction_value_i_race_days_count);
    DBS_CAccessor races(m_poDatabase, DYN_cyclist_satisfaction_value_i_races_count);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (race == 0 || raceOf.iGet(EROW_Index, row) != race)
            continue;
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        days.iAdd(EROW_Key, rider, 1);
        if (number == 1)
            races.iAdd(EROW_Key, rider, 1);
    }
}

// ---- Accessors ---------------------------------------------------------------------------------

float GM2_CGameProcess_Satisfaction::m_fn_fGetSatisfaction(int32_t _iCyclistId)
{
    const Criteria* criteria = m_fn_poFindRecord(_iCyclistId);
    if (criteria == nullptr)
    {
        TWK_ASSERT_AS(2, false, "citer != m_mapRiderSatisfactions.end()", String_Printf("Cyclist id %d not found !", _iCyclistId));
        return 100.0f;
    }
    float sum = 0.0f;
    for (const auto& criterion : *criteria)
        sum += criterion->m_fn_fGetValue();
    return sum / static_cast<float>(criteria->size());
}

float GM2_CGameProcess_Satisfaction::m_fn_fGetCriterionValue(int32_t _iCyclistId, int32_t _iIndex)
{
    const Criteria* criteria = m_fn_poFindRecord(_iCyclistId);
    if (criteria == nullptr)
    {
        TWK_ASSERT_AS(2, false, "citer != m_mapRiderSatisfactions.end()", String_Printf("Cyclist id %d not found !", _iCyclistId));
        return 100.0f;
    }
    if (_iIndex < 0 || static_cast<size_t>(_iIndex) >= criteria->size())
        return 100.0f;
    return (*criteria)[static_cast<size_t>(_iIndex)]->m_fn_fGetValue();
}

void GM2_CGameProcess_Satisfaction::NotifyCyclistRemoved(int32_t _iCyclistId)
{
    m_mapRiderSatisfactions.erase(_iCyclistId);
}
