// The career harness on the mini world: the connection order of the season processes, and 60
// day turns with fitness and injuries live (forme in range, injuries heal, ranks rebuilt, one
// seed gives one database).
#include "career/support/career_harness.h"

#include "manager/gm2_cprocessstandin.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class CareerHarnessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
    }
    void TearDown() override
    {
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
        Random_ResetSharedGenerator();
    }
    twktest::CapturedLog m_oLog;
};

} // namespace

TEST_F(CareerHarnessTest, TheCareerManagerHoldsTheRealProcessesAndStandInsForTheRest)
{
    twkcareer::CareerHarness career(7, true);
    ASSERT_NE(nullptr, career.Fitness());
    ASSERT_NE(nullptr, career.Injuries());
    const std::string standIns = GM2_ListStandIns(career.Manager());
    EXPECT_EQ(std::string::npos, standIns.find("Fitness"));
    EXPECT_EQ(std::string::npos, standIns.find("Injuries"));
    career.NewCareer();
    career.ClearJournal();
    career.PlayDays(1);
    // The stand-ins heard the day turn; the real processes ran theirs (the season started).
    const auto& journal = career.Journal();
    EXPECT_GT(std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.find(".DayTurn ") != std::string::npos; }), 0);
    EXPECT_EQ(0, std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("Fitness.", 0) == 0; }));
    EXPECT_TRUE(career.Fitness()->IsInit());
}

TEST_F(CareerHarnessTest, SixtyDaysWithFitnessLive)
{
    twkcareer::CareerHarness career(11);
    career.NewCareer();
    GM2_CGameProcess_Fitness* fitness = career.Fitness();
    ASSERT_NE(nullptr, fitness);
    ASSERT_FALSE(fitness->GetProfiles().empty());

    // One rider of the user's team falls ill on the first day, one is injured in a race fall.
    int32_t sick = 0, hurt = 0;
    DBS_CAccessor teams(&career.Database(), DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == career.UserTeam())
        {
            const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
            (sick == 0 ? sick : hurt) = rider;
            if (hurt != 0)
                break;
        }
    ASSERT_NE(0, hurt);
    career.Injuries()->m_fn_vSetRandomSickness(sick);
    RegSignal_CreateDebugInjury::Fire(hurt, 0);
    ASSERT_NE(0, DBS_CAccessor(&career.Database(), DYN_cyclist_fkIDinjury).iGet(EROW_Key, hurt));

    // A characteristic set through the process moves the ranks at the next day turn.
    const int32_t rider = fitness->GetCaracManagers().begin()->first;
    fitness->m_fn_vSetCyclistCarac(rider, ECarac_SP, 85);
    fitness->m_fn_vComputeCyclistRiderTypes(rider);
    ASSERT_TRUE(fitness->m_fn_bRanksDirty());

    for (int32_t day = 0; day < 60; ++day)
    {
        career.PlayDays(1);
        for (const auto& [id, profile] : fitness->GetProfiles())
        {
            ASSERT_GE(profile->m_fn_fGetForme(), 0.0f) << id;
            ASSERT_LE(profile->m_fn_fGetForme(), 100.0f) << id;
            ASSERT_GE(profile->m_fn_fGetFreshnessRaw(), 0.0f) << id;
            ASSERT_LE(profile->m_fn_fGetFreshnessRaw(), 100.0f) << id;
        }
        if (day == 0)
            EXPECT_FALSE(fitness->m_fn_bRanksDirty());
    }
    // Both healed within 60 days (injury of level 1..2: at most 40 days; sickness phases at most 60).
    EXPECT_EQ(0, DBS_CAccessor(&career.Database(), DYN_cyclist_fkIDinjury).iGet(EROW_Key, hurt));
    EXPECT_EQ(3, DBS_CAccessor(&career.Database(), DYN_cyclist_fkIDcyclist_state).iGet(EROW_Key, hurt));
    // The season started on 2 January: every rider has a preparation from his default level.
    for (const auto& [id, profile] : fitness->GetProfiles())
        EXPECT_GE(profile->m_fn_fGetPreparation(), 40.0f) << id;
    // Ranks cover every rider in every type.
    std::vector<int32_t> ranks;
    for (const auto& [id, manager] : fitness->GetCaracManagers())
        ranks.push_back(manager->m_fn_iGetRiderTypeRank(ERiderType_Sprint));
    std::sort(ranks.begin(), ranks.end());
    for (size_t i = 0; i < ranks.size(); ++i)
        EXPECT_EQ(static_cast<int32_t>(i + 1), ranks[i]);
    EXPECT_FALSE(m_oLog.Contains("ASSERT")) << m_oLog.Text().substr(0, 4000);
}

TEST_F(CareerHarnessTest, OneSeedGivesOneDatabase)
{
    std::string first;
    {
        twkcareer::CareerHarness career(99);
        career.NewCareer();
        career.PlayDays(60);
        first = career.Dump();
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
    twkcareer::CareerHarness career(99);
    career.NewCareer();
    career.PlayDays(60);
    EXPECT_TRUE(first == career.Dump());
    EXPECT_GT(first.size(), 1000u);
}
