#pragma once
// The process "Program Leader": the races each team leader rides in a month.
//
// At every month turn outside the inter-season (and when a game starts) every leader of a type
// with programmes (14..17, 21..23) of a team other than 119 gets one race programme of the
// month: among the candidates STA_program lists for his type and month (exactly one list row
// per type and month; none or several are reported and he gets nothing), those reserved for his
// specialisation or for any, whose race days keep his season's load within the bounds of his
// type, whose races are all in his team's calendar of the month (DYN_team_race rows starting
// today or later, not finally refused) and which hold his objective race of the month, if any.
// One of those is drawn; when none passes, any candidate is drawn (and no race signal fired).
// The races go into DYN_leader_program, one row per (rider, race).
//
// Rows of races whose last stage ended two days ago or earlier are purged every day; the table
// is emptied at each year turn and when a game starts. Missing rows read 0.
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <set>

// Fired while the programmes of a month are made (nobody has to answer).
TWK_REGSIGNAL(LeaderProgramBegin, void)
TWK_REGSIGNAL(LeaderProgramFirstRace, void, int32_t, int32_t, int32_t) // rider, race, month
TWK_REGSIGNAL(LeaderProgramRace, void, int32_t, int32_t, int32_t)      // rider, race, month
TWK_REGSIGNAL(LeaderProgramEnd, void, int32_t)                         // month

class GM2_CGameProcess_ProgramLeader : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_ProgramLeader(GM2_CAbstractGameManager* _poManager);

    // The programmes of every leader for the month of the date (1..12).
    void m_fn_vMakeLeaderProgram(const Timer_CTime& _oDate);
    // _setTeamRaces: the races of the rider's team in the month.
    void m_fn_vMakeCyclistProgram(int32_t _iRider, int32_t _iLeaderType, int32_t _iSpecialisation, int32_t _iMonth,
                                  const std::set<int32_t>& _setTeamRaces);
    int32_t m_fn_iGetProgramRaceDays(int32_t _iProgram);
    void m_fn_vAddProgramRace(int32_t _iRider, int32_t _iRace);
    void m_fn_vClearPrograms();
    // The race-load bounds (lowest, highest) of a leader type, specialisation and month.
    static void s_fn_vGetRaceDayBounds(int32_t _iLeaderType, int32_t _iSpecialisation, int32_t _iMonth, int32_t& _riLow,
                                       int32_t& _riHigh);

    void OnDayTurn(Timer_CTime* _poDate);
    void OnMonthTurn(Timer_CTime* _poDate);
    void OnYearTurn(Timer_CTime* _poDate);
    void OnInit();

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
};
