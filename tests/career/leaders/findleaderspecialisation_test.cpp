// Leader specialisations and season goals on the mini world. The characteristics and ages are
// answered by the test; the cases are chosen so every draw has a chance of 0 or of 100 or more,
// which pins the goals and the specialisation whatever the generator gives.
#include "career/leaders/gm2_cgameprocess_findleaderspecialisation.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
class CReliefProvider final : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t) override
    {
        GM2_SStageFacts facts;
        facts.iRelief = m_iRelief;
        return facts;
    }
    int32_t m_iRelief = 2;
};

class FindLeaderSpecialisationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_SeedSharedGenerator(21);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
        m_poProcess = std::make_unique<GM2_CGameProcess_FindLeaderSpecialisation>(m_poManager.get());
        RegSignal_GetCyclistCarac::Connect(m_oCarac, this, &FindLeaderSpecialisationTest::Carac);
        RegSignal_GetCyclistAge::Connect(m_oAge, this, &FindLeaderSpecialisationTest::Age);
        DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
            (teams.iGet(EROW_Index, row) == 119 ? m_vFree : m_vRiders).push_back(rider);
        }
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSetAllRows(33);
        for (const int32_t country : {2, 3, 8, 19})
        {
            DBS_CAccessor(&m_oDatabase, STA_region).AddRow(EROW_Key, 900 + country);
            Set(STA_region_fkIDcountry, 900 + country, country);
        }
    }
    void TearDown() override
    {
        GM2_SetStageDataProvider(nullptr);
        m_poProcess.reset();
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }

    int32_t Carac(int32_t _iRider, int32_t _eCarac)
    {
        const auto it = m_mapCarac.find(_iRider * 100 + _eCarac);
        return it == m_mapCarac.end() ? 60 : it->second;
    }
    int32_t Age(int32_t, int32_t) { return m_iAge; }
    int32_t Get(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(&m_oDatabase, _iColumn).iGet(EROW_Key, _iKey); }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(&m_oDatabase, _iColumn).iSet(EROW_Key, _iKey, _iValue); }
    void SetRaces(int32_t _iRider, const std::vector<int32_t>& _vRaces)
    {
        DBS_CAccessor list(&m_oDatabase, DYN_cyclist_gene_ilist_fkIDrace);
        list.SetListSize(EROW_Key, _iRider, static_cast<int32_t>(_vRaces.size()));
        for (size_t i = 0; i < _vRaces.size(); ++i)
            list.iListSet(EROW_Key, _iRider, static_cast<int32_t>(i), _vRaces[i]);
    }
    // The twelve goal flags of the rider's season row, "goal1".."goalC" of those set.
    std::set<int32_t> Goals(int32_t _iRider)
    {
        std::set<int32_t> goals;
        const int32_t season = Get(DYN_cyclist_fkIDcyclist_season, _iRider);
        for (int32_t goal = 1; goal <= 12; ++goal)
            if (Get(DYN_cyclist_season_gene_b_goal1 + goal - 1, season) != 0)
                goals.insert(goal);
        return goals;
    }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CGameProcess_FindLeaderSpecialisation> m_poProcess;
    RegSignal_GetCyclistCarac::Connection m_oCarac;
    RegSignal_GetCyclistAge::Connection m_oAge;
    std::map<int32_t, int32_t> m_mapCarac;
    int32_t m_iAge = 28;
    std::vector<int32_t> m_vRiders, m_vFree;
};

