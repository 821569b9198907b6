#pragma once
// What the race-day processes need from layers built later, each behind a small interface with
// a process-wide installation point (install returns the previous one; null restores "none"):
//
//   stage data (stage core)      GM2_IStageDataProvider: the facts of a stage by stage id.
//                                None installed, or a stage it does not know: no stage data, and
//                                each caller reports and takes its documented fallback.
//   weather engine (sky)         GM2_IWeatherEngineManager: draws a stage's weather for a
//                                climate name and a month index 0..11. None installed: the draw is
//                                logged as skipped, nothing is invented.
//   achievements (services)     GM2_IAchievements: unlocks a named achievement. None installed:
//                                nothing is unlocked.
//   race core / AI rules         GM2_IRaceCore: default race status and orders of a team's slots,
//                                and the memorised strategy of a race. None installed: the slots
//                                get their riders (GM2_FillTeamSlots) and nothing else.
//
// Rider facts come through registered signals answered by the fitness process:
// RegSignal_GetCyclistCarac (rider, characteristic) and RegSignal_GetCyclistForme (rider).
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CTStageData;
class DBS_CDatabase;
class Timer_CTime;

// RegSignal_GetCyclistForme: manager/gm2_signals.h.

struct GM2_SStageFacts
{
    std::string sName;
    int32_t iRegion = 0;        // 0: none
    int32_t iRelief = 1;        // 1 flat, 2 hill, 4 mountain
    int32_t iStageType = 1;     // 1 road, 2 individual time trial, 3 team time trial
    float fLength = 0.0f;       // metres
    int32_t iCobbleSectors = 0; // number of cobblestone sector descriptions
    int32_t iCobbleLevel = 0;   // 0..4
    float fFinaleFlag = 0.0f;   // set above 0.5
    float fClimbRatio = 0.0f;   // 0..1
    // Race scoring inputs: statistics 1 and 6, profile values A, B and C, and the category of
    // the finish sprint record (12 team time trial, 13 and 16 individual time trials).
    float fStat1 = 0.0f;
    float fStat6 = 0.0f;
    float fProfileA = 0.0f;
    float fProfileB = 0.0f;
    float fProfileC = 0.0f;
    int32_t iFinishCategory = 0;
    int32_t iMassif = 0;        // massif of the stage's terrain; 0 until the stage core names it
};

class GM2_IStageDataProvider
{
public:
    virtual ~GM2_IStageDataProvider() = default;
    virtual std::optional<GM2_SStageFacts> GetStageFacts(int32_t _iStageId) = 0;
};
// The facts of a loaded stage-data record: name, region (its country/region id), relief, type,
// length, cobblestone sectors (spline descriptions of the cobblestone type) and level,
// statistics 1 and 6, and the category of the finish record (the last sprint record of type 3
// or 4). The finale flag, the climb ratio and profile values A, B, C are stored values the stage
// record does not name yet: they stay 0 (no finale, no climb ratio) until the stage core names them.
GM2_SStageFacts GM2_MakeStageFacts(const CTStageData& _oData);

// The provider over the game's stage data: a loader from a stage id to its record (the
// application hands in its stage-data manager); a stage it cannot load has no facts.
class GM2_CStageDataProvider final : public GM2_IStageDataProvider
{
public:
    using Loader = std::function<const CTStageData*(int32_t)>;
    explicit GM2_CStageDataProvider(Loader _fnLoader) : m_fnLoader(std::move(_fnLoader)) {}
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t _iStageId) override;

private:
    Loader m_fnLoader;
};

GM2_IStageDataProvider* GM2_SetStageDataProvider(GM2_IStageDataProvider* _poProvider);
std::optional<GM2_SStageFacts> GM2_GetStageFacts(int32_t _iStageId);
// The stage's type from its facts (1 road, 2 individual time trial, 3 team time trial); 1 for a
// stage without facts.
int32_t GM2_GetStageType(int32_t _iStageId);

