// Moral impact records, their insertion and the moral process's day turn and queries.
#include "career/moral/gm2_cgameprocess_moral.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"
#include "career/support/career_harness.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

struct TestTrigger : CMoralTriggerEntry
{
    bool m_fn_bEvaluate(int32_t _iValue, int32_t _iCyclist) override
    {
        if (_iCyclist == 0 && m_pvFired)
            m_pvFired->push_back(m_iID);
        if (_iCyclist == 0 && m_fnFire)
            m_fnFire(_iValue);
        return m_bHolds;
    }
    bool m_bHolds = true;
    std::vector<int32_t>* m_pvFired = nullptr;
    std::function<void(int32_t)> m_fnFire;
};

class MoralTest : public ManagerTest
{
protected:
    // The generated mini world and its career manager.
    twkcareer::CareerHarness m_oCareer{7};
    DBS_CDatabase* const m_poWorld = &m_oCareer.Database();
    void SetUp() override
    {
        DBS_CAccessor riders(m_poWorld, DYN_cyclist_IDcyclist);
        DBS_CAccessor teams(m_poWorld, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        {
            const int32_t id = riders.iGet(EROW_Index, row);
            const int32_t team = teams.iGet(EROW_Key, id);
            if (team != DYN_team_LOOSER_TEAM && m_aiRider.size() < 3 &&
                (m_aiRider.empty() || team == teams.iGet(EROW_Key, m_aiRider[0])))
                m_aiRider.push_back(id);
            else if (m_iLooser == 0 && team != teams.iGet(EROW_Key, m_aiRider[0]))
                m_iLooser = id;
        }
        ASSERT_EQ(3u, m_aiRider.size());
        ASSERT_NE(0, m_iLooser);
        teams.iSet(EROW_Key, m_iLooser, DYN_team_LOOSER_TEAM); // a rider without a racing team
        auto trigger = std::make_unique<TestTrigger>();
        trigger->m_iID = 1;
        trigger->m_vecImpactPercent = {{7, 100}, {8, 100}};
        m_poTrigger = trigger.get();
        m_poMoral = std::make_unique<GM2_CGameProcess_Moral>(&m_oCareer.Manager(), nullptr, GM2_CGameProcess_Moral::TRIGGERS_NONE);
        m_poMoral->m_fn_vAddTrigger(std::move(trigger));
    }
    // Impact id's row: moral, duration and revelation as fixed values, limits, priority, conflicts.
    void Define(int32_t id, int32_t moral, int32_t duration, int32_t revelation, int32_t maxCyclist = 5, int32_t maxTeam = 5,
                int32_t priority = 0, std::vector<int32_t> conflicts = {})
    {
        auto set = [&](int32_t column, int32_t value) { DBS_CAccessor(m_poWorld, column).iSet(EROW_Key, id, value); };
        set(STA_impact_moral_value_i_moral_min, moral);
        set(STA_impact_moral_value_i_moral_max, moral);
        set(STA_impact_moral_value_i_duration_min, duration);
        set(STA_impact_moral_value_i_duration_max, duration);
        set(STA_impact_moral_value_i_revelation_min, revelation);
        set(STA_impact_moral_value_i_revelation_max, revelation);
        set(STA_impact_moral_value_i_max_by_cyclist, maxCyclist);
        set(STA_impact_moral_value_i_max_by_team, maxTeam);
        set(STA_impact_moral_value_i_priority, priority);
        SetList(*m_poWorld, STA_impact_moral_value_ilist_conflict, id, conflicts);
        m_poMoral->m_fn_vLoadImpacts();
    }
    int32_t StoredRows() { return DBS_CAccessor(m_poWorld, DYN_cyclist_impact_moral).GetNumRows(); }
    void Days(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            Timer_CTime date(m_oToday);
            m_poMoral->OnDayTurn(&date);
        }
    }

