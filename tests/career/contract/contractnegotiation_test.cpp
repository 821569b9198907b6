// The negotiation layer of the contracts on the mini world: default roles and role ratings,
// contract objectives and their evaluation, retirements (deciding, announcing, removing) and
// the hooks the Contracts process calls.
#include "career/contract/gameprocess_contractnegotiation.h"
#include "career/contract/career_world_fixture.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/processcontracttools.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"
#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using Objective = GameProcess_ContractObjective::SObjective;
constexpr int32_t FAR = 100000; // a rank in category 12 of every type

class NegotiationTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poContract = m_poCareer->Manager().GetModeProcesses().m_poContract;
        ASSERT_NE(m_poContract, nullptr);
        m_poNegotiation = std::make_unique<GameProcess_ContractNegotiation>(m_poContract);
        m_iYear = RegSignal_GetCurrentYear::Fire();
    }
    void TearDown() override
    {
        m_poNegotiation.reset();
        CareerWorldTest::TearDown();
    }
    // Riders of the AI teams (not the user's, not the free riders').
    std::vector<int32_t> AiRiders()
    {
        std::vector<int32_t> riders;
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t id = keys.iGet(EROW_Index, row);
            const int32_t team = Get(DYN_cyclist_fkIDteam, id);
            if (team > 0 && team != DYN_team_LOOSER_TEAM && team != m_poCareer->UserTeam())
                riders.push_back(id);
        }
        return riders;
    }
    static int32_t RankOfCategory(int32_t _iType, int32_t _iCategory)
    {
        return _iCategory >= 12 ? FAR : CyclistTools::GetRankThresholds(_iType)[static_cast<size_t>(_iCategory - 1)];
    }
    // The rider's ranks: the given (type, category) pairs, every other type far behind; his best
    // type by score is the first pair's type, his secondary type the given one.
    void Shape(int32_t _iCyclistId, const std::map<int32_t, int32_t>& _mapCategories, int32_t _iBest, int32_t _iSecondary = 0)
    {
        cCaracManager* manager = m_poCareer->Fitness()->m_fn_poGetCaracManager(_iCyclistId);
        ASSERT_NE(manager, nullptr);
        for (int32_t type = 0; type < ERiderType_Count; ++type)
        {
            const auto found = _mapCategories.find(type);
            manager->m_fn_vSetRiderTypeRank(type, found == _mapCategories.end() ? FAR : RankOfCategory(type, found->second));
            manager->m_fn_vSetRiderTypeScore(type, type == _iBest ? 100.0f : 10.0f);
        }
        manager->m_fn_vSetSecondaryRiderType(_iSecondary, 0.5f);
    }
    void SetList(int32_t _iColumn, int32_t _iKey, const std::vector<int32_t>& _aiValues)
    {
        DBS_CAccessor list(m_poDb, _iColumn);
        list.SetListSize(EROW_Key, _iKey, static_cast<int32_t>(_aiValues.size()));
        for (size_t i = 0; i < _aiValues.size(); ++i)
            list.iListSet(EROW_Key, _iKey, static_cast<int32_t>(i), _aiValues[i]);
    }
    // Adds the races of the static data the objective lists name (the mini world has few).
    void AddRaces(const std::map<int32_t, int32_t>& _mapRaceClasses)
    {
        DBS_CAccessor races(m_poDb, STA_race);
        for (const auto& [race, uciClass] : _mapRaceClasses)
        {
            if (!races.IsKey(race))
                races.AddRow(EROW_Key, race);
            DBS_CAccessor(m_poDb, STA_race_fkIDUCI_class).iSet(EROW_Key, race, uciClass);
        }
        GameProcess_ContractObjective::InitObjectives(m_poDb);
    }
    int32_t CountNews(int32_t _iObjectFrom, int32_t _iObjectTo)
    {
        int32_t count = 0;
        DBS_CAccessor objects(m_poDb, DYN_news_fkIDloc_object);
        for (int32_t row = 0; row < objects.GetNumRows(); ++row)
            count += objects.iGet(EROW_Index, row) >= _iObjectFrom && objects.iGet(EROW_Index, row) <= _iObjectTo;
        return count;
    }

    GameProcess_Contract* m_poContract = nullptr;
    std::unique_ptr<GameProcess_ContractNegotiation> m_poNegotiation;
    int32_t m_iYear = 0;
};

