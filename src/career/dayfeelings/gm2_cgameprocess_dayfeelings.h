#pragma once
// The day-feelings process ("DayFeelings"): each rider of a stage gets a day feeling -5 .. 5 made
// of eight factors (moral, temperature, weather, recovery, fatigue, reconnaissance, fitness peak,
// season target) and a normal random part drawn from the process's own generator. That
// generator is seeded at each stage preparation from the game's seed (the shared generator's),
// the stage and the day, so one seed replays a career. Records live in
// memory from one stage preparation to the next; a rider without record is computed on his first
// query. While disabled nothing is computed and every query answers 0 (no record).
//
// Slot (connected by the managers with stages): PREPARE STAGE -> m_oOnPrepareStage.
#include "career/dayfeelings/dayfeelingfactors.h"
#include "foundation/random_cgenerator.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <array>
#include <cstdint>
#include <map>

class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Moral;

struct DayFeelingRecord
{
    std::array<float, 10> m_afFactor{}; // moral, temperature, weather, recovery, fatigue,
                                        // reconnaissance, peak, season target, rational, random
    int32_t m_iValue = 0;
};

class GM2_CGameProcess_DayFeelings : public GM2_CGameProcess
{
public:
    // The moral process (career only) and the fitness process may be null: their factors are 0.
    GM2_CGameProcess_DayFeelings(GM2_CAbstractGameManager* _poManager, GM2_CGameProcess_Fitness* _poFitness,
                                 GM2_CGameProcess_Moral* _poMoral);

    GM2_CAbstractGameManager::IdConnection m_oOnPrepareStage;

    // The weather of the stage (average temperature, weather kind 0..4) the next computations use.
    void m_fn_vSetWeather(int32_t _iTemperature, int32_t _iWeatherKind);
    // Records its run in the manager's run journal (slot "DayFeelings"), then prepares the stage.
    void OnPrepareStage(int32_t _iStage);
    void m_fn_vPrepareStage(int32_t _iStage);
    void m_fn_vComputeDayFeeling(int32_t _iCyclist, int32_t _iRace, int32_t _iStage, int32_t _iTemperature, int32_t _iWeatherKind);
    bool m_fn_vGetDayFeeling(int32_t _iCyclist, DayFeelingRecord& _oRecord);
    int32_t m_fn_iGetDayFeelingValue(int32_t _iCyclist);
    float m_fn_fGetRationalDayFeeling(int32_t _iCyclist);
    float m_fn_fGetDayFeelingSubType(int32_t _iCyclist, int32_t _iIndex);

    // The career creates its moral process after the day feelings and hands it over here.
    void m_fn_vSetMoral(GM2_CGameProcess_Moral* _poMoral) { m_poMoral = _poMoral; }
    void m_fn_vSetEnabled(bool _bEnabled) { m_bEnabled = _bEnabled; }
    bool m_fn_bIsEnabled() const { return m_bEnabled; }
    // Tests: a fixed base seed for the private generator instead of the game's seed.
    void m_fn_vSeed(int32_t _iSeed);
    // The seed of a stage preparation's draws from a base seed, the stage and the YYYYMMDD day.
    static int32_t s_fn_iStageSeed(int32_t _iBaseSeed, int32_t _iStage, int32_t _iDate);

    float m_fn_fGetTemperatureFeeling(int32_t _iCyclist, int32_t _iTemperature);
    float m_fn_fGetWeatherFeeling(int32_t _iCyclist, int32_t _iWeatherKind);
    float m_fn_fGetReconnaissanceFeeling(int32_t _iCyclist, int32_t _iStage);
    // Career and pro cyclist only: the class of the rider's opinion of the race when it is his
    // season target of its period (RegSignal_ComputeRiderOpinionFromSeasonTarget); 0 otherwise
    // and while nothing answers the opinion.
    float m_fn_fGetSeasonTargetFeeling(int32_t _iCyclist, int32_t _iRace);

private:
    bool ListHolds(uint16_t _uiColumn, int32_t _iCyclist, int32_t _iValue, bool _bRanges);
    void m_fn_vComputeForCurrentStage(int32_t _iCyclist);

    GM2_CGameProcess_Fitness* m_poFitness;
    GM2_CGameProcess_Moral* m_poMoral;
    bool m_bEnabled = true;
    int32_t m_iTemperature = 20;
    int32_t m_iWeatherKind = 0;
    std::map<int32_t, DayFeelingRecord> m_mapRecords;
    Random_CMersenneTwister m_oGenerator;
    int32_t m_iSeed = 0;
    bool m_bFixedSeed = false;
    DayFeeling::CNormalDraw m_oNormal;
};
