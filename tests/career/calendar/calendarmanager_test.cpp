// The invitation periods, the dated calendar events of a year and the daily answer to the
// player's requests.
#include "career/calendar/gm2_ccalendarmanager.h"
#include "career/calendar/uci_rules.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <tuple>

namespace
{
constexpr int32_t Y = 2027;
int64_t At(int32_t _iMonth, int32_t _iDay) { return Timer_CTime(CDateYMD(Y, CMonth(_iMonth), _iDay)).GetTime(); }

class CalendarManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
        m_poCalendar = std::make_unique<GM2_CCalendarManager>(&m_oDatabase);
    }
    void TearDown() override
    {
        m_poCalendar.reset();
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
    void SetStageDay(int32_t _iRace, int32_t _iMonth, int32_t _iDay)
    {
        const int32_t stage = DBS_CAccessor(&m_oDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRace);
        DBS_CAccessor(&m_oDatabase, STA_stage_gene_i_month).iSet(EROW_Key, stage, _iMonth);
        DBS_CAccessor(&m_oDatabase, STA_stage_gene_i_day).iSet(EROW_Key, stage, _iDay);
    }
    std::vector<std::pair<int64_t, SCalendarEvent>> Of(int32_t _iKind)
    {
        std::vector<std::pair<int64_t, SCalendarEvent>> events;
        for (const auto& [date, event] : m_poCalendar->GetEvents())
            if (event.eKind == _iKind)
                events.emplace_back(date, event);
        return events;
    }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CCalendarManager> m_poCalendar;
};

TEST_F(CalendarManagerTest, PeriodInfoAnswersTheScriptsQuestions)
{
    m_poCalendar->m_fn_vBuildYear(Y);
    const std::tuple<RegSignalTime, int32_t, int64_t> cases[] = {
        {0, 0, 4},
        {static_cast<RegSignalTime>(At(3, 10)), 1, 0},
        {static_cast<RegSignalTime>(At(3, 15)), 1, 1},
        {static_cast<RegSignalTime>(At(12, 31)), 1, 3},
        {static_cast<RegSignalTime>(At(1, 2)), 1, 0},
        {1, 2, At(4, 1)},
        {3, 3, At(12, 31)},
        {2, 4, At(5, 15)},
        {4, 2, 0}, // no fifth period
        {0, 9, 0},
    };
    for (const auto& [value, kind, expected] : cases)
    {
        SCOPED_TRACE(testing::Message() << value << " kind " << kind);
        EXPECT_EQ(static_cast<RegSignalTime>(expected), RegSignal_GetCalendarPeriodeInfo::Fire(value, kind));
    }
}

TEST_F(CalendarManagerTest, EventsOfTheYearWithAnnouncementDates)
{
    // Race 4 has its own day (8 January); race 18 too (7 April); race 41 (class 2) is announced
    // 100 days before its first stage, not before 5 January.
    const std::tuple<int32_t, int32_t, int64_t> cases[] = {{1, 20, At(1, 5)}, {6, 10, At(3, 2)}};
    for (const auto& [month, day, announced] : cases)
    {
        SCOPED_TRACE(testing::Message() << month << "/" << day);
        SetStageDay(41, month, day);
        m_poCalendar->m_fn_vResetYear(Y);
        EXPECT_EQ(8u, Of(ECALENDAREVENT_PeriodOpening).size() + Of(ECALENDAREVENT_PeriodClosing).size());
        EXPECT_EQ(2u, Of(ECALENDAREVENT_WildcardRaces).size());
        std::map<int32_t, int64_t> announcements, answers;
        for (const auto& [date, event] : Of(ECALENDAREVENT_WildcardAnnouncement))
            announcements[event.iValue] = date;
        for (const auto& [date, event] : Of(ECALENDAREVENT_WildcardAnswer))
            answers[event.iValue] = date;
        EXPECT_EQ((std::map<int32_t, int64_t>{{4, At(1, 8)}, {18, At(4, 7)}, {41, announced}}), announcements);
        EXPECT_EQ(announced + 7 * 86400, answers[41]);
        // A closing event comes the day after the period's deadline.
        EXPECT_EQ(At(1, 4), Of(ECALENDAREVENT_PeriodClosing).front().first);
    }
    // The events due on a day come back in scheduling order, again when the day comes again.
    const auto first = m_poCalendar->m_fn_vDayTurn(At(1, 1));
    ASSERT_EQ(2u, first.size());
    EXPECT_EQ(ECALENDAREVENT_PeriodOpening, first[0].eKind);
    EXPECT_EQ(ECALENDAREVENT_WildcardRaces, first[1].eKind);
    EXPECT_EQ(2u, m_poCalendar->m_fn_vDayTurn(At(1, 1)).size());
}