// ---- Roles ---------------------------------------------------------------------------------

TEST(ContractRoleTables, LevelsAndColumns)
{
    struct SCase
    {
        bool bType4;
        int32_t iCategory, iColumn, iPreference, iRole, iLevel;
    };
    const SCase cases[] = {
        {false, 1, 0, 1, 0, 2}, {false, 1, 0, 1, 1, 0}, {false, 1, 0, 1, 2, 2}, {false, 1, 0, 2, 2, 1},
        {false, 5, 0, 1, 6, 1}, {false, 6, 2, 3, 2, 1}, {false, 12, 2, 3, 6, 2}, {true, 1, 0, 1, 1, 2},
        {true, 1, 0, 1, 3, 1},  {true, 4, 0, 1, 5, 1},  {true, 7, 1, 2, 5, 1},   {true, 12, 1, 3, 6, 2},
        {false, 0, 0, 1, 0, 0}, {false, 13, 0, 1, 0, 0}, {true, 1, 3, 1, 1, 0},  {true, 1, 0, 1, 7, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bType4 << " " << c.iCategory << " " << c.iColumn << " " << c.iPreference << " " << c.iRole);
        const int32_t level = c.bType4 ? GameProcess_ContractRole::GetType4Level(c.iCategory, c.iColumn, c.iPreference, c.iRole)
                                       : GameProcess_ContractRole::GetMainTypeLevel(c.iCategory, c.iColumn, c.iPreference, c.iRole);
        EXPECT_EQ(level, c.iLevel);
    }
    EXPECT_EQ(GameProcess_ContractRole::GetDivisionColumn(10), 0);
    EXPECT_EQ(GameProcess_ContractRole::GetDivisionColumn(11), 1);
    EXPECT_EQ(GameProcess_ContractRole::GetDivisionColumn(12), 2);
    EXPECT_EQ(GameProcess_ContractRole::GetDivisionColumn(20), 1);
    EXPECT_EQ(GameProcess_ContractRole::GetDivisionColumn(0), 1);
    // Both tables count for equal categories, or one apart with a secondary rank of 10 or better.
    EXPECT_EQ(GameProcess_ContractRole::CombineLevels(0, 2, 3, 3, 500, 1), 2);
    EXPECT_EQ(GameProcess_ContractRole::CombineLevels(0, 2, 3, 4, 10, 1), 2);
    EXPECT_EQ(GameProcess_ContractRole::CombineLevels(0, 2, 3, 4, 11, 1), 0);
    EXPECT_EQ(GameProcess_ContractRole::CombineLevels(0, 2, 3, 9, 1, 4), 2);
    EXPECT_EQ(GameProcess_ContractRole::LevelToFloat(1), 0.5f);
    EXPECT_EQ(GameProcess_ContractRole::LevelToFloat(3), 0.0f);
}