    CDateYMD m_oToday{2027, CMonth(3), 10};
    SignalAnswer<RegSignal_GetCurrentDateYMD> m_oDate{[this] { return m_oToday; }};
    SignalAnswer<RegSignal_GetCurrentStageID> m_oStage{[] { return 0; }};
    std::vector<int32_t> m_aiRider;
    int32_t m_iLooser = 0;
    TestTrigger* m_poTrigger = nullptr;
    std::unique_ptr<GM2_CGameProcess_Moral> m_poMoral;
};

TEST_F(MoralTest, RecordChecksKeepTheMoralWithinBounds)
{
    const struct
    {
        int32_t value;
        bool ok;
    } cases[] = {{-100, true}, {100, true}, {0, true}, {-101, false}, {101, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.ok, CMoralCyclistRecord::CheckMoral(c.value)) << c.value;
        CMoralCyclistRecord record = CMoralCyclistRecord::WithMoral(m_aiRider[0], m_poMoral->m_mapMoralImpact[7], c.value, m_poWorld);
        EXPECT_EQ(c.ok ? c.value : 0, record.m_iMoral) << c.value;
    }
    EXPECT_TRUE(m_oLog.Contains("invalide moral value [-100;100] 101"));
}

TEST_F(MoralTest, InsertStoresTheRecordAndRemoveDeletesItOnce)
{
    Define(7, 20, 10, 0);
    CMoralCyclistRecord record = CMoralCyclistRecord::Draw(m_aiRider[0], m_poMoral->m_mapMoralImpact[7], 0, m_poWorld);
    EXPECT_EQ(1, record.m_iDayRevelation); // not a race impact: one day later
    ASSERT_TRUE(record.InsertOnDB());
    EXPECT_EQ(1, StoredRows());
    EXPECT_FALSE(record.InsertOnDB());
    EXPECT_TRUE(m_oLog.Contains("allready inside database"));
    EXPECT_EQ(20270311, DBS_CAccessor(m_poWorld, DYN_cyclist_impact_moral_value_i_date).iGet(EROW_Key, record.m_ID));
    CMoralCyclistRecord reread(record.m_ID, m_poMoral->m_mapMoralImpact[7], m_poWorld);
    EXPECT_EQ(record.ToString(), reread.ToString());
    EXPECT_TRUE(record.RemoveOnDB());
    EXPECT_FALSE(record.RemoveOnDB());
    EXPECT_TRUE(m_oLog.Contains("CMoralCyclist::RemoveOnDB: impact moral 0 not found"));
    EXPECT_EQ(0, StoredRows());
}

TEST_F(MoralTest, RidersOfTheLooserTeamAreRefused)
{
    Define(7, 20, 10, 0);
    m_poMoral->InsertImpactMoral(m_iLooser, 7);
    EXPECT_EQ(0, StoredRows());
    EXPECT_TRUE(m_oLog.Contains("not found or inside a looser team"));
}

TEST_F(MoralTest, RecordIsRevealedCountedAndEnds)
{
    Define(7, 20, 2, 0);
    Define(8, 15, 5, 0);
    m_poMoral->InsertImpactMoral(m_aiRider[0], 7);
    m_poMoral->InsertImpactMoral(m_aiRider[0], 8);
    ASSERT_EQ(2u, m_poMoral->m_vecMoralCyclist.size());
    EXPECT_EQ(0, m_poMoral->iGetCyclistMoral(m_aiRider[0])); // hidden for one day
    EXPECT_EQ(3, m_poMoral->eGetCurrentCyclistMoralThreshold(m_aiRider[0]));
    Days(1);
    EXPECT_EQ(35, m_poMoral->iGetCyclistMoral(m_aiRider[0]));
    EXPECT_EQ(6, m_poMoral->eGetCurrentCyclistMoralThreshold(m_aiRider[0]));
    Days(2); // impact 7 counts 2 days down and ends
    EXPECT_EQ(15, m_poMoral->iGetCyclistMoral(m_aiRider[0]));
    EXPECT_FALSE(m_poMoral->m_vecMoralCyclist[0]->m_bEnable);
    EXPECT_EQ(0, DBS_CAccessor(m_poWorld, DYN_cyclist_impact_moral_value_b_enable).iGet(EROW_Key, m_poMoral->m_vecMoralCyclist[0]->m_ID));
    m_poMoral->OnYearTurn(nullptr);
    EXPECT_EQ(0, StoredRows());
    EXPECT_TRUE(m_poMoral->m_vecMoralCyclist.empty());
}

