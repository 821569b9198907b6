// A rider's opinion of his season target on the mini world: the final and packed forms agree with
// their parts and with the signal, races 175 and 248 leave the team out, a period without a
// target counts 0 in the satisfaction, and the next career day turn forwards "CareerObjectives".
#include "career/calendar/riderseasonopinion.h"
#include "career/fitness/riderscoringformulas.h"
#include "career/leaders/process_programmaker.h"
#include "career/race/gm2_raceseams.h"
#include "career/support/career_harness.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "manager/leaderobjectivemaker.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class CForwardRecorder final : public GM2_IAchievements
{
public:
    bool UnlockAchievement(const std::string&) override { return false; }
    void ForwardAchievement(const std::string& _sEvent, int32_t _iValue) override { m_aEvents.emplace_back(_sEvent, _iValue); }
    std::vector<std::pair<std::string, int32_t>> m_aEvents;
};

int32_t Field(int32_t _iPacked, int32_t _iShift)
{
    return (_iPacked >> _iShift) & 63;
}

struct SLeader
{
    int32_t iRider = 0;
    int32_t iRace = 0;
    int32_t iStatus = 0;
};

// The leaders of every team with their period target (period 0..2), in objective-table order.
std::vector<SLeader> Leaders(DBS_CDatabase* _poDatabase)
{
    std::vector<SLeader> leaders;
    DBS_CAccessor objectives(_poDatabase, DYN_cyclist_objective);
    for (int32_t row = 0; row < objectives.GetNumRows(); ++row)
    {
        const int32_t rider = objectives.GetRow(row, EROW_Index, EROW_Key);
        for (int32_t period = 0; period < 3; ++period)
            if (const int32_t status = DatabaseUtility::GetObjectivePeriodSecond(_poDatabase, rider, period); status > 0)
                leaders.push_back({rider, DatabaseUtility::GetObjectivePeriodFirst(_poDatabase, rider, period), status});
    }
    return leaders;
}

class RiderOpinionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poCareer = std::make_unique<twkcareer::CareerHarness>(31);
        m_poCareer->NewCareer();
        m_poMaker = m_poCareer->Manager().GetModeProcesses().m_poProgramMaker;
        ASSERT_NE(nullptr, m_poMaker);
    }
    void TearDown() override
    {
        m_poCareer.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
    DBS_CDatabase* Db() { return &m_poCareer->Database(); }

    std::unique_ptr<twkcareer::CareerHarness> m_poCareer;
    Process_ProgramMaker* m_poMaker = nullptr;
};

