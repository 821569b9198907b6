#pragma once
// The satisfaction process ("Satisfaction"): for every rider a record of four criteria
// (gm2_csatisfactioncriterion.h) whose mean is his satisfaction with his racing programme. It
// builds the records at a new career, after a load and for riders added later, feeds them with
// the races the riders start (PRESTAGE of a race's first stage) and the stages they ride (end of
// stage), moves them on every day turn, resets them every year and stores their values in
// DYN_cyclist_satisfaction (one row per rider, key = rider id).
//
// Turns (linked by the mode's connection routine): career: INIT, DAY, WEEK, MONTH, YEAR,
// PRESTAGE of a race's first stage, end of stage (stage, race server); pro cyclist: INIT, YEAR,
// end of stage; single race: INIT BEFORE TEAM SELECTED (the INIT work).
//
// Tables: DYN_cyclist (rows, fkIDrace), DYN_cyclist_satisfaction, STA_stage (fkIDrace,
// gene_i_stage_number), STA_race_value_f_prestige; the season length is the day-of-year index of
// the first "InterSeason" event's start (kept when there is none).
//
// A rider without a record answers 100 (after the report "Cyclist id %d not found !") and is
// left out of every pass.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GM2_CGameProcess_Fitness;
class GM2_CSatisfactionCriterion;

class GM2_CGameProcess_Satisfaction : public GM2_CGameProcess
{
public:
    static constexpr int32_t CRITERION_COUNT = 4;
    using Criteria = std::vector<std::unique_ptr<GM2_CSatisfactionCriterion>>;

    // The fitness process answers the riders' characteristic managers (may be null: no race
    // suitability is added then).
    GM2_CGameProcess_Satisfaction(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness);
    ~GM2_CGameProcess_Satisfaction() override;

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

    // Rebuilds the records from the stored rows; the process does not mark itself initialised.
    void NotifyLoadGame() override;
    // A rider who left the game loses his record.
    void NotifyCyclistRemoved(int32_t _iCyclistId) override;

    void OnInit();
    void OnDayTurn(Timer_CTime* _poDate);
    void OnWeekTurn(Timer_CTime*) {}
    void OnMonthTurn(Timer_CTime*) {}
    void OnYearTurn(Timer_CTime* _poDate);
    void OnPreStageRace(int32_t _iRaceId);
    void OnEndStage(int32_t _iStageId, void* _poServer);

    void m_fn_vAddCyclist(int32_t _iCyclistId);
    void m_fn_vStoreValues();
    void m_fn_vUpdateLastDayOfSeason();
    float m_fn_fGetSatisfaction(int32_t _iCyclistId);
    float m_fn_fGetCriterionValue(int32_t _iCyclistId, int32_t _iIndex);
    // The rider's criteria (null when he has no record); owned by the process.
    const Criteria* m_fn_poGetCriteria(int32_t _iCyclistId) const;
    float m_fn_fGetLastDayOfSeason() const { return m_fLastDayOfSeason; }
    const std::map<int32_t, Criteria>& GetRecords() const { return m_mapRiderSatisfactions; }

private:
    // Builds the rider's four criteria and inserts them (an existing record stays).
    Criteria* m_fn_poBuildRecord(int32_t _iCyclistId);
    const Criteria* m_fn_poFindRecord(int32_t _iCyclistId) const;

    GM2_CGameProcess_Fitness* m_poFitness; // not owned
    std::map<int32_t, Criteria> m_mapRiderSatisfactions;
    float m_fLastDayOfSeason = 0.0f;
};
