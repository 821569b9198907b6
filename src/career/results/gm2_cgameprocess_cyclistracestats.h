#pragma once
// Rider race statistics (display name "UNNAMED", debug group "cyclistRaceStats"): the counts of
// DYN_cyclist_racestats, one row per rider keyed by the rider's id. This process writes them and
// never reads them back for a decision.
//
//   game start (new-season signal, flag 0): a row (all counts 0) for every rider without one;
//   year turn (new-season signal, flag 1):  the six season counts back to 0 (days unavailable,
//                                           races, stages, races by division 10/11/20); the
//                                           career counts and the last stage stay;
//   day turn:    one day unavailable for every injured rider whose injury row's recovery flag
//                (DYN_injury 0x1103) is 0 (a missing injury row reads 0: the day counts);
//   end of stage (stage id, race server):   every rider of the race server's rider list gets the
//                stage as his last stage and one stage more; on the race's first stage (its
//                STA_race_fkIDfirst_stage, or stage number 1) also one race more, one race in
//                the column of the race's UCI division (10, 11, 20; none for another division)
//                and one start in the column of a named race (25, 135, 18, 77, 11, 4, 87, 172).
//                Without a race server (a stage that ended without a race) nothing is counted.
// A rider without a row gets nothing written (writes by a missing key change nothing).
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "services/debugactiongroup.h"

#include <cstdint>
#include <string>

class IRS2_CAbstractRace;

class GM2_CGameProcess_CyclistRaceStats : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_CyclistRaceStats(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_CyclistRaceStats() override;

    void m_fn_vOnSeasonStart(CDateYMD _oDate, int32_t _iYearTurn);
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    void m_fn_vOnEndStage(int32_t _iStageID, void* _poRace);
    // The counting itself, for a race server read through the race-result interface.
    void m_fn_vCountStage(int32_t _iStageID, const IRS2_CAbstractRace& _oRace);

    // The debug group: "test" answers "test", anything else "invalide commande".
    class CyclistRaceStatsDebugGroup final : public DebugActionGroup
    {
    public:
        CyclistRaceStatsDebugGroup() : DebugActionGroup(0) {}
        std::string Execute(const std::string& _sCommand) override;
    };
    CyclistRaceStatsDebugGroup m_oDebugGroup;

    GM2_CAbstractGameManager::NewSeasonConnection m_oOnNewSeasonDate;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;

private:
    GM2_CDebugRegistration m_oDebugRegistration; // after the group: removed before it goes
};
