// The pro-cyclist rider's calendar: day occupancy (with the day map's end), the ranking of his
// races and the class-26 entries.
#include "career/calendar/gm2_procyclistcalendar.h"
#include "career/calendar/uci_rules.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace
{
TEST(ProCyclistCalendarTest, DayOccupancyStates)
{
    // Taken days: 100..105 and 360..365. (first, last, state)
    GM2_DayMap days;
    for (int32_t day = 100; day <= 105; ++day)
        days.set(day);
    for (int32_t day = 360; day <= 365; ++day)
        days.set(day);
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {108, 110, 3},  // window 108..120 free
        {103, 104, 10}, // on taken days
        {95, 98, 6},    // day 100 within the ten days after
        {89, 89, 3},    // window ends on day 99
        {90, 90, 6},    // window reaches day 100
        {362, 15, 3},   // across the new year: no clash examined
        {350, 352, 6},  // window 350..362 reaches a taken day
        {364, 365, 10}, // window past day 365 is clipped
        {0, 0, 3},
    };
    for (const auto& [first, last, state] : cases)
    {
        SCOPED_TRACE(testing::Message() << first << ".." << last);
        EXPECT_EQ(state, GetDayOccupancyState(first, last, days));
    }
    GM2_DayMap free;
    EXPECT_EQ(3, GetDayOccupancyState(358, 365, free)); // e + 10 = 375: clipped, nothing out of range
}

class ProCyclistCalendarBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_SeedSharedGenerator(3);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST, nullptr);
        DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
        m_iRider = teams.GetRow(0, EROW_Index, EROW_Key);
        m_iTeam = teams.iGet(EROW_Index, 0);
        DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
        const int32_t key = profile.GetNumRows() > 0 ? profile.GetRow(0, EROW_Index, EROW_Key) : profile.AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, key, m_iTeam);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDcyclist).iSet(EROW_Key, key, m_iRider);
        DBS_CAccessor levels(&m_oDatabase, STA_UCI_class_value_i_procyclist_level);
        for (int32_t row = 0; row < levels.GetNumRows(); ++row)
            levels.iSet(EROW_Index, row, 0);
    }
    void TearDown() override
    {
        GM2_SetProCyclistRaceScorer(nullptr);
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
    int32_t Subscription(int32_t _iRace)
    {
        const int32_t key = m_poManager->m_fn_iGetTeamRaceParticipationKey(m_iTeam, _iRace);
        return DBS_CAccessor(&m_oDatabase, DYN_team_race_fkIDsubscription_state).iGet(EROW_Key, key);
    }
    // Moves race 18's stages onto race 4's day so that the two clash.
    void Clash()
    {
        const int32_t day = DBS_CAccessor(&m_oDatabase, STA_stage_value_i_date).iGet(EROW_Key,
            DBS_CAccessor(&m_oDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, 4));
        DBS_CAccessor dates(&m_oDatabase, STA_stage_value_i_date);
        const int32_t first = DBS_CAccessor(&m_oDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, 18);
        const int32_t last = DBS_CAccessor(&m_oDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, 18);
        for (int32_t stage = first; stage <= last; stage += 1000)
            dates.iSet(EROW_Key, stage, day);
    }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    int32_t m_iRider = 0;
    int32_t m_iTeam = 0;
};

TEST_F(ProCyclistCalendarBuildTest, BestScoredRaceIsTakenAndAClashingOneIsRefused)
{
    Clash();
    for (int32_t race : {4, 18, 41})
        RegSignal_AddInvitationState::Fire(m_iTeam, race, EINVITATION_WaitingWildcard, 0.0f);
    const std::map<int32_t, float> scores = {{4, 10.0f}, {18, 50.0f}, {41, 20.0f}};
    GM2_SetProCyclistRaceScorer([&](int32_t _iRider, int32_t _iRace) {
        EXPECT_EQ(m_iRider, _iRider);
        return scores.at(_iRace);
    });
    GM2_BuildProCyclistCalendar(&m_oDatabase, 0);
    EXPECT_EQ(3, Subscription(18));
    EXPECT_EQ(10, Subscription(4)); // on race 18's days
    EXPECT_EQ(3, Subscription(41));
}

TEST_F(ProCyclistCalendarBuildTest, WithoutScoringTheRacesGoInDateOrderAndAReportSaysSo)
{
    Clash();
    for (int32_t race : {18, 4})
        RegSignal_AddInvitationState::Fire(m_iTeam, race, EINVITATION_WaitingWildcard, 0.0f);
    twktest::CapturedLog log;
    GM2_BuildProCyclistCalendar(&m_oDatabase, 0);
    EXPECT_TRUE(log.Contains("No rider race scoring"));
    // Same first-stage date: table order of the rows decides, race 18 first.
    EXPECT_EQ(3, Subscription(18));
    EXPECT_EQ(10, Subscription(4));
}

TEST_F(ProCyclistCalendarBuildTest, LevelBelowTheClassRequirementKeepsState6)
{
    DBS_CAccessor(&m_oDatabase, STA_UCI_class_value_i_procyclist_level).iSet(EROW_Key, 2, 5);
    RegSignal_AddInvitationState::Fire(m_iTeam, 41, EINVITATION_WaitingWildcard, 0.0f); // class 2
    RegSignal_AddInvitationState::Fire(m_iTeam, 4, EINVITATION_WaitingWildcard, 0.0f);  // class 1
    GM2_SetProCyclistRaceScorer([](int32_t, int32_t) { return 1.0f; });
    GM2_BuildProCyclistCalendar(&m_oDatabase, 4);
    EXPECT_EQ(6, Subscription(41));
    EXPECT_EQ(3, Subscription(4));
}

TEST_F(ProCyclistCalendarBuildTest, PickedRidersAreTheTeamsOthersUpToTheClassCount)
{
    DBS_CAccessor(&m_oDatabase, STA_UCI_class).AddRow(EROW_Key, 26);
    for (const auto& [wanted, expected] : {std::pair{6, 6}, std::pair{40, 9}, std::pair{0, 0}})
    {
        SCOPED_TRACE(wanted);
        DBS_CAccessor(&m_oDatabase, STA_UCI_class_value_i_num_riders).iSet(EROW_Key, 26, wanted);
        const int32_t key = RegSignal_AddInvitationState::Fire(m_iTeam, 4, 1, 1.0f);
        GM2_PickRaceRiders(&m_oDatabase, m_iRider, key);
        DBS_CAccessor list(&m_oDatabase, DYN_team_race_ilist_fkIDcyclist);
        ASSERT_EQ(expected, list.GetListSize(EROW_Key, key)); // the mini teams have 10 riders
        for (int32_t i = 0; i < expected; ++i)
        {
            const int32_t rider = list.iListGet(EROW_Key, key, i);
            EXPECT_NE(m_iRider, rider);
            EXPECT_EQ(m_iTeam, DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider));
        }
    }
}
}
