#include "manager/gm2_cabstractgamemanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "manager/gm2_ccommonservices.h"
#include "manager/gm2_cgameprocess.h"

// One connection per registered signal the manager answers, linked in this order by the
// constructor and unlinked when the manager goes.
struct GM2_CAbstractGameManager::SConnections
{
    RegSignal_GetGameDatabase::Connection m_oGetGameDatabase;
    RegSignal_SetGameDatabase::Connection m_oSetGameDatabase;
    RegSignal_UpdateCyclistStates::Connection m_oUpdateCyclistStates;
    RegSignal_GetMaxTeamForRace::Connection m_oGetMaxTeamForRace;
    RegSignal_UpdateRaceDate::Connection m_oUpdateRaceDate;
    RegSignal_InitRaceDate::Connection m_oInitRaceDate;
    RegSignal_SetTeamRoster::Connection m_oSetTeamRoster;
    RegSignal_GetTeamRoster::Connection m_oGetTeamRoster;
    RegSignal_SetParticipationRoster::Connection m_oSetParticipationRoster;
    RegSignal_GetParticipationRoster::Connection m_oGetParticipationRoster;
    RegSignal_ChangeInvitationState::Connection m_oChangeInvitationState;
    RegSignal_AddInvitationState::Connection m_oAddInvitationState;
    RegSignal_GetInvitationState::Connection m_oGetInvitationState;
    RegSignal_InviteTeams::Connection m_oInviteTeams;
    RegSignal_SelectStartDate::Connection m_oSelectStartDate;
    RegSignal_GetCurrentYear::Connection m_oGetCurrentYear;
    RegSignal_GetCurrentMonth::Connection m_oGetCurrentMonth;
    RegSignal_GetCurrentDay::Connection m_oGetCurrentDay;
    RegSignal_GetCurrentDate::Connection m_oGetCurrentDate;
    RegSignal_GetCurrentDateYMD::Connection m_oGetCurrentDateYMD;
    RegSignal_GetCurrentRaceID::Connection m_oGetCurrentRaceID;
    RegSignal_GetCurrentStageID::Connection m_oGetCurrentStageID;
    RegSignal_GetRaceStageToday::Connection m_oGetRaceStageToday;
    RegSignal_GetCyclistCurrentStage::Connection m_oGetCyclistCurrentStage;
    RegSignal_GetNumCyclistsInTeam::Connection m_oGetNumCyclistsInTeam;
    RegSignal_GetExactNumCyclistsInTeam::Connection m_oGetExactNumCyclistsInTeam;
    RegSignal_GetNumYoungCyclistsInTeam::Connection m_oGetNumYoungCyclistsInTeam;
    RegSignal_GetBashFatigue::Connection m_oGetBashFatigue;
    RegSignal_GetTeamRaceParticipationKey::Connection m_oGetTeamRaceParticipationKey;
    RegSignal_GetNumTeamInDivision::Connection m_oGetNumTeamInDivision;
    RegSignal_CompareRegions::Connection m_oCompareRegions;
    RegSignal_GetSponsorRegionLink::Connection m_oGetSponsorRegionLink;
    RegSignal_GetCountryOfRegion::Connection m_oGetCountryOfRegion;
    RegSignal_GetTeamManagerProcess::Connection m_oGetTeamManagerProcess;
    RegSignal_WithdrawCyclist::Connection m_oWithdrawCyclist;
    RegSignal_GetNumStagesLeft::Connection m_oGetNumStagesLeft;
};

GM2_CAbstractGameManager::GM2_CAbstractGameManager(DBS_CDatabase* _poDatabase, int32_t _iGameMode,
                                                   std::unique_ptr<GM2_CProcessFactory> _poFactory)
    : m_poDatabase(_poDatabase), m_iGameMode(_iGameMode), m_poFactory(std::move(_poFactory)),
      m_poConnections(std::make_unique<SConnections>())
{
    m_poCommonServices = std::make_unique<GM2_CCommonServices>(this);
    InitCurrentDate();
    ConnectRegisteredSignals();
    DBS_CAccessor(m_poDatabase, GAM_config_fkIDgamemode).iSet(EROW_Index, 0, m_iGameMode);
    if (m_poFactory)
        m_poFactory->CreateCommonProcesses(*this);
    BuildStageSubset();
    RegSignal_InitRaceDate::Fire(0);
    SortStageSubset();
    if (m_poFactory)
    {
        m_poFactory->CreateModeProcesses(*this);
        m_fn_vConnectProcesses();
    }
}

GM2_CAbstractGameManager::~GM2_CAbstractGameManager()
{
    m_poCommonServices.reset();
    for (auto& process : m_apoProcesses)
        process.reset();
    m_apoProcesses.clear();
    m_poConnections.reset();
}