TEST_F(FindLeaderSpecialisationTest, TheMainTypesDrawTheirGoalsAndTakeTheSpecialisationTheGoalsGive)
{
    struct SCase
    {
        const char* szWhat;
        int32_t iType;
        int32_t iAge;
        int32_t iCountry;
        std::vector<int32_t> vRaces;
        int32_t iSpecialisation;
        std::set<int32_t> setGoals;
    };
    const SCase cases[] = {
        {"type 17 with race 25: always 33", 17, 28, 19, {25}, 33, {1, 3, 4}},
        {"type 17 with race 135: 32", 17, 28, 19, {135}, 32, {1, 2, 4}},
        {"type 22: goal 7 fixed, goal 2 written 0, goal 4 drawn at 100", 22, 28, 19, {}, 53, {4, 7}},
        {"type 23 with race 135: 67", 23, 28, 19, {135}, 67, {2, 7}},
        {"type 21: goal 3 at 105", 21, 28, 19, {25}, 36, {1, 3}},
        {"type 21, young: goal 3 at 100", 21, 20, 3, {}, 36, {1, 3}},
        {"type 15, young: nothing drawn", 15, 20, 19, {}, 11, {2}},
        {"type 16, young: nothing drawn", 16, 20, 19, {}, 21, {3}},
    };
    const int32_t rider = m_vRiders[0];
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        Set(DYN_cyclist_fkIDtype_leader, rider, c.iType);
        Set(DYN_cyclist_fkIDregion, rider, 900 + c.iCountry);
        SetRaces(rider, c.vRaces);
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_f_rating).fSet(EROW_Key, rider, 70.0f);
        m_iAge = c.iAge;
        twktest::CapturedLog log;
        m_poProcess->m_fn_vFindLeaderSpecialisations();
        EXPECT_EQ(c.iSpecialisation, Get(DYN_cyclist_fkIDtype_leader_specialisation, rider));
        EXPECT_EQ(c.setGoals, Goals(rider));
        // Race 175's stage data is not installed: reported once, goal 5 never drawn.
        EXPECT_EQ(1u, twktest::CountOf(log.Text(), "the world championship goal is not drawn"));
    }
}

TEST_F(FindLeaderSpecialisationTest, GoalFiveFollowsTheWorldChampionshipRelief)
{
    CReliefProvider provider;
    GM2_SetStageDataProvider(&provider);
    const int32_t rider = m_vRiders[0];
    Set(DYN_cyclist_fkIDtype_leader, rider, 17);
    SetRaces(rider, {25});
    // Type 17 on a hilly world championship in his own country: chance 100.
    Set(DYN_cyclist_fkIDregion, rider, 900 + 19);
    Set(STA_race_fkIDcountry, 175, 19);
    m_poProcess->m_fn_vFindLeaderSpecialisations();
    EXPECT_EQ((std::set<int32_t>{1, 3, 4, 5}), Goals(rider));
    EXPECT_EQ(33, Get(DYN_cyclist_fkIDtype_leader_specialisation, rider));
    // Type 15 on a flat one, far from home and not on his list: chance 0.
    provider.m_iRelief = 1;
    Set(DYN_cyclist_fkIDtype_leader, rider, 15);
    Set(STA_race_fkIDcountry, 175, 2);
    m_iAge = 20;
    SetRaces(rider, {});
    m_poProcess->m_fn_vFindLeaderSpecialisations();
    EXPECT_EQ((std::set<int32_t>{2}), Goals(rider));
}

TEST_F(FindLeaderSpecialisationTest, TheOtherTypesGetTheirSpecialisationWithoutASeasonRow)
{
    struct SCase
    {
        int32_t iType;
        int32_t iCountry;
        std::set<int32_t> setSpecialisations;
    };
    const SCase cases[] = {
        {25, 19, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
        {26, 19, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
        {28, 3, {73}}, {28, 8, {74}}, {28, 2, {72}}, {28, 19, {72, 73, 74}},
        {29, 19, {73}}, {30, 19, {72}}, {31, 19, {74}}, {32, 19, {75}}, {33, 19, {0}}, {0, 19, {0}},
    };
    const int32_t rider = m_vRiders[1];
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iType);
        Set(DYN_cyclist_fkIDtype_leader, rider, c.iType);
        Set(DYN_cyclist_fkIDregion, rider, 900 + c.iCountry);
        Set(DYN_cyclist_fkIDcyclist_season, rider, 4242);
        for (int32_t round = 0; round < 5; ++round)
        {
            Set(DYN_cyclist_fkIDtype_leader_specialisation, rider, 999);
            m_poProcess->m_fn_vFindLeaderSpecialisations();
            EXPECT_EQ(1u, c.setSpecialisations.count(Get(DYN_cyclist_fkIDtype_leader_specialisation, rider)));
        }
        EXPECT_EQ(4242, Get(DYN_cyclist_fkIDcyclist_season, rider));
    }
    // A rider without a team keeps what he had.
    ASSERT_FALSE(m_vFree.empty());
    Set(DYN_cyclist_fkIDtype_leader, m_vFree[0], 17);
    Set(DYN_cyclist_fkIDtype_leader_specialisation, m_vFree[0], 31);
    m_poProcess->m_fn_vFindLeaderSpecialisations();
    EXPECT_EQ(31, Get(DYN_cyclist_fkIDtype_leader_specialisation, m_vFree[0]));
}