TEST_F(NegotiationTest, RoleRatingsAndDefaultRoles)
{
    const std::vector<int32_t> riders = AiRiders();
    ASSERT_GE(riders.size(), 3u);
    const int32_t team = Get(DYN_cyclist_fkIDteam, riders[0]);
    Set(DYN_team_fkIDdivision, team, 10);
    GameProcess_ContractRole& roles = m_poNegotiation->Roles();
    struct SCase
    {
        const char* szWhat;
        std::map<int32_t, int32_t> mapCategories;
        int32_t iBest, iSecondary, iPreset;
        std::vector<float> afRatings; // roles 0..6
        int32_t iDefault;
    };
    // Preset 4 puts criterion 2 at level 1.
    const SCase cases[] = {
        {"a Tour rider of category 1, far from the sprint", {{1, 1}}, 1, 3, 4, {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 2},
        {"a Tour rider of category 12, far from the sprint", {{4, 1}}, 1, 3, 4, {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f}, 6},
        {"a sprinter of category 1, far from his secondary type", {{4, 1}}, 4, 3, 4, {0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f}, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        Shape(riders[0], c.mapCategories, c.iBest, c.iSecondary);
        Set(DYN_cyclist_fkIDcontract_preference_preset, riders[0], c.iPreset);
        for (int32_t role = 0; role < 7; ++role)
            EXPECT_EQ(roles.GetRoleEvaluation(riders[0], role, team), c.afRatings[static_cast<size_t>(role)]) << role;
        EXPECT_EQ(roles.GetRoleFromThresholdWarning(riders[0]), c.iDefault);
    }
    twktest::CapturedLog log;
    EXPECT_EQ(roles.GetRoleEvaluation(riders[0], 7, team), 0.0f);
    EXPECT_EQ(roles.GetRoleFromThresholdWarning(0), GameProcess_ContractRole::s_iNoRole);
    EXPECT_TRUE(log.Contains("GetRoleFromThresholdWarning: Invalid cyclist"));
}

TEST_F(NegotiationTest, MissingRolesAreGivenAndSetRolesStay)
{
    const std::vector<int32_t> riders = AiRiders();
    const int32_t unset = Get(DYN_cyclist_fkIDcontract, riders[0]);
    const int32_t kept = Get(DYN_cyclist_fkIDcontract, riders[1]);
    Set(DYN_contract_cyclist_gene_i_role, unset, -1);
    Set(DYN_contract_cyclist_gene_i_role, kept, 3);
    m_poNegotiation->InitMissingRoles();
    EXPECT_GE(Get(DYN_contract_cyclist_gene_i_role, unset), 0);
    EXPECT_LE(Get(DYN_contract_cyclist_gene_i_role, unset), 6);
    EXPECT_EQ(Get(DYN_contract_cyclist_gene_i_role, kept), 3);
    // A missing rider id stands for the contract's rider; invalid ids are reported.
    Set(DYN_contract_cyclist_gene_i_role, unset, -1);
    m_poNegotiation->InitRole(unset, 0);
    EXPECT_GE(Get(DYN_contract_cyclist_gene_i_role, unset), 0);
    twktest::CapturedLog log;
    m_poNegotiation->InitRole(0, riders[0]);
    EXPECT_TRUE(log.Contains("InitRole: Invalid _iContractId=0"));
}

// ---- Objectives ----------------------------------------------------------------------------

TEST_F(NegotiationTest, ObjectiveListsFollowTypeAndCategory)
{
    using List = GameProcess_ContractObjective::ObjectiveList;
    const List tour1 = GameProcess_ContractObjective::GetRaceObjectiveList(1, 1);
    EXPECT_EQ(tour1, (List{{25, STA_race}, {135, STA_race}, {18, STA_race}}));
    EXPECT_EQ(GameProcess_ContractObjective::GetRaceObjectiveList(1, 4), tour1);
    EXPECT_EQ(GameProcess_ContractObjective::GetRaceObjectiveList(5, 9), (List{{296, STA_UCI_class}, {106, STA_UCI_class}}));
    EXPECT_EQ(GameProcess_ContractObjective::GetRaceObjectiveList(1, 12).size(), 7u);
    EXPECT_TRUE(GameProcess_ContractObjective::GetRaceObjectiveList(3, 1).empty());
    EXPECT_EQ(GameProcess_ContractObjective::GetGenericObjectiveList(1, 7),
              (List{{1, STA_contract_objective}, {2, STA_contract_objective}, {3, STA_contract_objective}}));
    EXPECT_EQ(GameProcess_ContractObjective::GetGenericObjectiveList(5, 2), (List{{4, STA_contract_objective}}));
    for (int32_t type : {1, 2, 3, 4, 6, 7})
        EXPECT_EQ(GameProcess_ContractObjective::GetObjectiveRiderType(type), 1) << type;
    EXPECT_EQ(GameProcess_ContractObjective::GetObjectiveRiderType(5), 5);
    // A second build gives the same lists.
    GameProcess_ContractObjective::InitObjectives(m_poDb);
    EXPECT_EQ(GameProcess_ContractObjective::GetRaceObjectiveList(1, 1), tour1);
}

TEST_F(NegotiationTest, AClassObjectiveTakesTheSlotOfItsRacesClass)
{
    AddRaces({{133, 1}, {139, 3}, {91, 4}, {12, 2}});
    struct SCase
    {
        int32_t iRace, iSlot;
    };
    for (const SCase& c : {SCase{133, 0}, SCase{12, 1}, SCase{139, 2}, SCase{91, 3}, SCase{19, 0}})
        EXPECT_EQ(GameProcess_ContractObjective::GetObjectiveSlot(c.iRace, 0, 1, 6), c.iSlot) << c.iRace;
    // Race objectives take their own position; generic ones theirs.
    EXPECT_EQ(GameProcess_ContractObjective::GetObjectiveSlot(18, 0, 1, 2), 2);
    EXPECT_EQ(GameProcess_ContractObjective::GetObjectiveSlot(3, 1, 1, 5), 2);
}

TEST_F(NegotiationTest, ObjectivesOfARiderAndTheirNames)
{
    AddRaces({{133, 1}});
    DBS_CAccessor(m_poDb, STA_race_gene_sz_race_name).szSet(EROW_Key, 133, "Classic of the Hills");
    const int32_t rider = AiRiders()[0];
    GameProcess_ContractObjective& objectives = m_poNegotiation->Objectives();
    // Best types 3 and 4 only, far behind in type 1: both pairs reduce to type 1 of category 5,
    // whose class objectives come once.
    Shape(rider, {{3, 1}, {4, 1}, {1, 5}}, 3);
    const auto list = objectives.GetCyclistObjectives(rider, 0);
    EXPECT_EQ(list, GameProcess_ContractObjective::GetRaceObjectiveList(1, 5));
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0], (Objective{133, STA_UCI_class}));
    const std::vector<std::string> names = objectives.GetCyclistObjectiveNames(rider, 0);
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "Classic of the Hills"); // a class objective shows its race's name
    EXPECT_EQ(names[1], "UNKNOWN_Objective");   // race 139 is not in the mini world
    const std::vector<std::string> generic = objectives.GetCyclistObjectiveNames(rider, 1);
    ASSERT_EQ(generic.size(), 3u);
    EXPECT_EQ(generic[2], DBS_CAccessor(m_poDb, STA_contract_objective_gene_sz_name).szGet(EROW_Key, 3));
    // An unknown objective rates 1.0; a position outside the list is reported and rates 1.0.
    EXPECT_EQ(objectives.GetObjectiveEvaluation(rider, 1, 0), 1.0f);
    twktest::CapturedLog log;
    EXPECT_EQ(objectives.GetObjectiveEvaluation(rider, 7, 0), 1.0f);
    EXPECT_EQ(objectives.GetObjectiveEvaluation(rider, -1, 0), 1.0f);
    EXPECT_TRUE(log.Contains("GetObjectiveEvaluation: Invalid index 7 of 7 objectives"));
}

