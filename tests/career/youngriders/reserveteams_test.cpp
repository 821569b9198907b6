// Reserve (U23) teams and the player's development team on the generated mini world: candidate
// scores, recruitment at the inter-season, closing, creation, settings and the monthly line.
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/youngriders/youngriders_scriptfunctions.h"
#include "career/support/career_harness.h"

#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "youngriders_test_support.h"

#include <gtest/gtest.h>

namespace
{
using twkcareer::CareerHarness;
using YR = GM2_CGameProcess_YoungRiders;
using TM = GM2_CGameProcess_TeamManager;

TEST(ReserveRulesTest, CandidateScores)
{
    struct SCase
    {
        float draw;
        bool type;
        int32_t mode;
        bool sponsorRegion, country;
        float expected;
    };
    const std::vector<SCase> cases = {
        {0.5f, false, 1, true, true, 2.1f},   // sponsor's region and country: + 1.6 only
        {0.5f, false, 1, false, true, 1.3f},  // the country
        {0.5f, true, 2, false, true, 1.4f},   // x 1.2, then + 0.8
        {0.5f, false, 2, true, false, 0.5f},  // mode 2 ignores the region
        {0.5f, true, 0, true, true, 0.6f},    // no preference
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(YR::s_fn_fCandidateScore(c.draw, c.type, c.mode, c.sponsorRegion, c.country), c.expected, 1e-5f)
            << c.mode;
}

TEST(ReserveRulesTest, DevelopmentTeamMonthlyLineIsNeverAnIncome)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 0},      {1, 0},      {4, 0},       {5, -2500},
                                                            {6, -3000},  {9, -4500},  {10, -10000}, {14, -12000},
                                                            {15, -17500}, {-3, 0}};
    for (const auto& [riders, amount] : cases)
        EXPECT_EQ(TM::s_fn_iDevTeamMonthlyAmount(riders), amount) << riders;
}

class ReserveTest : public ::testing::Test
{
protected:
    ReserveTest() : m_oCareer(13)
    {
        m_oCareer.NewCareer();
        m_poDb = &m_oCareer.Database();
        m_poYoung = m_oCareer.Manager().GetModeProcesses().m_poYoungRiders;
        m_poTeamManager = m_oCareer.Manager().GetModeProcesses().m_poTeamManager;
        // A reserve team for the player's team when the world has none: recruiting from the
        // sponsor's region, refilled every season.
        if (DBS_CAccessor(m_poDb, DYN_u23_link).GetNumRows() == 0)
        {
            const int32_t region = DBS_CAccessor(m_poDb, STA_region).GetRow(0, EROW_Index, EROW_Key);
            DBS_CAccessor(m_poDb, GAM_career_data_value_f_value).fSet(EROW_Key, GAM_career_data_SOLDE, 100000.0f);
            EXPECT_EQ(m_poTeamManager->m_fn_iCreateDevTeam("Reserve Squad", region), 0);
            m_poTeamManager->m_fn_vSetDevTeamConfig(false, 2, 1, 1, 1);
        }
    }
    int32_t Get(int32_t column, int32_t key) { return DBS_CAccessor(m_poDb, column).iGet(EROW_Key, key); }
    int32_t Contracts(int32_t team)
    {
        DBS_CAccessor teams(m_poDb, DYN_contract_cyclist_fkIDteam);
        int32_t count = 0;
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            count += teams.iGet(EROW_Index, row) == team;
        return count;
    }
    int32_t FirstLink() { return DBS_CAccessor(m_poDb, DYN_u23_link).GetRow(0, EROW_Index, EROW_Key); }
    float Balance() { return DBS_CAccessor(m_poDb, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE); }

    twkyoung::ReportLog m_oReports;
    CareerHarness m_oCareer;
    DBS_CDatabase* m_poDb = nullptr;
    GM2_CGameProcess_YoungRiders* m_poYoung = nullptr;
    GM2_CGameProcess_TeamManager* m_poTeamManager = nullptr;
};

TEST_F(ReserveTest, CandidatesAreFreeYoungRidersWithoutContract)
{
    const int32_t link = FirstLink();
    ASSERT_GT(link, 0);
    const int32_t year = m_oCareer.Manager().m_fn_iGetCurrentYear() + 1;
    YR::Candidates candidates;
    YR::s_fn_vSelectReserveCandidates(m_poDb, candidates, link, year);
    ASSERT_GT(candidates.size(), 100u);
    for (const auto& [score, rider] : candidates)
    {
        EXPECT_EQ(Get(DYN_cyclist_fkIDteam, rider), DYN_team_LOOSER_TEAM);
        EXPECT_GE(Get(DYN_cyclist_gene_i_birthdate, rider), (year - 22) * 10000 + 101);
        EXPECT_GE(score, 0.0f);
        EXPECT_LE(score, 1.2f + 1.6f);
    }
}

