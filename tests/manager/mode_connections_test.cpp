// The run order of every mode: for each member signal, the processes linked on it in calling
// order against the order each mode must have.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/contract/gm2_cgameprocess_cyclistinvitation.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/transfer/gm2_cgameprocess_transfer.h"
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "career/popularity/gm2_cgameprocess_popularity.h"
#include "career/results/gm2_cgameprocess_cyclistracestats.h"
#include "career/results/gm2_cgameprocess_newsraceresults.h"
#include "career/results/gm2_cgameprocess_racepalmares.h"
#include "career/results/gm2_cgameprocess_staroftheyear.h"
#include "career/staff/gm2_cgameprocess_scout.h"
#include "career/staff/gm2_cgameprocess_staff.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_multi.h"
#include "manager/gm2_cgamemanager_procyclist.h"
#include "manager/gm2_cgamemanager_race.h"
#include "manager/gm2_cgameprocess_bot.h"
#include "manager/gm2_gamelinks.h"
#include "manager_test_support.h"

namespace twkmanager
{
namespace
{
using Names = std::vector<std::string>;

enum class ESignal
{
    InitBeforeTeamSelected,
    NewSeasonDate,
    Init,
    PrepareStage,
    PrepareRace,
    PreStage,
    PreStageRace,
    DayTurn,
    WeekTurn,
    MonthTurn,
    YearTurn,
    InterSeason,
    StageEndRace,
    StageEnd,
    ClassificationResult,
};

// The objects linked on a signal, in calling order.
std::vector<const void*> Listeners(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p, ESignal signal)
{
    switch (signal)
    {
    case ESignal::InitBeforeTeamSelected: return m.m_oSignalInitBeforeTeamSelected.GetListenerObjects();
    case ESignal::NewSeasonDate: return m.m_oSignalNewSeasonDate.GetListenerObjects();
    case ESignal::Init: return m.m_oSignalInit.GetListenerObjects();
    case ESignal::PrepareStage: return m.m_oSignalPrepareStage.GetListenerObjects();
    case ESignal::PrepareRace: return m.m_oSignalPrepareRace.GetListenerObjects();
    case ESignal::PreStage: return m.m_oSignalPreStage.GetListenerObjects();
    case ESignal::PreStageRace: return m.m_oSignalPreStageRace.GetListenerObjects();
    case ESignal::DayTurn: return m.m_oSignalDayTurn.GetListenerObjects();
    case ESignal::WeekTurn: return m.m_oSignalWeekTurn.GetListenerObjects();
    case ESignal::MonthTurn: return m.m_oSignalMonthTurn.GetListenerObjects();
    case ESignal::YearTurn: return m.m_oSignalYearTurn.GetListenerObjects();
    case ESignal::InterSeason: return m.m_oSignalInterSeason.GetListenerObjects();
    case ESignal::StageEndRace: return m.m_oSignalStageEndRace.GetListenerObjects();
    case ESignal::StageEnd: return m.m_oSignalStageEnd.GetListenerObjects();
    case ESignal::ClassificationResult:
        if (p.m_poClassification != nullptr)
            return p.m_poClassification->m_sigResultCode.GetListenerObjects();
        break;
    }
    return {};
}

struct SOrder
{
    ESignal m_eSignal;
    Names m_vListeners; // slots in calling order, the Bot left out
};

// The orders every mode must have.
const std::vector<SOrder> CAREER = {
    {ESignal::InitBeforeTeamSelected,
     {"Calendar", "YoungRiders", "Fitness", "Popularity", "FindLeaderTypes", "TeamManager"}},
    {ESignal::NewSeasonDate, {"Event", "Calendar", "Contract", "CyclistRaceStats"}},
    {ESignal::Init,
     {"RandomInit", "Staff", "Scout", "Satisfaction", "ProgramLeader", "Training", "Trainer", "Contract",
      "ClassifPalmares", "Sponsors", "TrainingStages", "ProgramMaker", "FindLeaderSpecialisation", "RosterSeason",
      "Fitness", "Equipments", "Transfers", "Finance", "TeamManager", "Moral"}},
    {ESignal::PrepareStage, {"RandomWeather", "PrepareTeamsForStage", "SimulatorEngine", "DayFeelings"}},
    {ESignal::PrepareRace, {"RosterSeason", "UpdateCyclistRace", "SimulatorEngine"}},
    {ESignal::PreStage, {"UpdateCyclistRace", "Classification", "Fitness", "Equipments", "Moral"}},
    {ESignal::PreStageRace,
     {"UpdateCyclistRace", "Classification", "GiveDossards", "Sponsors", "Popularity", "Satisfaction", "Moral"}},
    {ESignal::DayTurn,
     {"Calendar", "ChooseWorldChampionship", "UpdateCyclistRace", "Injuries", "CyclistRaceStats", "Sponsors",
      "Transfers", "TeamManager", "TrainingStages", "Scout", "ProgramLeader", "CyclistInvitation", "SimulatorEngine",
      "StarOfTheYear", "Fitness", "Satisfaction", "Equipments", "YoungRiders", "ProgramMaker", "Contract",
      "RosterSeason", "Moral"}},
    {ESignal::WeekTurn,
     {"Calendar", "Trainer", "Classification", "Popularity", "Fitness", "Satisfaction", "Transfers", "Training",
      "Moral"}},
    {ESignal::MonthTurn,
     {"TeamManager", "Finance", "ProgramLeader", "RosterSeason", "ClassifPalmares", "Sponsors", "Satisfaction",
      "Moral"}},
    {ESignal::YearTurn,
     {"RandomInit", "Staff", "YoungRiders", "ProgramLeader", "Classification", "ClassifPalmares", "Sponsors",
      "TrainingStages", "RosterSeason", "ProgramMaker", "Fitness", "Satisfaction", "Equipments", "Contract",
      "Transfers", "Finance", "Training", "TeamManager", "Moral"}},
    {ESignal::InterSeason,
     {"RandomInit", "ClassifPalmares", "TeamManager", "YoungRiders", "FindLeaderTypes", "FindLeaderSpecialisation",
      "Contract", "Sponsors", "Trainer"}},
    {ESignal::StageEndRace,
     {"Satisfaction", "Classification", "CyclistInvitation", "NewsRaceResults", "Popularity", "CyclistRaceStats",
      "Moral", "Finance"}},
    {ESignal::StageEnd, {"SimulatorEngine", "Sponsors", "Fitness"}},
    {ESignal::ClassificationResult, {"Sponsors", "Popularity"}},
};

const std::vector<SOrder> PROCYCLIST = {
    {ESignal::InitBeforeTeamSelected,
     {"Calendar", "Equipments", "YoungRiders", "Fitness", "Popularity", "FindLeaderTypes", "TeamManager"}},
    {ESignal::NewSeasonDate, {"Event", "Calendar", "CyclistRaceStats"}},
    {ESignal::Init,
     {"ClassifPalmares", "Satisfaction", "ManagerSatisfaction", "Fitness", "RandomInit", "FindLeaderSpecialisation",
      "Sponsors", "ProgramLeader", "Training", "Staff", "Trainer", "RosterSeason", "Contract", "ProgramMaker",
      "Transfers", "Finance", "TeamManager", "Knowledge", "LeaderRequests"}},
    {ESignal::DayTurn,
     {"UpdateCyclistRace", "Calendar", "TeamManager", "Transfers", "ChooseWorldChampionship", "SimulatorEngine",
      "ProgramLeader", "Injuries", "CyclistRaceStats", "Fitness", "StarOfTheYear", "LeaderRequests"}},
    {ESignal::WeekTurn,
     {"Calendar", "Trainer", "Training", "Popularity", "Classification", "Fitness", "Transfers",
      "ManagerSatisfaction"}},
    {ESignal::MonthTurn,
     {"TeamManager", "ClassifPalmares", "ProgramLeader", "RosterSeason", "Finance", "Training", "Transfers"}},
    {ESignal::YearTurn,
     {"YoungRiders", "Contract", "Classification", "ClassifPalmares", "Fitness", "RandomInit", "ProgramLeader",
      "Transfers", "Sponsors", "RosterSeason", "Satisfaction", "Training", "Finance", "ProgramMaker", "TeamManager",
      "ManagerSatisfaction", "LeaderRequests", "SkillTree"}},
    {ESignal::InterSeason,
     {"TeamManager", "YoungRiders", "ManagerSatisfaction", "Contract", "ClassifPalmares", "FindLeaderTypes",
      "FindLeaderSpecialisation", "Sponsors", "Trainer"}},
    {ESignal::PrepareStage, {"RandomWeather", "PrepareTeamsForStage", "SimulatorEngine", "DayFeelings"}},
    {ESignal::PrepareRace, {"RosterSeason", "UpdateCyclistRace", "SimulatorEngine"}},
    {ESignal::PreStage, {"UpdateCyclistRace", "Classification", "Fitness"}},
    {ESignal::PreStageRace, {"UpdateCyclistRace", "Classification", "GiveDossards"}},
    {ESignal::StageEndRace,
     {"ClassifPalmares", "Classification", "NewsRaceResults", "Satisfaction", "Popularity", "Finance",
      "ManagerSatisfaction", "Transfers", "Knowledge", "SkillTree", "CyclistRaceStats"}},
    {ESignal::StageEnd, {"SimulatorEngine", "Fitness"}},
    {ESignal::ClassificationResult, {"Popularity"}},
};

const std::vector<SOrder> RACE = {
    {ESignal::InitBeforeTeamSelected, {"Satisfaction", "Fitness", "FindLeaderTypes", "Equipments", "TeamManager"}},
    {ESignal::NewSeasonDate, {}},
    {ESignal::Init, {}},
    {ESignal::PrepareStage, {"RandomWeather", "PrepareTeamsForStage", "SimulatorEngine", "DayFeelings"}},
    {ESignal::PrepareRace, {"RosterRace", "UpdateCyclistRace", "SimulatorEngine"}},
    {ESignal::PreStage, {"UpdateCyclistRace", "Classification"}},
    {ESignal::PreStageRace, {"UpdateCyclistRace", "Classification", "GiveDossards"}},
    {ESignal::DayTurn, {"UpdateCyclistRace", "Injuries", "Fitness"}},
    {ESignal::WeekTurn, {}},
    {ESignal::MonthTurn, {}},
    {ESignal::YearTurn, {}},
    {ESignal::InterSeason, {}},
    {ESignal::StageEndRace, {"Classification"}},
    {ESignal::StageEnd, {"SimulatorEngine"}},
};

const std::vector<SOrder> TRACK = {
    {ESignal::InitBeforeTeamSelected, {}},
    {ESignal::Init, {}},
    {ESignal::PrepareStage, {"RandomWeather", "PrepareTeamsForStage"}},
    {ESignal::PrepareRace, {"UpdateCyclistRace"}},
    {ESignal::PreStage, {"UpdateCyclistRace"}},
    {ESignal::PreStageRace, {"UpdateCyclistRace", "GiveDossards"}},
    {ESignal::DayTurn, {}},
    {ESignal::StageEndRace, {"TrackClassification"}},
    {ESignal::StageEnd, {}},
};

const std::vector<SOrder> MULTI = {
    {ESignal::InitBeforeTeamSelected, {"Fitness", "FindLeaderTypes", "Equipments", "Calendar"}},
    {ESignal::Init, {"TeamManager"}},
    {ESignal::PrepareStage, {"RandomWeather", "PrepareTeamsForStage", "SimulatorEngine", "DayFeelings"}},
    {ESignal::PrepareRace, {"RosterRace", "UpdateCyclistRace", "SimulatorEngine"}},
    {ESignal::PreStage, {"UpdateCyclistRace", "Classification"}},
    {ESignal::PreStageRace, {"UpdateCyclistRace", "Classification", "GiveDossards"}},
    {ESignal::DayTurn, {}},
    {ESignal::WeekTurn, {}},
    {ESignal::MonthTurn, {}},
    {ESignal::YearTurn, {}},
    {ESignal::InterSeason, {}},
    {ESignal::NewSeasonDate, {}},
    {ESignal::StageEndRace, {"TrackClassification", "Classification"}},
    {ESignal::StageEnd, {"SimulatorEngine"}},
};

class ModeConnectionsTest : public ManagerTest
{
protected:
    // Reads who is linked on each signal of the table, in calling order, against the order the
    // mode must have (the same for stand-ins and real processes; the Bot left out); then
    // reconnects and checks again.
    void Check(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p, const std::vector<SOrder>& orders)
    {
        const auto slots = GM2_ListSlots(p);
        for (int round = 0; round < 2; ++round)
        {
            for (const SOrder& order : orders)
            {
                SCOPED_TRACE(static_cast<int>(order.m_eSignal));
                Names heard;
                for (const void* object : Listeners(m, p, order.m_eSignal))
                {
                    if (object == static_cast<const void*>(p.m_poBot))
                        continue;
                    std::string name = "(not a process of the mode)";
                    for (const auto& [slot, process] : slots)
                        if (process == object)
                            name = slot;
                    heard.push_back(name);
                }
                EXPECT_EQ(heard, order.m_vListeners);
            }
            m.m_fn_vConnectProcesses(); // a second connection gives the same links
        }
    }
    static void CheckBotLast(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p)
    {
        ASSERT_NE(p.m_poBot, nullptr);
        EXPECT_TRUE(p.m_poBot->m_oOnDayTurn.IsLinkedTo(&m.m_oSignalDayTurn));
        EXPECT_TRUE(p.m_poBot->m_oOnWeekTurn.IsLinkedTo(&m.m_oSignalWeekTurn));
        EXPECT_TRUE(p.m_poBot->m_oOnMonthTurn.IsLinkedTo(&m.m_oSignalMonthTurn));
        EXPECT_TRUE(p.m_poBot->m_oOnYearTurn.IsLinkedTo(&m.m_oSignalYearTurn));
        // Twenty-two stand-ins and the Bot.
        EXPECT_EQ(m.m_oSignalDayTurn.GetLinkCount(), 23u);
    }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
};

TEST_F(ModeConnectionsTest, Career)
{
    GM2_CGameManager_Career m(m_poWorld.get());
    EXPECT_EQ(m.GetProcesses().size(), 41u);
    EXPECT_EQ(m.GetProcesses()[33]->GetName(), "Bot");
    EXPECT_EQ(m.GetProcesses()[31]->GetName(), "Build CALENDAR");
    EXPECT_EQ(m.GetProcesses()[3]->GetName(), "UNNAMED");
    Check(m, m.GetModeProcesses(), CAREER);
    CheckBotLast(m, m.GetModeProcesses());
    EXPECT_EQ(m.m_fn_poGetModeObject(), m.GetModeProcesses().m_poRandomInit);
    EXPECT_TRUE(m_oLog.Contains("<SFLB_GM2_CGameManager_Career_ConnectProcesses>"));
    EXPECT_TRUE(m_oLog.Contains("</SFLB_GM2_CGameManager_Career_ConnectProcesses>"));
}

// The season processes that exist are linked on the signals of their modes, once each.
TEST_F(ModeConnectionsTest, SeasonProcessesAreLinkedOnTheirSignals)
{
    GM2_CGameManager_Career career(m_poWorld.get());
    const GM2_CModeProcesses& p = career.GetModeProcesses();
    ASSERT_NE(p.m_poFitness, nullptr);
    ASSERT_NE(p.m_poInjuries, nullptr);
    EXPECT_EQ(career.GetProcesses()[2]->GetName(), "Process Fitness");
    EXPECT_TRUE(p.m_poFitness->m_oOnInitBeforeTeamSelected.IsLinkedTo(&career.m_oSignalInitBeforeTeamSelected));
    EXPECT_TRUE(p.m_poFitness->m_oOnInit.IsLinkedTo(&career.m_oSignalInit));
    EXPECT_TRUE(p.m_poFitness->m_oOnPreStage.IsLinkedTo(&career.m_oSignalPreStage));
    EXPECT_TRUE(p.m_poFitness->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));
    EXPECT_TRUE(p.m_poFitness->m_oOnWeekTurn.IsLinkedTo(&career.m_oSignalWeekTurn));
    EXPECT_TRUE(p.m_poFitness->m_oOnYearTurn.IsLinkedTo(&career.m_oSignalYearTurn));
    EXPECT_TRUE(p.m_poFitness->m_oOnStageEnd.IsLinkedTo(&career.m_oSignalStageEnd));
    EXPECT_TRUE(p.m_poInjuries->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));
    EXPECT_EQ(career.m_oSignalDayTurn.GetLinkCount(), 23u);
    // The sponsors process on its eight career links, the equipment process on its four.
    ASSERT_NE(p.m_poSponsors, nullptr);
    EXPECT_EQ(p.m_poSponsors->GetName(), "Sponsors");
    EXPECT_TRUE(p.m_poSponsors->m_oOnInit.IsLinkedTo(&career.m_oSignalInit));
    EXPECT_TRUE(p.m_poSponsors->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));
    EXPECT_TRUE(p.m_poSponsors->m_oOnMonthTurn.IsLinkedTo(&career.m_oSignalMonthTurn));
    EXPECT_TRUE(p.m_poSponsors->m_oOnYearTurn.IsLinkedTo(&career.m_oSignalYearTurn));
    EXPECT_TRUE(p.m_poSponsors->m_oOnInterSeason.IsLinkedTo(&career.m_oSignalInterSeason));
    EXPECT_TRUE(p.m_poSponsors->m_oOnPreStageRace.IsLinkedTo(&career.m_oSignalPreStageRace));
    EXPECT_TRUE(p.m_poSponsors->m_oOnStageEnd.IsLinkedTo(&career.m_oSignalStageEnd));
    EXPECT_TRUE(p.m_poSponsors->m_oOnClassificationResult.IsLinkedTo(&p.m_poClassification->m_sigResultCode));
    ASSERT_NE(p.m_poEquipments, nullptr);
    EXPECT_EQ(career.GetProcesses()[3].get(), static_cast<GM2_CGameProcess*>(p.m_poEquipments));
    EXPECT_TRUE(p.m_poEquipments->m_oOnInit.IsLinkedTo(&career.m_oSignalInit));
    EXPECT_TRUE(p.m_poEquipments->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));
    EXPECT_TRUE(p.m_poEquipments->m_oOnYearTurn.IsLinkedTo(&career.m_oSignalYearTurn));
    EXPECT_TRUE(p.m_poEquipments->m_oOnPreStage.IsLinkedTo(&career.m_oSignalPreStage));
    EXPECT_FALSE(p.m_poEquipments->m_oOnInitBeforeTeamSelected.IsLinkedTo(&career.m_oSignalInitBeforeTeamSelected));
    // The rider invitations: the career's day turn and end of stage; the pro-cyclist mode has none.
    ASSERT_NE(p.m_poCyclistInvitation, nullptr);
    EXPECT_EQ(p.m_poCyclistInvitation->GetName(), "CyclistInvitation");
    EXPECT_TRUE(p.m_poCyclistInvitation->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));
    EXPECT_TRUE(p.m_poCyclistInvitation->m_oOnStageEndRace.IsLinkedTo(&career.m_oSignalStageEndRace));

    GM2_CGameManager_Race race(m_poWorld.get());
    const GM2_CModeProcesses& r = race.GetModeProcesses();
    EXPECT_TRUE(r.m_poFitness->m_oOnInitBeforeTeamSelected.IsLinkedTo(&race.m_oSignalInitBeforeTeamSelected));
    EXPECT_TRUE(r.m_poFitness->m_oOnDayTurn.IsLinkedTo(&race.m_oSignalDayTurn));
    EXPECT_FALSE(r.m_poFitness->m_oOnWeekTurn.IsLinkedTo(&race.m_oSignalWeekTurn));
    EXPECT_TRUE(r.m_poInjuries->m_oOnDayTurn.IsLinkedTo(&race.m_oSignalDayTurn));
    EXPECT_TRUE(r.m_poEquipments->m_oOnInitBeforeTeamSelected.IsLinkedTo(&race.m_oSignalInitBeforeTeamSelected));
    EXPECT_FALSE(r.m_poEquipments->m_oOnDayTurn.IsLinkedTo(&race.m_oSignalDayTurn));

    GM2_CGameManager_ProCyclist pro(m_poWorld.get());
    const GM2_CModeProcesses& q = pro.GetModeProcesses();
    EXPECT_TRUE(q.m_poSponsors->m_oOnInit.IsLinkedTo(&pro.m_oSignalInit));
    EXPECT_TRUE(q.m_poSponsors->m_oOnYearTurn.IsLinkedTo(&pro.m_oSignalYearTurn));
    EXPECT_TRUE(q.m_poSponsors->m_oOnInterSeason.IsLinkedTo(&pro.m_oSignalInterSeason));
    EXPECT_FALSE(q.m_poSponsors->m_oOnDayTurn.IsLinkedTo(&pro.m_oSignalDayTurn));
    EXPECT_EQ(q.m_poCyclistInvitation, nullptr);
}

