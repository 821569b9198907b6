// The calendar's news, achievements and progress bar on the mini world: the dated events fired
// by the calendar process's day turn send their news (texts and tags from the world's local
// database), the player's wildcard and his first week unlock their achievements, and the season
// build moves the progress bar through its four texts.
#include "career/calendar/gm2_cgameprocess_calendar.h"

#include "career/calendar/uci_rules.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int32_t Y = 2027;

class CRecorder final : public GM2_IAchievements
{
public:
    bool UnlockAchievement(const std::string& _sName) override
    {
        m_vNames.push_back(_sName);
        return true;
    }
    std::vector<std::string> m_vNames;
};

class CalendarNewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_SeedSharedGenerator(2);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &CalendarNewsTest::Local);
        RegSignal_GetGameMode::Connect(m_oMode, this, &CalendarNewsTest::Mode);
        DBS_CAccessor teams(&m_oDatabase, DYN_team_fkIDdivision);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            (teams.iGet(EROW_Index, row) == 10 ? m_vDivision10 : m_vOthers).push_back(teams.GetRow(row, EROW_Index, EROW_Key));
        DBS_CAccessor(&m_oDatabase, DYN_team_race).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_team_race).DeleteNow();
        GM2_SetAchievements(&m_oAchievements);
    }
    void TearDown() override
    {
        GM2_SetAchievements(nullptr);
        m_poProcess.reset();
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
    void Start(int32_t _iUserTeam, int32_t _iMode = GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
        const int32_t key = profile.GetNumRows() > 0 ? profile.GetRow(0, EROW_Index, EROW_Key) : profile.AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, key, _iUserTeam);
        m_iMode = _iMode;
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, _iMode, nullptr);
        m_poProcess = std::make_unique<GM2_CGameProcess_Calendar>(m_poManager.get());
        m_poProcess->m_oCalendarManager.m_fn_vBuildYear(Y);
    }
    DBS_CDatabase* Local() { return worldtest::Shared("mini").local.get(); }
    int32_t Mode() { return m_iMode; }
    void Day(int64_t _i64Date)
    {
        Timer_CTime date(_i64Date);
        m_poProcess->m_fn_vOnDayTurn(&date);
    }
    int64_t DateOf(int32_t _iKind, int32_t _iValue)
    {
        for (const auto& [date, event] : m_poProcess->m_oCalendarManager.GetEvents())
            if (event.eKind == _iKind && event.iValue == _iValue)
                return date;
        ADD_FAILURE() << "no event " << _iKind << "/" << _iValue;
        return 0;
    }
    // Tags of the news of that body text (the last one sent), "" when there is none.
    std::map<std::string, std::string> News(int32_t _iBody)
    {
        std::map<std::string, std::string> tags;
        DBS_CAccessor bodies(&m_oDatabase, DYN_news_fkIDloc_body);
        int32_t news = -1;
        for (int32_t row = 0; row < bodies.GetNumRows(); ++row)
            if (bodies.iGet(EROW_Index, row) == _iBody)
                news = bodies.GetRow(row, EROW_Index, EROW_Key);
        if (news < 0)
            return tags;
        tags["(sent)"] = "yes";
        DBS_CAccessor owners(&m_oDatabase, DYN_news_tag_fkIDnews);
        for (int32_t row = 0; row < owners.GetNumRows(); ++row)
            if (owners.iGet(EROW_Index, row) == news)
                tags[DBS_CAccessor(&m_oDatabase, DYN_news_tag_gene_sz_tag).szGet(EROW_Index, row)] =
                    DBS_CAccessor(&m_oDatabase, DYN_news_tag_gene_sz_value).szGet(EROW_Index, row);
        return tags;
    }
    void MaxTeams(int32_t _iRace, int32_t _iTeams)
    {
        const int32_t rules = DBS_CAccessor(&m_oDatabase, STA_race_rules).AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, STA_race_rules_fkIDrace).iSet(EROW_Key, rules, _iRace);
        DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_teams).iSet(EROW_Key, rules, _iTeams);
        DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_cyclists).iSet(EROW_Key, rules, 8);
    }
    std::string TeamName(int32_t _iTeam) { return DBS_CAccessor(&m_oDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iTeam); }

    DBS_CDatabaseData m_oDatabase;
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    RegSignal_GetGameMode::Connection m_oMode;
    int32_t m_iMode = GM2_CAbstractGameManager::GAMEMODE_CAREER;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CGameProcess_Calendar> m_poProcess;
    std::vector<int32_t> m_vDivision10, m_vOthers;
    CRecorder m_oAchievements;
};