TEST_F(MoralTest, RevelationIsCancelledWhenTheConditionNoLongerHolds)
{
    Define(7, 20, 5, 0);
    m_poMoral->InsertImpactMoral(m_aiRider[0], 7);
    m_poTrigger->m_bHolds = false;
    Days(1);
    EXPECT_TRUE(m_poMoral->m_vecMoralCyclist.empty());
    EXPECT_EQ(0, StoredRows());
}

TEST_F(MoralTest, MoralClasses)
{
    Define(7, 0, 50, 0, 9, 9);
    const struct
    {
        int32_t moral, cls;
    } cases[] = {{-31, 0}, {-30, 1}, {-16, 1}, {-15, 2}, {-4, 2}, {-3, 3}, {3, 3}, {4, 4}, {15, 4}, {16, 5}, {30, 5}, {31, 6}};
    for (const auto& c : cases)
    {
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        m_poMoral->m_fn_vAddCyclistImpact(CMoralCyclistRecord::WithMoral(m_aiRider[1], m_poMoral->m_mapMoralImpact[7], c.moral, m_poWorld));
        EXPECT_EQ(c.cls, m_poMoral->eGetCurrentCyclistMoralThreshold(m_aiRider[1])) << c.moral;
    }
}

TEST_F(MoralTest, LimitsPerTeamAndPerRider)
{
    const struct
    {
        int32_t maxCyclist, maxTeam, given; // rows after giving 7 to riders 0, 1, 2 then 0 again
    } cases[] = {{5, 0, 0}, {0, 5, 0}, {5, 2, 2}, {5, 3, 3}};
    for (const auto& c : cases)
    {
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        Define(7, 10, 5, 0, c.maxCyclist, c.maxTeam);
        for (int32_t rider : {m_aiRider[0], m_aiRider[1], m_aiRider[2], m_aiRider[0]})
            m_poMoral->InsertImpactMoral(rider, 7);
        EXPECT_EQ(c.given, StoredRows()) << c.maxCyclist << "/" << c.maxTeam;
    }
}

TEST_F(MoralTest, ConflictsBlockOrReplaceByPriority)
{
    const struct
    {
        int32_t priority7, priority8;
        bool stored8, enabled7;
    } cases[] = {{5, 1, false, true}, {1, 1, true, false}, {1, 5, true, false}};
    for (const auto& c : cases)
    {
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        Define(7, 10, 5, 0, 5, 5, c.priority7);
        Define(8, -10, 5, 0, 5, 5, c.priority8, {7});
        m_poMoral->InsertImpactMoral(m_aiRider[0], 7);
        m_poMoral->InsertImpactMoral(m_aiRider[0], 8);
        EXPECT_EQ(c.stored8 ? 2 : 1, StoredRows()) << c.priority7 << "/" << c.priority8;
        EXPECT_EQ(c.enabled7, m_poMoral->m_vecMoralCyclist[0]->m_bEnable) << c.priority7 << "/" << c.priority8;
    }
}

