#pragma once
// The injuries process ("Injuries"): every rider's current injury or sickness. One DYN_injury
// row per ailing rider (DYN_cyclist_fkIDinjury, 0 = healthy); sicknesses (origin 3) run through
// incubation, illness and recovery, injuries (origin 2) count their days down; new injuries and
// sicknesses are drawn among the riders every day; a sickness may aggravate while its rider
// races and AI teams may withdraw a sick rider; news go to the user's team (injury news); the
// handicap levels move to the next day's level.
//
// Turn: DAY (the injury work in the career and pro-cyclist modes only, the handicap step in
// every mode). Registered signals answered: CreateInRaceInjury, CreateDebugInjury,
// RemoveCyclistInjury, EvalInjuryTimeLeft. Race side, through the manager: the stages left
// (RegSignal_GetNumStagesLeft), the withdrawal (RegSignal_WithdrawCyclist: the rider leaves the
// race, his classification rows and his team's roster) and the classification ranks
// (m_fn_iGetRaceClassificationRank, from the race classification rows).
//
// Rider state: a sickness's row carries DYN_injury_value_b_recovery = 1, so the manager's daily
// state update keeps the sick rider in state 4 (1 while racing) and an injured one in state 2.
//
// Tables: DYN_cyclist (fkIDinjury, fkIDcyclist_state, fkIDhandicap, fkIDteam, fkIDrace,
// value_f_carac_average), DYN_injury, STA_injury, STA_injury_label, STA_handicap,
// STA_cyclist_state, DYN_team_fkIDdivision, DYN_team_race (physician, status), DYN_physician.
// The sickness malus goes to the rider's fitness profile (fitness process).
//
// Draws: the shared generator. The daily draw of new cases takes k in 0 .. n * 20 / 2000 (at
// most 30) riders of teams outside division 4 in a shuffled order drawn from the same generator,
// so one seed gives the same injuries.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_signals.h"

#include <cstdint>

class GM2_CGameProcess_Fitness;

class GM2_CGameProcess_Injuries : public GM2_CGameProcess
{
public:
    // The fitness process whose profiles receive the sickness malus (may be null).
    GM2_CGameProcess_Injuries(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness);
    ~GM2_CGameProcess_Injuries() override;

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;

    void m_fn_vDayTurn(Timer_CTime* _poDate);
    void m_fn_vSetCyclistInjury(int32_t _iCyclistId, int32_t _iInjury, float _fDays, int32_t _iIgnored, int32_t _iOrigin,
                                int32_t _bCanRace, int32_t _iNewsRace, int32_t _iStage, int32_t _iLevel, int32_t _iPhase);
    void m_fn_vRemoveCyclistInjury(int32_t _iCyclistId, int32_t _bCured);
    void m_fn_vCreateInRaceInjury(int32_t _iCyclistId, int32_t _iRace, int32_t _iStage);
    void m_fn_vCreateDebugInjury(int32_t _iCyclistId, int32_t _bSerious);
    float m_fn_fEvalInjuryTimeLeft(int32_t _iCyclistId, float _fDays) { return _fDays; }
    void m_fn_vFindRandomInjuryBlessure(int32_t _iCyclistId);
    void m_fn_vSetRandomSickness(int32_t _iCyclistId);
    int32_t m_fn_iFindInjury(int32_t _iOrigin, int32_t _iLevel);
    float m_fn_fGetPhaseDuration(int32_t _iInjury, int32_t _iPhase);
    float m_fn_fGetInjuryDuration(int32_t _iInjury);
    int32_t m_fn_iFindInjuryString(int32_t _iOrigin, int32_t _iLevel);
    float m_fn_fGetAggravationProbability(int32_t _iInjuryRow, int32_t _iRace);
    int32_t m_fn_iGetRacePhysician(int32_t _iCyclistId);
    bool m_fn_bHasRacePhysician(int32_t _iCyclistId) { return m_fn_iGetRacePhysician(_iCyclistId) > 0; }
    int32_t m_fn_iGetPhysicianTalent(int32_t _iCyclistId);
    int32_t m_fn_iGetAggravatedVersion(int32_t _iInjury);
    void m_fn_vTryAggravation(int32_t _iCyclistId, int32_t _iInjuryRow, int32_t _iInjury, int32_t _iPhase, int32_t _iRace);
    bool m_fn_bAIWithdrawSickCyclist(int32_t _iCyclistId, int32_t _iRace, float _fDays, int32_t _iInjuryRow);
    void m_fn_vTryNewInjury(int32_t _iCyclistId);
    // Tier 1..5 of a classification rank (type 1 the general classification).
    static int32_t m_fn_iGetRankTier(int32_t _iType, int32_t _iRank);

    // ---- News (injury news) -------------------------------------------------------------------
    void m_fn_vSendInjuryNews(int32_t _iCyclistId, int32_t _iObject, int32_t _iBody, bool _bToAll);
    void m_fn_vSendInjuryNewsFromColumn(int32_t _iCyclistId, int32_t _iObject, int32_t _iColumn, bool _bToAll);
    void m_fn_vSendNewInjuryNews(int32_t _iCyclistId, int32_t _iOrigin, int32_t _iNewsRace);
    void m_fn_vSendSymptomsNews(int32_t _iCyclistId);
    void m_fn_vSendEndNews(int32_t _iCyclistId, int32_t _iOrigin);

private:
    bool m_fn_bIsCareerMode() const;
    int32_t m_fn_iGetTeam(int32_t _iCyclistId) const;
    void m_fn_vSetRiderState(int32_t _iCyclistId, int32_t _iState);
    void m_fn_vStepSickness(int32_t _iCyclistId, int32_t _iRow, int32_t _iInjury, float _fDays);
    void m_fn_vDrawNewCases();
    void m_fn_vMoveHandicaps();
    void m_fn_vDeleteMarkedRows();
    void OnCreateInRaceInjury(int32_t _iCyclistId, int32_t _iRace, int32_t _iStage) { m_fn_vCreateInRaceInjury(_iCyclistId, _iRace, _iStage); }
    void OnCreateDebugInjury(int32_t _iCyclistId, int32_t _bSerious) { m_fn_vCreateDebugInjury(_iCyclistId, _bSerious); }
    void OnRemoveCyclistInjury(int32_t _iCyclistId, int32_t _bCured) { m_fn_vRemoveCyclistInjury(_iCyclistId, _bCured); }

    GM2_CGameProcess_Fitness* m_poFitness; // not owned
    RegSignal_CreateInRaceInjury::Connection m_oCreateInRaceInjury;
    RegSignal_CreateDebugInjury::Connection m_oCreateDebugInjury;
    RegSignal_RemoveCyclistInjury::Connection m_oRemoveCyclistInjury;
    RegSignal_EvalInjuryTimeLeft::Connection m_oEvalInjuryTimeLeft;
};