class GM2_IWeatherEngineManager
{
public:
    virtual ~GM2_IWeatherEngineManager() = default;
    virtual void GenerateWeather(const std::string& _sClimate, int32_t _iMonthIndex) = 0;
    virtual bool HasWeatherEngine() const = 0;
    virtual void ResetWeatherEngine() = 0;
    virtual void LogWeathers() = 0;
    virtual void SendWeatherEngineManager() = 0;
    virtual void SetForcedWeather(int32_t _iWeather) = 0;
};
GM2_IWeatherEngineManager* GM2_SetWeatherEngineManager(GM2_IWeatherEngineManager* _poManager);
GM2_IWeatherEngineManager* GM2_GetWeatherEngineManager();

class GM2_IRaceCore
{
public:
    virtual ~GM2_IRaceCore() = default;
    // Default status and orders of the team's slots of the race, once their riders are set.
    virtual void SetTeamDefaultRaceStatus(int32_t _iRaceId, int32_t _iTeamId, DBS_CDatabase* _poDatabase) = 0;
    // Drops the race's memorised strategy; false when the race has none.
    virtual bool DeleteRaceStrategy(int32_t _iRaceId) = 0;
};
GM2_IRaceCore* GM2_SetRaceCore(GM2_IRaceCore* _poCore);
GM2_IRaceCore* GM2_GetRaceCore();

// The game's achievements (the application's cAchievements): none installed, nothing unlocks.
class GM2_IAchievements
{
public:
    virtual ~GM2_IAchievements() = default;
    // True when it was already completed.
    virtual bool UnlockAchievement(const std::string& _sName) = 0;
    // Hands an event with its value to the achievements that count it (none by default).
    virtual void ForwardAchievement(const std::string&, int32_t) {}
};
GM2_IAchievements* GM2_SetAchievements(GM2_IAchievements* _poAchievements);
GM2_IAchievements* GM2_GetAchievements();

// Puts the listed riders into the team's DYN_race_status slots of the race, in list order (one
// per slot; extra riders are left out, extra slots keep no rider), clears their orders, then
// hands the slots to the race core for their default status when one is installed.
void GM2_SetTeamDefaultRaceStatus(int32_t _iRaceId, int32_t _iTeamId, const GM2_CyclistIdList& _aiRiders,
                                  DBS_CDatabase* _poDatabase);
// 0 at 5 km or less, 1 at 20 km or more, (km - 5) x 0.0666667 between.
float GM2_GetTimeTrialDistanceWeight(float _fKilometres);
// A rider's characteristic (ECarac 0..12) as the fitness process answers it.
int32_t GM2_GetCyclistCarac(int32_t _iRider, int32_t _iCarac);
// The national team of a rider: region -> country -> national team (0 when none).
int32_t GM2_GetCyclistNation(DBS_CDatabase* _poDatabase, int32_t _iRider);
// The number of starters of a national team in a world championship: its ranking for class 20,
// its class-21 ranking for class 21; any other class reports and gives 0.
int32_t GetNumTitulaires(DBS_CDatabase* _poDatabase, int32_t _iNationalTeam, int32_t _iRaceId);
// Test hook: no provider, engine or race core installed.
void GM2_ResetRaceSeams();
// The DYN_team_race rows (by index, table order) of a race; with the flag, only the committed
// ones (their invitation state's STA_invitation_state_value_i_participation is 1).
std::vector<int32_t> GM2_GetParticipationRows(DBS_CDatabase* _poDatabase, int32_t _iRaceId, bool _bCommittedOnly);
// The database synchronisation, sent only when the database is distributed.
void GM2_SendSynchronization(DBS_CDatabase* _poDatabase);
// Writes "<slot>.<what>" into the manager's run journal while one is installed (the run-order
// tests and the career driver's trace; see gm2_cprocessstandin.h): the processes of the race
// day record each signal they hear under their slot name, as the stand-ins they replace did.
void GM2_RecordRun(const char* _szSlot, const std::string& _sWhat);
// "<signal> Y-M-D" of a turn date, as the journal writes turns ("<signal>" without a date).
std::string GM2_TurnText(const char* _szSignal, const Timer_CTime* _poDate);
