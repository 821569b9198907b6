#include "career/support/career_harness.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "world/worldgen_cgenerator.h"
#include "world/worldgen_sources.h"

#include <gtest/gtest.h>

#include <map>

namespace twkcareer
{
const std::vector<SSignalRow>& CareerConnectionTable()
{
    static const std::vector<SSignalRow> s_aRows = {
        {"initBeforeTeamSelected", {"Calendar", "YoungRiders", "Fitness", "Popularity", "FindLeaderTypes", "TeamManager"}},
        {"init",
         {"RandomInit", "Staff", "Scout", "Satisfaction", "ProgramLeader", "Training", "Trainer", "GameProcess_Contract",
          "ClassifPalmares", "Sponsors", "TrainingStages", "Process_ProgramMaker", "FindLeaderSpecialisation", "RosterSeason",
          "Fitness", "Equipments", "Transfers", "Finance", "TeamManager", "Moral"}},
        {"preStage", {"UpdateCyclistRace", "Classification", "Fitness", "Equipments", "Moral"}},
        {"day",
         {"Calendar", "ChooseWorldChampionship", "UpdateCyclistRace", "Injuries", "CyclistRaceStats", "Sponsors", "Transfers",
          "TeamManager", "TrainingStages", "Scout", "ProgramLeader", "CyclistInvitation", "SimulatorEngine", "StarOfTheYear",
          "Fitness", "Satisfaction", "Equipments", "YoungRiders", "Process_ProgramMaker", "GameProcess_Contract",
          "RosterSeason", "Moral", "Bot"}},
        {"week", {"Calendar", "Trainer", "Classification", "Popularity", "Fitness", "Satisfaction", "Transfers", "Training", "Moral", "Bot"}},
        {"month", {"TeamManager", "Finance", "ProgramLeader", "RosterSeason", "ClassifPalmares", "Sponsors", "Satisfaction", "Moral", "Bot"}},
        {"year",
         {"RandomInit", "Staff", "YoungRiders", "ProgramLeader", "Classification", "ClassifPalmares", "Sponsors", "TrainingStages",
          "RosterSeason", "Process_ProgramMaker", "Fitness", "Satisfaction", "Equipments", "GameProcess_Contract", "Transfers",
          "Finance", "Training", "TeamManager", "Moral", "Bot"}},
        {"stageEnd", {"SimulatorEngine", "Sponsors", "Fitness"}},
    };
    return s_aRows;
}

namespace
{
// A process of the career that is not built yet: records the turns it is linked to.
class RecordingStandIn final : public GM2_CGameProcess
{
public:
    RecordingStandIn(GM2_CAbstractGameManager* _poManager, std::string _sName, CareerHarness* _poHarness)
        : GM2_CGameProcess(_poManager), m_poHarness(_poHarness), m_oVoid0(this, &RecordingStandIn::OnInitBeforeTeamSelected),
          m_oVoid1(this, &RecordingStandIn::OnInit), m_oPreStage(this, &RecordingStandIn::OnPreStage),
          m_oDay(this, &RecordingStandIn::OnDay), m_oWeek(this, &RecordingStandIn::OnWeek),
          m_oMonth(this, &RecordingStandIn::OnMonth), m_oYear(this, &RecordingStandIn::OnYear),
          m_oStageEnd(this, &RecordingStandIn::OnStageEnd)
    {
        m_sName = std::move(_sName);
        m_bInit = 1;
    }
    CareerHarness* m_poHarness;
    GM2_CAbstractGameManager::VoidConnection m_oVoid0;
    GM2_CAbstractGameManager::VoidConnection m_oVoid1;
    GM2_CAbstractGameManager::IdConnection m_oPreStage;
    GM2_CAbstractGameManager::DateConnection m_oDay;
    GM2_CAbstractGameManager::DateConnection m_oWeek;
    GM2_CAbstractGameManager::DateConnection m_oMonth;
    GM2_CAbstractGameManager::DateConnection m_oYear;
    GM2_CAbstractGameManager::StageEndConnection m_oStageEnd;

private:
    void Record(const char* _szSignal)
    {
        if (m_poHarness->m_bJournal)
            m_poHarness->m_asJournal.push_back(m_sName + "." + _szSignal);
    }
    void OnInitBeforeTeamSelected() { Record("initBeforeTeamSelected"); }
    void OnInit() { Record("init"); }
    void OnPreStage(int32_t) { Record("preStage"); }
    void OnDay(Timer_CTime*) { Record("day"); }
    void OnWeek(Timer_CTime*) { Record("week"); }
    void OnMonth(Timer_CTime*) { Record("month"); }
    void OnYear(Timer_CTime*) { Record("year"); }
    int32_t OnStageEnd(int32_t) { Record("stageEnd"); return 0; }
};

class CareerFactory final : public GM2_CProcessFactory
{
public:
    explicit CareerFactory(CareerHarness* _poHarness) : m_poHarness(_poHarness) {}
    const char* GetModeName() const override { return "Career"; }

