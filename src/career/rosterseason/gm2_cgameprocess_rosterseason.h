#pragma once
// The season roster process ("Season Roster") of the career and pro-cyclist modes: it keeps the
// rosters stored with the teams' DYN_team_race rows filled over the season.
//
//   init, year turn  the leader-race rosters of races 25, 135 and 18 (riders whose period
//                    objective is the race, team-mates up to 8), the monthly planning with the
//                    current date, the planner-page news;
//   month turn       the monthly planning (every computer-run team in the career, every team in
//                    the pro-cyclist game), then the planner assistant for the player's team
//                    when its setting (GAM_career_data row 18) is on (career only);
//   day turn         career only: the assistant's first plan on the days of dated event 13, the
//                    planner reminder (setting on) or invitation (off) on the days of event 14;
//   prepare race     the final roster of every committed participant: national championships
//                    (classes 22, 23) by the race's country, world championships (20, 21) from
//                    the nation's preselection up to its starters, young selections (31, 32),
//                    any other race by the pre-race planning; a team whose ordinary roster ends
//                    empty is withdrawn (state 6).
//
// The planning (gm2_cgameprocess_rosterseason_plan.cpp) only adds riders: a rider is never given
// a race whose period overlaps another race he was given, a booked period of his (injury,
// training stage, running race, next month's objective race) or, under the young rule, when he
// is older than 22 in the current year. Rosters never exceed the race's maximum per team.
//
// Rosters are read and written through the manager's roster queries (copies; see gm2_croster.h);
// a rider's form comes from RegSignal_GetCyclistForme, his race score from the roster
// registration score (manager/gametools.h), the team's region weight from the Team Manager.
// Missing rows read 0; every report is a non-fatal assertion and processing carries on.
#include "career/rosterseason/gm2_ccyclistbookings.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDateYMD;
class GM2_CRoster;
class Timer_CTime;

class GM2_CGameProcess_RosterSeason : public GM2_CGameProcess
{
public:
    // A rider-scoring function of the national planning: (rider, criterium 0) -> score.
    using ScoreFunction = float (*)(int32_t, int32_t);