TEST_F(CalendarManagerTest, RequestsAreAcceptedInsideTheFieldAndPushOthersOut)
{
    // A race with a field of 2: teams B (interest 50, registered) and C (30, registered); the
    // player's team A requests it with 40: accepted, C pushed out. Another request with 10: refused.
    DBS_CAccessor teams(&m_oDatabase, DYN_team_fkIDdivision);
    const int32_t a = teams.GetRow(0, EROW_Index, EROW_Key), b = teams.GetRow(1, EROW_Index, EROW_Key),
                  c = teams.GetRow(2, EROW_Index, EROW_Key);
    DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
    const int32_t key = profile.GetNumRows() > 0 ? profile.GetRow(0, EROW_Index, EROW_Key) : profile.AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, key, a);
    const int32_t rules = DBS_CAccessor(&m_oDatabase, STA_race_rules).AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, STA_race_rules_fkIDrace).iSet(EROW_Key, rules, 18);
    DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_teams).iSet(EROW_Key, rules, 2);
    DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_cyclists).iSet(EROW_Key, rules, 8);
    RegSignal_AddInvitationState::Fire(b, 18, EINVITATION_Registered, 50.0f);
    RegSignal_AddInvitationState::Fire(c, 18, EINVITATION_Registered, 30.0f);
    RegSignal_AddInvitationState::Fire(a, 18, EINVITATION_Requested, 40.0f);
    const int32_t refusedRow = RegSignal_AddInvitationState::Fire(a, 41, EINVITATION_Requested, 10.0f);
    const int32_t rules41 = DBS_CAccessor(&m_oDatabase, STA_race_rules).AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, STA_race_rules_fkIDrace).iSet(EROW_Key, rules41, 41);
    DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_teams).iSet(EROW_Key, rules41, 0);
    DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_cyclists).iSet(EROW_Key, rules41, 8);
    DBS_CAccessor list(&m_oDatabase, DYN_team_race_ilist_fkIDcyclist);
    list.SetListSize(EROW_Key, refusedRow, 2);
    std::vector<int32_t> accepted, refused;
    twktest::CapturedLog log;
    m_poCalendar->m_fn_vAnswerInvitationRequests(&accepted, &refused);
    EXPECT_EQ(std::vector<int32_t>{18}, accepted);
    EXPECT_EQ(std::vector<int32_t>{41}, refused);
    EXPECT_EQ(EINVITATION_Registered, RegSignal_GetInvitationState::Fire(a, 18));
    EXPECT_EQ(EINVITATION_Registered, RegSignal_GetInvitationState::Fire(b, 18));
    EXPECT_EQ(EINVITATION_Refused, RegSignal_GetInvitationState::Fire(c, 18));
    EXPECT_TRUE(log.Contains("is excluded from the race"));
    EXPECT_EQ(EINVITATION_Refused, RegSignal_GetInvitationState::Fire(a, 41));
    EXPECT_EQ(0, list.GetListSize(EROW_Key, refusedRow));
    // Nothing requested any more: nothing changes.
    accepted.clear();
    m_poCalendar->m_fn_vAnswerInvitationRequests(&accepted, &refused);
    EXPECT_TRUE(accepted.empty());
}
}

namespace
{
class CalendarEventStatesTest : public CalendarManagerTest
{
protected:
    void SetUp() override
    {
        CalendarManagerTest::SetUp();
        DBS_CAccessor teams(&m_oDatabase, DYN_team_fkIDdivision);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            m_vTeams.push_back(teams.GetRow(row, EROW_Index, EROW_Key));
        DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
        const int32_t key = profile.GetNumRows() > 0 ? profile.GetRow(0, EROW_Index, EROW_Key) : profile.AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, key, m_vTeams[2]);
        m_poCalendar->m_fn_vBuildYear(Y);
    }
    void MaxTeams(int32_t _iRace, int32_t _iTeams)
    {
        const int32_t rules = DBS_CAccessor(&m_oDatabase, STA_race_rules).AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, STA_race_rules_fkIDrace).iSet(EROW_Key, rules, _iRace);
        DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_teams).iSet(EROW_Key, rules, _iTeams);
        DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_cyclists).iSet(EROW_Key, rules, 8);
    }
    int32_t State(int32_t _iTeam, int32_t _iRace) { return RegSignal_GetInvitationState::Fire(_iTeam, _iRace); }
    std::vector<int32_t> m_vTeams;
};