    void CreateCommonProcesses(GM2_CAbstractGameManager& _oManager) override
    {
        _oManager.m_poProcessClassification = StandIn(_oManager, "Classification");
        _oManager.m_poProcessClassifPalmares = StandIn(_oManager, "ClassifPalmares");
        m_poHarness->m_poFitness = _oManager.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Fitness>(&_oManager));
        _oManager.m_poProcessFitness = m_poHarness->m_poFitness;
        _oManager.m_poProcessEquipments = StandIn(_oManager, "Equipments");
    }
    void CreateModeProcesses(GM2_CAbstractGameManager& _oManager) override
    {
        m_poHarness->m_poInjuries =
            _oManager.m_fn_poAdd(std::make_unique<GM2_CGameProcess_Injuries>(&_oManager, m_poHarness->m_poFitness));
        for (const SSignalRow& row : CareerConnectionTable())
            for (const char* name : row.m_aszListeners)
                if (!IsReal(name) && m_mapStandIns.count(name) == 0)
                    StandIn(_oManager, name);
        if (m_poHarness->m_bJournal)
            for (const char* name : {"Fitness", "Injuries"})
                m_mapProbes[name] = _oManager.m_fn_poAdd(std::make_unique<RecordingStandIn>(&_oManager, name, m_poHarness));
    }
    void ConnectProcesses(GM2_CAbstractGameManager& _oManager) override
    {
        _oManager.m_fn_vDisconnectProcesses();
        for (const SSignalRow& row : CareerConnectionTable())
            for (const char* name : row.m_aszListeners)
                Link(_oManager, row.m_szSignal, name);
    }

private:
    static bool IsReal(const std::string& _sName) { return _sName == "Fitness" || _sName == "Injuries"; }

    RecordingStandIn* StandIn(GM2_CAbstractGameManager& _oManager, const std::string& _sName)
    {
        RecordingStandIn* process = _oManager.m_fn_poAdd(std::make_unique<RecordingStandIn>(&_oManager, _sName, m_poHarness));
        m_mapStandIns[_sName] = process;
        return process;
    }

    // Links one listener: the stand-in's connection, or the probe's then the real process's.
    void Link(GM2_CAbstractGameManager& _oManager, const std::string& _sSignal, const std::string& _sName)
    {
        if (!IsReal(_sName))
        {
            LinkStandIn(_oManager, _sSignal, *m_mapStandIns.at(_sName));
            return;
        }
        if (m_mapProbes.count(_sName) != 0)
            LinkStandIn(_oManager, _sSignal, *m_mapProbes.at(_sName));
        if (_sName == "Injuries")
        {
            GM2_CGameProcess_Injuries* injuries = m_poHarness->m_poInjuries;
            if (_sSignal == "day")
                Connect(injuries->m_oOnDayTurn, _oManager.m_oSignalDayTurn);
            return;
        }
        GM2_CGameProcess_Fitness* fitness = m_poHarness->m_poFitness;
        if (_sSignal == "initBeforeTeamSelected")
            Connect(fitness->m_oOnInitBeforeTeamSelected, _oManager.m_oSignalInitBeforeTeamSelected);
        else if (_sSignal == "init")
            Connect(fitness->m_oOnInit, _oManager.m_oSignalInit);
        else if (_sSignal == "preStage")
            Connect(fitness->m_oOnPreStage, _oManager.m_oSignalPreStage);
        else if (_sSignal == "day")
            Connect(fitness->m_oOnDayTurn, _oManager.m_oSignalDayTurn);
        else if (_sSignal == "week")
            Connect(fitness->m_oOnWeekTurn, _oManager.m_oSignalWeekTurn);
        else if (_sSignal == "year")
            Connect(fitness->m_oOnYearTurn, _oManager.m_oSignalYearTurn);
        else if (_sSignal == "stageEnd")
            Connect(fitness->m_oOnRaceStage, _oManager.m_oSignalStageEnd);
    }

