// The dated event list of a career year and the process "event" on the mini world.
#include "career/calendar/gm2_cgameprocess_event.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t Y = 2027;

CDateYMD D(int32_t _iMonth, int32_t _iDay, int32_t _iYear = Y)
{
    return CDateYMD(_iYear, CMonth(_iMonth), _iDay);
}

class EventListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
        ResetEventList();
    }
    void TearDown() override
    {
        ResetEventList();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
};

TEST_F(EventListTest, TransferDraftHasNineStepsAndGetEventNarrowsTheInterval)
{
    UpdateEvent(GM2_CAbstractGameManager::GAMEMODE_CAREER, Y);
    CDateYMD to = D(12, 31, 9999);
    GM2_CEvent* first = GetEvent(EDATEDEVENT_TransferDraft, CDateYMD(), to);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(D(8, 8), first->GetStart());
    EXPECT_EQ(0, first->GetIndex());
    ASSERT_EQ(9u, first->GetRepetitions().size());
    const CDateYMD steps[] = {D(8, 8), D(8, 17), D(8, 26), D(9, 5), D(9, 14), D(9, 23), D(10, 3), D(10, 12), D(10, 21)};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(steps[i], first->GetRepetitions()[i]->GetStart());

    to = D(12, 31, 9999);
    GM2_CEvent* second = GetEvent(EDATEDEVENT_TransferDraft, D(8, 17), to);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(D(8, 17), second->GetStart());
    EXPECT_EQ(D(8, 17), to); // the caller's "to" became "from"

    twktest::CapturedLog log;
    to = D(12, 31, 9999);
    EXPECT_EQ(nullptr, GetEvent(EDATEDEVENT_TransferDraft, D(8, 18), to));
    EXPECT_TRUE(log.Contains("GetEvent: event TransferDraft not found between date 2027/08/18 Wen and 2027/08/18 Wen"))
        << log.Text();
}