// The result processes of the career-like modes: real in both, linked where the run orders
// name them, the race records heard by the popularity.
TEST_F(ModeConnectionsTest, ResultProcessesAreLinkedInTheCareerLikeModes)
{
    GM2_CGameManager_Career career(m_poWorld.get());
    GM2_CGameManager_ProCyclist pro(m_poWorld.get());
    for (GM2_CAbstractGameManager* m : {static_cast<GM2_CAbstractGameManager*>(&career), static_cast<GM2_CAbstractGameManager*>(&pro)})
    {
        SCOPED_TRACE(m->GetGameMode());
        const GM2_CModeProcesses& p = static_cast<const GM2_CModeFactory*>(m->GetProcessFactory())->m_oProcesses;
        ASSERT_NE(p.m_poCyclistRaceStats, nullptr);
        ASSERT_NE(p.m_poNewsRaceResults, nullptr);
        ASSERT_NE(p.m_poRacePalmares, nullptr);
        ASSERT_NE(p.m_poStarOfTheYear, nullptr);
        EXPECT_EQ(p.m_poCyclistRaceStats->GetName(), "UNNAMED");
        EXPECT_EQ(p.m_poNewsRaceResults->GetName(), "News Race Results");
        EXPECT_EQ(p.m_poRacePalmares->GetName(), "Race Palmares");
        EXPECT_EQ(p.m_poStarOfTheYear->GetName(), "Star Of The Year");
        EXPECT_TRUE(p.m_poCyclistRaceStats->m_oOnNewSeasonDate.IsLinkedTo(&m->m_oSignalNewSeasonDate));
        EXPECT_TRUE(p.m_poCyclistRaceStats->m_oOnDayTurn.IsLinkedTo(&m->m_oSignalDayTurn));
        EXPECT_TRUE(p.m_poCyclistRaceStats->m_oOnStageEndRace.IsLinkedTo(&m->m_oSignalStageEndRace));
        EXPECT_TRUE(p.m_poNewsRaceResults->m_oOnStageEndRace.IsLinkedTo(&m->m_oSignalStageEndRace));
        EXPECT_TRUE(p.m_poStarOfTheYear->m_oOnDayTurn.IsLinkedTo(&m->m_oSignalDayTurn));
        EXPECT_TRUE(p.m_poPopularity->m_oOnRacePalmares.IsLinkedTo(&p.m_poRacePalmares->m_oSignalPalmares));
    }
}

