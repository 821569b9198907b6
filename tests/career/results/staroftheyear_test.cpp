// Star Of The Year on the mini world: the candidates of 19 October, the journalists' vote of
// 31 October and the reset of 31 December, with race wins and season rankings written by hand.
#include "career/results/gm2_cgameprocess_staroftheyear.h"
#include "results_fixture.h"

#include "career/race/gm2_raceseams.h"
#include "career/results/results_tools.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <set>

namespace
{
using resultstest::ResultsFixture;
using resultstest::SNews;

class CForwardRecorder final : public GM2_IAchievements
{
public:
    bool UnlockAchievement(const std::string&) override { return false; }
    void ForwardAchievement(const std::string& _sEvent, int32_t _iValue) override
    {
        m_aEvents.emplace_back(_sEvent, _iValue);
    }
    std::vector<std::pair<std::string, int32_t>> m_aEvents;
};

class StarOfTheYearTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        Random_SeedSharedGenerator(77);
        m_poPrevious = GM2_SetAchievements(&m_oAchievements);
        RegSignal_GetCurrentDate::Connect(m_oDate, this, &StarOfTheYearTest::Date);
        m_poStar = std::make_unique<GM2_CGameProcess_StarOfTheYear>(m_poManager.get());
        DBS_CAccessor(&m_oDatabase, DYN_palmares).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_ranking).DeleteAllRows();
        DBS_CAccessor riders(&m_oDatabase, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < riders.GetNumRows() && m_aiRiders.size() < 30; ++row)
            if (riders.iGet(EROW_Index, row) > 0)
                m_aiRiders.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
    }
    void TearDown() override
    {
        m_poStar.reset();
        GM2_SetAchievements(m_poPrevious);
        ResultsFixture::TearDown();
    }
    RegSignalTime Date() { return m_iDate; }
    void Day(int32_t _iDay, int32_t _iMonth)
    {
        m_iDate = RegSignal_MakeDateTime::Fire(_iDay, _iMonth, m_iYear);
        m_poStar->m_fn_vOnDayTurn(nullptr);
    }
    void Win(int32_t _iCyclist, int32_t _iRace, int32_t _iType = 1)
    {
        const int32_t key = GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(&m_oDatabase, _iCyclist, 1, m_iYear, 0, _iType);
        DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDrace).iSet(EROW_Key, key, _iRace);
    }
    void Rank(int32_t _iCyclist, int32_t _iRank)
    {
        const int32_t key = DBS_CAccessor(&m_oDatabase, DYN_ranking).AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_kind).iSet(EROW_Key, key, 1);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_fkIDranking).iSet(EROW_Key, key, 1);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_entity).iSet(EROW_Key, key, _iCyclist);
        DBS_CAccessor(&m_oDatabase, DYN_ranking_value_i_rank).iSet(EROW_Key, key, _iRank);
    }
    std::set<int32_t> Candidates()
    {
        std::set<int32_t> flagged;
        DBS_CAccessor flags(&m_oDatabase, DYN_cyclist_value_b_star_of_year_candidate);
        for (int32_t row = 0; row < flags.GetNumRows(); ++row)
            if (flags.iGet(EROW_Index, row) == 1)
                flagged.insert(flags.GetRow(row, EROW_Index, EROW_Key));
        return flagged;
    }
    std::string Entry(int32_t _iCyclist)
    {
        const int32_t country = RegSignal_GetCountryOfRegion::Fire(
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclist));
        const std::string name = DBS_CAccessor(&m_oDatabase, STA_country_gene_sz_name).szGet(EROW_Key, country);
        EXPECT_FALSE(name.empty());
        return std::string(DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclist)) + " " +
               DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclist) + "(" + name + ")";
    }

    CForwardRecorder m_oAchievements;
    GM2_IAchievements* m_poPrevious = nullptr;
    RegSignalTime m_iDate = 0;
    RegSignal_GetCurrentDate::Connection m_oDate;
    std::unique_ptr<GM2_CGameProcess_StarOfTheYear> m_poStar;
    std::vector<int32_t> m_aiRiders;
};

TEST_F(StarOfTheYearTest, WithoutWinnersOrRankingTheCandidateNewsNamesNobody)
{
    Day(19, 10);
    EXPECT_TRUE(Candidates().empty());
    const std::vector<SNews> news = News();
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].m_iType, 10);
    EXPECT_EQ(news[0].m_iObject, 10624);
    EXPECT_EQ(news[0].m_mapTags.at("CYCLISTSLIST"), "\n");
}

