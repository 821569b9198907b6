#pragma once
// The race-day test bed: a copy of the mini world under a career manager (or another mode), the
// race-day processes linked to the manager's signals in the career run order, and the answers
// of the layers not built yet: stage facts, a recording weather engine and race core, the
// riders' characteristics from their stored columns, a fixed form, 8 riders per team at most.
#include "career/race/gm2_cgameprocess_givedossard.h"
#include "career/race/gm2_cgameprocess_prepareteamsforstage.h"
#include "career/race/gm2_cgameprocess_randomweather.h"
#include "career/race/gm2_cgameprocess_simulatorengine.h"
#include "career/race/gm2_cgameprocess_updatecyclistrace.h"
#include "career/race/gm2_raceseams.h"
#include "career/roster/gm2_croster.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/folder_provider.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/signal_answer.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace racetest
{
constexpr int32_t Y = 2027;
inline CDateYMD D(int32_t _iMonth, int32_t _iDay) { return CDateYMD(Y, CMonth(_iMonth), _iDay); }

class CStageFacts : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t _iStageId) override
    {
        auto it = m_mapFacts.find(_iStageId);
        if (it == m_mapFacts.end())
            return std::nullopt;
        return it->second;
    }
    std::map<int32_t, GM2_SStageFacts> m_mapFacts;
};

class CWeatherRecorder : public GM2_IWeatherEngineManager
{
public:
    void GenerateWeather(const std::string& _sClimate, int32_t _iMonth) override
    {
        m_vCalls.push_back("generate " + _sClimate + " " + std::to_string(_iMonth) + " forced " + std::to_string(m_iForced));
        m_bEngine = true;
    }
    bool HasWeatherEngine() const override { return m_bEngine; }
    void ResetWeatherEngine() override { m_vCalls.push_back("reset"); m_bEngine = true; }
    void LogWeathers() override { m_vCalls.push_back("log"); }
    void SendWeatherEngineManager() override { m_vCalls.push_back("send"); }
    void SetForcedWeather(int32_t _iWeather) override { m_iForced = _iWeather; }
    std::vector<std::string> m_vCalls;
    bool m_bEngine = false;
    int32_t m_iForced = 0;
};

class CRaceCoreRecorder : public GM2_IRaceCore
{
public:
    void SetTeamDefaultRaceStatus(int32_t _iRaceId, int32_t _iTeamId, DBS_CDatabase*) override
    {
        m_vCalls.push_back("status " + std::to_string(_iRaceId) + " " + std::to_string(_iTeamId));
    }
    bool DeleteRaceStrategy(int32_t _iRaceId) override
    {
        m_vCalls.push_back("strategy " + std::to_string(_iRaceId));
        return m_bHasStrategies;
    }
    std::vector<std::string> m_vCalls;
    bool m_bHasStrategies = true; // false: the core holds no strategy to drop
};

// The game folder 39 (start lists) of a test.
class CStartListFolders : public FolderProvider
{
public:
    explicit CStartListFolders(std::string _sFolder) : m_sFolder(std::move(_sFolder)) {}
    std::string GetFolderPath(int32_t _iIndex) const override { return _iIndex == 39 ? m_sFolder + "/" : ""; }
    std::string GetDatabasePath(const std::string&) const override { return ""; }
    std::string m_sFolder;
};

// The stored characteristic column of each ECarac number.
inline int32_t CaracColumn(int32_t _iCarac)
{
    static const int32_t s_aiColumns[] = {DYN_cyclist_charac_i_plain,        DYN_cyclist_charac_i_mountain,
                                          DYN_cyclist_charac_i_hill,         DYN_cyclist_charac_i_timetrial,
                                          DYN_cyclist_charac_i_prologue,     DYN_cyclist_charac_i_cobble,
                                          DYN_cyclist_charac_i_sprint,       DYN_cyclist_charac_i_acceleration,
                                          DYN_cyclist_charac_i_downhill,     DYN_cyclist_charac_i_baroudeur,
                                          DYN_cyclist_charac_i_endurance,    DYN_cyclist_charac_i_resistance,
                                          DYN_cyclist_charac_i_recuperation};
    return (_iCarac >= 0 && _iCarac <= 12) ? s_aiColumns[_iCarac] : 0;
}

class RaceDayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The answers below are already linked: no registered-signal reset here (TearDown does it).
        twktest::ResetFoundationState();
        GM2_ResetRaceSeams();
        Random_SeedSharedGenerator(7);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        GM2_SetStageDataProvider(&m_oStages);
        GM2_SetWeatherEngineManager(&m_oWeather);
        GM2_SetRaceCore(&m_oRaceCore);
        for (int32_t stage : {1004, 1018, 2018, 3018, 1041, 2041, 3041, 1175})
            m_oStages.m_mapFacts[stage] = GM2_SStageFacts{"Stage " + std::to_string(stage), 201, 2, 1, 180000.0f};
    }
    void TearDown() override
    {
        m_apoProcesses.clear();
        m_poManager.reset();
        GM2_ResetRaceSeams();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }

    // A manager of the mode with the race-day processes linked in the career run order.
    void Start(int32_t _iMode = GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, _iMode, nullptr);
        GM2_CAbstractGameManager& m = *m_poManager;
        m_poUpdate = Add(std::make_unique<GM2_CGameProcess_UpdateCyclistRace>(&m));
        m_poDossards = Add(std::make_unique<GM2_CGameProcess_GiveDossard>(&m));
        m_poPrepare = Add(std::make_unique<GM2_CGameProcess_PrepareTeamsForStage>(&m));
        m_poWeather = Add(std::make_unique<GM2_CGameProcess_RandomWeather>(&m));
        m_poEngine = Add(std::make_unique<GM2_CGameProcess_SimulatorEngine>(&m));
        Connect(m_poUpdate->m_oOnPrepareRace, m.m_oSignalPrepareRace);
        Connect(m_poEngine->m_oOnPrepareRace, m.m_oSignalPrepareRace);
        Connect(m_poWeather->m_oOnPrepareStage, m.m_oSignalPrepareStage);
        Connect(m_poPrepare->m_oOnPrepareStage, m.m_oSignalPrepareStage);
        Connect(m_poEngine->m_oOnPrepareStage, m.m_oSignalPrepareStage);
        Connect(m_poUpdate->m_oOnPreStageRace, m.m_oSignalPreStageRace);
        Connect(m_poDossards->m_oOnPreStageRace, m.m_oSignalPreStageRace);
        Connect(m_poUpdate->m_oOnPreStage, m.m_oSignalPreStage);
        Connect(m_poEngine->m_oOnStageEnd, m.m_oSignalStageEnd);
        if (m.m_fn_bIsCareerLike())
        {
            Connect(m_poUpdate->m_oOnDayTurn, m.m_oSignalDayTurn);
            Connect(m_poEngine->m_oOnDayTurn, m.m_oSignalDayTurn);
        }
    }
    template <typename T>
    T* Add(std::unique_ptr<T> _poProcess)
    {
        T* process = _poProcess.get();
        m_apoProcesses.push_back(std::move(_poProcess));
        return process;
    }

    // The riders of a team, in table order.
    std::vector<int32_t> TeamRiders(int32_t _iTeam)
    {
        std::vector<int32_t> riders;
        DBS_CAccessor team(&m_oDatabase, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < team.GetNumRows(); ++row)
            if (team.iGet(EROW_Index, row) == _iTeam)
                riders.push_back(team.GetRow(row, EROW_Index, EROW_Key));
        return riders;
    }
    // Enters a team in a race with a state and a roster of its first riders.
    GM2_CRoster Enter(int32_t _iRace, int32_t _iTeam, int32_t _iState = 3, size_t _uRiders = 8)
    {
        m_poManager->m_fn_iAddInvitationState(_iTeam, _iRace, _iState, 0.0f);
        GM2_CRoster roster;
        const std::vector<int32_t> riders = TeamRiders(_iTeam);
        for (size_t i = 0; i < riders.size() && i < _uRiders; ++i)
            roster.m_fn_vAddCyclist(riders[i]);
        GM2_SetRaceRoster(_iRace, _iTeam, roster);
        return roster;
    }
    void SetHumanTeam(int32_t _iTeam)
    {
        DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
        const int32_t key = profile.AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, key, _iTeam);
    }
    int32_t RiderRace(int32_t _iRider) { return DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iGet(EROW_Key, _iRider); }
    int32_t Dossard(int32_t _iRider) { return DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_dossard).iGet(EROW_Key, _iRider); }
    // (race, team, rider, to delete) of every slot, in table order.
    std::vector<std::array<int32_t, 4>> Slots()
    {
        std::vector<std::array<int32_t, 4>> slots;
        DBS_CAccessor race(&m_oDatabase, DYN_race_status_fkIDrace);
        DBS_CAccessor team(&m_oDatabase, DYN_race_status_fkIDteam);
        DBS_CAccessor rider(&m_oDatabase, DYN_race_status_fkIDcyclist);
        DBS_CAccessor mark(&m_oDatabase, DYN_race_status_value_b_to_delete);
        for (int32_t row = 0; row < race.GetNumRows(); ++row)
            slots.push_back({race.iGet(EROW_Index, row), team.iGet(EROW_Index, row), rider.iGet(EROW_Index, row),
                             mark.iGet(EROW_Index, row)});
        return slots;
    }
    void DayTurn(const CDateYMD& _oDate)
    {
        Timer_CTime date(_oDate);
        m_poManager->m_oSignalDayTurn.Emit(&date);
    }

    DBS_CDatabaseData m_oDatabase;
    CStageFacts m_oStages;
    CWeatherRecorder m_oWeather;
    CRaceCoreRecorder m_oRaceCore;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::vector<std::unique_ptr<GM2_CGameProcess>> m_apoProcesses;
    GM2_CGameProcess_UpdateCyclistRace* m_poUpdate = nullptr;
    GM2_CGameProcess_GiveDossard* m_poDossards = nullptr;
    GM2_CGameProcess_PrepareTeamsForStage* m_poPrepare = nullptr;
    GM2_CGameProcess_RandomWeather* m_poWeather = nullptr;
    GM2_CGameProcess_SimulatorEngine* m_poEngine = nullptr;
    twktest::SignalAnswer<RegSignal_GetRaceCyclistByTeam> m_oPerTeam{[](int32_t, int32_t _iFlag) { return _iFlag ? 8 : 2; }};
    twktest::SignalAnswer<RegSignal_GetCyclistCarac> m_oCarac{[this](int32_t _iRider, int32_t _iCarac) {
        return DBS_CAccessor(&m_oDatabase, CaracColumn(_iCarac)).iGet(EROW_Key, _iRider);
    }};
    twktest::SignalAnswer<RegSignal_GetCyclistForme> m_oForme{[](int32_t) { return 70.0f; }};
};
}