// The staff process is real in the career and the pro-cyclist game (the pro cyclist's ends no
// contract: no year turn), the scout process in the career only.
TEST_F(ModeConnectionsTest, StaffAndScoutAreLiveWhereTheModesMakeThem)
{
    GM2_CGameManager_Career career(m_poWorld.get());
    const GM2_CModeProcesses& c = career.GetModeProcesses();
    ASSERT_NE(c.m_poStaff, nullptr);
    ASSERT_NE(c.m_poScout, nullptr);
    EXPECT_EQ(c.m_poStaff->GetName(), "Staff");
    EXPECT_EQ(c.m_poScout->GetName(), "Scout");
    EXPECT_TRUE(c.m_poStaff->m_oOnInit.IsLinkedTo(&career.m_oSignalInit));
    EXPECT_TRUE(c.m_poStaff->m_oOnYearTurn.IsLinkedTo(&career.m_oSignalYearTurn));
    EXPECT_TRUE(c.m_poScout->m_oOnInit.IsLinkedTo(&career.m_oSignalInit));
    EXPECT_TRUE(c.m_poScout->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));

    GM2_CGameManager_ProCyclist pro(m_poWorld.get());
    const GM2_CModeProcesses& q = pro.GetModeProcesses();
    ASSERT_NE(q.m_poStaff, nullptr);
    EXPECT_EQ(q.m_poStaff->GetName(), "Staff");
    EXPECT_TRUE(q.m_poStaff->m_oOnInit.IsLinkedTo(&pro.m_oSignalInit));
    EXPECT_FALSE(q.m_poStaff->m_oOnYearTurn.IsLinkedTo(&pro.m_oSignalYearTurn));
    EXPECT_EQ(q.m_poScout, nullptr);
}