// Over many draws: every main type lands in its own range, and the goals a type always gets are set.
TEST_F(FindLeaderSpecialisationTest, EveryDrawStaysInTheTypesRangeAndKeepsTheForcedGoals)
{
    const std::map<int32_t, std::pair<int32_t, int32_t>> ranges = {{14, {1, 8}},   {15, {11, 16}}, {16, {21, 27}}, {17, {31, 33}},
                                                                    {21, {36, 45}}, {22, {51, 57}}, {23, {59, 71}}};
    int32_t index = 0;
    for (const int32_t rider : m_vRiders)
    {
        const int32_t type = std::next(ranges.begin(), index++ % 7)->first;
        Set(DYN_cyclist_fkIDtype_leader, rider, type);
        m_mapCarac[rider * 100 + 2] = 70 + index % 13;
        m_mapCarac[rider * 100 + 3] = 62 + index % 19;
        m_mapCarac[rider * 100 + 5] = 65 + index % 11;
        SetRaces(rider, index % 3 == 0 ? std::vector<int32_t>{135, 18, 133} : index % 3 == 1 ? std::vector<int32_t>{25, 139, 74} : std::vector<int32_t>{5});
    }
    for (int32_t round = 0; round < 10; ++round)
    {
        m_poProcess->m_fn_vFindLeaderSpecialisations();
        for (const int32_t rider : m_vRiders)
        {
            const int32_t type = Get(DYN_cyclist_fkIDtype_leader, rider);
            const int32_t specialisation = Get(DYN_cyclist_fkIDtype_leader_specialisation, rider);
            EXPECT_GE(specialisation, ranges.at(type).first) << type;
            EXPECT_LE(specialisation, ranges.at(type).second) << type;
            const std::set<int32_t> goals = Goals(rider);
            if (type == 22)
            {
                EXPECT_EQ(1u, goals.count(7));
                EXPECT_EQ(0u, goals.count(2));
            }
            if (type == 14 && specialisation == 4)
            {
                EXPECT_EQ(1u, goals.count(1));
                EXPECT_EQ(1u, goals.count(11));
            }
        }
    }
}

TEST_F(FindLeaderSpecialisationTest, ChanceBelowZeroNeverAndFromOneHundredAlways)
{
    int32_t some = 0;
    for (int32_t draw = 0; draw < 500; ++draw)
    {
        EXPECT_FALSE(GM2_CGameProcess_FindLeaderSpecialisation::m_fn_bChance(0));
        EXPECT_FALSE(GM2_CGameProcess_FindLeaderSpecialisation::m_fn_bChance(-50));
        EXPECT_TRUE(GM2_CGameProcess_FindLeaderSpecialisation::m_fn_bChance(100));
        EXPECT_TRUE(GM2_CGameProcess_FindLeaderSpecialisation::m_fn_bChance(115));
        some += GM2_CGameProcess_FindLeaderSpecialisation::m_fn_bChance(50) ? 1 : 0;
    }
    EXPECT_GT(some, 150);
    EXPECT_LT(some, 350);
}
} // namespace