void GM2_CAbstractGameManager::ConnectRegisteredSignals()
{
    SConnections& c = *m_poConnections;
    using M = GM2_CAbstractGameManager;
    RegSignal_GetGameDatabase::Connect(c.m_oGetGameDatabase, this, &M::OnGetGameDatabase);
    RegSignal_SetGameDatabase::Connect(c.m_oSetGameDatabase, this, &M::OnSetGameDatabase);
    RegSignal_UpdateCyclistStates::Connect(c.m_oUpdateCyclistStates, this, &M::OnUpdateCyclistStates);
    RegSignal_GetMaxTeamForRace::Connect(c.m_oGetMaxTeamForRace, this, &M::m_fn_iGetMaxTeamForRace);
    RegSignal_UpdateRaceDate::Connect(c.m_oUpdateRaceDate, this, &M::m_fn_vUpdateRaceDate);
    RegSignal_InitRaceDate::Connect(c.m_oInitRaceDate, this, &M::m_fn_vInitRaceDate);
    RegSignal_SetTeamRoster::Connect(c.m_oSetTeamRoster, this, &M::m_fn_vSetTeamRoster);
    RegSignal_GetTeamRoster::Connect(c.m_oGetTeamRoster, this, &M::m_fn_poGetTeamRoster);
    RegSignal_SetParticipationRoster::Connect(c.m_oSetParticipationRoster, this, &M::m_fn_vSetParticipationRoster);
    RegSignal_GetParticipationRoster::Connect(c.m_oGetParticipationRoster, this, &M::m_fn_poGetParticipationRoster);
    RegSignal_ChangeInvitationState::Connect(c.m_oChangeInvitationState, this, &M::m_fn_vChangeInvitationState);
    RegSignal_AddInvitationState::Connect(c.m_oAddInvitationState, this, &M::m_fn_iAddInvitationState);
    RegSignal_GetInvitationState::Connect(c.m_oGetInvitationState, this, &M::m_fn_iGetInvitationState);
    RegSignal_InviteTeams::Connect(c.m_oInviteTeams, this, &M::m_fn_vInviteTeams);
    RegSignal_SelectStartDate::Connect(c.m_oSelectStartDate, this, &M::m_fn_vSelectStartDate);
    RegSignal_GetCurrentYear::Connect(c.m_oGetCurrentYear, this, &M::m_fn_iGetCurrentYear);
    RegSignal_GetCurrentMonth::Connect(c.m_oGetCurrentMonth, this, &M::m_fn_iGetCurrentMonth);
    RegSignal_GetCurrentDay::Connect(c.m_oGetCurrentDay, this, &M::m_fn_iGetCurrentDay);
    RegSignal_GetCurrentDate::Connect(c.m_oGetCurrentDate, this, &M::OnGetCurrentDate);
    RegSignal_GetCurrentDateYMD::Connect(c.m_oGetCurrentDateYMD, this, &M::OnGetCurrentDateYMD);
    RegSignal_GetCurrentRaceID::Connect(c.m_oGetCurrentRaceID, this, &M::m_fn_iGetCurrentRaceId);
    RegSignal_GetCurrentStageID::Connect(c.m_oGetCurrentStageID, this, &M::m_fn_iGetCurrentStageId);
    RegSignal_GetRaceStageToday::Connect(c.m_oGetRaceStageToday, this, &M::m_fn_iGetRaceStageToday);
    RegSignal_GetCyclistCurrentStage::Connect(c.m_oGetCyclistCurrentStage, this, &M::m_fn_iGetCyclistCurrentStage);
    RegSignal_GetNumCyclistsInTeam::Connect(c.m_oGetNumCyclistsInTeam, this, &M::m_fn_iGetNumCyclistsInTeam);
    RegSignal_GetExactNumCyclistsInTeam::Connect(c.m_oGetExactNumCyclistsInTeam, this,
                                                 &M::m_fn_iGetExactNumCyclistsInTeam);
    RegSignal_GetNumYoungCyclistsInTeam::Connect(c.m_oGetNumYoungCyclistsInTeam, this,
                                                 &M::m_fn_iGetNumYoungCyclistsInTeam);
    RegSignal_GetBashFatigue::Connect(c.m_oGetBashFatigue, this, &M::m_fn_fGetBashFatigue);
    RegSignal_GetTeamRaceParticipationKey::Connect(c.m_oGetTeamRaceParticipationKey, this,
                                                   &M::m_fn_iGetTeamRaceParticipationKey);
    RegSignal_GetNumTeamInDivision::Connect(c.m_oGetNumTeamInDivision, this, &M::m_fn_iGetNumTeamsInDivision);
    RegSignal_CompareRegions::Connect(c.m_oCompareRegions, this, &M::m_fn_iCompareRegions);
    RegSignal_GetSponsorRegionLink::Connect(c.m_oGetSponsorRegionLink, this, &M::m_fn_iGetSponsorRegionLink);
    RegSignal_GetCountryOfRegion::Connect(c.m_oGetCountryOfRegion, this, &M::m_fn_iGetCountryOfRegion);
    RegSignal_GetTeamManagerProcess::Connect(c.m_oGetTeamManagerProcess, this, &M::OnGetTeamManagerProcess);
    RegSignal_WithdrawCyclist::Connect(c.m_oWithdrawCyclist, this, &M::m_fn_vWithdrawCyclist);
    RegSignal_GetNumStagesLeft::Connect(c.m_oGetNumStagesLeft, this, &M::m_fn_fGetNumStagesLeft);
}

