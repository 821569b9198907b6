#include "manager/gm2_cgamemanager_multi.h"
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/dayfeelings/gm2_cgameprocess_dayfeelings.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"

#include "career/calendar/gm2_cgameprocess_calendar.h"
#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/leaders/gm2_cgameprocess_findleadertypes.h"
#include "career/race/gm2_cgameprocess_chooseworldchampionship.h"
#include "career/race/gm2_cgameprocess_givedossard.h"
#include "career/race/gm2_cgameprocess_prepareteamsforstage.h"
#include "career/race/gm2_cgameprocess_randomweather.h"
#include "career/race/gm2_cgameprocess_rosterrace.h"
#include "career/race/gm2_cgameprocess_simulatorengine.h"
#include "career/race/gm2_cgameprocess_updatecyclistrace.h"
#include "career/results/gm2_cgameprocess_trackclassification.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/strings.h"
#include "manager/gm2_gamelinks.h"

namespace
{
class CMultiFactory final : public GM2_CModeFactory
{
public:
    CMultiFactory() : GM2_CModeFactory("Multi") {}

    void CreateModeProcesses(GM2_CAbstractGameManager& m) override
    {
        GM2_CModeProcesses& p = m_oProcesses;
        m.m_poProcessTeamManager = p.m_poTeamManager = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_TeamManager>(&m));
        p.m_poRandomWeather = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RandomWeather>(&m));
        p.m_poPrepareTeamsForStage = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_PrepareTeamsForStage>(&m));
        p.m_poUpdateCyclistRace = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_UpdateCyclistRace>(&m));
        p.m_poSimulatorEngine = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_SimulatorEngine>(&m));
        p.m_poRosterRace = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RosterRace>(&m));
        p.m_poFindLeaderTypes = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_FindLeaderTypes>(&m));
        p.m_poGiveDossards = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_GiveDossard>(&m));
        p.m_poCalendar = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Calendar>(&m));
        p.m_poTrackClassification = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_TrackClassification>(&m));
        p.m_poDayFeelings = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_DayFeelings>(&m, p.m_poFitness, nullptr));
    }

    void ConnectProcesses(GM2_CAbstractGameManager& m) override
    {
        SFLB_GM2_CGameManager_Multi_ConnectProcesses(m, m_oProcesses);
    }
};
}

void SFLB_GM2_CGameManager_Multi_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p)
{
    m.m_fn_vDisconnectProcesses();

    Connect(p.m_poFitness->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poFindLeaderTypes->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poEquipments->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poCalendar->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);

    // The team manager's handler of the game before a team is chosen serves as its init here.
    Connect(p.m_poTeamManager->m_oOnInitBeforeTeamSelected, m.m_oSignalInit);

    Connect(p.m_poRandomWeather->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poPrepareTeamsForStage->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poSimulatorEngine->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poDayFeelings->m_oOnPrepareStage, m.m_oSignalPrepareStage);

    Connect(p.m_poRosterRace->m_oOnPrepareRace, m.m_oSignalPrepareRace);
    Connect(p.m_poUpdateCyclistRace->m_oOnPrepareRace, m.m_oSignalPrepareRace);
    Connect(p.m_poSimulatorEngine->m_oOnPrepareRace, m.m_oSignalPrepareRace);

    Connect(p.m_poUpdateCyclistRace->m_oOnPreStage, m.m_oSignalPreStage);
    Connect(p.m_poClassification->m_oOnPreStage, m.m_oSignalPreStage);

    Connect(p.m_poUpdateCyclistRace->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poClassification->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poGiveDossards->m_oOnPreStageRace, m.m_oSignalPreStageRace);

    Connect(p.m_poTrackClassification->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poClassification->m_oOnStageEndRace, m.m_oSignalStageEndRace);

    Connect(p.m_poSimulatorEngine->m_oOnStageEnd, m.m_oSignalStageEnd);
}

GM2_CGameManager_Multi::GM2_CGameManager_Multi(DBS_CDatabase* _poDatabase)
    : GM2_CAbstractGameManager(_poDatabase, GAMEMODE_MULTI, std::make_unique<CMultiFactory>()), DebugActionGroup(0)
{
    m_bSoloGame = 0;
    m_oDebugRegistration.Register(GM2_GetDebugRoot(), "multi", this);
    AddAction("savedb", nullptr);
}

GM2_CGameManager_Multi::~GM2_CGameManager_Multi()
{
    m_oDebugRegistration.Reset();
}

const GM2_CModeProcesses& GM2_CGameManager_Multi::GetModeProcesses() const
{
    return static_cast<const GM2_CModeFactory*>(GetProcessFactory())->m_oProcesses;
}

void GM2_CGameManager_Multi::m_fn_vSetNextStageIndex(int32_t _iSortedIndex)
{
    DBS_CAccessor current(m_poDatabase, GAM_config_fkIDstage_current);
    DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_last).iSet(EROW_Index, 0, current.iGet(EROW_Index, 0));
    const int32_t count = static_cast<int32_t>(m_aiStageSubset.size());
    if (count > 0)
    {
        // A negative index counts from the end (the remainder made non-negative).
        m_iNextStageSortedIndex = ((_iSortedIndex % count) + count) % count;
        current.iSet(EROW_Index, 0, m_fn_iGetCurrentStageId());
    }
    SendSynchronization();
}

std::string GM2_CGameManager_Multi::Execute(const std::string& _sCommand)
{
    if (_sCommand != "savedb")
        return String_Printf("MultiAction %s", _sCommand.c_str());
    GM2_ITournamentSaver* saver = GM2_GetTournamentSaver();
    if (saver == nullptr || !saver->SaveDatabase())
        return "Game has not been saved: no tournament";
    return "Game has been saved";
}
