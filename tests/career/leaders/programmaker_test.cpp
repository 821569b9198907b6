// The programme maker's check of the season objectives and its season race table.
#include "career/leaders/process_programmaker.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "manager/leaderobjectivemaker.h"
#include "foundation/regsignal.h"
#include "support/signal_answer.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace
{
class ProgramMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        DBS_CAccessor statuses(&m_oDatabase, STA_objective_status);
        statuses.DeleteAllRows();
        statuses.DeleteNow();
        for (int32_t status = 1; status <= 4; ++status)
            statuses.AddRow(EROW_Key, status);
        DBS_CAccessor objectives(&m_oDatabase, DYN_cyclist_objective);
        objectives.DeleteAllRows();
        objectives.DeleteNow();
        DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            m_vRiders.push_back(teams.GetRow(row, EROW_Index, EROW_Key));
        // Riders 0 and 1 share a team; rider 2 is on another.
        m_iOther = 0;
        for (int32_t rider : m_vRiders)
            if (teams.iGet(EROW_Key, rider) != teams.iGet(EROW_Key, m_vRiders[0]))
            {
                m_iOther = rider;
                break;
            }
        ASSERT_EQ(teams.iGet(EROW_Key, m_vRiders[0]), teams.iGet(EROW_Key, m_vRiders[1]));
        ASSERT_GT(m_iOther, 0);
        ASSERT_EQ(0, CyclistTools::GetRacePeriod(&m_oDatabase, 4));
        ASSERT_EQ(1, CyclistTools::GetRacePeriod(&m_oDatabase, 18));
        ASSERT_EQ(2, CyclistTools::GetRacePeriod(&m_oDatabase, 175));
    }
    void TearDown() override { twktest::ResetFoundationState(); }

    void Write(int32_t _iKey, int32_t _iKind, std::array<int32_t, 3> _aTargets, std::array<int32_t, 3> _aStatuses)
    {
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective).AddRow(EROW_Key, _iKey);
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_value_i_mate).iSet(EROW_Key, _iKey, _iKind);
        for (int32_t p = 0; p < 3; ++p)
        {
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_value_i_target1 + 2 * p).iSet(EROW_Key, _iKey, _aTargets[p]);
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_fkIDstatus1 + 2 * p).iSet(EROW_Key, _iKey, _aStatuses[p]);
        }
    }
    std::array<int32_t, 6> Read(int32_t _iKey)
    {
        std::array<int32_t, 6> values{};
        for (int32_t p = 0; p < 3; ++p)
        {
            values[2 * p] = DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_value_i_target1 + 2 * p).iGet(EROW_Key, _iKey);
            values[2 * p + 1] = DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective_fkIDstatus1 + 2 * p).iGet(EROW_Key, _iKey);
        }
        return values;
    }

    DBS_CDatabaseData m_oDatabase;
    std::vector<int32_t> m_vRiders;
    int32_t m_iOther = 0;
};

