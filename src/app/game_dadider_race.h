#pragma once
// Race server launch, quick simulation and race end: the game object creates the race server
// for the stage to be raced, reads the difficulty settings, and once the server has stopped runs
// the game manager's end-of-stage processing and deletes the server.
//
//   LaunchingRace (action 18): a watched race with the opened stage's spline.
//   SimulatingRace (action 30): a quick simulation (no spline, simulation flag 1); the server
//     simulates the whole stage inside its construction, and "race ended" fires inside the action.
//   RaceWithDefaultSettings (action 38): neutral settings, difficulty 1.0.
//   StopRaceServer (actions 7 and 41): stops and deletes the server.
//   InRaceServerEnded: the manager's stage-ended signals and end of stage, the server deleted,
//     "NotifyRaceStop" called in the script program.
//
// The server class: stage ids 1..999 are track events (class by the game object's track mode
// 1..6; another mode creates none); other stages by their stage data's kind: 1 road race, 2
// individual time trial, 3 team time trial. The difficulty value is a column of the local
// database's table 0x7B (STA_difficulty) at the row keyed by option 57, 1.0 without that row;
// the column depends on the race and on the action (Game_GetDifficultyColumn).
//
// At most one server exists: a launch, simulation or neutral race while one exists reports
// "inrace server already allocated", then stops and deletes the old one before creating the new.
//
// The race server itself is reached through Game_IInRaceServerFactory (the race core's classes);
// the game object's members through Game_IRaceHost.
#include "foundation/regsignal.h"

#include <cstdint>
#include <memory>
#include <string>

class CTStageData;

inline constexpr int32_t GAME_RACE_SERVER_STOPPED = 2; // InRaceServer_C_eRunningMode_Stopped

// Options the race actions read (options manager ids).
enum Game_ERaceOption : int32_t
{
    GAME_OPTION_RACE_DIFFICULTY = 57,
    GAME_OPTION_RACE_AUTO_PAUSE = 58,
    GAME_OPTION_MULTI_NO_SENSATIONS = 59,
    GAME_OPTION_PASSIVE_AI = 60,
    GAME_OPTION_REPLAY = 64,
    GAME_OPTION_FALL_FREQUENCY = 68,
};

// The race server classes.
enum Game_ERaceServerClass : int32_t
{
    IRS2_CNormalRace_Class,
    IRS2_CTimeTrialRace_Class,
    IRS2_CTeamTimeTrialRace_Class,
    IRS3_CTrackCoursePointsRace_Class,
    IRS3_CTrackKeirinRace_Class,
    IRS3_CTrack200mRace_Class,
    IRS3_CTrackEliminationRace_Class,
    IRS3_CTrackSprintRace_Class,
};

// The construction arguments of a race server (each class reads those its constructor takes:
// road races the lobby values, option 58 and the difficulty; track races the difficulty and, for
// the keirin, its variant 2 or 6).
struct Game_SRaceServerArgs
{
    void* m_poSpline = nullptr;
    void* m_poBonusSprints = nullptr;
    int32_t m_iStageId = 0;
    int32_t m_iLobbyA = 0;
    float m_fDifficulty = 1.0f;
    int32_t m_iAutoPause = 0;
    int32_t m_iLobbyB = 0;
    int32_t m_iSimulate = 0;
    int32_t m_iKeirinVariant = 0;
};

class Game_IRaceServer
{
public:
    virtual ~Game_IRaceServer() = default;
    virtual int32_t GetRunningMode() const = 0;
    virtual void SetRunningMode(int32_t _eMode) = 0;
};

class Game_IInRaceServerFactory
{
public:
    virtual ~Game_IInRaceServerFactory() = default;
    virtual std::unique_ptr<Game_IRaceServer> Create(Game_ERaceServerClass _eClass, const Game_SRaceServerArgs& _oArgs) = 0;
    // IRS3_CTrackRace::SFLB12_IRS3_CTrackRace_InitTournament of a new track server.
    virtual void InitTournament(Game_IRaceServer& _oServer) = 0;
};

