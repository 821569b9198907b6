// The orders of the ranking lists, one table of line pairs per order: the first line of each
// pair must come first.
#include "classif_fixture.h"

using namespace classiftest;
using namespace classif;

namespace
{
class ClassificationOrdersTest : public ClassifFixture
{
};

ClassifCyclistLine Line(int32_t id, int32_t stageRank, int32_t stageTime, int32_t raceTime, int32_t sumRanks = 0,
                        int32_t wins = 0, int32_t prevRank = 0, int32_t raceRank = 0, int32_t points = 0,
                        int32_t mountain = 0)
{
    ClassifCyclistLine line;
    line.m_iCyclistID = id;
    line.m_iStageRank = stageRank;
    line.m_iStageTime = stageTime;
    line.m_iRaceTime = raceTime;
    line.m_iSumStageRanks = sumRanks;
    line.m_iNumStageWins = wins;
    line.m_iPrevStageRank = prevRank;
    line.m_iRaceRank = raceRank;
    line.m_iPoints = points;
    line.m_iStagePoints = points;
    line.m_iMountain = mountain;
    line.m_iStageMountain = mountain;
    return line;
}

TEST_F(ClassificationOrdersTest, RiderOrders)
{
    struct Case
    {
        const char* why;
        int32_t type;
        bool race;
        ClassifCyclistLine first;
        ClassifCyclistLine second;
    };
    const Case cases[] = {
        {"stage: a finisher before a rider without place", TYPE_TIME, false, Line(1, 9, 900, 0), Line(2, 0, 100, 0)},
        {"stage: the smaller time", TYPE_TIME, false, Line(1, 9, 100, 0), Line(2, 1, 200, 0)},
        {"stage: same time, the better place", TYPE_TIME, false, Line(1, 2, 100, 0), Line(2, 3, 100, 0)},
        {"race: the smaller race time", TYPE_TIME, true, Line(1, 9, 0, 100), Line(2, 1, 0, 200)},
        {"race: same time, the smaller sum of places", TYPE_TIME, true, Line(1, 5, 0, 100, 3), Line(2, 1, 0, 100, 8)},
        {"race: same sum, more stage wins", TYPE_TIME, true, Line(1, 2, 0, 100, 4, 1), Line(2, 3, 0, 100, 3, 0)},
        {"race: same wins, the better previous place", TYPE_TIME, true, Line(1, 2, 0, 100, 4, 1, 2),
         Line(2, 3, 0, 100, 3, 1, 5)},
        {"race: a rider without place last", TYPE_TIME, true, Line(1, 2, 0, 900), Line(2, 0, 0, 100)},
        {"young uses the time order", TYPE_YOUNG, true, Line(1, 1, 0, 100), Line(2, 1, 0, 200)},
        {"points: more points", TYPE_POINTS, true, Line(1, 1, 0, 0, 0, 0, 0, 9, 20), Line(2, 1, 0, 0, 0, 3, 0, 1, 10)},
        {"points: equal, more wins", TYPE_POINTS, false, Line(1, 1, 0, 0, 0, 2, 0, 9, 10),
         Line(2, 1, 0, 0, 0, 1, 0, 1, 10)},
        {"points: equal, the better general rank", TYPE_POINTS, true, Line(1, 1, 0, 0, 0, 1, 0, 2, 10),
         Line(2, 1, 0, 0, 0, 1, 0, 3, 10)},
        {"mountain: more points", TYPE_MOUNTAIN, true, Line(1, 1, 0, 0, 0, 0, 0, 9, 0, 5),
         Line(2, 1, 0, 0, 0, 0, 0, 1, 0, 4)},
        {"mountain: equal, the better general rank", TYPE_MOUNTAIN, false, Line(1, 1, 0, 0, 0, 0, 0, 1, 0, 4),
         Line(2, 1, 0, 0, 0, 0, 0, 2, 0, 4)},
    };
    std::vector<ClassifCyclistLine*>* lists[] = {nullptr, &m_poProcess->m_vTimeRanking, &m_poProcess->m_vMountainRanking,
                                                &m_poProcess->m_vPointsRanking, &m_poProcess->m_vYoungRanking};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        ClassifCyclistLine a = c.first;
        ClassifCyclistLine b = c.second;
        auto& list = *lists[c.type];
        list = {&b, &a};
        c.race ? m_poProcess->m_fn_vSortRaceOrder(c.type) : m_poProcess->m_fn_vSortStageOrder(c.type);
        EXPECT_EQ(1, list[0]->m_iCyclistID);
        list.clear();
    }
}

TEST_F(ClassificationOrdersTest, TeamOrders)
{
    const auto team = [](int32_t id, int32_t status, int32_t stageTime, int32_t rankSum, int32_t raceTime, int32_t best) {
        ClassifTeamLine line;
        line.m_iTeamID = id;
        line.m_iStageStatus = status;
        line.m_iStageTime = stageTime;
        line.m_iStageRankSum = rankSum;
        line.m_iRaceTime = raceTime;
        line.m_iBestRaceRank = best;
        return line;
    };
    struct Case
    {
        const char* why;
        bool race;
        ClassifTeamLine first;
        ClassifTeamLine second;
    };
    const Case cases[] = {
        {"stage: too few finishers last", false, team(1, 9, 900, 20, 0, 0), team(2, 250, 0, 1000, 0, 0)},
        {"stage: the smaller time", false, team(1, 9, 100, 20, 0, 0), team(2, 1, 200, 6, 0, 0)},
        {"stage: same time, the smaller sum of places", false, team(1, 9, 100, 6, 0, 0), team(2, 1, 100, 7, 0, 0)},
        {"stage: same sum, the better best rider", false, team(1, 1, 100, 6, 0, 0), team(2, 2, 100, 6, 0, 0)},
        {"race: no race time last", true, team(1, 0, 0, 0, 900, 0), team(2, 0, 0, 0, 0, 0)},
        {"race: the smaller race time", true, team(1, 0, 0, 0, 100, 0), team(2, 0, 0, 0, 200, 0)},
        {"race: same time, the larger best rank first", true, team(1, 0, 0, 0, 100, 9), team(2, 0, 0, 0, 100, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        ClassifTeamLine a = c.first;
        ClassifTeamLine b = c.second;
        m_poProcess->m_vTeamRanking = {&b, &a};
        c.race ? m_poProcess->m_fn_vSortRaceOrder(TYPE_TEAM) : m_poProcess->m_fn_vSortStageOrder(TYPE_TEAM);
        EXPECT_EQ(1, m_poProcess->m_vTeamRanking[0]->m_iTeamID);
        m_poProcess->m_vTeamRanking.clear();
    }
}
}