TEST_F(ModeConnectionsTest, ProCyclist)
{
    GM2_CGameManager_ProCyclist m(m_poWorld.get());
    EXPECT_EQ(m.GetProcesses().size(), 41u);
    Check(m, m.GetModeProcesses(), PROCYCLIST);
    ASSERT_NE(m.GetModeProcesses().m_poBot, nullptr);
    EXPECT_EQ(m.m_oSignalDayTurn.GetLinkCount(), 13u);
    EXPECT_EQ(m.m_fn_poGetProCyclistTriggers(), nullptr);
}

TEST_F(ModeConnectionsTest, SingleRace)
{
    GM2_CGameManager_Race m(m_poWorld.get());
    EXPECT_EQ(m.GetProcesses().size(), 16u);
    Check(m, m.GetModeProcesses(), RACE);
}

TEST_F(ModeConnectionsTest, Track)
{
    GM2_CGameManager_Track m(m_poWorld.get());
    EXPECT_EQ(m.GetProcesses().size(), 9u);
    Check(m, m.GetModeProcesses(), TRACK);
}

TEST_F(ModeConnectionsTest, Multiplayer)
{
    GM2_CGameManager_Multi m(m_poWorld.get());
    EXPECT_EQ(m.GetProcesses().size(), 15u);
    Check(m, m.GetModeProcesses(), MULTI);
}
}
}