TEST_F(ProgramMakerTest, CheckObjectivesRepairsEachInconsistency)
{
    struct SCase
    {
        const char* szName;
        int32_t iKind;
        std::array<int32_t, 3> aTargets;
        std::array<int32_t, 3> aStatuses;
        bool bKept;
        std::array<int32_t, 6> aAfter; // target1, status1, ...
        const char* szLog;
    };
    const int32_t leader = -1; // replaced by rider 1 (same team)
    const int32_t foreign = -2; // replaced by a rider of another team
    const SCase cases[] = {
        {"valid leader", 0, {4, 18, 175}, {2, 3, 4}, true, {4, 2, 18, 3, 175, 4}, nullptr},
        {"leader target in the wrong period", 0, {18, 0, 175}, {2, 0, 4}, true, {0, 0, 0, 0, 175, 4},
         "assigned on the wrong period (2 vs 1). This Objective is removed"},
        {"leader with only a wrong period is removed on the second visit", 0, {18, 0, 0}, {2, 0, 0}, false, {},
         "has a leader role, but he has no role assigned. Objectives removed"},
        {"leader status without target kept", 0, {0, 18, 0}, {2, 3, 0}, true, {0, 2, 18, 3, 0, 0}, nullptr},
        {"leader target without status removes the row", 0, {4, 18, 0}, {2, 0, 0}, false, {},
         "has a teammate role (or wrong id) on period 2. Objectives removed"},
        {"leader status above the table", 0, {4, 0, 0}, {5, 0, 0}, false, {}, "has a teammate role (or wrong id) on period 1"},
        {"leader unknown race", 0, {4, 9999, 0}, {2, 3, 0}, true, {4, 2, 0, 0, 0, 0}, "has an unknown race 9999 on period 2"},
        {"team-mate of a leader of his team", 1, {leader, leader, 0}, {0, 0, 0}, true, {leader, 0, leader, 0, 0, 0}, nullptr},
        {"team-mate of a foreign leader loses that period", 1, {leader, foreign, 0}, {0, 0, 0}, true, {leader, 0, 0, 0, 0, 0},
         "is on another team on period 2. This Objective is removed"},
        {"team-mate whose only leader is foreign is removed", 1, {0, foreign, 0}, {0, 0, 0}, false, {},
         "has a teammate role, but he has no obj assigned. Objectives removed"},
        {"team-mate with an unknown leader", 1, {999999, leader, 0}, {0, 0, 0}, true, {0, 0, leader, 0, 0, 0},
         "has a wrong leader id 999999 on period 1"},
        {"team-mate with his own target and a negative status", 1, {4, leader, 0}, {-1, 0, 0}, true, {0, 0, leader, 0, 0, 0},
         "has a wrong role id -1 on period 1"},
        {"team-mate with his own valid target", 1, {4, leader, 0}, {2, 0, 0}, true, {4, 2, leader, 0, 0, 0}, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        DBS_CAccessor objectives(&m_oDatabase, DYN_cyclist_objective);
        objectives.DeleteAllRows();
        objectives.DeleteNow();
        const auto resolve = [&](int32_t _iValue) {
            return _iValue == leader ? m_vRiders[1] : _iValue == foreign ? m_iOther : _iValue;
        };
        std::array<int32_t, 3> targets{};
        for (int32_t p = 0; p < 3; ++p)
            targets[p] = resolve(c.aTargets[p]);
        const int32_t rider = m_vRiders[0];
        Write(rider, c.iKind, targets, c.aStatuses);
        Write(987654, 0, {4, 0, 0}, {2, 0, 0}); // a key that is no rider
        twktest::CapturedLog log;
        Process_ProgramMaker(&m_oDatabase).CheckObjectives();
        EXPECT_TRUE(log.Contains("Wrong key 987654 in DYN_cyclist_objective, removed"));
        EXPECT_FALSE(objectives.IsKey(987654));
        ASSERT_EQ(c.bKept, objectives.IsKey(rider));
        if (c.bKept)
        {
            std::array<int32_t, 6> expected = c.aAfter;
            for (int32_t& value : expected)
                value = resolve(value);
            EXPECT_EQ(expected, Read(rider));
        }
        if (c.szLog != nullptr)
            EXPECT_TRUE(log.Contains(c.szLog)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("removed\n") && log.Contains(std::to_string(rider) + ")")) << log.Text();
    }
}

TEST_F(ProgramMakerTest, CheckObjectivesWithAnEmptyStatusTableRejectsEveryStatus)
{
    DBS_CAccessor statuses(&m_oDatabase, STA_objective_status);
    statuses.DeleteAllRows();
    statuses.DeleteNow();
    Write(m_vRiders[0], 0, {4, 0, 0}, {1, 0, 0});
    Process_ProgramMaker(&m_oDatabase).CheckObjectives();
    EXPECT_FALSE(DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective).IsKey(m_vRiders[0]));
}

TEST(SeasonRaceTableTest, KindsAndClassGroups)
{
    // (grand-tour value, stages, class, kind)
    const std::tuple<float, int32_t, int32_t, int32_t> kinds[] = {
        {1.0f, 1, 1, 2}, {0.0f, 1, 1, 3}, {0.0f, 5, 9, 1}, {0.0f, 5, 2, 0}, {0.0f, 0, 1, 0}, {0.5f, 21, 1, 2}};
    for (const auto& [grandTour, stages, uciClass, kind] : kinds)
    {
        SCOPED_TRACE(testing::Message() << grandTour << " " << stages << " " << uciClass);
        EXPECT_EQ(kind, GetSeasonRaceKind(grandTour, stages, uciClass));
    }
    const std::pair<int32_t, int32_t> groups[] = {{1, 0}, {25, 0}, {3, 1}, {23, 1}, {10, 2}, {16, 2}, {11, 3},
                                                  {17, 3}, {13, 5}, {19, 5}, {9, 4},  {12, 4}, {31, 4}, {0, 4}};
    for (const auto& [uciClass, group] : groups)
    {
        SCOPED_TRACE(uciClass);
        EXPECT_EQ(group, GetSeasonClassGroup(uciClass));
    }
}

