// The season steps of the classification on the mini world: result codes, UCI points by race
// category and division, the ranks of riders, teams and countries, victories, champion titles,
// the national championships of 21 June, and the reports of missing data.
#include "classif_fixture.h"

#include "world_test_support.h"

#include "career/classification/classification_rows.h"
#include "career/classification/gm2_ilobbyclient.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "support/test_support.h"

#include <map>

using namespace classiftest;
using namespace classif;

namespace
{
constexpr int32_t KIND_FINISH = 8;

class ClassificationSeasonTest : public ClassifFixture
{
protected:
    void SetUp() override
    {
        ClassifFixture::SetUp();
        AnswerNews();
    }

    // Race 4 (one stage) with the given class, twelve riders of four teams; the finish puts the
    // given rider first, the others in entry order a second apart.
    void RunOneDayRace(int32_t _iUCIClass, int32_t _iWinner)
    {
        m_poProcess->m_fn_vOnYearTurn(nullptr); // a fresh season: one set of race rows
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, 4, _iUCIClass);
        std::vector<int32_t> order = riders;
        std::stable_partition(order.begin(), order.end(), [&](int32_t rider) { return rider == _iWinner; });
        const int32_t stage = Stages(4).at(0);
        PreStage(stage, true);
        IRS2_CTestRace race;
        std::vector<int32_t> times;
        for (size_t i = 0; i < order.size(); ++i)
            times.push_back(5000000 + static_cast<int32_t>(i) * 1000);
        race.AddSprint(KIND_FINISH, order, times);
        EndStage(race);
    }
    int32_t Division(int32_t _iCyclistID)
    {
        return DBS_CAccessor(&m_oDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, Team(_iCyclistID));
    }
    int32_t FirstOfDivision(int32_t _iDivision)
    {
        for (int32_t rider : riders)
            if (Division(rider) == _iDivision)
                return rider;
        return 0;
    }
    // Points of an entry (-1 when it has none).
    int32_t Points(int32_t _iRanking, int32_t _iKind, int32_t _iEntity)
    {
        for (const SRankingRow& row : SelectRanking(&m_oDatabase, _iRanking, _iKind))
            if (row.m_iEntity == _iEntity)
                return row.m_iPoints;
        return -1;
    }
    int32_t AddEntry(int32_t _iKind, int32_t _iEntity, int32_t _iPoints, int32_t _iRanking)
    {
        const int32_t key = DBS_CAccessor(&m_oDatabase, DYN_ranking).AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_kind).iSet(EROW_Key, key, _iKind);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_entity).iSet(EROW_Key, key, _iEntity);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_points).iSet(EROW_Key, key, _iPoints);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_fkIDranking).iSet(EROW_Key, key, _iRanking);
        return key;
    }
    int32_t Flags(int32_t _iCyclistID)
    {
        return DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_champion_flags).iGet(EROW_Key, _iCyclistID);
    }
    void SetFlags(int32_t _iCyclistID, int32_t _iFlags)
    {
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_champion_flags).iSet(EROW_Key, _iCyclistID, _iFlags);
    }
    int32_t UCIBonus(int32_t _iUCIClass, uint16_t _uList, int32_t _iIndex)
    {
        return DBS_CAccessor(&m_oDatabase, _uList).iListGet(EROW_Key, _iUCIClass, _iIndex);
    }

    std::vector<int32_t> riders;
};

