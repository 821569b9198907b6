#include "app/game_dadider_race.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "stage/ctstagedata.h"

namespace
{
// Difficulty columns per track mode 1..6: (launch, quick simulation).
struct STrackDifficulty
{
    int32_t m_iLaunch, m_iSimulate;
};
constexpr STrackDifficulty s_aoTrackDifficulty[7] = {
    {0, 0},
    {STA_difficulty_value_f_track_points, STA_difficulty_value_f_track_elimination},      // 1 points race
    {STA_difficulty_value_f_track_keirin_launch, STA_difficulty_value_f_track_keirin},    // 2 keirin
    {STA_difficulty_value_f_track_sprint, STA_difficulty_value_f_track_sprint},           // 3 200 m
    {STA_difficulty_value_f_track_elimination, STA_difficulty_value_f_track_elimination}, // 4 elimination
    {STA_difficulty_value_f_track_sprint, STA_difficulty_value_f_track_sprint},           // 5 sprint
    {STA_difficulty_value_f_track_keirin, STA_difficulty_value_f_track_keirin},           // 6 keirin, variant 6
};

constexpr int32_t TRACK_KIND = 4;
constexpr int32_t OMNIUM_MODE = 10;

bool IsTrackStage(int32_t _iStageId)
{
    return _iStageId >= 1 && _iStageId <= 999;
}
}

int32_t Game_GetDifficultyColumn(int32_t _iKind, int32_t _iTrackMode, Game_ERaceAction _eAction)
{
    if (_iKind != TRACK_KIND)
        return STA_difficulty_value_f_road;
    if (_iTrackMode >= 1 && _iTrackMode <= 6)
        return _eAction == GAME_RACE_LAUNCH ? s_aoTrackDifficulty[_iTrackMode].m_iLaunch
                                            : s_aoTrackDifficulty[_iTrackMode].m_iSimulate;
    if (_eAction == GAME_RACE_LAUNCH)
    {
        TWK_CHECK(false, _iTrackMode == OMNIUM_MODE ? "Omnium mode ok, but which event ?" : "Unkown TrackMode");
        return STA_difficulty_value_f_track_keirin;
    }
    TWK_CHECK(false, "Unkown TrackMode");
    return 0;
}

float Game_GetDifficultyValue(int32_t _iColumn, int32_t _iDifficultyOption)
{
    if (_iColumn == 0)
        return 1.0f;
    DBS_CAccessor column(RegSignal_GetLocalDatabase::Fire(), _iColumn);
    if (!column.IsKey(_iDifficultyOption))
        return 1.0f;
    return column.fGet(EROW_Key, _iDifficultyOption);
}

bool Game_GetRaceServerClass(int32_t _iKind, int32_t _iTrackMode, Game_ERaceServerClass& _eClass, int32_t& _iKeirinVariant)
{
    _iKeirinVariant = 0;
    switch (_iKind)
    {
    case 1: _eClass = IRS2_CNormalRace_Class; return true;
    case 2: _eClass = IRS2_CTimeTrialRace_Class; return true;
    case 3: _eClass = IRS2_CTeamTimeTrialRace_Class; return true;
    case TRACK_KIND: break;
    default: return false;
    }
    switch (_iTrackMode)
    {
    case 1: _eClass = IRS3_CTrackCoursePointsRace_Class; return true;
    case 2: _eClass = IRS3_CTrackKeirinRace_Class; _iKeirinVariant = 2; return true;
    case 3: _eClass = IRS3_CTrack200mRace_Class; return true;
    case 4: _eClass = IRS3_CTrackEliminationRace_Class; return true;
    case 5: _eClass = IRS3_CTrackSprintRace_Class; return true;
    case 6: _eClass = IRS3_CTrackKeirinRace_Class; _iKeirinVariant = 6; return true;
    default: return false;
    }
}

int32_t Game_GetDebugStageKind(const CTStageData* _poData)
{
    if (_poData == nullptr)
        return 1;
    for (auto it = _poData->vSprints.rbegin(); it != _poData->vSprints.rend(); ++it)
        if (it->iType == 3 || it->iType == 4)
            return (it->iCategory == 16 || it->iCategory == 13) ? 2 : it->iCategory == 12 ? 3 : 1;
    return 1;
}

