// Leader objective makers.
#include "manager/leaderobjectivemaker.h"
#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace twkmanager;

class FakeRace final : public CRaceScoring
{
public:
    FakeRace(int32_t race, float score) : m_iRace(race), m_fScore(score) {}
    int32_t GetRaceId() const override { return m_iRace; }
    float GetRiderScore(const cCaracManager&, int32_t mode) const override
    {
        EXPECT_EQ(2, mode);
        return m_fScore;
    }

private:
    int32_t m_iRace;
    float m_fScore;
};

class LeaderObjectivesTest : public WorldTest
{
protected:
    // A race whose first stage is in a month, in the season table under its period and kind.
    void Race(int32_t race, int32_t month, int32_t kind, float score, int32_t group = 1)
    {
        AddStage(*m_poWorld, race * 10, race, 1, month, 1);
        Set(*m_poWorld, STA_race_fkIDfirst_stage, race, race * 10);
        m_aoRaces.push_back(std::make_unique<FakeRace>(race, score));
        m_oTable[CyclistTools::GetRacePeriod(m_poWorld.get(), race)][kind][group].push_back(m_aoRaces.back().get());
    }
    // (race, code) of each period of the rider's objective row.
    std::vector<std::pair<int32_t, int32_t>> Objectives(int32_t rider)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t period = 0; period < 3; ++period)
            out.emplace_back(DatabaseUtility::GetObjectivePeriodFirst(m_poWorld.get(), rider, period),
                             DatabaseUtility::GetObjectivePeriodSecond(m_poWorld.get(), rider, period));
        return out;
    }
    cCaracManager Leader(int32_t rider, int32_t rankType1 = 100, int32_t rankType4 = 100)
    {
        cCaracManager carac(m_poWorld.get(), rider);
        carac.m_fn_vSetRiderTypeRank(1, rankType1);
        carac.m_fn_vSetRiderTypeRank(4, rankType4);
        return carac;
    }
    std::vector<std::unique_ptr<FakeRace>> m_aoRaces;
    LeaderSeasonRaceTable m_oTable;
};

TEST_F(LeaderObjectivesTest, RacePeriods)
{
    const struct
    {
        int32_t month, period;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {7, 1}, {8, 2}, {12, 2}};
    for (const auto& c : cases)
    {
        AddStage(*m_poWorld, 900 + c.month, 90 + c.month, 1, c.month, 1);
        Set(*m_poWorld, STA_race_fkIDfirst_stage, 90 + c.month, 900 + c.month);
        EXPECT_EQ(c.period, CyclistTools::GetRacePeriod(m_poWorld.get(), 90 + c.month)) << c.month;
    }
}

TEST_F(LeaderObjectivesTest, EmptyTableStillAddsTheRow)
{
    LeaderObjectiveMakerType1 maker(m_poWorld.get(), &m_oTable);
    const cCaracManager leader = Leader(11);
    EXPECT_EQ(11, maker.MakeObjectives(leader));
    EXPECT_EQ(1, RowCount(*m_poWorld, DYN_cyclist_objective));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}, {0, 0}}), Objectives(11));
}

TEST_F(LeaderObjectivesTest, Type5OneDayRacesFirst)
{
    Race(101, 5, 3, 10);  // one-day race, period 1
    Race(102, 6, 3, 30);  // better one-day race, period 1
    Race(103, 3, 0, 20);  // class-1 stage race, period 0
    Race(104, 9, 1, 25);  // other stage race, period 2
    Race(105, 4, 1, 0);   // scores 0: never chosen
    LeaderObjectiveMakerType5 maker(m_poWorld.get(), &m_oTable);
    const cCaracManager leader = Leader(21);
    EXPECT_EQ(21, maker.MakeObjectives(leader));
    // Period 1: the best one-day race; then the better-of step in periods 0 and 2: kind 1 (25)
    // beats kind 0 (20); the last step finds no one-day race in a free period.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {102, 3}, {104, 3}}), Objectives(21));
}