TEST_F(StarOfTheYearTest, CandidatesFromTheGreatRacesAndTheRanking)
{
    const std::vector<int32_t>& r = m_aiRiders;
    ASSERT_GE(r.size(), 25u);
    Win(r[0], 18);       // a grand tour: always a candidate
    Win(r[0], 175);      // twice a winner, once a candidate
    Win(r[1], 175);      // a second winner of 175 (another year's entry would not count)
    DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_year).iSet(EROW_Index, 2, m_iYear - 1);
    Win(r[2], 4);        // a classic, ranked 30th: no
    Win(r[3], 4);        // ... ranked 5th: yes
    Rank(r[2], 30);
    Rank(r[3], 5);
    for (int32_t i = 0; i < 12; ++i)
        Rank(r[10 + static_cast<size_t>(i)], i < 4 ? i + 1 : i + 2); // ranks 1..4, 6..13
    Day(19, 10);
    // 0 and 3 from the races (4's winner is the one with the detail kept: both are place 1, the
    // first wins), then the ranking in rank order until ten.
    std::set<int32_t> expected{r[0], r[3]};
    for (int32_t i = 0; expected.size() < 10; ++i)
        expected.insert(r[10 + static_cast<size_t>(i)]);
    const std::set<int32_t> candidates = Candidates();
    EXPECT_EQ(candidates, expected);
    EXPECT_TRUE(candidates.count(r[0]));
    EXPECT_FALSE(candidates.count(r[2]));
    EXPECT_FALSE(candidates.count(r[21])); // rank 13, past the tenth place
    const std::vector<SNews> news = News();
    ASSERT_EQ(news.size(), 1u);
    const std::string list = news[0].m_mapTags.at("CYCLISTSLIST");
    EXPECT_EQ(list.rfind("\n", 0), 0u);
    EXPECT_NE(list.find(Entry(r[0])), std::string::npos) << list;
    // Ascending rider id, ", " between.
    std::string built = "\n";
    for (int32_t rider : candidates)
        built += (built.size() > 1 ? ", " : "") + Entry(rider);
    EXPECT_EQ(list, built);
}

TEST_F(StarOfTheYearTest, TheVoteCrownsTheGrandTourWinnerAndTheResetClearsIt)
{
    const std::vector<int32_t>& r = m_aiRiders;
    Win(r[0], 18);
    Rank(r[0], 1);
    Rank(r[1], 2);
    Rank(r[2], 3);
    Day(19, 10);
    ASSERT_EQ(Candidates(), (std::set<int32_t>{r[0], r[1], r[2]}));
    twktest::CapturedLog log;
    Day(31, 10);
    // Every journalist places the three candidates.
    const int32_t journalists = DBS_CAccessor(&m_oDatabase, STA_journalist).GetNumRows();
    ASSERT_GT(journalists, 0);
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_star_of_year_vote).GetNumRows(), 3 * journalists);
    const std::vector<SNews> news = News();
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[1].m_iBody, 10625);
    EXPECT_EQ(news[1].m_mapTags.at("CURRENTYEAR"), std::to_string(m_iYear));
    EXPECT_EQ(news[1].m_mapTags.at("CYCLISTNAME1"), DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[0]));
    EXPECT_EQ(m_oAchievements.m_aEvents, (std::vector<std::pair<std::string, int32_t>>{{"KorvaneTrophy", r[0]}}));
    // Palmares entries of type 12 for the three places, the winner first.
    std::vector<std::pair<int32_t, int32_t>> places;
    DBS_CAccessor types(&m_oDatabase, DYN_palmares_fkIDpalmares_type);
    for (int32_t row = 0; row < types.GetNumRows(); ++row)
        if (types.iGet(EROW_Index, row) == 12)
            places.emplace_back(DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iGet(EROW_Index, row),
                                results::CyclistOfPalmares(&m_oDatabase,
                                                           DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_cyclist).iGet(EROW_Index, row)));
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], std::make_pair(1, r[0]));
    EXPECT_EQ(places[1].first, 2);
    EXPECT_EQ(places[2].first, 3);
    // The totals in the log, one line per candidate.
    EXPECT_TRUE(log.Contains("----------------"));
    for (int32_t rider : {r[0], r[1], r[2]})
        EXPECT_TRUE(log.Contains("Cycliste(" + std::to_string(rider) + ") ---->")) << rider;
    EXPECT_TRUE(log.Contains(String_Printf("Cycliste(%d) ----> %d pts", r[0], 5 * journalists)));

    Day(31, 12);
    EXPECT_TRUE(Candidates().empty());
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_star_of_year_vote).GetNumRows(), 0);
}

TEST_F(StarOfTheYearTest, AVoteWithoutCandidatesAnnouncesNobody)
{
    Day(31, 10);
    EXPECT_TRUE(News().empty());
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_star_of_year_vote).GetNumRows(), 0);
    EXPECT_TRUE(m_oAchievements.m_aEvents.empty());
}

TEST_F(StarOfTheYearTest, OtherDaysDoNothing)
{
    Rank(m_aiRiders[0], 1);
    for (const auto& [day, month] : std::vector<std::pair<int32_t, int32_t>>{{18, 10}, {20, 10}, {19, 11}, {30, 12}, {1, 1}})
        Day(day, month);
    EXPECT_TRUE(Candidates().empty());
    EXPECT_TRUE(News().empty());
}
}
