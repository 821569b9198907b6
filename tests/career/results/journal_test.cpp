// The race journal on the mini world: which texts the journal picks for races and stages of
// given kinds (stage facts and key-stage levels handed in by test sources; every text reads
// "#<id>"), its favourites and its bets.
#include "career/results/gm2_cgameprocess_journal.h"
#include "results_fixture.h"

#include "career/race/gm2_raceseams.h"
#include "foundation/random_cgenerator.h"

#include <map>

namespace
{
using resultstest::ResultsFixture;

class CFacts final : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t _iStageId) override
    {
        GM2_SStageFacts facts = m_oDefault;
        facts.sName = "Stage " + std::to_string(_iStageId);
        const auto it = m_mapFacts.find(_iStageId);
        if (it != m_mapFacts.end())
        {
            facts = it->second;
            facts.sName = "Stage " + std::to_string(_iStageId);
        }
        return facts;
    }
    GM2_SStageFacts m_oDefault;
    std::map<int32_t, GM2_SStageFacts> m_mapFacts;
};

GM2_SStageFacts Facts(int32_t _iType, int32_t _iRelief, float _fLength, int32_t _iCobble = 0, int32_t _iFinish = 0)
{
    GM2_SStageFacts facts;
    facts.iStageType = _iType;
    facts.iRelief = _iRelief;
    facts.fLength = _fLength;
    facts.iCobbleLevel = _iCobble;
    facts.iFinishCategory = _iFinish;
    return facts;
}

class JournalTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        Random_SeedSharedGenerator(5);
        m_oFacts.m_oDefault = Facts(1, 1, 180000.0f);
        m_poPrevious = GM2_SetStageDataProvider(&m_oFacts);
        RegSignal_GetLocText::Connect(m_oText, this, &JournalTest::Text);
        GM2_SJournalSources sources;
        sources.m_fnKeyStageLevel = [this](int32_t stage) { return m_mapLevels.count(stage) ? m_mapLevels[stage] : 0; };
        GM2_SetJournalSources(sources);
        m_poJournal = std::make_unique<GM2_CGameProcess_Journal>(m_poManager.get());
    }
    void TearDown() override
    {
        m_poJournal.reset();
        GM2_SetJournalSources({});
        GM2_SetStageDataProvider(m_poPrevious);
        ResultsFixture::TearDown();
    }
    const char* Text(int32_t _iId)
    {
        std::string& text = m_mapTexts[_iId];
        text = _iId == 11872 ? "Ask $ADV_NAME" : "#" + std::to_string(_iId);
        return text.c_str();
    }
    void Build(int32_t _iStage)
    {
        DBS_CAccessor(&m_oDatabase, GAM_config_fkIDstage_current).iSet(EROW_Index, 0, _iStage);
        m_poJournal->BuildJournal();
    }

    CFacts m_oFacts;
    GM2_IStageDataProvider* m_poPrevious = nullptr;
    std::map<int32_t, int32_t> m_mapLevels;
    std::map<int32_t, std::string> m_mapTexts;
    RegSignal_GetLocText::Connection m_oText;
    std::unique_ptr<GM2_CGameProcess_Journal> m_poJournal;
};

TEST_F(JournalTest, OneDayRacePresentations)
{
    struct SCase
    {
        int32_t m_iRace;
        GM2_SStageFacts m_oFacts;
        std::string m_sExpected;
    } const cases[] = {
        {4, Facts(1, 4, 200000.0f), "#11851 #11854   "},
        {4, Facts(1, 2, 200000.0f), "#11850 #11854   "},
        {4, Facts(1, 1, 200000.0f, 2), "#11852 #11854   "},
        {4, Facts(2, 1, 20000.0f), "#11853 #11854   "},
        {175, Facts(1, 4, 200000.0f), "#11851"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_sExpected);
        const int32_t stage = Stages(c.m_iRace)[0];
        m_oFacts.m_mapFacts[stage] = c.m_oFacts;
        m_poJournal->m_fn_vBuildRacePresentation(c.m_iRace);
        EXPECT_EQ(m_poJournal->GetRacePresentation(), c.m_sExpected);
    }
}