TEST_F(CalendarEventStatesTest, WildcardAnswerGrantsTheFreePlacesByInterest)
{
    // (free places, states of the applicants by interest 30, 20, 10)
    const std::pair<int32_t, std::array<int32_t, 3>> cases[] = {
        {2, {EINVITATION_WildcardGranted, EINVITATION_WildcardGranted, EINVITATION_FinallyRefused}},
        {0, {EINVITATION_FinallyRefused, EINVITATION_FinallyRefused, EINVITATION_FinallyRefused}},
        {5, {EINVITATION_WildcardGranted, EINVITATION_WildcardGranted, EINVITATION_WildcardGranted}},
    };
    for (const auto& [free, states] : cases)
    {
        SCOPED_TRACE(free);
        DBS_CAccessor rows(&m_oDatabase, DYN_team_race);
        rows.DeleteAllRows();
        rows.DeleteNow();
        DBS_CAccessor(&m_oDatabase, STA_race_rules).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, STA_race_rules).DeleteNow();
        // One division-10 entrant takes a place.
        MaxTeams(18, free + 1);
        RegSignal_AddInvitationState::Fire(m_vTeams[0], 18, EINVITATION_Confirmed, 0.0f);
        RegSignal_AddInvitationState::Fire(m_vTeams[3], 18, EINVITATION_WaitingWildcard, 10.0f);
        const int32_t userRow = RegSignal_AddInvitationState::Fire(m_vTeams[2], 18, EINVITATION_WaitingWildcard, 30.0f);
        RegSignal_AddInvitationState::Fire(m_vTeams[1], 18, EINVITATION_WaitingWildcard, 20.0f);
        DBS_CAccessor list(&m_oDatabase, DYN_team_race_ilist_fkIDcyclist);
        list.SetListSize(EROW_Key, userRow, 3);
        m_poCalendar->m_fn_vApplyEvent(SCalendarEvent{ECALENDAREVENT_WildcardAnswer, 18, 0}, false);
        EXPECT_EQ(states[0], State(m_vTeams[2], 18));
        EXPECT_EQ(states[1], State(m_vTeams[1], 18));
        EXPECT_EQ(states[2], State(m_vTeams[3], 18));
        EXPECT_EQ(EINVITATION_Confirmed, State(m_vTeams[0], 18));
        EXPECT_EQ(states[0] == EINVITATION_FinallyRefused ? 0 : 3, list.GetListSize(EROW_Key, userRow));
    }
}

TEST_F(CalendarEventStatesTest, PeriodClosingSettlesThePlayersRowsOfRacesStartingByItsEnd)
{
    // Race 4 starts in April (period 1), race 18 in May (period 1), race 41 in June (period 2).
    const int32_t user = m_vTeams[2];
    RegSignal_AddInvitationState::Fire(user, 4, EINVITATION_Registered, 0.0f);
    RegSignal_AddInvitationState::Fire(user, 18, EINVITATION_Requested, 0.0f);
    RegSignal_AddInvitationState::Fire(user, 41, EINVITATION_Refused, 0.0f);
    RegSignal_AddInvitationState::Fire(m_vTeams[0], 4, EINVITATION_Registered, 0.0f);
    m_poCalendar->m_fn_vApplyEvent(SCalendarEvent{ECALENDAREVENT_PeriodClosing, 0, 0}, false);
    EXPECT_EQ(EINVITATION_Registered, State(user, 4)); // April: not by 31 March
    m_poCalendar->m_fn_vApplyEvent(SCalendarEvent{ECALENDAREVENT_PeriodClosing, 1, 0}, false);
    EXPECT_EQ(EINVITATION_Confirmed, State(user, 4));
    EXPECT_EQ(EINVITATION_FinallyRefused, State(user, 18));
    EXPECT_EQ(EINVITATION_Refused, State(user, 41));
    EXPECT_EQ(EINVITATION_Registered, State(m_vTeams[0], 4)); // not the player's
    m_poCalendar->m_fn_vApplyEvent(SCalendarEvent{ECALENDAREVENT_PeriodClosing, 7, 0}, false); // no such period
    m_poCalendar->m_fn_vApplyEvent(SCalendarEvent{ECALENDAREVENT_PeriodClosing, 2, 0}, false);
    EXPECT_EQ(EINVITATION_FinallyRefused, State(user, 41));
}
}
