// The race-day processes inside the real career manager on the mini world: a race day through
// the career's connection routine, and a year of turns with the dated events.
#include "career/calendar/gm2_cgameprocess_event.h"
#include "manager/gm2_cgamemanager_career.h"
#include "race_fixture.h"

namespace
{
using namespace racetest;

class CareerIntegrationTest : public RaceDayTest
{
protected:
    void StartCareer()
    {
        m_poCareer = std::make_unique<GM2_CGameManager_Career>(&m_oDatabase);
        m_poManager.reset();
    }
    void PlayTo(const CDateYMD& _oDate)
    {
        Timer_CTime date(_oDate);
        m_poCareer->m_fn_vPlayTurns(&date);
    }
    void TearDown() override
    {
        m_poCareer.reset();
        RaceDayTest::TearDown();
    }
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(CareerIntegrationTest, ARaceDayThroughTheCareersConnectionRoutine)
{
    StartCareer();
    GM2_CGameManager_Career& m = *m_poCareer;
    ASSERT_NE(nullptr, m.GetModeProcesses().m_poSimulatorEngine);
    SetHumanTeam(3);
    std::map<int32_t, GM2_CRoster> rosters;
    for (int32_t team : {1, 2, 3, 4})
    {
        m.m_fn_iAddInvitationState(team, 18, 3, 0.0f);
        GM2_CRoster roster;
        const std::vector<int32_t> riders = TeamRiders(team);
        for (size_t i = 0; i < 8 && i < riders.size(); ++i)
            roster.m_fn_vAddCyclist(riders[i]);
        GM2_SetRaceRoster(18, team, roster);
        rosters[team] = roster;
    }
    PlayTo(D(5, 10));
    m.m_oSignalPrepareRace.Emit(18);
    m.m_oSignalPrepareStage.Emit(1018);
    m.m_oSignalPreStageRace.Emit(18);
    m.m_oSignalPreStage.Emit(1018);
    std::set<int32_t> firsts;
    for (auto& [team, roster] : rosters)
    {
        std::set<int32_t> numbers;
        for (int32_t rider : roster.GetSet())
        {
            EXPECT_EQ(18, RiderRace(rider));
            numbers.insert(Dossard(rider));
        }
        EXPECT_EQ(8u, numbers.size());
        EXPECT_EQ(1, *numbers.begin() % 10);
        firsts.insert(*numbers.begin());
        EXPECT_EQ(18, DBS_CAccessor(&m_oDatabase, DYN_team_fkIDrace).iGet(EROW_Key, team));
    }
    EXPECT_EQ((std::set<int32_t>{1, 11, 21, 31}), firsts);
    for (const auto& slot : Slots())
        EXPECT_EQ(3, slot[1]);
    EXPECT_EQ(8u, Slots().size());

    m.m_oSignalStageEnd.Emit(1018);
    for (const auto& [stage, day] : {std::pair{2018, 11}, {3018, 12}})
    {
        PlayTo(D(5, day));
        m.m_oSignalPrepareStage.Emit(stage);
        m.m_oSignalPreStage.Emit(stage);
        m.m_oSignalStageEnd.Emit(stage);
    }
    EXPECT_EQ(8u, Slots().size()); // marked, deleted by the next day turn
    EXPECT_EQ(18, RiderRace(rosters[1].m_fn_iGetCyclist(0)));
    PlayTo(D(5, 13));
    EXPECT_TRUE(Slots().empty());
    for (auto& [team, roster] : rosters)
        for (int32_t rider : roster.GetSet())
            EXPECT_EQ(0, RiderRace(rider));
}

TEST_F(CareerIntegrationTest, AYearOfTurnsFiresTheInterSeasonOnceAndRebuildsTheEventsAtTheYearTurn)
{
    StartCareer();
    GM2_CGameManager_Career& m = *m_poCareer;
    m.m_fn_vInit();
    EXPECT_EQ(Y, GetEventYear());
    std::vector<std::string> interSeasons;
    struct Counter
    {
        GM2_CAbstractGameManager* m;
        std::vector<std::string>* days;
        void On() { days->push_back(m->m_fn_oGetCurrentDateYMD().ToString(false)); }
    } counter{&m, &interSeasons};
    GM2_CAbstractGameManager::VoidConnection slot(&counter, &Counter::On);
    Connect(slot, m.m_oSignalInterSeason);
    std::map<int32_t, int32_t> firstDays; // kind -> days on which one of its events starts
    CDateYMD day = D(1, 2);
    const CDateYMD end(Y + 1, CMonth(1), 3);
    while (day.ToInt() <= end.ToInt())
    {
        PlayTo(day);
        for (GM2_CEvent* event : GetEventsAtDate(day))
            if (event->GetStart() == day && day.GetYear() == Y)
                ++firstDays[event->GetKind()];
        day.AddDay(1);
    }
    // The turns ran with the previous day as current date: the inter-season fired on 25 October.
    EXPECT_EQ(std::vector<std::string>{"2027/10/24"}, interSeasons);
    EXPECT_EQ(9, firstDays[EDATEDEVENT_TransferDraft]);
    EXPECT_EQ(1, firstDays[EDATEDEVENT_InterSeason]);
    EXPECT_EQ(1, firstDays[EDATEDEVENT_MarketOpening]);
    EXPECT_EQ(9, firstDays[EDATEDEVENT_Roster_Assistant_Mail]);
    // The year turn rebuilt the list for the new year before its first day turn.
    EXPECT_EQ(Y + 1, GetEventYear());
    EXPECT_TRUE(IsEventAtDate(EDATEDEVENT_Roster_AssistantFirstPlan, CDateYMD(Y + 1, CMonth(1), 4)));
    EXPECT_FALSE(IsEventAtDate(EDATEDEVENT_MarketOpening, D(8, 1)));

    // The console's jump plays the turns to a date in one step.
    GM2_CGameProcess_Event* event = m.GetModeProcesses().m_poEvent;
    EXPECT_EQ("ok", event->Execute("jump 20280301"));
    EXPECT_EQ(CDateYMD(Y + 1, CMonth(3), 1), m.m_fn_oGetCurrentDateYMD());
}
}