TEST_F(NegotiationTest, ObjectiveEvaluations)
{
    AddRaces({{87, 2}, {243, 2}, {173, 2}, {172, 1}, {25, 1}, {135, 1}, {296, 1}, {106, 2}});
    const int32_t rider = AiRiders()[0];
    GameProcess_ContractObjective& objectives = m_poNegotiation->Objectives();
    struct SCase
    {
        const char* szWhat;
        std::map<int32_t, int32_t> mapCategories;
        int32_t iBest;
        std::vector<int32_t> aiFavourites;
        int32_t iPreset; // 4: preference level 1, 7: level 2, 1: level 3
        int32_t iSet;
        std::vector<float> afRatings;
    };
    const SCase cases[] = {
        {"an Ardennes rider of category 2 without favourites", {{5, 2}}, 5, {}, 4, 0, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"an Ardennes rider of category 4 who loves race 172", {{5, 4}}, 5, {172}, 1, 0, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"an Ardennes rider of category 3 who loves race 243", {{5, 3}}, 5, {243}, 7, 0, {1.0f, 0.5f, 0.5f, 0.0f}},
        {"the same at preference level 3", {{5, 3}}, 5, {243}, 1, 0, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"an Ardennes rider of category 6: favourites do not count", {{5, 6}}, 5, {296}, 4, 0, {1.0f, 0.0f}},
        {"a Tour rider of category 2 without favourites", {{1, 2}}, 1, {}, 4, 0, {1.0f, 0.5f, 0.5f}},
        {"a Tour rider of category 1: every generic objective 0", {{1, 1}}, 1, {}, 4, 1, {0.0f}},
        {"a Tour rider of category 3, generic", {{1, 3}}, 1, {}, 1, 1, {1.0f}},
        {"a Tour rider of category 3 who loves race 135, generic", {{1, 3}}, 1, {135}, 4, 1, {1.0f}},
        {"the same at preference level 3", {{1, 3}}, 1, {135}, 1, 1, {0.0f}},
        {"a Tour rider of category 2 who loves race 25, generic", {{1, 2}}, 1, {25}, 4, 1, {0.5f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        Shape(rider, c.mapCategories, c.iBest);
        SetList(DYN_cyclist_gene_ilist_fkIDfavorite_race, rider, c.aiFavourites);
        Set(DYN_cyclist_fkIDcontract_preference_preset, rider, c.iPreset);
        ASSERT_EQ(objectives.GetCyclistObjectives(rider, c.iSet).size(), c.afRatings.size());
        for (size_t i = 0; i < c.afRatings.size(); ++i)
            EXPECT_EQ(objectives.GetObjectiveEvaluation(rider, static_cast<int32_t>(i), c.iSet), c.afRatings[i]) << i;
    }
}

// ---- Retirements ---------------------------------------------------------------------------

TEST(ContractRetirementRule, RankAndDraw)
{
    struct SCase
    {
        int32_t iRank;
        float fProbability, fDraw;
        bool bRetires;
    };
    const SCase cases[] = {
        {10, 0.9f, 0.0f, false}, {24, 0.9f, 0.0f, false}, {25, 0.5f, 0.25f, true}, {30, 0.5f, 0.25f, true},
        {30, 0.5f, 0.26f, false}, {49, 0.9f, 0.46f, false}, {50, 0.5f, 0.49f, true}, {400, 0.1f, 0.1f, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GameProcess_ContractRetirement::RetiresWithRank(c.iRank, c.fProbability, c.fDraw), c.bRetires)
            << c.iRank << " " << c.fProbability << " " << c.fDraw;
}

TEST_F(NegotiationTest, DecidingRetirements)
{
    // Every rider: born 40 years before the season, declining from 22, not retiring yet.
    DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
    std::vector<int32_t> all;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        all.push_back(keys.iGet(EROW_Index, row));
    for (int32_t rider : all)
    {
        Set(DYN_cyclist_gene_i_birthdate, rider, (m_iYear - 40) * 10000 + 101);
        Set(DYN_cyclist_value_i_progression_ages, rider, 18111);
        Set(DYN_cyclist_value_b_retiring, rider, 0);
        Shape(rider, {{1, 12}}, 1);
    }
    const std::vector<int32_t> riders = AiRiders();
    ASSERT_GE(riders.size(), 12u);
    const int32_t underContract = riders[0], topRanked = riders[1], young = riders[2];
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, underContract), m_iYear + 1);
    Shape(topRanked, {{1, 1}}, 1); // rank 6 in his best type
    Set(DYN_cyclist_value_i_progression_ages, young, 40999);
    std::vector<int32_t> candidates(riders.begin() + 3, riders.end());
    for (int32_t rider : candidates)
        Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, rider), m_iYear);
    for (int32_t rider : {topRanked, young})
        Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, rider), m_iYear);

    m_poNegotiation->DecideRetirements(m_iYear, false);
    EXPECT_EQ(Get(DYN_cyclist_value_b_retiring, underContract), 0);
    EXPECT_EQ(Get(DYN_cyclist_value_b_retiring, topRanked), 0);
    EXPECT_EQ(Get(DYN_cyclist_value_b_retiring, young), 0);
    int32_t retiring = 0;
    for (int32_t rider : candidates)
        retiring += Get(DYN_cyclist_value_b_retiring, rider);
    // p = 0.9 for each: most of them go.
    EXPECT_GE(retiring, static_cast<int32_t>(candidates.size()) / 2);
}