TEST_F(ProgramMakerTest, RaceTableHoldsEveryRaceOnce)
{
    Process_ProgramMaker maker(&m_oDatabase);
    maker.BuildRaceTable();
    std::vector<int32_t> races;
    for (const auto& [period, kinds] : maker.GetRaceTable())
        for (const auto& [kind, groups] : kinds)
            for (const auto& [group, set] : groups)
                races.insert(races.end(), set.begin(), set.end());
    std::sort(races.begin(), races.end());
    EXPECT_EQ((std::vector<int32_t>{4, 18, 41, 175}), races);
    // Race 4: one day of class 1 in April; race 41: stage race of class 2 in June.
    EXPECT_EQ(1u, maker.GetRaceTable().at(0).at(3).at(0).count(4));
    EXPECT_EQ(1u, maker.GetRaceTable().at(1).count(0) + maker.GetRaceTable().at(1).count(2));
    maker.ClearRaceTable();
    EXPECT_TRUE(maker.GetRaceTable().empty());
}
}

namespace
{
class TeamMateScoringTest : public ProgramMakerTest
{
protected:
    void Race(int32_t _iRace, int32_t _iStages, int32_t _iTour)
    {
        DBS_CAccessor(&m_oDatabase, STA_race_gene_i_number_stages).iSet(EROW_Key, _iRace, _iStages);
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDtype_tour).iSet(EROW_Key, _iRace, _iTour);
    }
};

TEST_F(TeamMateScoringTest, ClassicAndTourTablesWithTheTeamTimeTrial)
{
    STeamMateProfile mate{0, 1, {{0, 11.0f}, {1, 30.0f}, {2, 35.0f}, {3, 90.0f}, {4, 40.0f}, {5, 80.0f}, {6, 70.0f}, {7, 60.0f}}};
    mate.iRider = m_vRiders[2];
    twktest::SignalAnswer<RegSignal_CompareRegions> other{[](int32_t, int32_t) { return 0; }};
    // (stages, tour type, leader's main type, team time trial, value, reported)
    const std::tuple<int32_t, int32_t, int32_t, bool, float, bool> cases[] = {
        {1, 9, 1, false, 80.0f, false},  {1, 10, 1, false, 80.0f, false}, {1, 11, 1, false, 70.0f, false},
        {1, 12, 7, false, 80.0f, false}, {1, 13, 1, false, 90.0f, false}, {1, 14, 1, false, 60.0f, false},
        {1, 15, 1, false, 60.0f, false}, {1, 17, 1, false, 70.0f, false}, {1, 16, 1, false, 11.0f, true},
        {3, 6, 1, false, 72.0f, false},  {3, 1, 1, false, 72.0f, false},  {3, 4, 1, false, 80.0f, false},
        {3, 7, 1, false, 80.0f, false},  {3, 8, 1, false, 60.0f, false},  {3, 16, 1, false, 60.0f, false},
        {3, 9, 1, false, 11.0f, true},   {3, 13, 7, false, 72.0f, false}, {3, 8, 1, true, 90.0f, false},
        {3, 6, 4, true, 72.0f, false},
    };
    for (const auto& [stages, tour, leaderType, ttt, value, reported] : cases)
    {
        SCOPED_TRACE(testing::Message() << stages << " stages, tour " << tour << ", leader type " << leaderType << (ttt ? ", ttt" : ""));
        Race(41, stages, tour);
        const STeamMateProfile leader{m_vRiders[0], leaderType, {}};
        twktest::CapturedLog log;
        Process_ProgramMaker maker(&m_oDatabase);
        EXPECT_NEAR(value, maker.GetTeamMateScoring(&leader, &mate, 41, ttt), 1e-4);
        EXPECT_EQ(reported, log.Contains("Unexpected type tour"));
    }
    // Tour type 6, leader of type 1: S(6) = 75 beats 0.9 x 80.
    mate.mapTypeScores[6] = 75.0f;
    Race(41, 3, 6);
    const STeamMateProfile leader{m_vRiders[0], 1, {}};
    EXPECT_NEAR(75.0f, Process_ProgramMaker(&m_oDatabase).GetTeamMateScoring(&leader, &mate, 41, false), 1e-4);
}