TEST_F(ClassificationSeasonTest, ResultCodesFollowTheTable)
{
    struct Case
    {
        int32_t type, rank, source, code;
    };
    const Case cases[] = {
        {TYPE_TIME, 1, SOURCE_STAGE, 9},         {TYPE_TIME, 3, SOURCE_STAGE, 17},
        {TYPE_TIME, 10, SOURCE_STAGE, 19},       {TYPE_TIME, 11, SOURCE_STAGE, -1},
        {TYPE_TIME, 1, SOURCE_RACE_FINAL, 1},    {TYPE_TIME, 25, SOURCE_RACE_FINAL, 5},
        {TYPE_TIME, 26, SOURCE_RACE_FINAL, -1},  {TYPE_TIME, 1, SOURCE_RACE, 8},
        {TYPE_TIME, 2, SOURCE_RACE, -1},         {TYPE_POINTS, 1, SOURCE_RACE, 6},
        {TYPE_MOUNTAIN, 1, SOURCE_RACE_FINAL, 14}, {TYPE_POINTS, 2, SOURCE_RACE_FINAL, -1},
        {TYPE_YOUNG, 1, SOURCE_RACE_FINAL, -1},  {TYPE_TIME, 1, SOURCE_SPRINT, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " rank " << c.rank << " source " << c.source);
        EXPECT_EQ(c.code, GM2_CGameProcess_Classification::s_fn_iGetResultCode(c.type, c.rank, c.source));
    }
    // An announced result reaches the result-code listeners as (rider, code, race); one without
    // a code fires nothing.
    std::vector<std::array<int32_t, 3>> heard;
    struct Listener
    {
        std::vector<std::array<int32_t, 3>>* heard;
        void On(int32_t rider, int32_t code, int32_t race) { heard->push_back({rider, code, race}); }
    } listener{&heard};
    GM2_CGameProcess_Classification::ResultCodeSignal::Connection connection(&listener, &Listener::On);
    Connect(connection, m_poProcess->m_sigResultCode);
    GM2_SClassifResult win{18, 1018, SOURCE_STAGE, TYPE_TIME, 77, 1};
    GM2_SClassifResult eleventh{18, 1018, SOURCE_STAGE, TYPE_TIME, 78, 11};
    m_poProcess->m_sigClassifResult.Emit(&win);
    m_poProcess->m_sigClassifResult.Emit(&eleventh);
    EXPECT_EQ((std::vector<std::array<int32_t, 3>>{{77, 9, 18}}), heard);
}

TEST_F(ClassificationSeasonTest, UCIPointsGoToTheRankingOfTheRaceCategoryAndSkipFirstDivisionRidersInSmallRaces)
{
    riders = EnterRiders(4, 4, 3);
    struct Case
    {
        int32_t uciClass, division, ranking, kind; // ranking 0: no entry
    };
    const Case cases[] = {
        {1, 10, RANKING_UCI_MAIN, ENTRY_RIDER},           // category 0
        {10, 10, 0, 0},                                   // category 1: first division scores nothing
        {10, 11, RANKING_UCI_OTHER, ENTRY_RIDER},
        {22, 10, 0, 0},                                   // category 3
        {22, 11, RANKING_UCI_OTHER, ENTRY_RIDER},
        {31, 10, RANKING_UCI_OTHER, ENTRY_RIDER_NATIONS}, // category 2
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "class " << c.uciClass << " division " << c.division);
        const int32_t winner = FirstOfDivision(c.division);
        ASSERT_GT(winner, 0);
        RunOneDayRace(c.uciClass, winner);
        for (int32_t ranking : {RANKING_UCI_MAIN, RANKING_UCI_OTHER})
            for (int32_t kind : {ENTRY_RIDER, ENTRY_RIDER_NATIONS})
                EXPECT_EQ(ranking == c.ranking && kind == c.kind ? UCIBonus(c.uciClass, STA_bonus_UCI_gene_ilist_final, 0) : -1,
                          Points(ranking, kind, winner))
                    << "ranking " << ranking << " kind " << kind;
        // One victory whatever the class; rank 1 in the victories ranking.
        EXPECT_EQ(1, Points(RANKING_VICTORIES, c.kind == ENTRY_RIDER_NATIONS ? ENTRY_RIDER_NATIONS : ENTRY_RIDER, winner));
    }
}

