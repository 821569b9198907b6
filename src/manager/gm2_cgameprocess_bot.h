#pragma once
// The test bot's process ("Bot"), created by the career and pro-cyclist managers and linked
// last to their day, week, month and year turns. The test bot (gm2_gamelinks.h) hands it a stop
// condition: a date, a number of days from 1 January of the starting year, or a race (the date
// of its first stage). On each day turn it stops the automatic play once the next day reaches
// the earliest of these limits; on each week turn it saves a dated snapshot of the game
// database into the bot's output folder.
//
// Only while a test bot is attached: without one the process does nothing at all (no snapshot
// into the working folder), and stopping the bot only marks it; it is deleted at the
// application's next fixed tick, never inside this handler.
//
// Reads GAM_config_game_i_starting_year, STA_race_fkIDfirst_stage and STA_stage column 0x05
// (the stage's precomputed date); a missing race gives no race limit.
#include "foundation/timer_ctime.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <string>

class GM2_CGameProcess_Bot final : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_Bot(GM2_CAbstractGameManager* _poManager);

    // Stop date (time value <= 0: none), day count (0: none), race (0 or unknown: none).
    void m_fn_vSetStopCondition(const Timer_CTime& _oStopDate, int32_t _iDayCount, int32_t _iRaceId);
    // Save + "Career_<y>_<m>_<d>.wdb" below the bot's output folder, dated with the manager's
    // stored date; "" when no test bot is attached.
    std::string m_fn_sGetDatedCareerPath() const;
    // Writes the snapshot when a test bot is attached; false when nothing was written.
    bool m_fn_vSaveDatedCareer();

    const Timer_CTime& GetStopDate() const { return m_oStopDate; }
    int32_t GetStopDayCount() const { return m_iStopDayCount; }
    const Timer_CTime& GetStopRaceDate() const { return m_oStopRaceDate; }

    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;

    void m_fn_vDayTurn(Timer_CTime* _poDate);
    void m_fn_vWeekTurn(Timer_CTime* _poDate);
    void m_fn_vMonthTurn(Timer_CTime*) {}
    void m_fn_vYearTurn(Timer_CTime*) {}

private:
    Timer_CTime m_oStopDate;
    int32_t m_iStopDayCount = 0;
    Timer_CTime m_oStopRaceDate;
};