TEST_F(TeamMateScoringTest, RegionFactorsAndMissingProfiles)
{
    Race(41, 1, 13);
    const STeamMateProfile leader{m_vRiders[0], 1, {}};
    const STeamMateProfile mate{m_vRiders[1], 1, {{3, 50.0f}}};
    for (const auto& [relation, value] : {std::pair{3, 60.0f}, std::pair{2, 55.0f}, std::pair{1, 50.0f}, std::pair{0, 50.0f}})
    {
        SCOPED_TRACE(relation);
        const int32_t answer = relation;
        twktest::SignalAnswer<RegSignal_CompareRegions> compare{[answer](int32_t, int32_t) { return answer; }};
        EXPECT_NEAR(value, Process_ProgramMaker(&m_oDatabase).GetTeamMateScoring(&leader, &mate, 41, false), 1e-4);
    }
    twktest::CapturedLog log;
    EXPECT_EQ(0.0f, Process_ProgramMaker(&m_oDatabase).GetTeamMateScoring(nullptr, &mate, 41, false));
    EXPECT_EQ(0.0f, Process_ProgramMaker(&m_oDatabase).GetTeamMateScoring(&leader, nullptr, 41, false));
    EXPECT_TRUE(log.Contains("Invalid poProfileLeader ; returning 0.0f"));
    EXPECT_TRUE(log.Contains("Invalid poProfileMate ; returning 0.0f"));
    // No target race (race 0): no stages, tour type 0; a type-4 leader does not care.
    const STeamMateProfile sprinterLeader{m_vRiders[0], 4, {}};
    const STeamMateProfile helper{m_vRiders[1], 1, {{4, 30.0f}, {5, 50.0f}}};
    EXPECT_NEAR(45.0f, Process_ProgramMaker(&m_oDatabase).GetTeamMateScoring(&sprinterLeader, &helper, 0, false), 1e-4);
}
}

namespace
{
class TeamMateAssignmentTest : public ProgramMakerTest
{
protected:
    void SetUp() override
    {
        ProgramMakerTest::SetUp();
        // Race 4: one stage of tour type 13, team-mates are worth their S(3).
        DBS_CAccessor(&m_oDatabase, STA_race_gene_i_number_stages).iSet(EROW_Key, 4, 1);
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDtype_tour).iSet(EROW_Key, 4, 13);
        for (size_t i = 0; i < 8; ++i)
            m_mapProfiles[m_vRiders[i]] = STeamMateProfile{m_vRiders[i], 1, {{0, 100.0f}, {3, 10.0f + static_cast<float>(i)}}};
        m_oMaker.SetProfileLookup([this](int32_t _iRider) -> const STeamMateProfile* {
            auto it = m_mapProfiles.find(_iRider);
            return it == m_mapProfiles.end() ? nullptr : &it->second;
        });
    }
    LeaderEntry Leader(size_t _uIndex, float _fCapacity)
    {
        const int32_t rider = m_vRiders[_uIndex];
        Write(rider, 0, {4, 0, 0}, {2, 0, 0});
        LeaderEntry entry;
        entry.iLeader = rider;
        entry.poProfile = &m_mapProfiles[rider];
        for (LeaderPeriodSlot& slot : entry.aSlots)
            slot.fCapacity = _fCapacity;
        return entry;
    }

    std::map<int32_t, STeamMateProfile> m_mapProfiles;
    Process_ProgramMaker m_oMaker{&m_oDatabase};
    twktest::SignalAnswer<RegSignal_CompareRegions> m_oRegions{[](int32_t, int32_t) { return 0; }};
};