TEST_F(ReserveTest, AReserveTeamRecruitsUpToItsTargetAndNoFurther)
{
    const int32_t link = FirstLink();
    const int32_t u23 = Get(DYN_u23_link_fkIDu23team, link);
    const int32_t year = m_oCareer.Manager().m_fn_iGetCurrentYear() + 1;
    DBS_CAccessor(m_poDb, DYN_u23_link_value_i_num_cyclists).iSet(EROW_Key, link, 6);
    const int32_t before = Contracts(u23);
    m_poYoung->m_fn_vFillReserveTeam(link);
    const int32_t after = Contracts(u23);
    EXPECT_GT(after, before);
    // The new contracts: next season only, salary 1000, riders who were free.
    DBS_CAccessor teams(m_poDb, DYN_contract_cyclist_fkIDteam);
    int32_t nextSeason = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != u23)
            continue;
        const int32_t contract = teams.GetRow(row, EROW_Index, EROW_Key);
        if (Get(DYN_contract_cyclist_iYearEnd, contract) < year)
            continue;
        ++nextSeason;
        if (Get(DYN_contract_cyclist_iYearBegin, contract) == year)
        {
            EXPECT_EQ(Get(DYN_contract_cyclist_iYearEnd, contract), year);
            EXPECT_EQ(Get(DYN_contract_cyclist_iSalary, contract), 1000);
        }
    }
    EXPECT_EQ(nextSeason, 6);
    // Full: a second pass recruits nobody.
    m_poYoung->m_fn_vFillReserveTeam(link);
    EXPECT_EQ(Contracts(u23), after);
}

TEST_F(ReserveTest, ClosingRemovesTheTeamAndEverythingThatNamesItAtOnce)
{
    const int32_t links = DBS_CAccessor(m_poDb, DYN_u23_link).GetNumRows();
    ASSERT_GE(links, 1);
    const int32_t link = FirstLink();
    const int32_t u23 = Get(DYN_u23_link_fkIDu23team, link);
    const int32_t sponsor = Get(DYN_team_fkIDsponsor, u23);
    DBS_CAccessor(m_poDb, DYN_u23_link_value_i_num_cyclists).iSet(EROW_Key, link, 4);
    m_poYoung->m_fn_vFillReserveTeam(link);
    ASSERT_GT(Contracts(u23), 0);

    const int32_t teams = DBS_CAccessor(m_poDb, DYN_team).GetNumRows();
    m_poYoung->m_fn_vCloseReserveTeam(link, false);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_team).GetNumRows(), teams); // marked only
    m_poYoung->m_fn_vCloseReserveTeam(link, true);            // the last of the pass: compacted
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_team).GetNumRows(), teams - 1);
    EXPECT_FALSE(DBS_CAccessor(m_poDb, DYN_team).IsKey(u23));
    EXPECT_FALSE(DBS_CAccessor(m_poDb, DYN_u23_link).IsKey(link));
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_u23_link).GetNumRows(), links - 1);
    EXPECT_FALSE(sponsor > 0 && DBS_CAccessor(m_poDb, DYN_sponsor).IsKey(sponsor));
    EXPECT_EQ(Contracts(u23), 0);
    DBS_CAccessor localities(m_poDb, DYN_sponsor_regions_fkIDsponsor);
    for (int32_t row = 0; row < localities.GetNumRows(); ++row)
        EXPECT_NE(localities.iGet(EROW_Index, row), sponsor);
    DBS_CAccessor riderTeams(m_poDb, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < riderTeams.GetNumRows(); ++row)
        EXPECT_NE(riderTeams.iGet(EROW_Index, row), u23);

    m_oReports.Clear();
    m_poYoung->m_fn_vCloseReserveTeam(-1, true);
    EXPECT_TRUE(m_oReports.Contains("No u23 link"));
}