TEST_F(EventListTest, InclusiveBoundsAndPeriodsOfTheCareerYear)
{
    UpdateEvent(GM2_CAbstractGameManager::GAMEMODE_CAREER, Y);
    struct SCase
    {
        int32_t iKind;
        CDateYMD oDate;
        bool bRuns;
    };
    const SCase cases[] = {
        {EDATEDEVENT_InterSeason, D(10, 25), true},   {EDATEDEVENT_InterSeason, D(12, 31), true},
        {EDATEDEVENT_InterSeason, D(10, 24), false},  {EDATEDEVENT_PreContractCareer, D(5, 14), true},
        {EDATEDEVENT_PreContractCareer, D(5, 15), true}, {EDATEDEVENT_PreContractCareer, D(8, 1), false},
        {EDATEDEVENT_ContractCareer, D(10, 20), true}, {EDATEDEVENT_ContractCareer, D(10, 21), true},
        {EDATEDEVENT_Roster_Assistant_Mail, D(2, 26), true}, {EDATEDEVENT_Roster_Assistant_Mail, D(2, 27), false},
        {EDATEDEVENT_Roster_AssistantFirstPlan, D(1, 4), true}, {EDATEDEVENT_PreContractProCyclist_offert, D(8, 1), false},
        {EDATEDEVENT_ContractProCyclist, D(4, 2), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(GetEventTypeName(c.iKind) + " " + c.oDate.ToString(false));
        EXPECT_EQ(c.bRuns, IsEventAtDate(c.iKind, c.oDate));
    }
    // The second contract period ends the day before the last draft day, the third starts on it.
    CDateYMD to = D(12, 31, 9999);
    GM2_CEvent* contract = GetEvent(EDATEDEVENT_ContractCareer, CDateYMD(), to);
    ASSERT_NE(nullptr, contract);
    ASSERT_EQ(3u, contract->GetRepetitions().size());
    EXPECT_EQ(D(10, 20), contract->GetRepetitions()[1]->GetEnd());
    EXPECT_EQ(D(10, 21), contract->GetRepetitions()[2]->GetStart());
    to = D(12, 5);
    GM2_CEvent* inter = GetEvent(EDATEDEVENT_InterSeason, D(12, 1), to);
    ASSERT_NE(nullptr, inter);
    EXPECT_EQ(D(10, 25), inter->GetStart());
}

TEST_F(EventListTest, RosterMailFallsOnTheTwentySeventhOfFebruaryInALeapYear)
{
    UpdateEvent(GM2_CAbstractGameManager::GAMEMODE_CAREER, 2028);
    EXPECT_TRUE(IsEventAtDate(EDATEDEVENT_Roster_Assistant_Mail, D(2, 27, 2028)));
    EXPECT_FALSE(IsEventAtDate(EDATEDEVENT_Roster_Assistant_Mail, D(2, 26, 2028)));
}

TEST_F(EventListTest, OtherModesKeepTheListEmptyAndProCyclistHasItsContracts)
{
    UpdateEvent(GM2_CAbstractGameManager::GAMEMODE_RACE, Y);
    EXPECT_TRUE(GetAllEvents().empty());
    twktest::CapturedLog log;
    CDateYMD to = D(12, 31, 9999);
    EXPECT_EQ(nullptr, GetEvent(EDATEDEVENT_InterSeason, CDateYMD(), to));

    UpdateEvent(GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST, Y);
    std::vector<std::string> names;
    for (GM2_CEvent* event : GetEventsAtDate(D(8, 1)))
        names.push_back(GetEventTypeName(event->GetKind()));
    EXPECT_EQ((std::vector<std::string>{"MarketOpening", "ContractProCyclist", "ContractProCyclist_Mail"}), names);
    EXPECT_FALSE(IsEventAtDate(EDATEDEVENT_ContractCareer, D(8, 1)));
}

class EventProcessTest : public EventListTest
{
protected:
    void SetUp() override
    {
        EventListTest::SetUp();
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
    }
    DBS_CDatabaseData m_oDatabase;
};

TEST_F(EventProcessTest, SeasonStartBuildsTheYearAndTheConsoleAnswers)
{
    GM2_CAbstractGameManager manager(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
    auto process = std::make_unique<GM2_CGameProcess_Event>(&manager);
    EXPECT_EQ("event", process->GetName());
    Connect(process->m_oOnNewSeasonDate, manager.m_oSignalNewSeasonDate);
    manager.m_oSignalNewSeasonDate.Emit(D(1, 1), 0);
    EXPECT_EQ(Y, GetEventYear());
    EXPECT_TRUE(IsEventAtDate(EDATEDEVENT_MarketOpening, D(8, 1)));

    // The inter-season turn fires on the first day of the event only.
    EXPECT_EQ(1, RegSignal_GetIsInterSeason::Fire(Timer_CTime(D(10, 25)).GetTime()));
    EXPECT_EQ(0, RegSignal_GetIsInterSeason::Fire(Timer_CTime(D(10, 26)).GetTime()));
    EXPECT_EQ(0, RegSignal_GetIsInterSeason::Fire(Timer_CTime(D(12, 31)).GetTime()));

    // A new season replaces the old year's events.
    manager.m_oSignalNewSeasonDate.Emit(D(1, 1, Y + 1), 1);
    EXPECT_FALSE(IsEventAtDate(EDATEDEVENT_MarketOpening, D(8, 1)));
    EXPECT_TRUE(IsEventAtDate(EDATEDEVENT_MarketOpening, D(8, 1, Y + 1)));

    const std::pair<const char*, const char*> commands[] = {
        {"jump 2027", "invalide param use date on format YYYYMMDD"},
        {"jump abcdefgh", "invalide param use date on format YYYYMMDD"},
        {"jump 20271332", "invalide param use date on format YYYYMMDD"},
        {"jump", "invalide param use date on format YYYYMMDD"},
        {"dance", "invalide commande"},
        {"print", "ok"},
    };
    for (const auto& [command, answer] : commands)
    {
        SCOPED_TRACE(command);
        EXPECT_EQ(answer, process->Execute(command));
    }
    EXPECT_EQ("", process->Execute("now")); // 1 January of the old year: nothing runs
    const std::string chart = process->BuildChart(Y + 1);
    EXPECT_NE(std::string::npos, chart.find("Jan;")) << chart.substr(0, 200);
    EXPECT_NE(std::string::npos, chart.find("X;"));

    process.reset();
    EXPECT_TRUE(GetAllEvents().empty()); // destroyed with its manager: the list is cleared
    EXPECT_EQ(0, RegSignal_GetIsInterSeason::Fire(Timer_CTime(D(10, 25, Y + 1)).GetTime()));
}
}