TEST_F(ClassificationSeasonTest, GroupRankingsSumTheBestRidersOfEachTeamAndCountry)
{
    // Twelve riders of one team in ranking 2, 12 points down to 1, entered in reverse order;
    // two more riders with equal points.
    DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
    std::map<int32_t, std::vector<int32_t>> byTeam;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) > 0)
            byTeam[teams.iGet(EROW_Index, row)].push_back(teams.GetRow(row, EROW_Index, EROW_Key));
    const auto big = std::find_if(byTeam.begin(), byTeam.end(), [](const auto& t) { return t.second.size() >= 10; });
    ASSERT_NE(byTeam.end(), big);
    const std::vector<int32_t>& members = big->second;
    const int32_t team = big->first;
    int32_t expectedTeam = 0;
    std::vector<int32_t> points;
    for (size_t i = 0; i < members.size(); ++i)
        points.push_back(static_cast<int32_t>(members.size() - i) * 10);
    for (size_t i = 0; i < members.size(); ++i)
        AddEntry(ENTRY_RIDER, members[i], points[i], RANKING_UCI_OTHER);
    for (size_t i = 0; i < 8; ++i)
        expectedTeam += points[i];
    const int32_t other = byTeam.rbegin()->second.at(0);
    const int32_t tied = AddEntry(ENTRY_RIDER, other, points[1], RANKING_UCI_OTHER);
    m_poProcess->m_fn_vUpdateGroupRankings(RANKING_UCI_OTHER, 8, 10);
    EXPECT_EQ(expectedTeam, Points(RANKING_UCI_OTHER, ENTRY_TEAM, team));
    // Equal points: ranks in table order (the earlier entry first).
    EXPECT_EQ(2, DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_rank).iGet(EROW_Key, tied - static_cast<int32_t>(members.size()) + 1));
    EXPECT_EQ(3, DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_rank).iGet(EROW_Key, tied));
    // Countries: the best ten of each, teams recomputed (not added) at the next call.
    int32_t countrySum = 0;
    const int32_t country = CountryOfCyclist(&m_oDatabase, members[0]);
    std::vector<int32_t> ofCountry;
    for (size_t i = 0; i < members.size(); ++i)
        if (CountryOfCyclist(&m_oDatabase, members[i]) == country)
            ofCountry.push_back(points[i]);
    if (CountryOfCyclist(&m_oDatabase, other) == country)
        ofCountry.push_back(points[1]);
    std::sort(ofCountry.rbegin(), ofCountry.rend());
    for (size_t i = 0; i < ofCountry.size() && i < 10; ++i)
        countrySum += ofCountry[i];
    EXPECT_EQ(countrySum, Points(RANKING_UCI_OTHER, ENTRY_COUNTRY, country));
    m_poProcess->m_fn_vUpdateGroupRankings(RANKING_UCI_OTHER, 8, 10);
    EXPECT_EQ(expectedTeam, Points(RANKING_UCI_OTHER, ENTRY_TEAM, team));
}

TEST_F(ClassificationSeasonTest, ChampionTitlesMoveToTheWinnerWithinHisCountry)
{
    // Two riders of one country, one of another.
    DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
    std::map<int32_t, std::vector<int32_t>> byCountry;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
        byCountry[CountryOfCyclist(&m_oDatabase, rider)].push_back(rider);
    }
    ASSERT_GE(byCountry.size(), 2u);
    const int32_t a1 = byCountry.begin()->second.at(0);
    const int32_t a2 = byCountry.begin()->second.at(1);
    const int32_t b1 = byCountry.rbegin()->second.at(0);
    struct Case
    {
        int32_t uciClass, winner;
        std::array<int32_t, 3> before, after; // flags of a1, a2, b1
    };
    const Case cases[] = {
        // National road title: a2 takes it from a1; b1 (another country) keeps his.
        {22, a2, {0x20, 0, 0x20}, {0x02, 0x20, 0x20}},
        {23, a1, {0, 0x10, 0}, {0x10, 0x01, 0}},
        // World titles move whatever the country.
        {20, b1, {0x80, 0, 0}, {0x08, 0, 0x80}},
        {21, a1, {0, 0, 0x40}, {0x40, 0, 0x04}},
        // A champion who wins again keeps the title and gets the former mark.
        {22, a1, {0x20, 0, 0}, {0x22, 0, 0}},
        // Not a championship: nothing moves.
        {7, a1, {0x20, 0, 0}, {0x20, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "class " << c.uciClass);
        SetFlags(a1, c.before[0]);
        SetFlags(a2, c.before[1]);
        SetFlags(b1, c.before[2]);
        twktest::CapturedLog log;
        m_poProcess->m_fn_vSetChampionTitle(c.winner, c.uciClass);
        EXPECT_EQ(c.after, (std::array<int32_t, 3>{Flags(a1), Flags(a2), Flags(b1)}));
        EXPECT_EQ(c.uciClass == 7, log.Contains("Bad UCI_class : 7"));
    }
}

