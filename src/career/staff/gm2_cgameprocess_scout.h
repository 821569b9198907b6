#pragma once
// The scout process ("Scout", career only): the scouts of the user's team observe riders. Each
// observation is a task, one DYN_scout_report row per observed rider (reused by every later task
// on him, linked from DYN_cyclist_fkIDscout_report); a scout works on one task at a time, one
// step per game day, and the report is written into the same row when the task ends. An idle
// scout picks a rider himself (25 draws among the riders never reported, the youngest winning,
// with a bonus for his own country and for riders without a team).
//
// Row states (DYN_scout_report_value_i_state): 0/1/2 queued (kind 0 chosen by the scout, 1 ordered
// by the user, 2 second observation), 10/11/12 running, 13 selected for the stage test, 20/21/22
// report written, 23 stage-test report written.
//
// INIT (third listener, after the staff process has given every team its scout): every rider of
// the user's team and of its U23 team is reported at once by the user's first scout.
// DAY TURN (tenth listener): each user scout runs or starts his next task (running before
// queued; kind 2, then 1, then 0; earliest order first) or picks a rider; then, on the 4th, the
// stage test: January announcement news, February blocking news, June reports for the rows in
// state 13. RegSignal_ScoutHired / RegSignal_ScoutFired (connected here) rebuild the set of user
// scouts; a fired scout's unfinished rows (states below 20) are deleted at once and the user is
// told which riders he was observing. RegSignal_ScoutTeamCyclists (the contracts process at the
// inter-season) reports on a team's riders at once. Each of the three registered signals is
// answered only by the scout process of the running game (RegSignal_GetGameDatabase).
//
// A task whose days left are already 0 or less is ended on its next step (a second observation
// started from a finished row would otherwise never end).
//
// Report (written by m_fn_vWriteReport): DYN_scout_report_value_i_range = low x 64 + high x 8 +
// code, the levels counted from 0; the range is w + 1 levels wide around the scout's estimate of
// DYN_cyclist_value_i_level (w = 3, 2 or 1 by age, 2 for a second observation, 1 in the stage
// test); the estimate is exact with 3 fame^2 + 30 / 50 / 65 percent. The stage test adds the
// longevity code (from the progression curve) and 3-bit level buckets of every rider-type score.
// When no range exists (a level outside 1..8) no report is written and the row is left as it was.
//
// Tables: DYN_scout_report, DYN_scout (team, region, fame, level, name), DYN_cyclist (report link,
// birth date, team, region, level, progression curve, display name), DYN_u23_link, STA_type_rider.
// Draws: the shared generator.
#include "career/contract/gameprocess_contract.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "foundation/regsignal.h"

#include <cstdint>
#include <set>
#include <utility>

class GM2_CGameProcess_Fitness;

// Fired by the screens (hiring) and by the screens and the staff process (firing) once the
// scout's team is written; the scout process is their only listener.
TWK_REGSIGNAL(ScoutHired, void, int32_t)  // scout
TWK_REGSIGNAL(ScoutFired, void, int32_t)  // scout

class GM2_CGameProcess_Scout : public GM2_CGameProcess
{
public:
    // Row states.
    static constexpr int32_t STATE_QUEUED = 0;     // + kind 0..2
    static constexpr int32_t STATE_RUNNING = 10;   // + kind
    static constexpr int32_t STATE_STAGE_TEST = 13;
    static constexpr int32_t STATE_REPORTED = 20;  // + kind; 23 after the stage test
    static constexpr int32_t STAGE_TEST_DAY = 4;
    static constexpr int32_t STAGE_TEST_PRICE = 5000;
    static constexpr int32_t FINANCE_KIND_STAGE_TEST = 1633;
    static constexpr int32_t CHOICE_DRAWS = 25;
    static constexpr int32_t FREE_TEAM = 119;

    // _poFitness: the fitness process whose rider-type scores the stage test reads (may be null).
    GM2_CGameProcess_Scout(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness);
    ~GM2_CGameProcess_Scout() override;

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    RegSignal_ScoutHired::Connection m_oOnScoutHired;
    RegSignal_ScoutFired::Connection m_oOnScoutFired;
    // The contracts process's inter-season scouting of the user's U23 team.
    RegSignal_ScoutTeamCyclists::Connection m_oOnScoutTeamCyclists;

    void m_fn_vOnInit();
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    void m_fn_vOnScoutHired(int32_t _iScoutId);
    void m_fn_vOnScoutFired(int32_t _iScoutId);
    bool m_fn_bUpdateUserScouts();
    int32_t m_fn_iAssignScout(int32_t _iScoutId, int32_t _iCyclistId, int32_t _iKind);
    void m_fn_vSelectCyclistForScouting(int32_t _iReportRow, bool _bStageTest);
    void m_fn_vScoutTeamCyclists(int32_t _iTeamId);
    int32_t m_fn_iGetTaskDuration(int32_t _iScoutId, int32_t _iKind);
    void m_fn_vUpdateScoutTasks();
    void m_fn_vChooseCyclistToScout(int32_t _iScoutId);
    void m_fn_vProgressTask(int32_t _iReportRow);
    void m_fn_vUpdateStageTest(const Timer_CTime& _oDate);
    const std::set<int32_t>& GetUserScouts() const { return m_setUserScouts; }

    // ---- The report (gm2_cgameprocess_scout_report.cpp) ----------------------------------------
    // False when no report could be written (unexpected state, no range).
    bool m_fn_vWriteReport(int32_t _iReportRow);
    void m_fn_vStageTestResults();
    static int32_t m_fn_iEstimateLevel(int32_t _iLevel, int32_t _iFame, int32_t _iState);
    // The range (low, high) counted from 0; (-1, -1) with a report when no candidate exists.
    static std::pair<int32_t, int32_t> GetScoutPairRandom(int32_t _iWidth, int32_t _iEstimate);
    static int32_t m_fn_iGetLevelBucket(float _fScore);
    // Width of the reported range for a state and an age (0 for a state without a report).
    static int32_t s_fn_iGetReportWidth(int32_t _iState, int32_t _iAge);
    // 1 + (a3 - a0) / 4 of a progression curve (ages a0 = code / 1000, a3 = a0 + its last three digits).
    static int32_t s_fn_iGetLongevityCode(int32_t _iProgressionCurve);

private:
    bool HasUserScouts() { return !m_setUserScouts.empty() || m_fn_bUpdateUserScouts(); }
    void OnDayTurn(Timer_CTime* _poDate);
    bool IsRunningGame() const;
    void OnScoutHired(int32_t _iScoutId);
    void OnScoutFired(int32_t _iScoutId);
    void OnScoutTeamCyclists(int32_t _iTeamId);

    GM2_CGameProcess_Fitness* m_poFitness;
    std::set<int32_t> m_setUserScouts;
};