// The career's Contracts process decides at the year turn for the season that begins: riders
// whose contracts end with it may retire, riders signed beyond it may not.
TEST_F(NegotiationTest, TheYearTurnDecidesForTheSeasonThatBegins)
{
    const std::vector<int32_t> riders = AiRiders();
    ASSERT_GE(riders.size(), 12u);
    std::vector<int32_t> lastSeason, signedOn;
    for (size_t i = 0; i < riders.size(); ++i)
    {
        const int32_t rider = riders[i];
        Set(DYN_cyclist_gene_i_birthdate, rider, (m_iYear - 40) * 10000 + 101);
        Set(DYN_cyclist_value_i_progression_ages, rider, 18111);
        Set(DYN_cyclist_value_b_retiring, rider, 0);
        Shape(rider, {{1, 12}}, 1);
        const bool last = i % 2 == 0;
        Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, rider), last ? m_iYear + 1 : m_iYear + 2);
        (last ? lastSeason : signedOn).push_back(rider);
    }
    m_poContract->YearTurn();
    int32_t retiring = 0;
    for (int32_t rider : lastSeason)
        retiring += Get(DYN_cyclist_value_b_retiring, rider);
    EXPECT_GE(retiring, static_cast<int32_t>(lastSeason.size()) / 2);
    for (int32_t rider : signedOn)
        EXPECT_EQ(Get(DYN_cyclist_value_b_retiring, rider), 0) << rider;
}