TEST_F(ClassificationSeasonTest, TheWinnerOfANationalChampionshipRaceTakesTheTitle)
{
    riders = EnterRiders(4, 4, 3);
    const int32_t winner = riders[5];
    RunOneDayRace(22, winner);
    EXPECT_EQ(0x20, Flags(winner) & 0x20);
    RunOneDayRace(1, riders[0]); // not a championship
    EXPECT_EQ(0, Flags(riders[0]) & 0xF0);
}

TEST_F(ClassificationSeasonTest, NationalChampionshipsOf21June)
{
    // The mini world holds countries 3 and 4, none of the nine of 21 June: that day runs nothing.
    {
        twktest::CapturedLog log;
        RegSignal_June21::Fire();
        EXPECT_FALSE(log.Contains("No cyclist participating")) << log.Text();
        EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_news).GetNumRows());
    }
    // Country 3 with one rider able to race: whatever the draw, he is champion and the news
    // names him; country 4 without such a rider reports and names nobody.
    DBS_CAccessor states(&m_oDatabase, DYN_cyclist_fkIDcyclist_state);
    int32_t only = 0;
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
    {
        const int32_t rider = states.GetRow(row, EROW_Index, EROW_Key);
        const bool keep = CountryOfCyclist(&m_oDatabase, rider) == 3 && only == 0;
        if (keep)
            only = rider;
        states.iSet(EROW_Index, row, keep ? 3 : 1);
    }
    ASSERT_GT(only, 0);
    for (int32_t seed : {1, 2, 3, 4, 5})
    {
        SCOPED_TRACE(seed);
        Random_SeedSharedGenerator(seed);
        SetFlags(only, 0);
        const int32_t news = DBS_CAccessor(&m_oDatabase, DYN_news).GetNumRows();
        twktest::CapturedLog log;
        m_poProcess->m_fn_vSimulateNationalChampionship(3);
        m_poProcess->m_fn_vSimulateNationalChampionship(4);
        EXPECT_EQ(0x20, Flags(only));
        ASSERT_EQ(news + 1, DBS_CAccessor(&m_oDatabase, DYN_news).GetNumRows()) << log.Text();
        EXPECT_TRUE(log.Contains("No cyclist participating to this race"));
        EXPECT_FALSE(log.Contains("not a key of LOC")) << log.Text();
        const int32_t last = DBS_CAccessor(&m_oDatabase, DYN_news).GetRow(news, EROW_Index, EROW_Key);
        EXPECT_EQ(9889, DBS_CAccessor(&m_oDatabase, DYN_news_fkIDloc_object).iGet(EROW_Key, last));
    }
}