// The game object's members and services the race actions use.
class Game_IRaceHost
{
public:
    virtual ~Game_IRaceHost() = default;
    // The race server slot.
    virtual Game_IRaceServer* GetRaceServer() const = 0;
    virtual void SetRaceServer(std::unique_ptr<Game_IRaceServer> _poServer) = 0;
    virtual void DeleteRaceServer() = 0;
    virtual int32_t GetTrackMode() const = 0;
    virtual void* GetOpenedSpline() const = 0;
    virtual void* GetBonusSprints() const = 0;
    virtual void RecordLaunchTime() = 0;
    virtual void ResetPhotoCounter() = 0;
    // Game_Dadider::m_fn_vInitWorld on the server database.
    virtual void InitWorld() = 0;
    virtual const CTStageData* GetStageData(int32_t _iStageId) = 0;
    virtual int32_t GetIntOption(int32_t _iOption) = 0;
    virtual float GetFloatOption(int32_t _iOption) = 0;
    // A usage statistic of type "generic", and the graphics options as usage statistics.
    virtual void SendStat(const std::string& _sText) = 0;
    virtual void SendGraphicsOptionStats() = 0;
    // The online lobby client's current online game: exists, and is a ladder game.
    virtual bool HasOnlineGame() = 0;
    virtual bool IsLadderGame() = 0;
    // Creates the replay folder and saves the server database compressed as its "Temp.wdb";
    // false without a server database.
    virtual bool SaveReplayDatabase() = 0;
    // Saves the server database uncompressed to the path.
    virtual void SaveServerDatabase(const std::string& _sPath) = 0;
    virtual void CallScript(const char* _szFunction) = 0;
    // The game manager (false: none).
    virtual bool HasGameManager() = 0;
    virtual void PreStage() = 0;
    virtual void FireStageEndRace(int32_t _iStageId, Game_IRaceServer* _poServer) = 0;
    virtual void FireStageEnd(int32_t _iStageId) = 0;
    virtual void EndStage() = 0;
    virtual bool IsStageDateReached() = 0;
    virtual void DayTurn() = 0;
};

// Which action asks for the difficulty.
enum Game_ERaceAction : int32_t
{
    GAME_RACE_LAUNCH = 18,
    GAME_RACE_SIMULATE = 30,
};

// The difficulty column of a race: kind 1..3 road, 4 track with the track mode. 0 when the action
// has none (a quick simulation of an unknown track mode, reported).
int32_t Game_GetDifficultyColumn(int32_t _iKind, int32_t _iTrackMode, Game_ERaceAction _eAction);
// The float of the column at the row keyed by option 57 in the local database; 1.0 without the
// row or without a column.
float Game_GetDifficultyValue(int32_t _iColumn, int32_t _iDifficultyOption);
// The server class of a kind (and track mode); false when there is none.
bool Game_GetRaceServerClass(int32_t _iKind, int32_t _iTrackMode, Game_ERaceServerClass& _eClass, int32_t& _iKeirinVariant);
// The kind of a stage the debug career reads from its finish record: 2 for category 16 or 13,
// 3 for 12, else 1.
int32_t Game_GetDebugStageKind(const CTStageData* _poData);

class Game_CRaceLaunch
{
public:
    Game_CRaceLaunch(Game_IRaceHost& _oHost, Game_IInRaceServerFactory& _oFactory);
    Game_CRaceLaunch(const Game_CRaceLaunch&) = delete;
    Game_CRaceLaunch& operator=(const Game_CRaceLaunch&) = delete;

    void LaunchingRace();
    void SimulatingRace();
    void RaceWithDefaultSettings();
    void StopRaceServer();
    // Game_Dadider::m_fn_vInRaceServerEnded.
    void InRaceServerEnded(bool _bNotifyScript, bool _bEndStage);
    // Game_Dadider::m_fn_vDebugCareer: day turns and quick simulations until Ctrl+Z.
    void DebugCareer(int32_t _iDay, int32_t _iMonth, int32_t _iYear);

private:
    void OnInRaceServerEnded() { InRaceServerEnded(true, true); }
    // The report of a server still allocated, then the old server stopped and deleted.
    void ReleaseExistingServer();
    // The kind of a stage: 4 for ids 1..999, else its stage data's kind (0 without data).
    int32_t StageKind(int32_t _iStageId);
    // Creates the server of the kind with the arguments; false when there is no class for it.
    bool CreateServer(int32_t _iKind, Game_SRaceServerArgs _oArgs);

    Game_IRaceHost& m_oHost;
    Game_IInRaceServerFactory& m_oFactory;
    RegSignal_InRaceServerEnded::Connection m_oEndedSlot;
};