    static void LinkStandIn(GM2_CAbstractGameManager& _oManager, const std::string& _sSignal, RecordingStandIn& _oProcess)
    {
        if (_sSignal == "initBeforeTeamSelected")
            Connect(_oProcess.m_oVoid0, _oManager.m_oSignalInitBeforeTeamSelected);
        else if (_sSignal == "init")
            Connect(_oProcess.m_oVoid1, _oManager.m_oSignalInit);
        else if (_sSignal == "preStage")
            Connect(_oProcess.m_oPreStage, _oManager.m_oSignalPreStage);
        else if (_sSignal == "day")
            Connect(_oProcess.m_oDay, _oManager.m_oSignalDayTurn);
        else if (_sSignal == "week")
            Connect(_oProcess.m_oWeek, _oManager.m_oSignalWeekTurn);
        else if (_sSignal == "month")
            Connect(_oProcess.m_oMonth, _oManager.m_oSignalMonthTurn);
        else if (_sSignal == "year")
            Connect(_oProcess.m_oYear, _oManager.m_oSignalYearTurn);
        else if (_sSignal == "stageEnd")
            Connect(_oProcess.m_oStageEnd, _oManager.m_oSignalStageEnd);
    }

    CareerHarness* m_poHarness;
    std::map<std::string, RecordingStandIn*> m_mapStandIns;
    std::map<std::string, RecordingStandIn*> m_mapProbes;
};

std::unique_ptr<DBS_CDatabaseData> Build(const std::string& _sText)
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(_sText, *database, error)) << error;
    return database;
}
} // namespace

CareerManagerStandIn::CareerManagerStandIn(DBS_CDatabase* _poDatabase, std::unique_ptr<GM2_CProcessFactory> _poFactory)
    : GM2_CAbstractGameManager(_poDatabase, GAMEMODE_CAREER, std::move(_poFactory))
{
}

void CareerManagerStandIn::PlayNextDay()
{
    Timer_CTime next = m_oGameTime;
    next.AddDays(1);
    GM2_CManagerLock lock(*this);
    if (next.GetYear() != m_oGameTime.GetYear())
    {
        m_oSignalNewSeasonDate.Emit(next.ToDateYMD(), 1);
        m_oSignalYearTurn.Emit(&next);
    }
    if (next.GetMonth() != m_oGameTime.GetMonth())
        m_oSignalMonthTurn.Emit(&next);
    if (next.GetWeekOfYear() != m_oGameTime.GetWeekOfYear())
        m_oSignalWeekTurn.Emit(&next);
    m_oSignalDayTurn.Emit(&next);
    m_oGameTime = next;
    m_oCurrentDate = next.ToDateYMD();
    DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iSet(EROW_Index, 0, Timer_CTime::ToCell(next.GetTime()));
}

CareerHarness::CareerHarness(int32_t _iSeed, bool _bJournal) : m_bJournal(_bJournal)
{
    Random_SeedSharedGenerator(_iSeed);
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    EXPECT_TRUE(WorldGen_LoadSources(TWK_WORLD_SOURCES, "mini", sources, errors));
    for (const std::string& error : errors)
        ADD_FAILURE() << error;
    WorldGen_CGenerator generator(sources);
    generator.Generate();
    m_poDatabase = Build(generator.WorldText());
    m_poLocal = Build(generator.LocalText());
    RegSignal_GetGameMode::Connect(m_oGameMode, this, &CareerHarness::GameMode);
    RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &CareerHarness::LocalDatabase);

    // The player's team: the lowest team key of the first division.
    DBS_CAccessor teams(m_poDatabase.get(), DYN_team_fkIDdivision);
    for (int32_t row = 0; row < teams.GetNumRows() && m_iUserTeam == 0; ++row)
        if (teams.iGet(EROW_Index, row) == 10)
            m_iUserTeam = teams.GetRow(row, EROW_Index, EROW_Key);
    DBS_CAccessor profiles(m_poDatabase.get(), GAM_user_profile);
    const int32_t profile = profiles.AddRow(EROW_Key, 1);
    DBS_CAccessor(m_poDatabase.get(), GAM_user_profile_fkIDteam).iSet(EROW_Key, profile, m_iUserTeam);

    m_poManager = std::make_unique<CareerManagerStandIn>(m_poDatabase.get(), std::make_unique<CareerFactory>(this));
}

CareerHarness::~CareerHarness()
{
    m_poManager.reset();
}

void CareerHarness::NewCareer()
{
    m_poManager->m_oSignalInitBeforeTeamSelected.Emit();
    m_poManager->m_oSignalInit.Emit();
}

void CareerHarness::PlayDays(int32_t _iDays)
{
    for (int32_t day = 0; day < _iDays; ++day)
        m_poManager->PlayNextDay();
}

std::string CareerHarness::Dump() const
{
    return DBS_DumpText(*m_poDatabase);
}
} // namespace twkcareer