TEST_F(JournalTest, StageRaceProfiles)
{
    const std::vector<int32_t> stages = Stages(18);
    ASSERT_EQ(stages.size(), 3u);
    struct SCase
    {
        float m_fFirstLength;
        std::vector<int32_t> m_aiFinish;
        int32_t m_iProfile;
    } const cases[] = {
        {12000.0f, {0, 0, 0}, 11861},   {12000.0f, {13, 0, 0}, 11862}, {40000.0f, {0, 16, 0}, 11865},
        {40000.0f, {0, 12, 0}, 11863},  {12000.0f, {13, 12, 0}, 11864},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_iProfile);
        for (size_t i = 0; i < stages.size(); ++i)
            m_oFacts.m_mapFacts[stages[i]] = Facts(1, 1, i == 0 ? c.m_fFirstLength : 180000.0f, 0, c.m_aiFinish[i]);
        EXPECT_EQ(m_poJournal->m_fn_iGetRaceProfileLoc(18), c.m_iProfile);
    }
    m_poJournal->m_fn_vBuildRacePresentation(18);
    EXPECT_EQ(m_poJournal->GetRacePresentation(), "#11856 #11864 #11855 #11854   ");
}

TEST_F(JournalTest, StagePresentationLines)
{
    const std::vector<int32_t> stages = Stages(41); // three stages
    ASSERT_EQ(stages.size(), 3u);
    EnterRiders(41, 2, 3);
    struct SCase
    {
        size_t m_uStage;
        GM2_SStageFacts m_oFacts;
        int32_t m_iLevel;
        std::string m_sLines;
        std::string m_sFavourites;
    } const cases[] = {
        {0, Facts(1, 1, 180000.0f), 0, "#11804\n#11816\n#11810", "#11825"},
        {1, Facts(1, 4, 149900.0f), 2, "#11806\n#11813\n#11812\n#11817", "#11827"},
        {1, Facts(1, 2, 201000.0f, 3), 1, "#11806\n#11814\n#11808\n#11818", "#11823"},
        {2, Facts(1, 1, 180000.0f, 1), 0, "#11807\n#11816\n#11809", "#11825"},
        {0, Facts(2, 1, 10000.0f), 0, "#11791\n#11795\n#11798", "#11819"},
        {1, Facts(2, 1, 30000.0f), 0, "#11793\n#11795\n#11799", "#11819"},
        {1, Facts(2, 4, 8000.0f), 0, "#11793\n#11797\n#11798", "#11821"},
        {2, Facts(3, 2, 40000.0f), 0, "#11784\n#11786\n#11790", "#11831"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_sLines);
        m_oFacts.m_mapFacts[stages[c.m_uStage]] = c.m_oFacts;
        m_mapLevels[stages[c.m_uStage]] = c.m_iLevel;
        Build(stages[c.m_uStage]);
        EXPECT_EQ(m_poJournal->GetStagePresentation(), c.m_sLines);
        EXPECT_EQ(m_poJournal->GetStageFavorites(), c.m_sFavourites);
    }
}

TEST_F(JournalTest, FavouritesComeFromObjectivesThenFromScores)
{
    const std::vector<int32_t> r = EnterRiders(18, 3, 4);
    // Without objectives: the ten best ratings (no score source installed).
    DBS_CAccessor rating(&m_oDatabase, DYN_cyclist_value_f_rating);
    for (size_t i = 0; i < r.size(); ++i)
        rating.fSet(EROW_Key, r[i], 50.0f + static_cast<float>(i));
    m_poJournal->m_fn_vComputeFavourites(18);
    EXPECT_EQ(m_poJournal->GetFavourites(), std::set<int32_t>(r.begin() + 2, r.end()));
    // Three riders aim at this race in its season period.
    Timer_CTime date;
    date.SetTime(static_cast<int64_t>(static_cast<uint32_t>(
        DBS_CAccessor(&m_oDatabase, STA_stage_value_i_date).iGet(EROW_Key, Stages(18)[0]))));
    const int32_t period = date.GetMonth() <= 4 ? 0 : date.GetMonth() < 8 ? 1 : 2;
    DBS_CAccessor objectives(&m_oDatabase, DYN_cyclist_objective);
    for (size_t i = 0; i < 3; ++i)
    {
        if (!objectives.IsKey(r[i]))
            objectives.AddRow(EROW_Key, r[i]);
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_value_i_target1 + 2 * period).iSet(EROW_Key, r[i], 18);
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_fkIDstatus1 + 2 * period).iSet(EROW_Key, r[i], 1);
    }
    m_poJournal->m_fn_vComputeFavourites(18);
    EXPECT_EQ(m_poJournal->GetFavourites(), (std::set<int32_t>{r[0], r[1], r[2]}));
}