TEST_F(ClassificationSeasonTest, MissingDataIsReportedAndSkipped)
{
    riders = EnterRiders(4, 4, 3);
    // No UCI points and no superprestige rows for class 24; no statistics row for the winner.
    twktest::CapturedLog log;
    RunOneDayRace(24, riders[0]);
    EXPECT_TRUE(log.Contains("La classe UCI Class 24 n'a pas de bonus UCI ??")) << log.Text();
    EXPECT_FALSE(log.Contains("No Superprestige bonus")) << log.Text(); // the class has prize lines
    EXPECT_TRUE(log.Contains("No ID_cyclist_racestats...Dude believe me this is not a good situation!"));
    // The win still counts in the victories ranking.
    EXPECT_EQ(1, Points(RANKING_VICTORIES, ENTRY_RIDER, riders[0]));
    EXPECT_EQ(-1, Points(RANKING_UCI_MAIN, ENTRY_RIDER, riders[0]));
    // The year turn empties the season rankings with the classification tables.
    m_poProcess->m_fn_vOnYearTurn(nullptr);
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_ranking).GetNumRows());
}

TEST_F(ClassificationSeasonTest, TheRankQueryReadsTheListsBetweenPreStageAndTheEndOfTheStage)
{
    riders = EnterRiders(4, 4, 3);
    const int32_t stage = Stages(4).at(0);
    EXPECT_EQ(-1, RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TIME, 1, 0));
    PreStage(stage, true);
    // Loaded lines: riders in the TIME list, teams in the TEAM list; out of range -1.
    EXPECT_GT(RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TIME, 1, 0), 0);
    EXPECT_GT(RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TEAM, 0, 0), 0);
    EXPECT_EQ(-1, RegSignal_GetDataFromClassificationRank::Fire(12, TYPE_TIME, 1, 0));
    EXPECT_EQ(-1, RegSignal_GetDataFromClassificationRank::Fire(-1, TYPE_TIME, 1, 0));
    EXPECT_EQ(-1, RegSignal_GetDataFromClassificationRank::Fire(0, 6, 1, 0));
    IRS2_CTestRace race;
    std::vector<int32_t> times;
    for (size_t i = 0; i < riders.size(); ++i)
        times.push_back(5000000 + static_cast<int32_t>(i) * 1000);
    race.AddSprint(KIND_FINISH, riders, times);
    m_poProcess->m_fn_vResetStageValues();
    m_poProcess->m_fn_vComputeResults(race);
    // The race leader's id and his race time in milliseconds.
    EXPECT_EQ(riders[0], RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TIME, 1, 0));
    EXPECT_EQ(m_poProcess->m_vTimeRanking.front()->m_iRaceTime, RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TIME, 1, 1));
    EndStage(race);
    EXPECT_EQ(-1, RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TIME, 1, 0));
}
} // namespace

