// A rider's opinion of his season target from its parts, the competition points and the
// satisfaction factor.
#include "career/calendar/riderseasonopinion.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
int32_t Field(int32_t _iPacked, int32_t _iShift) { return (_iPacked >> _iShift) & 63; }

TEST(RiderSeasonOpinionTest, CompetitionFollowsTheDivisionBoundsAndTheRivalPoints)
{
    SRiderOpinionInputs inputs;
    inputs.iDivision = 10;
    inputs.fScore0 = 78.0f; // low 2.5, high 15
    inputs.fStanding = 78.0f;
    inputs.iStatus = 3;
    inputs.fInterest = 0.5f;
    inputs.fFit = 0.5f;
    inputs.fMates = 1000.0f;
    // (competition points, competition sub-score)
    const std::pair<float, int32_t> cases[] = {{0.0f, 63}, {2.5f, 63}, {10.0f, 25}, {15.0f, 0}, {40.0f, 0}};
    for (const auto& [points, field] : cases)
    {
        SCOPED_TRACE(points);
        inputs.fCompetition = points;
        const int32_t packed = ComputeRiderOpinion(false, inputs);
        EXPECT_EQ(field, Field(packed, 18));
        EXPECT_EQ(63, Field(packed, 24));
        EXPECT_EQ(0, packed >> 30);
    }
    EXPECT_FLOAT_EQ(10.0f, GetCompetitionPoints(3, 3, 10.0f));
}

TEST(RiderSeasonOpinionTest, OverallWeightsByStatus)
{
    SRiderOpinionInputs inputs;
    inputs.iDivision = 12;
    inputs.fScore0 = 60.0f;
    inputs.fStanding = 60.0f; // need 4
    inputs.fInterest = 1.0f;
    inputs.fFit = 0.4f;
    inputs.fCompetition = 0.0f; // L = 1
    inputs.fMates = 2.0f;       // B = 0.5
    // (status, final opinion): 1 and 2 ignore the team-mates; others weigh L and B at 0.1.
    const std::pair<int32_t, int32_t> cases[] = {{1, 70}, {2, 70}, {3, 65}, {0, 65}, {4, 65}};
    for (const auto& [status, opinion] : cases)
    {
        SCOPED_TRACE(status);
        inputs.iStatus = status;
        EXPECT_EQ(opinion, ComputeRiderOpinion(true, inputs));
        EXPECT_EQ(31, Field(ComputeRiderOpinion(false, inputs), 24));
    }
}

TEST(RiderSeasonOpinionTest, CompetitionPointsTable)
{
    const std::tuple<int32_t, int32_t, float, float> cases[] = {
        {3, 3, 1.0f, 10.0f}, {3, 3, -1.0f, 5.0f}, {3, 3, 0.0f, 8.0f}, {3, 2, 0.0f, 3.0f},   {3, 4, 0.0f, 8.0f},
        {4, 3, 0.0f, 8.0f},  {4, 2, 0.0f, 2.0f},  {4, 4, 2.0f, 12.0f}, {4, 4, -2.0f, 6.0f}, {4, 4, 0.0f, 10.0f},
        {2, 2, 0.0f, 2.0f},  {2, 3, 0.0f, 2.0f},  {2, 4, 0.0f, 1.0f},  {1, 3, 0.0f, 0.0f},  {3, 1, 0.0f, 0.0f},
    };
    for (const auto& [status, rival, difference, points] : cases)
    {
        SCOPED_TRACE(testing::Message() << status << "/" << rival << " " << difference);
        EXPECT_FLOAT_EQ(points, GetCompetitionPoints(status, rival, difference));
    }
}

TEST(RiderSeasonOpinionTest, SatisfactionFactor)
{
    const std::pair<float, float> cases[] = {{0.0f, 2.0f}, {0.45f, 1.5f}, {0.9f, 1.0f}, {0.95f, 0.95f}, {1.0f, 0.9f}, {-1.0f, 2.0f}};
    for (const auto& [satisfaction, factor] : cases)
    {
        SCOPED_TRACE(satisfaction);
        EXPECT_NEAR(factor, GetObjectiveSatisfactionFactor(satisfaction), 1e-5);
    }
}
}