TEST_F(TeamMateAssignmentTest, LeadersAreSortedByPeriodOneCapacityWithTiesInInsertionOrder)
{
    std::vector<LeaderEntry> leaders;
    for (const auto& [index, capacity] : {std::pair{0u, 50.0f}, std::pair{1u, 80.0f}, std::pair{2u, 50.0f}, std::pair{3u, 90.0f}})
        Process_ProgramMaker::InsertLeaderSorted(leaders, Leader(index, capacity));
    std::vector<int32_t> order;
    for (const LeaderEntry& leader : leaders)
        order.push_back(leader.iLeader);
    EXPECT_EQ((std::vector<int32_t>{m_vRiders[3], m_vRiders[1], m_vRiders[0], m_vRiders[2]}), order);
}

TEST_F(TeamMateAssignmentTest, EveryCandidateGoesToTheNeediestLeaderAndLowersHisCapacity)
{
    std::vector<LeaderEntry> leaders;
    Process_ProgramMaker::InsertLeaderSorted(leaders, Leader(0, 100.0f));
    Process_ProgramMaker::InsertLeaderSorted(leaders, Leader(1, 99.5f));
    const std::set<int32_t> candidates = {m_vRiders[2], m_vRiders[3], m_vRiders[4], m_vRiders[5]};
    m_oMaker.AssignTeamMates(leaders, candidates, 0);
    // First call: leader 0 (100) takes the best candidate (rider 5, S(3) 15) and drops to 99.
    // Then leader 1 (99.5) takes rider 4, drops to 98.5; leader 0 (99) takes rider 3, ...
    EXPECT_EQ((std::set<int32_t>{m_vRiders[5], m_vRiders[3]}), leaders[0].aSlots[0].setMates);
    EXPECT_EQ((std::set<int32_t>{m_vRiders[4], m_vRiders[2]}), leaders[1].aSlots[0].setMates);
    EXPECT_EQ(2, leaders[0].aSlots[0].iCount);
    EXPECT_FLOAT_EQ(98.0f, leaders[0].aSlots[0].fCapacity);
}

TEST_F(TeamMateAssignmentTest, ThePeriodEndsWhenNoCandidateLeftCanBeGiven)
{
    std::vector<LeaderEntry> leaders;
    Process_ProgramMaker::InsertLeaderSorted(leaders, Leader(0, 100.0f));
    // Rider 2 is stored as the team-mate of rider 7, who is no leader here; rider 3 scores 0.
    Write(m_vRiders[2], 1, {m_vRiders[7], 0, 0}, {0, 0, 0});
    m_mapProfiles[m_vRiders[3]].mapTypeScores[3] = 0.0f;
    const std::set<int32_t> candidates = {m_vRiders[2], m_vRiders[3], m_vRiders[4]};
    m_oMaker.AssignTeamMates(leaders, candidates, 0);
    EXPECT_EQ((std::set<int32_t>{m_vRiders[4]}), leaders[0].aSlots[0].setMates);
    // A candidate stored as a leader's team-mate is preferred by that leader (+100).
    std::vector<LeaderEntry> others;
    Process_ProgramMaker::InsertLeaderSorted(others, Leader(7, 100.0f));
    m_oMaker.AssignTeamMates(others, {m_vRiders[2], m_vRiders[5]}, 0);
    EXPECT_EQ(2, others[0].aSlots[0].iCount);
    EXPECT_EQ(1u, others[0].aSlots[0].setMates.count(m_vRiders[2]));
}

TEST_F(TeamMateAssignmentTest, CandidatesWithoutProfileLeaveAndNoLeaderGivesNobody)
{
    std::vector<LeaderEntry> leaders;
    Process_ProgramMaker::InsertLeaderSorted(leaders, Leader(0, 100.0f));
    m_mapProfiles.erase(m_vRiders[3]);
    twktest::CapturedLog log;
    m_oMaker.AssignTeamMates(leaders, {m_vRiders[3], m_vRiders[4]}, 0);
    EXPECT_EQ((std::set<int32_t>{m_vRiders[4]}), leaders[0].aSlots[0].setMates);
    EXPECT_TRUE(log.Contains("Invalid poProfile ; teammate candidate will be ignored!"));
    std::vector<LeaderEntry> none;
    m_oMaker.AssignTeamMates(none, {m_vRiders[4]}, 0);
    EXPECT_TRUE(log.Contains("No leaders found at all ; no teammates will be assigned!"));
}
}
