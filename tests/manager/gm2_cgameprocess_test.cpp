// The process base and the abstract manager: process list, member signals, connection seam,
// notifications, the re-entry lock and the answered registered signals.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager_test_support.h"
#include "recording_process.h"

#include "database/dbs_caccessor.h"

#include <gtest/gtest.h>

namespace
{
using twkmanager::RecordingFactory;
using twkmanager::RecordingProcess;

class ProcessTest : public twkmanager::ManagerTest
{
protected:
    std::unique_ptr<GM2_CAbstractGameManager> MakeManager(int32_t mode = GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        auto factory = std::make_unique<RecordingFactory>(&m_vJournal);
        m_poFactory = factory.get();
        return std::make_unique<GM2_CAbstractGameManager>(m_poWorld.get(), mode, std::move(factory));
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = twkmanager::MakeFixtureWorld();
    std::vector<std::string> m_vJournal;
    RecordingFactory* m_poFactory = nullptr;
};

TEST_F(ProcessTest, TheBaseProcessNamesItselfAndIsReadyOnlyAfterLoading)
{
    auto manager = std::make_unique<GM2_CAbstractGameManager>(m_poWorld.get(), 1, nullptr);
    GM2_CGameProcess process(manager.get());
    EXPECT_EQ("UNNAMED", process.GetName());
    EXPECT_EQ(m_poWorld.get(), process.GetDatabase());
    EXPECT_FALSE(GM2_CGameProcess::m_fn_bIsReady(nullptr));
    EXPECT_FALSE(m_oLog.Contains("not initialized"));
    EXPECT_FALSE(process.m_fn_bIsReady());
    EXPECT_TRUE(m_oLog.Contains("Process UNNAMED not initialized"));
    process.NotifySaveDbServer(); // does nothing
    process.NotifyLoadGame();
    EXPECT_TRUE(GM2_CGameProcess::m_fn_bIsReady(&process));
    process.NotifyLoadGame();
    EXPECT_TRUE(process.IsInit());
    process.m_fn_vLogStart();
    process.m_fn_vLogEnd();
    EXPECT_TRUE(m_oLog.Contains("starting process 'UNNAMED'..."));
    EXPECT_TRUE(m_oLog.Contains("process 'UNNAMED' has ended"));
}

TEST_F(ProcessTest, AProcessKeepsTheDatabaseItWasCreatedWith)
{
    auto manager = MakeManager();
    auto other = twkmanager::MakeEmptyWorld();
    RegSignal_SetGameDatabase::Fire(other.get());
    EXPECT_EQ(other.get(), RegSignal_GetGameDatabase::Fire());
    EXPECT_EQ(m_poWorld.get(), manager->m_poProcessFitness->GetDatabase());
    RegSignal_SetGameDatabase::Fire(m_poWorld.get());
}

TEST_F(ProcessTest, TheFactoryBuildsTheCommonProcessesInOrderAndConnectsThemBetweenTags)
{
    auto manager = MakeManager();
    std::vector<std::string> names;
    for (const auto& process : manager->GetProcesses())
        names.push_back(process->GetName());
    EXPECT_EQ((std::vector<std::string>{"Classification", "Classif Palmares", "Process Fitness", "UNNAMED"}), names);
    EXPECT_EQ(1, m_poFactory->m_iConnections);
    const auto lines = m_oLog.Lines();
    const std::string open = "<SFLB_GM2_CGameManager_Test_ConnectProcesses>";
    const std::string close = "</SFLB_GM2_CGameManager_Test_ConnectProcesses>";
    EXPECT_TRUE(m_oLog.Contains(open));
    EXPECT_TRUE(m_oLog.Contains(close));
    EXPECT_EQ(1, twkmanager::Get(*m_poWorld, GAM_config_fkIDgamemode, 1));

    manager->m_oSignalInit.Emit();
    EXPECT_EQ((std::vector<std::string>{"UNNAMED.init", "Process Fitness.init", "Classif Palmares.init",
                                        "Classification.init"}),
              m_vJournal);
}

TEST_F(ProcessTest, ConnectingTwiceGivesTheSameLinksAndStageEndKeepsItsOwn)
{
    auto manager = MakeManager();
    manager->m_fn_vConnectProcesses();
    EXPECT_EQ(2, m_poFactory->m_iConnections);
    EXPECT_EQ(4u, manager->m_oSignalInit.GetLinkCount());
    EXPECT_EQ(4u, manager->m_oSignalDayTurn.GetLinkCount());
    EXPECT_EQ(1u, manager->m_oSignalStageEnd.GetLinkCount()); // not cleared, duplicates refused
    manager->m_fn_vDisconnectProcesses();
    EXPECT_EQ(0u, manager->m_oSignalInit.GetLinkCount());
    EXPECT_EQ(0u, manager->m_oSignalNewSeasonDate.GetLinkCount());
    EXPECT_EQ(1u, manager->m_oSignalStageEnd.GetLinkCount());
}

TEST_F(ProcessTest, SignalsCallTheirListenersInLinkOrderWithTheirArguments)
{
    auto manager = MakeManager();
    RecordingFactory::Rec(manager->m_poProcessFitness).m_iStageEndAnswer = 7;
    Timer_CTime date(CDateYMD(2027, 3, 2));
    manager->m_oSignalDayTurn.Emit(&date);
    manager->m_oSignalPrepareStage.Emit(1010);
    EXPECT_EQ(7, manager->m_oSignalStageEnd.Emit(1010));
    manager->m_oSignalNewSeasonDate.Emit(CDateYMD(2028, 1, 1), 1);
    EXPECT_EQ((std::vector<std::string>{"Classification.day 2027/03/02", "Classif Palmares.day 2027/03/02",
                                        "Process Fitness.day 2027/03/02", "UNNAMED.day 2027/03/02",
                                        "Process Fitness.prepare 1010", "Process Fitness.end 1010",
                                        "Classification.season 2028/01/01 1"}),
              m_vJournal);
}

TEST_F(ProcessTest, WithoutProcessesEverySignalDoesNothingAndAnswersZero)
{
    GM2_CAbstractGameManager manager(m_poWorld.get(), 3, nullptr);
    Timer_CTime date;
    manager.m_oSignalInit.Emit();
    manager.m_oSignalInitBeforeTeamSelected.Emit();
    manager.m_oSignalInterSeason.Emit();
    manager.m_oSignalPrepareRace.Emit(10);
    manager.m_oSignalPrepareStage.Emit(1010);
    manager.m_oSignalPreStage.Emit(1010);
    manager.m_oSignalPreStageRace.Emit(10);
    manager.m_oSignalDayTurn.Emit(&date);
    manager.m_oSignalWeekTurn.Emit(&date);
    manager.m_oSignalMonthTurn.Emit(&date);
    manager.m_oSignalYearTurn.Emit(&date);
    manager.m_oSignalStageEndRace.Emit(1010, nullptr);
    manager.m_oSignalNewSeasonDate.Emit(CDateYMD(), 0);
    EXPECT_EQ(0, manager.m_oSignalStageEnd.Emit(1010));
    EXPECT_TRUE(manager.GetProcesses().empty());
}

TEST_F(ProcessTest, NotificationsRunInProcessListOrder)
{
    auto manager = MakeManager();
    manager->m_fn_vNotifySaveDbServer();
    manager->m_fn_vNotifyLoadGame();
    EXPECT_EQ((std::vector<std::string>{"Classification.save", "Classif Palmares.save", "Process Fitness.save",
                                        "UNNAMED.save", "Classification.load", "Classif Palmares.load",
                                        "Process Fitness.load", "UNNAMED.load"}),
              m_vJournal);
    for (const auto& process : manager->GetProcesses())
        EXPECT_TRUE(process->IsInit());
}

TEST_F(ProcessTest, ModesAndTheirTests)
{
    const struct
    {
        int32_t mode;
        bool careerLike, track;
    } cases[] = {{1, true, false}, {2, true, false}, {3, false, false}, {6, false, false}, {7, false, true}, {8, false, true}};
    for (const auto& c : cases)
    {
        GM2_CAbstractGameManager manager(m_poWorld.get(), c.mode, nullptr);
        EXPECT_EQ(c.careerLike, manager.m_fn_bIsCareerLike()) << c.mode;
        EXPECT_EQ(c.track, manager.m_fn_bIsTrackMode()) << c.mode;
    }
}

TEST_F(ProcessTest, AnExceptionInAProcessNeverLeavesTheManagerLocked)
{
    auto manager = MakeManager();
    RecordingFactory::Rec(manager->m_poProcessFitness).m_bThrowOnDayTurn = true;
    Timer_CTime date(CDateYMD(2027, 1, 2));
    EXPECT_THROW(
        {
            GM2_CManagerLock lock(*manager);
            ASSERT_TRUE(lock.Acquired());
            EXPECT_TRUE(manager->m_fn_bGetLock());
            GM2_CManagerLock reentry(*manager);
            EXPECT_FALSE(reentry.Acquired());
            manager->m_oSignalDayTurn.Emit(&date);
        },
        std::runtime_error);
    EXPECT_FALSE(manager->m_fn_bGetLock());
    GM2_CManagerLock again(*manager);
    EXPECT_TRUE(again.Acquired());
}

TEST_F(ProcessTest, AThrowingModeConstructorDestroysWhatWasBuilt)
{
    auto factory = std::make_unique<RecordingFactory>(&m_vJournal);
    factory->m_bThrowInModeProcesses = true;
    EXPECT_THROW(GM2_CAbstractGameManager(m_poWorld.get(), 1, std::move(factory)), std::runtime_error);
    EXPECT_EQ(4, std::count_if(m_vJournal.begin(), m_vJournal.end(),
                               [](const std::string& s) { return s.find(".destroyed") != std::string::npos; }));
    // Nothing answers any more.
    EXPECT_EQ(nullptr, RegSignal_GetGameDatabase::Fire());
}

TEST_F(ProcessTest, DestroyingTheManagerUnlinksEverything)
{
    {
        auto manager = MakeManager();
        EXPECT_EQ(m_poWorld.get(), RegSignal_GetGameDatabase::Fire());
        EXPECT_EQ(2027, RegSignal_GetCurrentYear::Fire());
    }
    EXPECT_EQ(nullptr, RegSignal_GetGameDatabase::Fire());
    EXPECT_EQ(0, RegSignal_GetCurrentYear::Fire());
    EXPECT_EQ(0u, RegSignal_GetCurrentYear::Get().GetConnectionCount());
}

TEST_F(ProcessTest, ADisconnectedProcessOutlivesItsManager)
{
    auto manager = MakeManager();
    RecordingProcess loose(manager.get(), "Loose", nullptr);
    Connect(loose.m_oDayTurn, manager->m_oSignalDayTurn);
    manager.reset();
    EXPECT_EQ(0u, loose.m_oDayTurn.GetLinkCount());
}

TEST_F(ProcessTest, RiderStatesFromInjuriesAndRaces)
{
    auto manager = MakeManager();
    DBS_CDatabase& db = *m_poWorld;
    twkmanager::Set(db, DYN_cyclist_fkIDrace, 11, 10);
    twkmanager::SetFloat(db, DYN_injury_value_f_days_left, 5, 40.0f); // until 10 February
    twkmanager::Set(db, DYN_cyclist_fkIDinjury, 12, 5);
    twkmanager::SetFloat(db, DYN_injury_value_f_days_left, 6, 0.0f);
    twkmanager::Set(db, DYN_cyclist_fkIDinjury, 13, 6);
    RegSignal_UpdateCyclistStates::Fire();
    EXPECT_EQ(1, twkmanager::Get(db, DYN_cyclist_fkIDcyclist_state, 11));
    EXPECT_EQ(9, twkmanager::Get(db, DYN_cyclist_fkIDcyclist_state, 12));
    EXPECT_EQ(3, twkmanager::Get(db, DYN_cyclist_fkIDcyclist_state, 13));
    EXPECT_EQ(3, twkmanager::Get(db, DYN_cyclist_fkIDcyclist_state, 14));
}
}