TEST_F(RiderOpinionTest, FinalAndPackedFormsAgreeWithTheirPartsAndTheSignal)
{
    const std::vector<SLeader> leaders = Leaders(Db());
    ASSERT_FALSE(leaders.empty());
    const RiderScoringFormulas formulas(m_poCareer->Fitness());
    int32_t checked = 0;
    for (const SLeader& leader : leaders)
    {
        SCOPED_TRACE(std::to_string(leader.iRider) + " race " + std::to_string(leader.iRace));
        const int32_t final = m_poMaker->ComputeRiderOpinionFromSeasonTarget(true, leader.iRider, leader.iRace);
        const int32_t packed = m_poMaker->ComputeRiderOpinionFromSeasonTarget(false, leader.iRider, leader.iRace);
        EXPECT_GE(final, 0);
        EXPECT_LE(final, 100);
        EXPECT_EQ(0, packed >> 30);
        const float fit = formulas.GetTargetScore(Db(), leader.iRider, leader.iRace, leader.iStatus);
        EXPECT_EQ(static_cast<int32_t>(63.0f * fit), Field(packed, 6));
        EXPECT_EQ(static_cast<int32_t>(63.0f * m_poMaker->GetRaceInterest(leader.iRider, leader.iRace)), Field(packed, 12));
        // The overall of the packed form is the final opinion on a 0..63 scale.
        EXPECT_NEAR(final * 63.0 / 100.0, Field(packed, 0), 1.0);
        EXPECT_EQ(std::optional<int32_t>(final), RegSignal_ComputeRiderOpinionFromSeasonTarget::Fire(true, leader.iRider, leader.iRace));
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // Race 0: no opinion.
    EXPECT_EQ(0, m_poMaker->ComputeRiderOpinionFromSeasonTarget(true, leaders.front().iRider, 0));
}

TEST_F(RiderOpinionTest, RacesOneSeventyFiveAndTwoFortyEightLeaveTheTeamOut)
{
    const std::vector<SLeader> leaders = Leaders(Db());
    ASSERT_FALSE(leaders.empty());
    int32_t checked = 0;
    for (const int32_t race : {175, 248})
    {
        if (!DBS_CAccessor(Db(), STA_race).IsKey(race))
            continue;
        for (const SLeader& leader : leaders)
        {
            const int32_t packed = m_poMaker->ComputeRiderOpinionFromSeasonTarget(false, leader.iRider, race);
            EXPECT_EQ(63, Field(packed, 24)) << leader.iRider; // team-mates (1000 of them)
            EXPECT_EQ(63, Field(packed, 18)) << leader.iRider; // no competition
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "the mini world has race 175";
}

TEST_F(RiderOpinionTest, SatisfactionIsTheMeanOfThePeriodOpinionsAndAPeriodWithoutTargetCountsZero)
{
    const std::vector<SLeader> leaders = Leaders(Db());
    ASSERT_FALSE(leaders.empty());
    const int32_t rider = leaders.front().iRider;
    const auto expected = [&] {
        float sum = 0.0f;
        for (int32_t period = 0; period < 3; ++period)
            sum += static_cast<float>(m_poMaker->ComputeRiderOpinionFromSeasonTarget(
                true, rider, DatabaseUtility::GetObjectivePeriodValue(Db(), rider, period)));
        return sum / 300.0f;
    };
    const float before = m_poMaker->GetSeasonTargetsSatisfaction(rider);
    EXPECT_FLOAT_EQ(expected(), before);
    EXPECT_FLOAT_EQ(::GetObjectiveSatisfactionFactor(before), m_poMaker->GetObjectiveSatisfactionFactor(rider));
    // Without his first target the rider counts that period 0.
    const int32_t period = [&] {
        for (int32_t p = 0; p < 3; ++p)
            if (DatabaseUtility::GetObjectivePeriodValue(Db(), rider, p) != 0)
                return p;
        return -1;
    }();
    ASSERT_GE(period, 0);
    const int32_t lost = m_poMaker->ComputeRiderOpinionFromSeasonTarget(true, rider, DatabaseUtility::GetObjectivePeriodValue(Db(), rider, period));
    DatabaseUtility::SetObjectivePeriodFirst(Db(), rider, period, 0);
    DatabaseUtility::SetObjectivePeriodSecond(Db(), rider, period, 1);
    EXPECT_NEAR(before - static_cast<float>(lost) / 300.0f, m_poMaker->GetSeasonTargetsSatisfaction(rider), 1e-5f);
}

TEST_F(RiderOpinionTest, TheNextCareerDayTurnForwardsCareerObjectivesOnceWithThePlayersTeam)
{
    CForwardRecorder recorder;
    GM2_IAchievements* previous = GM2_SetAchievements(&recorder);
    const auto forwarded = [&] {
        int32_t count = 0;
        for (const auto& [event, value] : recorder.m_aEvents)
            if (event == "CareerObjectives")
            {
                EXPECT_EQ(m_poCareer->UserTeam(), value);
                ++count;
            }
        return count;
    };
    m_poCareer->PlayDays(1);
    const int32_t start = forwarded(); // opinions of the first day's race days, if any
    const std::vector<SLeader> leaders = Leaders(Db());
    ASSERT_FALSE(leaders.empty());
    m_poMaker->ComputeRiderOpinionFromSeasonTarget(true, leaders.front().iRider, leaders.front().iRace);
    EXPECT_TRUE(m_poMaker->IsOpinionComputed());
    m_poCareer->PlayDays(1);
    EXPECT_EQ(start + 1, forwarded());
    EXPECT_FALSE(m_poMaker->IsOpinionComputed());
    GM2_SetAchievements(previous);
}
} // namespace