GM2_CGameProcess* GM2_CAbstractGameManager::m_fn_poAddProcess(std::unique_ptr<GM2_CGameProcess> _poProcess)
{
    m_apoProcesses.push_back(std::move(_poProcess));
    return m_apoProcesses.back().get();
}

void GM2_CAbstractGameManager::m_fn_vConnectProcesses()
{
    if (!m_poFactory)
        return;
    const std::string tag = String_Printf("SFLB_GM2_CGameManager_%s_ConnectProcesses", m_poFactory->GetModeName());
    Log::SetLineEnabled(true);
    Log::WriteLine("<" + tag + ">");
    m_poFactory->ConnectProcesses(*this);
    Log::SetLineEnabled(true);
    Log::WriteLine("</" + tag + ">");
}

void GM2_CAbstractGameManager::m_fn_vDisconnectProcesses()
{
    SignalBase* const signals[] = {&m_oSignalInit,         &m_oSignalPrepareStage, &m_oSignalPrepareRace,
                                   &m_oSignalPreStage,     &m_oSignalPreStageRace, &m_oSignalDayTurn,
                                   &m_oSignalWeekTurn,     &m_oSignalMonthTurn,    &m_oSignalYearTurn,
                                   &m_oSignalInterSeason,  &m_oSignalInitBeforeTeamSelected,
                                   &m_oSignalStageEndRace, &m_oSignalNewSeasonDate};
    for (SignalBase* signal : signals)
        signal->UnlinkFromPeers();
}

void GM2_CAbstractGameManager::m_fn_vNotifyLoadGame()
{
    m_fn_vOnNotifyLoadGame();
    for (auto& process : m_apoProcesses)
        process->NotifyLoadGame();
}

void GM2_CAbstractGameManager::m_fn_vNotifySaveDbServer()
{
    for (auto& process : m_apoProcesses)
        process->NotifySaveDbServer();
}

void GM2_CAbstractGameManager::m_fn_vUpdateCyclistStates()
{
    DBS_CAccessor injuries(m_poDatabase, DYN_cyclist_fkIDinjury);
    DBS_CAccessor races(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_cyclist_fkIDcyclist_state);
    DBS_CAccessor daysLeft(m_poDatabase, DYN_injury_value_f_days_left);
    const int64_t today = Timer_CTime::FromCell(DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iGet(EROW_Index, 0));
    const int32_t rows = states.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t injury = injuries.iGet(EROW_Index, row);
        int32_t state;
        if (injury < 1)
            state = races.iGet(EROW_Index, row) != 0 ? 1 : 3;
        else
        {
            const int32_t days = static_cast<int32_t>(daysLeft.fGet(EROW_Key, injury));
            const int64_t end = Timer_CTime::MakeDate(RegSignal_GetCurrentYear::Fire(), 1, 1) + int64_t{days} * 86400;
            state = today < end ? 9 : 3;
        }
        states.iSet(EROW_Index, row, state);
    }
}

void GM2_CAbstractGameManager::SendSynchronization()
{
    auto* data = dynamic_cast<DBS_CDatabaseData*>(m_poDatabase);
    if (data != nullptr && data->IsSynchronized())
        data->SendSynchronization(nullptr);
}

GM2_CManagerLock::GM2_CManagerLock(GM2_CAbstractGameManager& _oManager)
    : m_oManager(_oManager), m_bAcquired(_oManager.m_iLock <= 0)
{
    if (m_bAcquired)
        ++m_oManager.m_iLock;
}

GM2_CManagerLock::~GM2_CManagerLock()
{
    if (m_bAcquired)
        --m_oManager.m_iLock;
}