TEST_F(CalendarNewsTest, TheAnnouncementListsTheApplicantsOrSaysTheFieldIsFull)
{
    Start(m_vOthers[0]);
    const int32_t applicantA = m_vOthers[0], applicantB = m_vOthers[1];
    RegSignal_AddInvitationState::Fire(m_vDivision10[0], 18, EINVITATION_Confirmed, 0.0f);
    RegSignal_AddInvitationState::Fire(applicantA, 18, EINVITATION_WaitingWildcard, 10.0f);
    RegSignal_AddInvitationState::Fire(applicantB, 18, EINVITATION_WaitingWildcard, 20.0f);
    MaxTeams(18, 3);
    twktest::CapturedLog log;
    Day(DateOf(ECALENDAREVENT_WildcardAnnouncement, 18));
    const auto open = News(9679);
    ASSERT_EQ("yes", open.at("(sent)"));
    EXPECT_EQ("2", open.at("NUMWANTEDWILDCARD"));
    EXPECT_EQ("2", open.at("NUMGIVENWILDCARD"));
    EXPECT_EQ("18", open.at("RACE"));
    std::vector<std::string> names = {TeamName(applicantA), TeamName(applicantB)};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0] + "\n" + names[1] + "\n", open.at("TEAMLIST"));
    EXPECT_TRUE(News(9682).empty());
    EXPECT_FALSE(log.Contains("never sent"));

    // A full field: the other news, with the division-10 count.
    DBS_CAccessor(&m_oDatabase, STA_race_rules).DeleteAllRows();
    DBS_CAccessor(&m_oDatabase, STA_race_rules).DeleteNow();
    MaxTeams(18, 1);
    Day(DateOf(ECALENDAREVENT_WildcardAnnouncement, 18));
    const auto full = News(9682);
    ASSERT_EQ("yes", full.at("(sent)"));
    EXPECT_EQ("1", full.at("NUMPTTEAMS"));
    EXPECT_FALSE(log.Contains("never sent"));
}

TEST_F(CalendarNewsTest, TheAnswerNamesTheInvitedTeamsAndThePlayersWildcardUnlocksItsAchievement)
{
    const int32_t user = m_vOthers[0];
    Start(user);
    RegSignal_AddInvitationState::Fire(m_vDivision10[0], 18, EINVITATION_Confirmed, 0.0f);
    RegSignal_AddInvitationState::Fire(user, 18, EINVITATION_WaitingWildcard, 30.0f);
    RegSignal_AddInvitationState::Fire(m_vOthers[1], 18, EINVITATION_WaitingWildcard, 20.0f);
    MaxTeams(18, 2); // one free place: the player's team, the most interested
    Day(DateOf(ECALENDAREVENT_WildcardAnswer, 18));
    const auto answer = News(9692);
    ASSERT_EQ("yes", answer.at("(sent)"));
    EXPECT_EQ("1", answer.at("NUMGIVENWILDCARD"));
    EXPECT_EQ("1", answer.at("NUMPTFORCED"));
    EXPECT_EQ(TeamName(m_vDivision10[0]) + "\n", answer.at("LISTE_PT"));
    EXPECT_EQ(TeamName(user) + "\n", answer.at("LISTE_INVITS"));
    EXPECT_EQ(EINVITATION_WildcardGranted, RegSignal_GetInvitationState::Fire(user, 18));
    EXPECT_EQ((std::vector<std::string>{"CAR_WILDCARD"}), m_oAchievements.m_vNames);
}

TEST_F(CalendarNewsTest, AFullFieldAnswersWithoutNewsAndWithoutAchievement)
{
    const int32_t user = m_vOthers[0];
    Start(user);
    RegSignal_AddInvitationState::Fire(m_vDivision10[0], 18, EINVITATION_Confirmed, 0.0f);
    RegSignal_AddInvitationState::Fire(user, 18, EINVITATION_WaitingWildcard, 30.0f);
    MaxTeams(18, 1);
    Day(DateOf(ECALENDAREVENT_WildcardAnswer, 18));
    EXPECT_TRUE(News(9692).empty());
    EXPECT_EQ(EINVITATION_FinallyRefused, RegSignal_GetInvitationState::Fire(user, 18));
    EXPECT_TRUE(m_oAchievements.m_vNames.empty());
}