TEST_F(NegotiationTest, RetirementNewsOnlyForTheUsersRidersAndTheNotableOnes)
{
    UpdateEvent(1, m_iYear);
    const int32_t aiRider = AiRiders()[0];
    struct SCase
    {
        const char* szWhat;
        int32_t iLevel;
        bool bUserTeam;
        int32_t iNews;
    };
    const SCase cases[] = {{"another team's rider of level 6", 6, false, 0},
                           {"another team's rider of level 7", 7, false, 1},
                           {"a rider of the user's team", 2, true, 1}};
    twktest::CapturedLog log;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        int32_t rider = aiRider;
        if (c.bUserTeam)
        {
            DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
            for (int32_t row = 0; row < keys.GetNumRows(); ++row)
                if (Get(DYN_cyclist_fkIDteam, keys.iGet(EROW_Index, row)) == m_poCareer->UserTeam())
                    rider = keys.iGet(EROW_Index, row);
        }
        Set(DYN_cyclist_value_i_level, rider, c.iLevel);
        const int32_t before = CountNews(9524, 9525);
        m_poNegotiation->Retirements().SendRetirementNews(rider);
        EXPECT_EQ(CountNews(9524, 9525) - before, c.iNews);
    }
    EXPECT_FALSE(log.Contains("not a key of LOC"));
    EXPECT_FALSE(log.Contains("No body found"));
}

