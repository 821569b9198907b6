// Race numbers: the leader's score for one selected stage, ratings for several, blocks of ten,
// ties, groups past nine riders, national groups in a world championship, missing stage data.
#include "race_fixture.h"

namespace
{
using namespace racetest;

class GiveDossardTest : public RaceDayTest
{
protected:
    void SetCarac(int32_t _iRider, int32_t _iCarac, int32_t _iValue)
    {
        DBS_CAccessor(&m_oDatabase, CaracColumn(_iCarac)).iSet(EROW_Key, _iRider, _iValue);
    }
};

TEST_F(GiveDossardTest, LeaderScoreOfTheSingleSelectedStage)
{
    Start();
    const int32_t r = TeamRiders(1).front();
    for (int32_t carac = 0; carac <= 12; ++carac)
        SetCarac(r, carac, 10 * (carac + 1)); // C n = 10 (n + 1)
    const auto c = [](int32_t n) { return 10.0f * (n + 1); };
    struct SCase
    {
        int32_t iType;
        int32_t iRelief;
        float fLength;
        int32_t iCobbles;
        float fScore;
    };
    const float h = 0.5f; // 12.5 km
    const SCase cases[] = {
        {2, 1, 12500.0f, 0, c(3) * h + c(4) * (1 - h)},
        {2, 2, 12500.0f, 0, c(2) * 0.3f + (c(3) * h + c(4) * (1 - h)) * 0.7f},
        {2, 4, 12500.0f, 0, c(1)},
        {2, 3, 12500.0f, 0, 0.0f},
        {3, 1, 30000.0f, 0, c(10) * 0.3f + c(6) * 0.5f + c(0) * 0.2f}, // a team time trial is a road stage here
        {1, 2, 150000.0f, 2, c(0) * 0.25f + c(5) * 0.55f + c(10) * 0.1f + c(2) * 0.1f},
        {1, 2, 150000.0f, 0, c(10) * 0.3f + c(2) * 0.5f + c(0) * 0.15f + c(1) * 0.05f},
        {1, 4, 150000.0f, 0, c(10) * 0.15f + c(1) * 0.75f + c(11) * 0.1f},
        {1, 3, 150000.0f, 0, 0.0f},
    };
    for (const SCase& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << k.iType << " relief " << k.iRelief);
        GM2_SStageFacts stage;
        stage.iStageType = k.iType;
        stage.iRelief = k.iRelief;
        stage.fLength = k.fLength;
        stage.iCobbleSectors = k.iCobbles;
        EXPECT_NEAR(k.fScore, m_poDossards->m_fn_fGetLeaderScore(r, &stage), 1e-3);
    }
    EXPECT_FLOAT_EQ(DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, r),
                    m_poDossards->m_fn_fGetLeaderScore(r, nullptr));
}

TEST_F(GiveDossardTest, OneDayTimeTrialLeadersAndBlocksPastNineRiders)
{
    Start();
    // Race 4 is a one-day race with one selected stage: a 12.5 km flat time trial.
    m_oStages.m_mapFacts[1004] = GM2_SStageFacts{"TT", 201, 1, 2, 12500.0f};
    const std::vector<int32_t> one = TeamRiders(1);
    const std::vector<int32_t> two = TeamRiders(2);
    ASSERT_GE(one.size(), 10u);
    DBS_CAccessor race(&m_oDatabase, DYN_cyclist_fkIDrace);
    for (int32_t rider : one)
        race.iSet(EROW_Key, rider, 4);
    for (size_t i = 0; i < 3; ++i)
        race.iSet(EROW_Key, two[i], 4);
    for (int32_t rider : one)
        for (int32_t carac : {3, 4})
            SetCarac(rider, carac, 50);
    for (int32_t rider : two)
        for (int32_t carac : {3, 4})
            SetCarac(rider, carac, 40);
    SetCarac(one[4], 3, 80); // 0.5 x 80 + 0.5 x 50 = 65: team 1's leader
    SetCarac(two[1], 4, 90); // 0.5 x 40 + 0.5 x 90 = 65: ties with team 1, found later
    m_poDossards->m_fn_vGiveDossards(4);
    EXPECT_EQ(1, Dossard(one[4]));
    EXPECT_EQ(11, Dossard(two[1]));
    std::set<int32_t> numbers;
    for (int32_t rider : one)
        numbers.insert(Dossard(rider));
    std::set<int32_t> expected;
    for (int32_t k = 1; k <= static_cast<int32_t>(one.size()); ++k)
        expected.insert(k); // the tenth rider runs into 10, the next ones further
    EXPECT_EQ(expected, numbers);
}

TEST_F(GiveDossardTest, ThePlayersRiderStartingATopRaceUnlocksTheAchievement)
{
    Start();
    struct CRecorder : GM2_IAchievements
    {
        bool UnlockAchievement(const std::string& _sName) override
        {
            m_vNames.push_back(_sName);
            return m_vNames.size() > 1;
        }
        std::vector<std::string> m_vNames;
    } achievements;
    GM2_SetAchievements(&achievements);
    const int32_t me = TeamRiders(2).front();
    twktest::SignalAnswer<RegSignal_GetUserCyclistID> own([me] { return me; });
    DBS_CAccessor race(&m_oDatabase, DYN_cyclist_fkIDrace);
    struct SCase
    {
        int32_t iClass;
        bool bRiding;
        size_t uUnlocks;
    };
    for (const SCase& c : {SCase{4, true, 0}, SCase{1, false, 0}, SCase{1, true, 1}, SCase{2, true, 2}})
    {
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, 4, c.iClass);
        race.iSet(EROW_Key, me, c.bRiding ? 4 : 0);
        m_poDossards->m_fn_vGiveDossards(4);
        EXPECT_EQ(c.uUnlocks, achievements.m_vNames.size()) << c.iClass << " " << c.bRiding;
    }
    EXPECT_EQ("PCY_FIRSTGT", achievements.m_vNames.front());
}

TEST_F(GiveDossardTest, WorldChampionshipGroupsByNationAndMissingStageDataFallsBackToRatings)
{
    Start();
    m_oStages.m_mapFacts.erase(1175);
    DBS_CAccessor race(&m_oDatabase, DYN_cyclist_fkIDrace);
    std::map<int32_t, std::vector<int32_t>> nations;
    for (int32_t team : {1, 2, 3, 4})
        for (int32_t rider : TeamRiders(team))
        {
            race.iSet(EROW_Key, rider, 175);
            nations[GM2_GetCyclistNation(&m_oDatabase, rider)].push_back(rider);
        }
    twktest::CapturedLog log;
    m_poDossards->m_fn_vGiveDossards(175);
    EXPECT_TRUE(log.Contains("no stage data for stage 1175"));
    // Riders of different trade teams share their nation's block.
    for (auto& [nation, riders] : nations)
    {
        if (nation == 0)
            continue;
        // One group per nation, whatever the trade team: consecutive numbers from its block's first.
        std::set<int32_t> numbers;
        for (int32_t rider : riders)
            numbers.insert(Dossard(rider));
        const int32_t first = *numbers.begin();
        EXPECT_EQ(1, first % 10) << "nation " << nation;
        EXPECT_EQ(first + static_cast<int32_t>(riders.size()) - 1, *numbers.rbegin()) << "nation " << nation;
        EXPECT_EQ(riders.size(), numbers.size());
    }
    EXPECT_GE(nations.size(), 2u);
}
}