TEST_F(JournalTest, TheRaceIsKeptBetweenStagesAndTheBetNamesARankedRider)
{
    const std::vector<int32_t> r = EnterRiders(18, 2, 3);
    const std::vector<int32_t> stages = Stages(18);
    RunStage(stages[0], true, r);
    Build(stages[0]);
    const std::set<int32_t> favourites = m_poJournal->GetFavourites();
    ASSERT_EQ(favourites.size(), 6u);
    // Opening stage: a favourite and one of the three opening texts.
    const std::string bet = m_poJournal->GetJournalistBet();
    const int32_t rider = std::stoi(bet.substr(0, bet.find('_')));
    EXPECT_TRUE(favourites.count(rider)) << bet;
    EXPECT_TRUE(bet.ends_with("_#11834") || bet.ends_with("_#11835") || bet.ends_with("_#11836")) << bet;
    // A later stage keeps the favourites (even with other riders in the race) and bets on a
    // rider ranked in the race.
    for (int32_t rider : r)
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, rider, 0);
    m_oFacts.m_mapFacts[stages[1]] = Facts(2, 1, 20000.0f);
    Build(stages[1]);
    EXPECT_EQ(m_poJournal->GetFavourites(), favourites);
    const std::string later = m_poJournal->GetJournalistBet();
    const int32_t betRider = std::stoi(later.substr(0, later.find('_')));
    EXPECT_TRUE(std::find(r.begin(), r.end(), betRider) != r.end()) << later;
    EXPECT_TRUE(later.ends_with("_#11843") || later.ends_with("_#11845")) << later;
    // Questions and answers by index: 1 the second, anything else the first.
    EXPECT_EQ(m_poJournal->GetInterviewQuestion(0), m_poJournal->GetInterviewQuestion(2));
    // A stage past the first third: the question on the race and, for a rider who does not
    // lead, the one naming the leader.
    EXPECT_EQ(m_poJournal->GetInterviewQuestion(0), "#11871");
    const int32_t leader = RaceLeader(18);
    const std::string leaderName = DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, leader);
    if (m_poJournal->GetInterviewedRider() == leader)
    {
        EXPECT_EQ(m_poJournal->GetInterviewQuestion(1), "#11873");
    }
    else
    {
        EXPECT_EQ(m_poJournal->GetInterviewQuestion(1), "Ask " + leaderName);
        EXPECT_EQ(m_poJournal->GetAdversaryName(), leaderName);
    }
}

TEST_F(JournalTest, QueenStageInfo)
{
    const std::vector<int32_t> stages = Stages(41);
    m_mapLevels = {{stages[0], 1}, {stages[1], 1}, {stages[2], 2}};
    EXPECT_EQ(m_poJournal->GetQueenStageInfo(41, 1), "3, Stage " + std::to_string(stages[2]));
    const std::string list = m_poJournal->GetQueenStageInfo(41, 0);
    const std::string a = "\n\t* Stage " + std::to_string(stages[0]) + " (1)";
    const std::string b = "\n\t* Stage " + std::to_string(stages[1]) + " (2)";
    EXPECT_TRUE(list == a + b + "\n" || list == b + a + "\n") << list;
    m_mapLevels.clear();
    EXPECT_EQ(m_poJournal->GetQueenStageInfo(41, 1), "\n");
}
}