// 1 January: the first period opens with the list of the year's periods; the wildcard races
// concern a team of division 11, not one of division 10.
TEST_F(CalendarNewsTest, TheFirstDayOpensTheSeasonAndListsTheWildcardRacesOfTheLowerDivisions)
{
    const std::tuple<bool, bool> cases[] = {{false, true}, {true, false}}; // (division 10, wildcard news)
    for (const auto& [topDivision, wildcardNews] : cases)
    {
        SCOPED_TRACE(topDivision);
        Start(topDivision ? m_vDivision10[0] : m_vOthers[0]);
        Day(Timer_CTime(CDateYMD(Y, CMonth(1), 1)).GetTime());
        const auto opening = News(9541);
        ASSERT_EQ("yes", opening.at("(sent)"));
        EXPECT_EQ(4, std::count(opening.at("PERIODELIST").begin(), opening.at("PERIODELIST").end(), '\n'));
        EXPECT_EQ("yes", News(9685)["(sent)"]); // the deadline reminder
        const auto wildcards = News(9532);
        EXPECT_EQ(wildcardNews, !wildcards.empty());
        if (wildcardNews)
            EXPECT_NE(std::string::npos, wildcards.at("LISTE_FKIDCALENDAR1").find("- "));
        DBS_CAccessor(&m_oDatabase, DYN_news).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_news).DeleteNow();
    }
}

TEST_F(CalendarNewsTest, ALaterPeriodTellsTheTimeLeftAndTheProCyclistGetsHisOwnNews)
{
    Start(m_vOthers[0]);
    Day(DateOf(ECALENDAREVENT_PeriodOpening, 1));
    const auto period = News(9543);
    ASSERT_EQ("yes", period.at("(sent)"));
    EXPECT_EQ(0u, period.at("TIMELEFT").find("14 ")) << period.at("TIMELEFT"); // 14 days: counted in days

    Start(m_vOthers[0], GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST);
    Day(DateOf(ECALENDAREVENT_PeriodOpening, 2));
    EXPECT_EQ("yes", News(1400)["(sent)"]);
}

TEST_F(CalendarNewsTest, TheSeventhDayOfACareerUnlocksOneWeek)
{
    const std::tuple<int32_t, int32_t, bool> cases[] = {
        {GM2_CAbstractGameManager::GAMEMODE_CAREER, 7, true},
        {GM2_CAbstractGameManager::GAMEMODE_CAREER, 6, false},
        {GM2_CAbstractGameManager::GAMEMODE_CAREER, 8, false},
        {GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST, 7, false},
    };
    for (const auto& [mode, day, unlocked] : cases)
    {
        SCOPED_TRACE(::testing::Message() << mode << "/" << day);
        m_oAchievements.m_vNames.clear();
        Start(m_vOthers[0], mode);
        Day(Timer_CTime(CDateYMD(Y, CMonth(1), day)).GetTime());
        EXPECT_EQ(unlocked ? 1 : 0, std::count(m_oAchievements.m_vNames.begin(), m_oAchievements.m_vNames.end(), "CAR_ONEWEEK"));
    }
}

TEST_F(CalendarNewsTest, TheSeasonBuildMovesTheProgressBarFromStartToEnd)
{
    struct SProgress
    {
        void Record(int32_t _iStep, int32_t _iCount, float _fFrom, float _fTo, const char* _szText)
        {
            calls.emplace_back(_iStep, _iCount, _fFrom, _fTo);
            texts.push_back(_szText != nullptr ? _szText : "");
        }
        std::vector<std::tuple<int32_t, int32_t, float, float>> calls;
        std::vector<std::string> texts;
    } progress;
    RegSignal_LoadProgress::Connection slot;
    RegSignal_LoadProgress::Connect(slot, &progress, &SProgress::Record);
    Start(m_vOthers[0]);
    m_poProcess->m_fn_vBuildSeasonCalendar(Y);
    ASSERT_GE(progress.calls.size(), 4u);
    EXPECT_EQ(std::make_tuple(1, 1, 0.0f, 0.1f), progress.calls.front());
    EXPECT_EQ(std::make_tuple(1, 1, 0.9f, 1.0f), progress.calls.back());
    float previous = 0.0f;
    for (const auto& [step, count, from, to] : progress.calls)
    {
        EXPECT_GE(from, previous);
        EXPECT_LE(step, count);
        previous = from;
    }
    // The team bookings name their position: "<text> p/n".
    bool counted = false;
    for (const std::string& text : progress.texts)
        counted = counted || text.find(" 1/") != std::string::npos;
    EXPECT_TRUE(counted);
}
} // namespace