TEST_F(MoralTest, MissingDefinitionsAreReportedNotFollowed)
{
    Define(8, -10, 5, 0, 5, 5, 0, {250});
    m_poMoral->InsertImpactMoral(m_aiRider[0], 8);
    EXPECT_TRUE(m_oLog.Contains("InsertImpactMoral: impact moral do not exist"));
    m_poMoral->InsertImpactMoral(m_aiRider[0], 200);
    EXPECT_TRUE(m_oLog.Contains("STA_impact_moral.IDimpact_moral not found"));
    EXPECT_EQ(-1, m_poMoral->iGetImpactMoralRemainingTimeThreshold(200));
    EXPECT_EQ(0, StoredRows());
}

TEST_F(MoralTest, RemainingTimeClasses)
{
    const struct
    {
        int32_t duration, cls;
    } cases[] = {{0, -1}, {1, 0}, {14, 0}, {15, 1}, {24, 1}, {25, 2}, {89, 2}, {90, 3}};
    for (const auto& c : cases)
    {
        Define(7, 0, c.duration, 0);
        EXPECT_EQ(c.cls, m_poMoral->iGetImpactMoralRemainingTimeThreshold(7)) << c.duration;
    }
}

TEST_F(MoralTest, WeekTurnFiresItsTriggersBySeason)
{
    std::vector<int32_t> fired;
    for (int32_t id : {2, 3, 4, 15, 16, 17})
    {
        auto trigger = std::make_unique<TestTrigger>();
        trigger->m_iID = static_cast<uint8_t>(id);
        trigger->m_pvFired = &fired;
        m_poMoral->m_fn_vAddTrigger(std::move(trigger));
    }
    const struct
    {
        int32_t month, day;
        std::vector<int32_t> triggers;
    } cases[] = {
        {4, 30, {4, 15, 16, 17}}, {5, 1, {2, 3, 4, 15, 16, 17}}, {10, 1, {2, 3, 15, 16, 17}},
        {1, 10, {}},              {1, 15, {15}},                 {2, 1, {15, 16, 17}},
    };
    for (const auto& c : cases)
    {
        fired.clear();
        Timer_CTime date(CDateYMD(2027, CMonth(c.month), c.day));
        m_poMoral->OnWeekTurn(&date);
        EXPECT_EQ(c.triggers, fired) << c.month << "/" << c.day;
    }
}

TEST_F(MoralTest, MissingFiredTriggersAreReported)
{
    Timer_CTime date(CDateYMD(2027, CMonth(6), 1));
    m_poMoral->OnMonthTurn(&date);
    EXPECT_TRUE(m_oLog.Contains("STA_trigger_moral id 20 not loaded"));
    EXPECT_TRUE(m_oLog.Contains("STA_trigger_moral id 25 not loaded"));
}

TEST_F(MoralTest, NewsOnlyForThePlayersRiders)
{
    auto set = [&](int32_t column, int32_t value) { DBS_CAccessor(m_poWorld, column).iSet(EROW_Key, 7, value); };
    Define(7, 20, 2, 0);
    const int32_t news = DBS_CAccessor(m_poWorld, STA_impact_moral_fkIDloc_news_start).iGet(EROW_Key, 7);
    ASSERT_GT(news, 0);
    int32_t userRider = 0, otherRider = 0;
    DBS_CAccessor teams(m_poWorld, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.iGet(EROW_Index, row);
        int32_t& rider = team == m_oCareer.UserTeam() ? userRider : otherRider;
        if (rider == 0 && team != DYN_team_LOOSER_TEAM)
            rider = teams.GetRow(row, EROW_Index, EROW_Key);
    }
    ASSERT_NE(0, userRider);
    ASSERT_NE(0, otherRider);
    SignalAnswer<RegSignal_GetUserTeamID> user{[this] { return m_oCareer.UserTeam(); }};
    auto count = [&] { return DBS_CAccessor(m_poWorld, DYN_news).GetNumRows(); };
    const struct
    {
        bool user, subject;
        int32_t news; // start and end news posted
    } cases[] = {{true, true, 2}, {false, true, 0}, {true, false, 1}};
    for (const auto& c : cases)
    {
        set(STA_impact_moral_fkIDloc_news_object_start, c.subject ? news : 0);
        m_poMoral->m_fn_vLoadImpacts();
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        const int32_t before = count();
        m_poMoral->InsertImpactMoral(c.user ? userRider : otherRider, 7);
        ASSERT_EQ(1u, m_poMoral->m_vecMoralCyclist.size());
        Days(4); // revealed, then two days, then ended
        EXPECT_FALSE(m_poMoral->m_vecMoralCyclist[0]->m_bEnable);
        EXPECT_EQ(before + c.news, count()) << c.user << c.subject;
    }
}