TEST_F(LeaderObjectivesTest, BetterOfAndTies)
{
    Race(201, 3, 0, 20); // kind 0, period 0
    Race(202, 9, 1, 20); // kind 1, period 2: ties choose kind 1 with code 3
    LeaderObjectiveMakerType6 six(m_poWorld.get(), &m_oTable);
    const cCaracManager a = Leader(31);
    six.MakeObjectives(a);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}, {202, 3}}), Objectives(31));

    m_oTable.clear();
    Race(203, 9, 1, 19);
    Race(201, 3, 0, 20); // again in the table: kind 0 scores higher now
    LeaderObjectiveMakerType6 six2(m_poWorld.get(), &m_oTable);
    const cCaracManager b = Leader(32);
    six2.MakeObjectives(b);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{201, 2}, {0, 0}, {0, 0}}), Objectives(32));
}

TEST_F(LeaderObjectivesTest, ExistingObjectivesAreKept)
{
    Race(301, 3, 1, 50);
    Race(302, 6, 1, 40);
    Race(303, 9, 1, 30);
    Race(304, 10, 1, 35);
    // Rider 41 already holds objectives in periods 0 and 1.
    AddRow(*m_poWorld, DYN_cyclist_objective, 41);
    DatabaseUtility::SetObjectivePeriodFirst(m_poWorld.get(), 41, 0, 301);
    DatabaseUtility::SetObjectivePeriodSecond(m_poWorld.get(), 41, 0, 2);
    DatabaseUtility::SetObjectivePeriodFirst(m_poWorld.get(), 41, 1, 302);
    DatabaseUtility::SetObjectivePeriodSecond(m_poWorld.get(), 41, 1, 4);
    LeaderObjectiveMakerType3 maker(m_poWorld.get(), &m_oTable);
    const cCaracManager leader = Leader(41);
    EXPECT_EQ(41, maker.MakeObjectives(leader));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{301, 2}, {302, 4}, {304, 3}}), Objectives(41));
}

TEST_F(LeaderObjectivesTest, MakersByTypeAndRankTest)
{
    // One race of each kind in each period, the scores rising with the kind.
    int32_t race = 400;
    for (int32_t month : {3, 6, 9})
        for (int32_t kind = 0; kind <= 3; ++kind)
            Race(++race, month, kind, static_cast<float>(10 * kind + month));
    // Races: period 0 401..404 (kinds 0..3), period 1 405..408, period 2 409..412.
    struct Case
    {
        int32_t type, rank1, rank4;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const Case cases[] = {
        // Type 1, test fails (rank 1 <= 50): best kind 0 twice, then best kind 1.
        {1, 10, 100, {{402, 3}, {405, 3}, {409, 3}}},
        // Type 1, test holds: better-of takes kind 1 (period 2 scores most), then kind 1 twice.
        {1, 60, 40, {{402, 3}, {406, 3}, {410, 3}}},
        {2, 60, 40, {{404, 3}, {406, 3}, {410, 3}}},
        {3, 10, 10, {{404, 3}, {406, 3}, {409, 3}}},
        {4, 60, 40, {{404, 4}, {406, 4}, {410, 4}}},
        {5, 10, 10, {{404, 3}, {406, 3}, {412, 3}}},
        {6, 10, 10, {{402, 3}, {408, 3}, {411, 3}}},
    };
    int32_t rider = 500;
    for (const Case& c : cases)
    {
        ++rider;
        std::unique_ptr<LeaderObjectiveMaker> maker;
        switch (c.type)
        {
        case 1: maker = std::make_unique<LeaderObjectiveMakerType1>(m_poWorld.get(), &m_oTable); break;
        case 2: maker = std::make_unique<LeaderObjectiveMakerType2>(m_poWorld.get(), &m_oTable); break;
        case 3: maker = std::make_unique<LeaderObjectiveMakerType3>(m_poWorld.get(), &m_oTable); break;
        case 4: maker = std::make_unique<LeaderObjectiveMakerType4>(m_poWorld.get(), &m_oTable); break;
        case 5: maker = std::make_unique<LeaderObjectiveMakerType5>(m_poWorld.get(), &m_oTable); break;
        default: maker = std::make_unique<LeaderObjectiveMakerType6>(m_poWorld.get(), &m_oTable); break;
        }
        EXPECT_EQ(c.type, maker->GetRiderType());
        const cCaracManager leader = Leader(rider, c.rank1, c.rank4);
        EXPECT_EQ(rider, maker->MakeObjectives(leader));
        EXPECT_EQ(c.expected, Objectives(rider)) << "type " << c.type << " ranks " << c.rank1 << "/" << c.rank4;
    }
}
}