namespace
{
TEST_F(ClassificationSeasonTest, ProvisionalUpdatesRankTheGroupsOnTheRoadWithoutWriting)
{
    riders = EnterRiders(4, 4, 3);
    const int32_t stage = Stages(4).at(0);
    PreStage(stage, true);
    const std::string before = DBS_DumpText(m_oDatabase);
    // Ten clock units after the start; the second group passed the head's place half a unit ago.
    IRS2_CTestRace race;
    race.m_iNumCyclistsRacing = 12;
    race.m_fStartClock = 90.0f;
    race.m_fRaceClock = 100.0f;
    race.m_aGroups.push_back({{riders[4], riders[0]}, 0.0f});
    race.m_aGroups.push_back({std::vector<int32_t>(riders.begin() + 5, riders.end()), 99.5f});
    race.m_aGroups.back().m_aiCyclistIds.insert(race.m_aGroups.back().m_aiCyclistIds.begin(), riders.begin() + 1,
                                                riders.begin() + 4);
    RegSignal_ProvisionalClassification::Fire(stage, &race, 5);
    const auto line = [&](int32_t rider) {
        for (const ClassifCyclistLine* l : m_poProcess->m_vTimeRanking)
            if (l->m_iCyclistID == rider)
                return *l;
        return ClassifCyclistLine{};
    };
    EXPECT_EQ(1, line(riders[4]).m_iStageRank);
    EXPECT_EQ(100000, line(riders[4]).m_iStageTime);
    EXPECT_EQ(2, line(riders[0]).m_iStageRank);
    EXPECT_EQ(3, line(riders[1]).m_iStageRank);
    EXPECT_EQ(105000, line(riders[1]).m_iStageTime);
    // The stage order of the scripts' query is the road order; nothing was written or reset.
    EXPECT_EQ(riders[4], RegSignal_GetDataFromClassificationRank::Fire(0, TYPE_TIME, 0, 0));
    EXPECT_EQ(riders[1], RegSignal_GetDataFromClassificationRank::Fire(2, TYPE_TIME, 0, 0));
    EXPECT_EQ(before, DBS_DumpText(m_oDatabase));
    EXPECT_EQ(stage, m_poProcess->m_iStageID);
    // After a climb (kind 2) the time lists show no stage time.
    RegSignal_ProvisionalClassification::Fire(stage, &race, 2);
    EXPECT_EQ(0, line(riders[4]).m_iStageTime);
    // The finished stage is classified from its finish record as usual.
    race.m_iNumCyclistsRacing = 0;
    std::vector<int32_t> times;
    for (size_t i = 0; i < riders.size(); ++i)
        times.push_back(5000000 + static_cast<int32_t>(i) * 1000);
    race.AddSprint(KIND_FINISH, riders, times);
    EndStage(race);
    EXPECT_EQ(riders[0], m_poProcess->m_iLastStageWinner);
}

// The lobby as the tests see it: the requests it was asked to send.
struct CLobbyRecorder final : GM2_ILobbyClient
{
    void RequestSoloGameDone() override { m_vRequests.push_back("RequestSoloGameDone"); }
    void SendRequest(const std::string& _sName, const std::string&) override { m_vRequests.push_back(_sName); }
    std::vector<std::string> m_vRequests;
};

struct CAchievementRecorder final : GM2_IAchievements
{
    bool UnlockAchievement(const std::string&) override { return false; }
    void ForwardAchievement(const std::string& _sEvent, int32_t _iValue) override
    {
        m_vEvents.push_back(_sEvent + " " + std::to_string(_iValue));
    }
    std::vector<std::string> m_vEvents;
};

TEST_F(ClassificationSeasonTest, TheEndOfAStageForwardsItsAchievementEventAndTheSoloReport)
{
    riders = EnterRiders(4, 4, 3);
    CLobbyRecorder lobby;
    CAchievementRecorder achievements;
    GM2_SetLobbyClient(&lobby);
    GM2_SetAchievements(&achievements);
    // The local player (first row of the local users) and his state in the players table.
    const int32_t player = 1;
    DBS_CAccessor(&m_oLocal, GAM_local_user).AddRow(EROW_Key, 1);
    DBS_CAccessor(&m_oLocal, GAM_local_user_fkIDuser).iSet(EROW_Index, 0, player);
    if (!DBS_CAccessor(&m_oDatabase, GAM_user_profile).IsKey(player))
        DBS_CAccessor(&m_oDatabase, GAM_user_profile).AddRow(EROW_Key, player);
    struct Case
    {
        int32_t state;
        size_t requests;
    };
    for (const Case& c : {Case{3, 1}, Case{0, 0}, Case{2, 0}})
    {
        SCOPED_TRACE(c.state);
        lobby.m_vRequests.clear();
        achievements.m_vEvents.clear();
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_value_i_state).iSet(EROW_Key, player, c.state);
        RunOneDayRace(1, riders[0]);
        EXPECT_EQ(c.requests, lobby.m_vRequests.size());
        EXPECT_EQ((std::vector<std::string>{"ProcessStageResults " + std::to_string(Stages(4).at(0))}), achievements.m_vEvents);
    }
    GM2_SetLobbyClient(nullptr);
    GM2_SetAchievements(nullptr);
}
} // namespace