TEST_F(MoralTest, RaceImpactsEndWithTheStage)
{
    auto race = std::make_unique<TestTrigger>();
    race->m_iID = 18;
    race->m_bRace = true;
    race->m_vecImpactPercent = {{4, 100}};
    TestTrigger* trigger = race.get();
    m_poMoral->m_fn_vAddTrigger(std::move(race));
    Define(4, -20, 0, 0); // impact 4 ends at its first end check
    ASSERT_TRUE(m_poMoral->m_mapMoralImpact[4]->m_poTrigger == trigger);
    const int32_t stage = DBS_CAccessor(m_poWorld, STA_stage_IDstage).iGet(EROW_Index, 0);
    const int32_t raceId = DBS_CAccessor(m_poWorld, STA_stage_fkIDrace).iGet(EROW_Key, stage);
    ASSERT_NE(0, raceId);
    DBS_CAccessor(m_poWorld, DYN_cyclist_fkIDrace).iSet(EROW_Key, m_aiRider[0], raceId);
    const struct
    {
        bool duringStage;
        size_t kept; // records after the stage end
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases)
    {
        m_poMoral->m_fn_vRemoveAllCyclistImpacts();
        if (!c.duringStage)
        {
            m_poMoral->InsertImpactMoral(m_aiRider[0], 4);
            ASSERT_EQ(1u, m_poMoral->m_vecMoralCyclist.size());
            EXPECT_EQ(0, m_poMoral->m_vecMoralCyclist[0]->m_iDayRevelation); // race impacts show at once
            EXPECT_EQ(-20, m_poMoral->iGetCyclistMoral(m_aiRider[0]));
            Days(3); // no remaining days and a race impact: the day turns leave it enabled
            EXPECT_TRUE(m_poMoral->m_vecMoralCyclist[0]->m_bEnable);
        }
        m_poMoral->OnPreStageRace(raceId);
        trigger->m_fnFire = [&](int32_t) {
            if (c.duringStage)
                m_poMoral->InsertImpactMoral(m_aiRider[0], 4);
        };
        m_poMoral->OnEndStage(stage, nullptr);
        trigger->m_fnFire = nullptr;
        ASSERT_EQ(c.kept, m_poMoral->m_vecMoralCyclist.size()) << c.duringStage;
        EXPECT_EQ(static_cast<int32_t>(c.kept), StoredRows()) << c.duringStage;
        EXPECT_EQ(0, m_poMoral->iGetCyclistMoral(m_aiRider[0])) << c.duringStage;
    }
}

TEST_F(MoralTest, TeamMotivation)
{
    const int32_t team = DBS_CAccessor(m_poWorld, DYN_cyclist_fkIDteam).iGet(EROW_Key, m_aiRider[0]);
    EXPECT_EQ(0.0f, m_poMoral->fGetTeamMotivationValue(team, 999999));
    const struct
    {
        float value;
        int32_t cls;
    } cases[] = {{-30.5f, 0}, {-30.0f, 1}, {-15.0f, 2}, {-3.0f, 3}, {3.9f, 3}, {4.0f, 4}, {16.0f, 5}, {31.0f, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(c.cls, GM2_CGameProcess_Moral::s_fn_eGetTeamMotivationThreshold(c.value)) << c.value;
}
} // namespace