namespace twkmanager
{
namespace
{
// The Random Init and Young Riders processes are real in the career and the pro-cyclist modes:
// the career links the Young Riders on its day turn (reserve teams), the pro cyclist does not.
TEST_F(ModeConnectionsTest, RandomInitAndYoungRidersAreLiveInBothCareers)
{
    GM2_CGameManager_Career career(m_poWorld.get());
    const GM2_CModeProcesses& c = career.GetModeProcesses();
    ASSERT_NE(c.m_poRandomInit, nullptr);
    ASSERT_NE(c.m_poYoungRiders, nullptr);
    EXPECT_EQ(c.m_poRandomInit->GetName(), "Random Init");
    EXPECT_EQ(c.m_poYoungRiders->GetName(), "Young Riders");
    EXPECT_TRUE(c.m_poRandomInit->m_oOnInit.IsLinkedTo(&career.m_oSignalInit));
    EXPECT_TRUE(c.m_poRandomInit->m_oOnYearTurn.IsLinkedTo(&career.m_oSignalYearTurn));
    EXPECT_TRUE(c.m_poRandomInit->m_oOnInterSeason.IsLinkedTo(&career.m_oSignalInterSeason));
    EXPECT_TRUE(c.m_poYoungRiders->m_oOnInitBeforeTeamSelected.IsLinkedTo(&career.m_oSignalInitBeforeTeamSelected));
    EXPECT_TRUE(c.m_poYoungRiders->m_oOnDayTurn.IsLinkedTo(&career.m_oSignalDayTurn));
    EXPECT_TRUE(c.m_poYoungRiders->m_oOnYearTurn.IsLinkedTo(&career.m_oSignalYearTurn));
    EXPECT_TRUE(c.m_poYoungRiders->m_oOnInterSeason.IsLinkedTo(&career.m_oSignalInterSeason));
    EXPECT_EQ(GM2_ListStandIns(career).find("RandomInit"), std::string::npos);
    EXPECT_EQ(GM2_ListStandIns(career).find("YoungRiders"), std::string::npos);

    GM2_CGameManager_ProCyclist pro(m_poWorld.get());
    const GM2_CModeProcesses& p = pro.GetModeProcesses();
    ASSERT_NE(p.m_poRandomInit, nullptr);
    ASSERT_NE(p.m_poYoungRiders, nullptr);
    EXPECT_TRUE(p.m_poRandomInit->m_oOnInit.IsLinkedTo(&pro.m_oSignalInit));
    EXPECT_FALSE(p.m_poRandomInit->m_oOnInterSeason.IsLinkedTo(&pro.m_oSignalInterSeason));
    EXPECT_TRUE(p.m_poYoungRiders->m_oOnInterSeason.IsLinkedTo(&pro.m_oSignalInterSeason));
    EXPECT_FALSE(p.m_poYoungRiders->m_oOnDayTurn.IsLinkedTo(&pro.m_oSignalDayTurn));
}
} // namespace
} // namespace twkmanager
