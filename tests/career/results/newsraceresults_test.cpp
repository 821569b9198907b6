// News Race Results on the mini world: stages run through the classification with hand-made
// finishes, then the news item the player gets (or not) after each stage.
#include "career/results/gm2_cgameprocess_newsraceresults.h"
#include "results_fixture.h"

#include "career/calendar/uci_rules.h"
#include "career/race/gm2_raceseams.h"
#include "support/test_support.h"

namespace
{
using resultstest::ResultsFixture;
using resultstest::SNews;

class CStageFacts final : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t _iStageId) override
    {
        GM2_SStageFacts facts;
        facts.sName = "Stage " + std::to_string(_iStageId);
        facts.fLength = 182500.0f;
        facts.iStageType = m_iType;
        return facts;
    }
    int32_t m_iType = 1;
};

class NewsRaceResultsTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        m_poPrevious = GM2_SetStageDataProvider(&m_oFacts);
        m_poNews = std::make_unique<GM2_CGameProcess_NewsRaceResults>(m_poManager.get());
    }
    void TearDown() override
    {
        m_poNews.reset();
        GM2_SetStageDataProvider(m_poPrevious);
        ResultsFixture::TearDown();
    }
    // Runs every stage of the race (finish order: the riders as entered, rotated by the stage
    // index so each stage has another winner, except that rider 0 always wins the last one)
    // and sends the news after each; the bodies of the news written, 0 for none.
    // With _iFirstGap, the first stage's riders arrive that many ms apart.
    std::vector<int32_t> PlayRace(int32_t _iRace, const std::vector<int32_t>& _aiRiders, int32_t _iFirstGap = 1000)
    {
        std::vector<int32_t> bodies;
        const std::vector<int32_t> stages = Stages(_iRace);
        for (size_t s = 0; s < stages.size(); ++s)
        {
            std::vector<int32_t> finish = _aiRiders;
            if (s + 1 < stages.size())
                std::rotate(finish.begin(), finish.begin() + static_cast<long>(s % finish.size()), finish.end());
            const size_t before = News().size();
            std::vector<int32_t> times;
            for (size_t i = 0; i < finish.size(); ++i)
                times.push_back(14400000 + static_cast<int32_t>(i) * (s == 0 ? _iFirstGap : 1000));
            RunStage(stages[s], s == 0, finish, times);
            IRS2_CTestRace race;
            m_poNews->m_fn_vOnEndStage(stages[s], &race);
            const std::vector<SNews> news = News();
            bodies.push_back(news.size() > before ? news.back().m_iBody : 0);
        }
        return bodies;
    }

    CStageFacts m_oFacts;
    GM2_IStageDataProvider* m_poPrevious = nullptr;
    std::unique_ptr<GM2_CGameProcess_NewsRaceResults> m_poNews;
};

TEST_F(NewsRaceResultsTest, WhoGetsTheNewsOfAStageRace)
{
    ASSERT_EQ(GetRaceCategory(&m_oDatabase, 18), 0);
    struct SCase
    {
        const char* m_szName;
        int32_t m_iDivision;
        int32_t m_iFlag; // -1: no team-race row for the user's team
        std::vector<int32_t> m_aiBodies;
    } const cases[] = {
        {"second division, top race: every stage", 11, -1, {10171, 10171, 10172}},
        {"first division, not in the race: last stage only", 10, -1, {0, 0, 10172}},
        {"first division, row without the flag: last stage only", 10, 0, {0, 0, 10172}},
        {"first division, flagged row: never", 10, 1, {0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        TearDown();
        SetUp();
        const int32_t team = TeamOfDivision(c.m_iDivision);
        ASSERT_NE(team, 0);
        SetUserTeam(team);
        SetParticipation(team, 18, c.m_iFlag);
        // The last stage is won by a rider who does not lead the race.
        const std::vector<int32_t> riders = EnterRiders(18, 2, 3);
        std::vector<int32_t> order = riders;
        std::rotate(order.begin(), order.begin() + 5, order.end());
        EXPECT_EQ(PlayRace(18, order), c.m_aiBodies);
    }
}

TEST_F(NewsRaceResultsTest, StageRaceTagsNameTheStagePodiumAndTheGeneralClassification)
{
    SetUserTeam(TeamOfDivision(11));
    const std::vector<int32_t> r = EnterRiders(18, 2, 3);
    PlayRace(18, r, 60000); // the first stage's winner leads the race to its end
    const std::vector<SNews> news = News();
    ASSERT_EQ(news.size(), 3u);
    ASSERT_EQ(RaceLeader(18), r[0]);
    const SNews& middle = news[1];
    EXPECT_EQ(middle.m_iObject, 10185);
    EXPECT_EQ(middle.m_iType, 8);
    // Stage 2: the finish rotated by one; the general classification after two stages.
    EXPECT_EQ(middle.m_mapTags.at("CYCLISTNAME1"),
              DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[1]));
    EXPECT_EQ(middle.m_mapTags.at("CYCLISTNAME3"),
              DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[3]));
    EXPECT_EQ(middle.m_mapTags.at("CYCLISTNAME4"), DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[0]));
    EXPECT_EQ(middle.m_mapTags.at("CYCLISTNAME5"), DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[1]));
    EXPECT_EQ(middle.m_mapTags.at("TEAMNAME1"),
              DBS_CAccessor(&m_oDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, Team(r[1])));
    EXPECT_EQ(middle.m_mapTags.at("NBKMS"), "182.5");
    EXPECT_EQ(middle.m_mapTags.at("STAGE"), "Stage " + std::to_string(Stages(18)[1]));
    EXPECT_EQ(middle.m_mapTags.at("RACENAME"), DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, 18));
    EXPECT_EQ(middle.m_mapTags.count("CYCLISTNAME7"), 0u);
    // Rider 0 wins the last stage and leads the race: the winner's text.
    EXPECT_EQ(news[2].m_iBody, 10173);
}

TEST_F(NewsRaceResultsTest, OneDayRaceNeedsTenRankedRiders)
{
    for (int32_t riders : {10, 9})
    {
        SCOPED_TRACE(riders);
        TearDown();
        SetUp();
        SetUserTeam(TeamOfDivision(10));
        SetParticipation(TeamOfDivision(10), 4, -1);
        twktest::CapturedLog log;
        const std::vector<int32_t> r = EnterRiders(4, riders == 10 ? 2 : 3, riders == 10 ? 5 : 3);
        EXPECT_EQ(PlayRace(4, r), std::vector<int32_t>{riders == 10 ? 10121 : 0}) << log.Text();
        if (riders == 10)
        {
            const SNews news = News().back();
            for (int32_t i = 1; i <= 10; ++i)
                EXPECT_EQ(news.m_mapTags.at("CYCLISTNAME" + std::to_string(i)),
                          DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[static_cast<size_t>(i - 1)]));
            EXPECT_EQ(news.m_mapTags.count("STAGE"), 0u);
        }
        else
        {
            EXPECT_TRUE(log.Contains("Moins de 3 personnes ont fini le tour"));
        }
    }
}

TEST_F(NewsRaceResultsTest, AStageThatEndedWithoutARaceGivesNoNews)
{
    SetUserTeam(TeamOfDivision(11));
    const std::vector<int32_t> r = EnterRiders(18, 2, 3);
    RunStage(Stages(18)[0], true, r);
    m_poNews->m_fn_vOnEndStage(Stages(18)[0], nullptr);
    EXPECT_TRUE(News().empty());
}
}