TEST_F(NegotiationTest, RemovingRetiredRiders)
{
    const std::vector<int32_t> riders = AiRiders();
    const int32_t gone = riders[0], stays = riders[1];
    for (int32_t rider : {gone, stays})
    {
        Set(DYN_cyclist_value_b_retiring, rider, 1);
        for (int32_t table : {DYN_cyclist_objective, DYN_cyclist_satisfaction, DYN_cyclist_racestats})
            if (!DBS_CAccessor(m_poDb, table).IsKey(rider))
                DBS_CAccessor(m_poDb, table).AddRow(EROW_Key, rider);
        const int32_t progression = DBS_CAccessor(m_poDb, DYN_cyclist_progression).AddRow(EROW_Key);
        Set(DYN_cyclist_progression_fkIDcyclist, progression, rider);
        const int32_t report = DBS_CAccessor(m_poDb, DYN_scout_report).AddRow(EROW_Key);
        Set(DYN_scout_report_fkIDcyclist, report, rider);
        const int32_t palmares = DBS_CAccessor(m_poDb, DYN_palmares_cyclist).AddRow(EROW_Key);
        Set(DYN_palmares_cyclist_fkIDcyclist, palmares, rider);
    }
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, gone), m_iYear);
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, stays), m_iYear + 1);
    // A team-mate whose first-period leader is the retiring rider.
    const int32_t mate = riders[2];
    if (!DBS_CAccessor(m_poDb, DYN_cyclist_objective).IsKey(mate))
        DBS_CAccessor(m_poDb, DYN_cyclist_objective).AddRow(EROW_Key, mate);
    DatabaseUtility::SetObjectivePeriodFirst(m_poDb, mate, 0, gone);
    DatabaseUtility::SetObjectivePeriodSecond(m_poDb, mate, 0, 0);
    const auto count = [&](int32_t _iColumn, int32_t _iValue) {
        DBS_CAccessor column(m_poDb, _iColumn);
        int32_t n = 0;
        for (int32_t row = 0; row < column.GetNumRows(); ++row)
            n += column.iGet(EROW_Index, row) == _iValue;
        return n;
    };
    const int32_t palmaresRows = DBS_CAccessor(m_poDb, DYN_palmares_cyclist).GetNumRows();

    twktest::CapturedLog log;
    m_poNegotiation->RemoveRetiredCyclists();
    EXPECT_FALSE(DBS_CAccessor(m_poDb, DYN_cyclist).IsKey(gone));
    for (int32_t table : {DYN_cyclist_objective, DYN_cyclist_satisfaction, DYN_cyclist_racestats})
    {
        EXPECT_FALSE(DBS_CAccessor(m_poDb, table).IsKey(gone)) << table;
        EXPECT_TRUE(DBS_CAccessor(m_poDb, table).IsKey(stays)) << table;
    }
    EXPECT_EQ(count(DYN_cyclist_progression_fkIDcyclist, gone), 0);
    EXPECT_EQ(count(DYN_scout_report_fkIDcyclist, gone), 0);
    EXPECT_EQ(count(DYN_palmares_cyclist_fkIDcyclist, gone), 0);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_palmares_cyclist).GetNumRows(), palmaresRows);
    EXPECT_EQ(count(DYN_scout_report_fkIDcyclist, stays), 1);
    EXPECT_EQ(Get(DYN_cyclist_value_b_retiring, stays), 1);
    EXPECT_TRUE(log.Contains(String_Printf("the cyclist %d is going to retire but still has a contract for next year", stays)));
    EXPECT_EQ(m_poNegotiation->Retirements().GetLastProgressionBatches(), 1);
    // The processes forget the removed rider and keep the one who stays.
    EXPECT_EQ(m_poCareer->Fitness()->GetCaracManagers().count(gone), 0u);
    EXPECT_EQ(m_poCareer->Fitness()->GetProfiles().count(gone), 0u);
    EXPECT_EQ(m_poCareer->Fitness()->GetCaracManagers().count(stays), 1u);
    const GM2_CGameProcess_Satisfaction* satisfaction = m_poCareer->Manager().GetModeProcesses().m_poSatisfaction;
    ASSERT_NE(satisfaction, nullptr);
    EXPECT_EQ(satisfaction->GetRecords().count(gone), 0u);
    EXPECT_EQ(satisfaction->GetRecords().count(stays), 1u);
    EXPECT_EQ(DatabaseUtility::GetObjectivePeriodFirst(m_poDb, mate, 0), 0);
    // No scout report names a missing rider.
    DBS_CAccessor reported(m_poDb, DYN_scout_report_fkIDcyclist);
    for (int32_t row = 0; row < reported.GetNumRows(); ++row)
        EXPECT_TRUE(DBS_CAccessor(m_poDb, DYN_cyclist).IsKey(reported.iGet(EROW_Index, row)));
}

