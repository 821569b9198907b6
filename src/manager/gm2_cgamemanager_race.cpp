#include "manager/gm2_cgamemanager_race.h"
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/dayfeelings/gm2_cgameprocess_dayfeelings.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/leaders/gm2_cgameprocess_findleadertypes.h"
#include "career/race/gm2_cgameprocess_chooseworldchampionship.h"
#include "career/race/gm2_cgameprocess_givedossard.h"
#include "career/race/gm2_cgameprocess_prepareteamsforstage.h"
#include "career/race/gm2_cgameprocess_randomweather.h"
#include "career/race/gm2_cgameprocess_rosterrace.h"
#include "career/race/gm2_cgameprocess_simulatorengine.h"
#include "career/race/gm2_cgameprocess_updatecyclistrace.h"
#include "career/results/gm2_cgameprocess_journal.h"
#include "career/results/gm2_cgameprocess_trackclassification.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/strings.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_log.h"

namespace
{
class CRaceFactory final : public GM2_CModeFactory
{
public:
    CRaceFactory() : GM2_CModeFactory("Race") {}

    void CreateModeProcesses(GM2_CAbstractGameManager& m) override
    {
        GM2_CModeProcesses& p = m_oProcesses;
        p.m_poRandomWeather = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RandomWeather>(&m));
        p.m_poRosterRace = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RosterRace>(&m));
        p.m_poFindLeaderTypes = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_FindLeaderTypes>(&m));
        p.m_poPrepareTeamsForStage = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_PrepareTeamsForStage>(&m));
        p.m_poUpdateCyclistRace = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_UpdateCyclistRace>(&m));
        m.m_poProcessTeamManager = p.m_poTeamManager = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_TeamManager>(&m));
        p.m_poInjuries = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Injuries>(&m, p.m_poFitness));
        p.m_poGiveDossards = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_GiveDossard>(&m));
        p.m_poSimulatorEngine = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_SimulatorEngine>(&m));
        p.m_poSatisfaction = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Satisfaction>(&m, p.m_poFitness));
        p.m_poDayFeelings = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_DayFeelings>(&m, p.m_poFitness, nullptr));
        p.m_poJournal = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Journal>(&m));
    }

    void ConnectProcesses(GM2_CAbstractGameManager& m) override
    {
        SFLB_GM2_CGameManager_Race_ConnectProcesses(m, m_oProcesses);
    }
};

class CTrackFactory final : public GM2_CModeFactory
{
public:
    CTrackFactory() : GM2_CModeFactory("Track") {}

    void CreateModeProcesses(GM2_CAbstractGameManager& m) override
    {
        GM2_CModeProcesses& p = m_oProcesses;
        p.m_poGiveDossards = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_GiveDossard>(&m));
        p.m_poRandomWeather = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_RandomWeather>(&m));
        p.m_poUpdateCyclistRace = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_UpdateCyclistRace>(&m));
        p.m_poTrackClassification = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_TrackClassification>(&m));
        p.m_poPrepareTeamsForStage = m.m_fn_poAdd(std::make_unique<GM2_CGameProcess_PrepareTeamsForStage>(&m));
    }

    void ConnectProcesses(GM2_CAbstractGameManager& m) override
    {
        SFLB_GM2_CGameManager_Track_ConnectProcesses(m, m_oProcesses);
    }
};

int32_t StartingYear(DBS_CDatabase* _poDatabase)
{
    return DBS_CAccessor(_poDatabase, GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
}

void SelectStartDateOfStage(DBS_CDatabase* _poDatabase, int32_t _iStageId)
{
    RegSignal_SelectStartDate::Fire(DBS_CAccessor(_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, _iStageId),
                                    DBS_CAccessor(_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, _iStageId),
                                    StartingYear(_poDatabase));
}
}

void SFLB_GM2_CGameManager_Race_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p)
{
    m.m_fn_vDisconnectProcesses();

    Connect(p.m_poSatisfaction->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poFitness->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poFindLeaderTypes->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poEquipments->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);
    Connect(p.m_poTeamManager->m_oOnInitBeforeTeamSelected, m.m_oSignalInitBeforeTeamSelected);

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

    Connect(p.m_poUpdateCyclistRace->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poInjuries->m_oOnDayTurn, m.m_oSignalDayTurn);
    Connect(p.m_poFitness->m_oOnDayTurn, m.m_oSignalDayTurn);

    Connect(p.m_poClassification->m_oOnStageEndRace, m.m_oSignalStageEndRace);
    Connect(p.m_poSimulatorEngine->m_oOnStageEnd, m.m_oSignalStageEnd);
}