TEST_F(ReserveTest, CreatingTheDevelopmentTeamChecksTheNameAndTheMoney)
{
    const std::string taken = DBS_CAccessor(m_poDb, DYN_team_gene_sz_name).szGet(EROW_Index, 0);
    const std::string sponsorName = DBS_CAccessor(m_poDb, DYN_sponsor_gene_sz_name).szGet(EROW_Index, 0);
    struct SCase
    {
        std::string name;
        int32_t expected;
    };
    const std::vector<SCase> checks = {{"Abcd", 0},          {std::string(20, 'x'), 0}, {"Abc", 1648},
                                       {std::string(21, 'x'), 1648}, {"", 1648},         {taken, 1647},
                                       {sponsorName, 1647}};
    for (const SCase& c : checks)
        EXPECT_EQ(m_poTeamManager->m_fn_iCheckDevTeamName(c.name), c.expected) << c.name;

    const int32_t region = DBS_CAccessor(m_poDb, STA_region).GetRow(0, EROW_Index, EROW_Key);
    DBS_CAccessor(m_poDb, GAM_career_data_value_f_value).fSet(EROW_Key, GAM_career_data_SOLDE, 0.0f);
    EXPECT_EQ(GameManager_CreateDevTeam("Young Hopes", region), 3075);
    DBS_CAccessor(m_poDb, GAM_career_data_value_f_value).fSet(EROW_Key, GAM_career_data_SOLDE, 500000.0f);
    // The player's team may already have a link in the generated world: remove it first.
    if (const int32_t old = YR::s_fn_iGetLinkOfMainTeam(m_poDb, m_oCareer.UserTeam()); old > 0)
        m_poYoung->m_fn_vCloseReserveTeam(old, true);
    const int32_t teams = DBS_CAccessor(m_poDb, DYN_team).GetNumRows();
    ASSERT_EQ(GameManager_CreateDevTeam("Young Hopes", region), 0);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_team).GetNumRows(), teams + 1);
    const int32_t link = YR::s_fn_iGetLinkOfMainTeam(m_poDb, m_oCareer.UserTeam());
    ASSERT_GT(link, 0);
    const int32_t u23 = Get(DYN_u23_link_fkIDu23team, link);
    EXPECT_STREQ(DBS_CAccessor(m_poDb, DYN_team_gene_sz_name).szGet(EROW_Key, u23), "Young Hopes");
    EXPECT_EQ(Get(DYN_team_fkIDdivision, u23), 20);
    EXPECT_EQ(Get(DYN_sponsor_fkIDregion, Get(DYN_team_fkIDsponsor, u23)), region);
    EXPECT_EQ(GameManager_CreateDevTeam("Young Hopes", region), 1647);

    // Recruiting three riders now with scope 2 costs 3 x 2 x 2 x 200; the recruits race for the
    // development team this season.
    const float before = Balance();
    GameManager_DevTeamSetConfig(1, 3, 2, 4, 1);
    EXPECT_FLOAT_EQ(Balance(), before - 2400.0f);
    EXPECT_EQ(Get(DYN_u23_link_value_i_num_riders, link), 3);
    EXPECT_EQ(Get(DYN_u23_link_value_i_recruit_scope, link), 2);
    EXPECT_EQ(Get(DYN_u23_link_fkIDtype_rider, link), 4);
    EXPECT_EQ(m_oCareer.Manager().m_fn_iGetExactNumCyclistsInTeam(u23), 3);
    DBS_CAccessor riderTeams(m_poDb, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < riderTeams.GetNumRows(); ++row)
        if (riderTeams.iGet(EROW_Index, row) == u23)
        {
            const int32_t rider = riderTeams.GetRow(row, EROW_Index, EROW_Key);
            const int32_t contract = Get(DYN_cyclist_fkIDcontract, rider);
            EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, contract), u23);
            EXPECT_EQ(Get(DYN_contract_cyclist_value_b_active, contract), 1);
            EXPECT_EQ(Get(DYN_contract_cyclist_iSalary, contract), 1000);
            EXPECT_EQ(Get(DYN_contract_cyclist_iYearEnd, contract), m_oCareer.Manager().m_fn_iGetCurrentYear());
        }

    // The month's line: three riders, nothing to pay (never an income).
    const float beforeMonth = Balance();
    m_poTeamManager->m_fn_vChargeDevTeam(u23);
    EXPECT_FLOAT_EQ(Balance(), beforeMonth);
}

TEST_F(ReserveTest, SettingsWithoutADevelopmentTeamAreReported)
{
    if (const int32_t old = YR::s_fn_iGetLinkOfMainTeam(m_poDb, m_oCareer.UserTeam()); old > 0)
        m_poYoung->m_fn_vCloseReserveTeam(old, true);
    m_oReports.Clear();
    GameManager_DevTeamSetConfig(1, 3, 2, 4, 1);
    EXPECT_TRUE(m_oReports.Contains("DevTeam link not found ??"));
    m_oReports.Clear();
    GameManager_CloseReserveTeam();
    EXPECT_TRUE(m_oReports.Contains("No u23 link"));
}
} // namespace