TEST_F(NegotiationTest, ProgressionRowsGoInBatchesOfAHundredRiders)
{
    DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        Set(DYN_cyclist_value_b_retiring, keys.iGet(EROW_Index, row), 0);
    m_poNegotiation->RemoveRetiredCyclists();
    EXPECT_EQ(m_poNegotiation->Retirements().GetLastProgressionBatches(), 0);
    struct SCase
    {
        int32_t iRiders, iBatches;
    };
    for (const SCase& c : {SCase{100, 1}, SCase{250, 3}})
    {
        SCOPED_TRACE(c.iRiders);
        DBS_CAccessor riders(m_poDb, DYN_cyclist);
        for (int32_t i = 0; i < c.iRiders; ++i)
        {
            const int32_t rider = riders.AddRow(EROW_Key);
            Set(DYN_cyclist_value_b_retiring, rider, 1);
            const int32_t progression = DBS_CAccessor(m_poDb, DYN_cyclist_progression).AddRow(EROW_Key);
            Set(DYN_cyclist_progression_fkIDcyclist, progression, rider);
        }
        const int32_t before = riders.GetNumRows();
        m_poNegotiation->RemoveRetiredCyclists();
        EXPECT_EQ(m_poNegotiation->Retirements().GetLastProgressionBatches(), c.iBatches);
        EXPECT_EQ(riders.GetNumRows(), before - c.iRiders);
    }
}

// ---- Hooks -----------------------------------------------------------------------------------

TEST_F(NegotiationTest, TheHooksAnswerFromTheNegotiationLayer)
{
    const int32_t rider = AiRiders()[0];
    cCaracManager* manager = m_poCareer->Fitness()->m_fn_poGetCaracManager(rider);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(m_poNegotiation->GetWageDemand(rider), ProcessContractTools::GetWageDemand(*manager));
    EXPECT_GE(m_poNegotiation->GetWageDemand(rider), 2500);
    EXPECT_EQ(m_poNegotiation->GetWageDemand(999999), 0);
    EXPECT_EQ(m_poNegotiation->DrawContractLength(0.99f, 39, 10, false, false), 1);
    EXPECT_EQ(m_poNegotiation->DrawContractLength(0.99f, 21, 10, false, false), 3);
    EXPECT_EQ(m_poNegotiation->DrawContractLength(0.99f, 21, 10, true, false), 1);
}

// The career's Contracts process signs with wage demands: every current contract of an AI rider
// pays his demand at the start of the career.
TEST_F(NegotiationTest, TheCareerStartsWithTheWageDemands)
{
    for (int32_t rider : AiRiders())
    {
        const int32_t contract = Get(DYN_cyclist_fkIDcontract, rider);
        ASSERT_GT(contract, 0);
        EXPECT_EQ(Get(DYN_contract_cyclist_iSalary, contract), m_poNegotiation->GetWageDemand(rider)) << rider;
        EXPECT_GE(Get(DYN_contract_cyclist_gene_i_role, contract), 0) << rider;
    }
}
} // namespace