void SFLB_GM2_CGameManager_Track_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p)
{
    m.m_fn_vDisconnectProcesses();

    Connect(p.m_poRandomWeather->m_oOnPrepareStage, m.m_oSignalPrepareStage);
    Connect(p.m_poPrepareTeamsForStage->m_oOnPrepareStage, m.m_oSignalPrepareStage);

    Connect(p.m_poUpdateCyclistRace->m_oOnPrepareRace, m.m_oSignalPrepareRace);

    Connect(p.m_poUpdateCyclistRace->m_oOnPreStage, m.m_oSignalPreStage);

    Connect(p.m_poUpdateCyclistRace->m_oOnPreStageRace, m.m_oSignalPreStageRace);
    Connect(p.m_poGiveDossards->m_oOnPreStageRace, m.m_oSignalPreStageRace);

    Connect(p.m_poTrackClassification->m_oOnStageEndRace, m.m_oSignalStageEndRace);
}

// ---- Single race --------------------------------------------------------------------------------

GM2_CGameManager_Race::GM2_CGameManager_Race(DBS_CDatabase* _poDatabase)
    : GM2_CAbstractGameManager(_poDatabase, GAMEMODE_RACE, std::make_unique<CRaceFactory>())
{
    m_bJumpToStageDate = 1;
    RegSignal_SelectRace::Connect(m_oSelectRace, this, &GM2_CGameManager_Race::OnSelectRace);
    RegSignal_SelectStage::Connect(m_oSelectStage, this, &GM2_CGameManager_Race::OnSelectStage);
}

const GM2_CModeProcesses& GM2_CGameManager_Race::GetModeProcesses() const
{
    return static_cast<const GM2_CModeFactory*>(GetProcessFactory())->m_oProcesses;
}

GM2_IJournal* GM2_CGameManager_Race::m_fn_poGetJournal()
{
    return GM2_JournalOf(GetModeProcesses());
}

void GM2_CGameManager_Race::DeselectOtherRaces(int32_t _iRaceId)
{
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    for (int32_t stage : m_aiStageSubset)
        if (races.iGet(EROW_Key, stage) != _iRaceId)
            selected.iSet(EROW_Key, stage, 0);
}

void GM2_CGameManager_Race::OnSelectRace(int32_t _iRaceId)
{
    DeselectOtherRaces(_iRaceId);
    m_fn_vUpdateFirstAndLastStage();
    SelectStartDateOfStage(m_poDatabase, DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId));
    GM2_LogLine("[game manager] init\n");
    m_fn_vInit();
    GM2_LogLine(String_Printf("[game manager] selecting race %i done.\n", _iRaceId));
}

void GM2_CGameManager_Race::OnSelectStage(int32_t _iStageId)
{
    DeselectOtherRaces(DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId));
    m_fn_vUpdateFirstAndLastStage();
    DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_current).iSet(EROW_Index, 0, _iStageId);
    SelectStartDateOfStage(m_poDatabase, _iStageId);
    m_fn_vPrepareStage(0);
    GM2_LogLine("[game manager] init\n");
    m_fn_vInit();
    GM2_LogLine(String_Printf("[game manager] selecting stage %i done.\n", _iStageId));
}

// ---- Track --------------------------------------------------------------------------------------

GM2_CGameManager_Track::GM2_CGameManager_Track(DBS_CDatabase* _poDatabase)
    : GM2_CAbstractGameManager(_poDatabase, GAMEMODE_TRACK, std::make_unique<CTrackFactory>())
{
    RegSignal_SetTrackGameMode::Connect(m_oSetTrackGameMode, this, &GM2_CGameManager_Track::OnSetTrackGameMode);
    RegSignal_SelectRace::Connect(m_oSelectRace, this, &GM2_CGameManager_Track::OnSelectRace);
    RegSignal_SelectStage::Connect(m_oSelectStage, this, &GM2_CGameManager_Track::OnSelectStage);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    for (int32_t stage : m_aiStageSubset)
        selected.iSet(EROW_Key, stage, 0);
    DBS_CAccessor scores(m_poDatabase, DYN_track_cyclist_value_f_score);
    for (int32_t row = 0; row < scores.GetNumRows(); ++row)
        scores.fSet(EROW_Index, row, 0.0f);
}

const GM2_CModeProcesses& GM2_CGameManager_Track::GetModeProcesses() const
{
    return static_cast<const GM2_CModeFactory*>(GetProcessFactory())->m_oProcesses;
}

void GM2_CGameManager_Track::OnSelectRace(int32_t _iRaceId)
{
    OnSelectStage(DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId));
}

void GM2_CGameManager_Track::OnSelectStage(int32_t _iStageId)
{
    GM2_LogLine(String_Printf("[GM2_CGameManager_Track] selecting stage %i...\n", _iStageId));
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    for (int32_t stage : m_aiStageSubset)
        selected.iSet(EROW_Key, stage, 0);
    selected.iSet(EROW_Key, _iStageId, 1);
    SelectStartDateOfStage(m_poDatabase, _iStageId);
    m_fn_vInit();
    GM2_LogLine(String_Printf("[game manager] selecting stage %i done.\n", _iStageId));
}