    explicit GM2_CGameProcess_RosterSeason(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_RosterSeason() override;

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::IdConnection m_oOnPrepareRace;

    // ---- Handlers -------------------------------------------------------------------------
    void m_fn_vOnInitOrYearTurn();
    void m_fn_vOnMonthTurn(Timer_CTime* _poDate);
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    void m_fn_vMakePreRaceRosters(int32_t _iRaceId);

    // ---- Leader races and the user's subscription --------------------------------------------
    void m_fn_vMakeLeaderRaceRosters();
    void m_fn_vMakeLeaderRaceRoster(int32_t _iTeamId, int32_t _iRaceId);
    void m_fn_vApplyUserSubscription(int32_t _iTeamRaceKey);
    void m_fn_vGetTeamMatesOfLeader(int32_t _iLeader, int32_t _iRaceId, GM2_CRoster& _oRoster);

    // ---- Pre-race planning ----------------------------------------------------------------
    void m_fn_vPlanPreRaceRoster(GM2_CRoster& _oRoster, int32_t _iTeamId, int32_t _iRaceId);
    void m_fn_vMakeYoungNationalRoster(GM2_CRoster& _oRoster, int32_t _iNationalTeam, int32_t _iRaceId);
    // Removes the lowest-scored riders down to the target (never the user's own rider); a null
    // scoring function means the roster registration score times the form factor.
    void m_fn_vTrimRoster(GM2_CRoster& _oRoster, int32_t _iRaceId, int32_t _iTarget, ScoreFunction _pfScore);
    ScoreFunction m_fn_pfGetCyclistScoreFunction(int32_t _iRaceId);
    void m_fn_vComputeRaceLoadClasses(int32_t _iTeamId);
    bool m_fn_bHasExcludedLeaderType(int32_t _iCyclistId);
    // Riders of the team's stored rosters of the races overlapping the race (its own included).
    GM2_CRoster m_fn_oGetBusyCyclists(int32_t _iTeamId, int32_t _iRaceId);

    // ---- National and world-championship rosters ------------------------------------------
    void SFLB12_RosterSeason_NationalRoster(GM2_CRoster* _poRoster, int32_t _iTeamId, int32_t _iRaceId);
    // Fills the empty roster for a world championship; returns the nation's stored roster.
    GM2_CRoster m_fn_poMakeWorldChampionshipRoster(GM2_CRoster& _oRoster, int32_t _iNationalTeam, int32_t _iRaceId);

    // ---- Availability book loaders ----------------------------------------------------------
    void m_fn_vBookInjuredCyclists(const Timer_CTime& _oDate, int32_t _iTeamId, GM2_CCyclistBookings& _oBook);
    void m_fn_vBookTrainingStageCyclists(int32_t _iTeamId, int32_t _iMonth, GM2_CCyclistBookings& _oBook);

    // ---- Season planning ----------------------------------------------------------------
    struct SRaceEntry
    {
        int32_t m_iTeamRaceKey = 0;
        float m_fScore = 0.0f;
    };
    void m_fn_vPlanTeamRosters(const Timer_CTime& _oDate, int32_t _iTeamId, const std::vector<int32_t>& _aiMonthKeys,
                               const std::vector<int32_t>& _aiRunningKeys);
    void m_fn_vScoreTeamRaces(int32_t _iTeamId, std::vector<SRaceEntry>& _aoRaces, int64_t _i64Now);
    // The programme rows (DYN_leader_program indexes) of the team's riders, user's rider excluded.
    std::vector<int32_t> m_fn_poSelectProgramRiders(int32_t _iTeamId);
    void m_fn_vFillFromPrograms(const std::vector<int32_t>& _aiPrograms, int32_t _iRaceId, GM2_CRoster& _oRoster,
                                int32_t _iMax, int64_t _i64Begin, int64_t _i64End, GM2_CCyclistBookings& _oBook,
                                bool _bYoungRule);
    bool m_fn_bTryAddCyclist(int32_t _iCyclistId, GM2_CRoster& _oRoster, int32_t _iMax, int64_t _i64Begin,
                             int64_t _i64End, GM2_CCyclistBookings& _oBook, bool _bYoungRule);
    void m_fn_vPlanMonthRosters(const Timer_CTime& _oDate);
    static void s_fn_vSendPlannerPageNews();

    // ---- Planner assistant and its news -------------------------------------------------------
    void m_fn_vRunPlannerAssistant(const Timer_CTime& _oDate);
    bool m_fn_bIsPlannerAssistantOn();
    bool m_fn_bIsPlannerAssistantNewsOn();
    void m_fn_vSendPlannerNews();

private:
    void OnYearTurn(Timer_CTime*) { m_fn_vOnInitOrYearTurn(); }
    bool IsCareer() const;
    bool IsProCyclist() const;
    // Date of the race's first / last stage (time values).
    int64_t RaceBegin(int32_t _iRaceId);
    int64_t RaceEnd(int32_t _iRaceId);
    bool IsAvailable(int32_t _iCyclistId);
    bool IsYoung(int32_t _iCyclistId);
    int32_t CountryOfCyclist(int32_t _iCyclistId);
    // The riders of a team (DYN_cyclist row order), the user's own rider left out when asked.
    std::vector<int32_t> TeamRiders(int32_t _iTeamId, bool _bWithoutOwnRider);
};

// True when the birth year (YYYYMMDD / 10000) is at least the current year minus 22.
bool IsYoungCyclist(int32_t _iBirthDate);
// The national-championship starters of a world championship: see GetNumTitulaires
// (career/race/gm2_raceseams.h), which this process uses.

// Sends the reminder to plan the month after the date (reminder texts 18240/18241).
void SendPlannerMonthNews(const CDateYMD& _oDate);
// 0.7 at form 0 or below to 1.0 at form 100 or above.
float GM2_GetFormFactor(float _fForm);