Game_CRaceLaunch::Game_CRaceLaunch(Game_IRaceHost& _oHost, Game_IInRaceServerFactory& _oFactory)
    : m_oHost(_oHost), m_oFactory(_oFactory)
{
    RegSignal_InRaceServerEnded::Connect(m_oEndedSlot, this, &Game_CRaceLaunch::OnInRaceServerEnded);
}

void Game_CRaceLaunch::ReleaseExistingServer()
{
    TWK_ASSERT_AS(2, m_oHost.GetRaceServer() == nullptr, "m_poInRaceServer==NULL", "inrace server already allocated");
    if (m_oHost.GetRaceServer() != nullptr)
        StopRaceServer();
}

int32_t Game_CRaceLaunch::StageKind(int32_t _iStageId)
{
    if (IsTrackStage(_iStageId))
        return TRACK_KIND;
    const CTStageData* data = m_oHost.GetStageData(_iStageId);
    TWK_CHECK(data != nullptr, String_Printf("No stage data for stage %d: no race server", _iStageId));
    return data ? data->GetStageType() : 0;
}

bool Game_CRaceLaunch::CreateServer(int32_t _iKind, Game_SRaceServerArgs _oArgs)
{
    Game_ERaceServerClass serverClass;
    if (!Game_GetRaceServerClass(_iKind, m_oHost.GetTrackMode(), serverClass, _oArgs.m_iKeirinVariant))
        return false;
    _oArgs.m_poBonusSprints = m_oHost.GetBonusSprints();
    m_oHost.SetRaceServer(m_oFactory.Create(serverClass, _oArgs));
    return m_oHost.GetRaceServer() != nullptr;
}

void Game_CRaceLaunch::LaunchingRace()
{
    m_oHost.RecordLaunchTime();
    const int32_t stage = RegSignal_GetCurrentStageIDOnClient::Fire();
    m_oHost.PreStage();
    m_oHost.InitWorld();
    ReleaseExistingServer();
    const int32_t kind = StageKind(stage);
    if (kind == TRACK_KIND)
        Log::WriteLine(String_Printf("Game_Dadider::SFLB12_Game_Dadider_DoAction SYS_game_action_LaunchingRace [Track] "
                                     "iTrackMode=%d",
                                     m_oHost.GetTrackMode()));
    else
        Log::WriteLine(String_Printf("Game_Dadider::SFLB12_Game_Dadider_DoAction SYS_game_action_LaunchingRace [Road] "
                                     "iStageType=%d",
                                     kind));
    const int32_t difficultyOption = m_oHost.GetIntOption(GAME_OPTION_RACE_DIFFICULTY);
    Game_SRaceServerArgs args;
    args.m_poSpline = m_oHost.GetOpenedSpline();
    args.m_iStageId = stage;
    args.m_fDifficulty =
        Game_GetDifficultyValue(Game_GetDifficultyColumn(kind, m_oHost.GetTrackMode(), GAME_RACE_LAUNCH), difficultyOption);
    args.m_iAutoPause = m_oHost.GetIntOption(GAME_OPTION_RACE_AUTO_PAUSE);
    const std::string options =
        String_Printf("OPTIONS_RACE DIFFICULTY %d FALL_FREQ %f SPEED1BACK %d", difficultyOption,
                      static_cast<double>(m_oHost.GetFloatOption(GAME_OPTION_FALL_FREQUENCY)), args.m_iAutoPause);
    Log::WriteLine(options);
    m_oHost.SendStat(options);
    m_oHost.SendGraphicsOptionStats();
    if (m_oHost.HasOnlineGame() && !m_oHost.IsLadderGame())
    {
        args.m_iLobbyA = m_oHost.GetIntOption(GAME_OPTION_MULTI_NO_SENSATIONS);
        args.m_iLobbyB = m_oHost.GetIntOption(GAME_OPTION_PASSIVE_AI);
    }
    if (m_oHost.GetIntOption(GAME_OPTION_REPLAY) > 0)
        m_oHost.SaveReplayDatabase();
    args.m_iSimulate = 0;
    if (CreateServer(kind, args) && kind == TRACK_KIND)
        m_oFactory.InitTournament(*m_oHost.GetRaceServer());
}

void Game_CRaceLaunch::SimulatingRace()
{
    m_oHost.ResetPhotoCounter();
    m_oHost.PreStage();
    const int32_t stage = RegSignal_GetCurrentStageID::Fire();
    ReleaseExistingServer();
    const int32_t kind = StageKind(stage);
    Game_SRaceServerArgs args;
    args.m_iStageId = stage;
    args.m_fDifficulty = Game_GetDifficultyValue(Game_GetDifficultyColumn(kind, m_oHost.GetTrackMode(), GAME_RACE_SIMULATE),
                                                 m_oHost.GetIntOption(GAME_OPTION_RACE_DIFFICULTY));
    args.m_iAutoPause = m_oHost.GetIntOption(GAME_OPTION_RACE_AUTO_PAUSE);
    args.m_iLobbyB = m_oHost.GetIntOption(GAME_OPTION_PASSIVE_AI);
    args.m_iSimulate = 1;
    CreateServer(kind, args);
    Log::WriteLine("case SYS_game_action_SimulatingRace InRaceServerEnded");
    RegSignal_InRaceServerEnded::Fire();
}

void Game_CRaceLaunch::RaceWithDefaultSettings()
{
    m_oHost.InitWorld();
    ReleaseExistingServer();
    const int32_t stage = RegSignal_GetCurrentStageIDOnClient::Fire();
    Game_SRaceServerArgs args;
    args.m_poSpline = m_oHost.GetOpenedSpline();
    args.m_iStageId = stage;
    args.m_fDifficulty = 1.0f;
    CreateServer(StageKind(stage), args);
}

void Game_CRaceLaunch::StopRaceServer()
{
    Game_IRaceServer* server = m_oHost.GetRaceServer();
    if (server == nullptr)
        return;
    server->SetRunningMode(GAME_RACE_SERVER_STOPPED);
    TWK_ASSERT_AS(2, server->GetRunningMode() == GAME_RACE_SERVER_STOPPED,
                  "m_poInRaceServer->m_fn_eGetRunningMode()==InRaceServer_C_eRunningMode_Stopped",
                  "bloody hell! invalid mode after simulation!");
    m_oHost.DeleteRaceServer();
}

void Game_CRaceLaunch::InRaceServerEnded(bool _bNotifyScript, bool _bEndStage)
{
    Game_IRaceServer* server = m_oHost.GetRaceServer();
    if (server == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poInRaceServer!=NULL", "inrace server not allocated");
        return;
    }
    TWK_ASSERT_AS(2, server->GetRunningMode() == GAME_RACE_SERVER_STOPPED,
                  "m_poInRaceServer->m_fn_eGetRunningMode()==InRaceServer_C_eRunningMode_Stopped",
                  "bloody hell! invalid mode after simulation!");
    if (_bEndStage)
    {
        const int32_t stage = RegSignal_GetCurrentStageID::Fire();
        Log::WriteLine(String_Printf("start end stage %i...", stage));
        m_oHost.FireStageEndRace(stage, server);
        m_oHost.FireStageEnd(stage);
        m_oHost.EndStage();
    }
    m_oHost.DeleteRaceServer();
    if (_bNotifyScript)
    {
        Log::WriteLine("m_fn_vInRaceServerEnded");
        m_oHost.CallScript("NotifyRaceStop");
    }
}

void Game_CRaceLaunch::DebugCareer(int32_t /*_iDay*/, int32_t /*_iMonth*/, int32_t /*_iYear*/)
{
    m_oHost.ResetPhotoCounter();
    if (!m_oHost.HasGameManager())
        return;
    constexpr int32_t KEY_Z = 90, KEY_CONTROL = 17;
    for (;;)
    {
        if (RegSignal_IsKeyDown::Fire(KEY_Z) != 0 && RegSignal_IsKeyDown::Fire(KEY_CONTROL) != 0)
            return;
        m_oHost.SaveServerDatabase("database/solo/debug/debug_career.wdb");
        if (!m_oHost.IsStageDateReached())
        {
            m_oHost.DayTurn();
            continue;
        }
        m_oHost.PreStage();
        const int32_t stage = RegSignal_GetCurrentStageID::Fire();
        const int32_t kind = Game_GetDebugStageKind(m_oHost.GetStageData(stage));
        ReleaseExistingServer();
        Game_SRaceServerArgs args;
        args.m_iStageId = stage;
        args.m_fDifficulty =
            Game_GetDifficultyValue(STA_difficulty_value_f_road, m_oHost.GetIntOption(GAME_OPTION_RACE_DIFFICULTY));
        args.m_iAutoPause = m_oHost.GetIntOption(GAME_OPTION_RACE_AUTO_PAUSE);
        args.m_iSimulate = 1;
        CreateServer(kind, args);
        InRaceServerEnded(false, true);
    }
}
