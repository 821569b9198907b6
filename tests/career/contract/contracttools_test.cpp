// Contract tools on the mini world (firing a rider, counting a team's contracts) and what the
// contract lifecycle tells the rest of the game: achievements, the team's next-season strength,
// the acceptance news's answer texts and the pro cyclist's contract lines.
#include "career/contract/contracttools.h"
#include "career/contract/career_world_fixture.h"

#include "career/contract/gameprocess_contract.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
class ContractToolsWorldTest : public twkcareer::CareerWorldTest
{
protected:
    struct SFinanceLine
    {
        int32_t iKind;
        std::string sLabel;
        int32_t iAmount;
    };

    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poContract = m_poCareer->Manager().GetModeProcesses().m_poContract;
        m_poTrainer = m_poCareer->Manager().GetModeProcesses().m_poTrainer;
        ASSERT_NE(m_poContract, nullptr);
        ASSERT_NE(m_poTrainer, nullptr);
        RegSignal_AddFinanceLine::Connect(m_oFinance, this, &ContractToolsWorldTest::Finance);
        m_iYear = RegSignal_GetCurrentYear::Fire();
        // What the career's start told the achievements is not this test's.
        m_oAchievements.m_aEvents.clear();
        m_oAchievements.m_asUnlocked.clear();
    }
    void TearDown() override
    {
        RegSignal_AddFinanceLine::Disconnect(m_oFinance);
        CareerWorldTest::TearDown();
    }
    void Finance(int32_t _iKind, const char* _szLabel, int32_t _iAmount) { m_aLines.push_back({_iKind, _szLabel ? _szLabel : "", _iAmount}); }
    int32_t Rider(int32_t _iTeam, int32_t _iSkip = 0)
    {
        DBS_CAccessor teams(m_poDb, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const int32_t cyclist = teams.GetRow(row, EROW_Index, EROW_Key);
            if (teams.iGet(EROW_Index, row) == _iTeam && cyclist != _iSkip)
                return cyclist;
        }
        return 0;
    }
    int32_t AddContract(int32_t _iCyclist, int32_t _iTeam, int32_t _iBegin, int32_t _iEnd, bool _bActive)
    {
        const int32_t key = DBS_CAccessor(m_poDb, DYN_contract_cyclist).AddRow(EROW_Key, 0);
        Set(DYN_contract_cyclist_fkIDcyclist, key, _iCyclist);
        Set(DYN_contract_cyclist_fkIDteam, key, _iTeam);
        Set(DYN_contract_cyclist_iYearBegin, key, _iBegin);
        Set(DYN_contract_cyclist_iYearEnd, key, _iEnd);
        Set(DYN_contract_cyclist_value_b_active, key, _bActive ? 1 : 0);
        return key;
    }
    // A rider of another team than the user's (and not free).
    int32_t OtherTeamRider()
    {
        DBS_CAccessor teams(m_poDb, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const int32_t team = teams.iGet(EROW_Index, row);
            if (team != m_poCareer->UserTeam() && team != DYN_team_LOOSER_TEAM && team > 0)
                return teams.GetRow(row, EROW_Index, EROW_Key);
        }
        return 0;
    }
    bool IsContract(int32_t _iKey) { return DBS_CAccessor(m_poDb, DYN_contract_cyclist).IsKey(_iKey); }

    GameProcess_Contract* m_poContract = nullptr;
    GM2_CGameProcess_Trainer* m_poTrainer = nullptr;
    RegSignal_AddFinanceLine::Connection m_oFinance;
    std::vector<SFinanceLine> m_aLines;
    twkcareer::RecordingAchievements m_oAchievements;
    int32_t m_iYear = 0;
};

TEST_F(ContractToolsWorldTest, AFiredRiderIsFreeAndPaidOff)
{
    const int32_t team = m_poCareer->UserTeam();
    const int32_t rider = Rider(team);
    const int32_t current = Get(DYN_cyclist_fkIDcontract, rider);
    ASSERT_GT(current, 0);
    // He had already renewed with his team: that contract goes too.
    const int32_t renewal = AddContract(rider, team, m_iYear + 1, m_iYear + 2, false);
    Set(DYN_cyclist_fkIDnext_contract, rider, renewal);
    Set(DYN_cyclist_fkIDstaff_trainer, rider, 0);
    // Another rider's next contract with another team stays.
    const int32_t other = Rider(team, rider);
    const int32_t otherNext = AddContract(other, team + 1, m_iYear + 1, m_iYear + 1, false);
    Set(DYN_cyclist_fkIDnext_contract, other, otherNext);

    ContractTools::FireCyclist(m_poDb, m_poTrainer, rider, 50000);
    EXPECT_EQ(Get(DYN_cyclist_fkIDteam, rider), DYN_team_LOOSER_TEAM);
    EXPECT_EQ(Get(DYN_cyclist_fkIDcontract, rider), 0);
    EXPECT_EQ(Get(DYN_cyclist_fkIDnext_contract, rider), 0);
    EXPECT_FALSE(IsContract(current));
    EXPECT_FALSE(IsContract(renewal));
    EXPECT_TRUE(IsContract(otherNext));
    ASSERT_EQ(m_aLines.size(), 1u);
    EXPECT_EQ(m_aLines[0].iKind, 5503);
    EXPECT_EQ(m_aLines[0].iAmount, -50000);
    EXPECT_EQ(m_aLines[0].sLabel, DBS_CAccessor(m_poDb, DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, rider));
}

TEST_F(ContractToolsWorldTest, ANextContractWithAnotherTeamSurvivesTheFiring)
{
    const int32_t team = m_poCareer->UserTeam();
    const int32_t rider = Rider(team);
    const int32_t elsewhere = AddContract(rider, team + 1, m_iYear + 1, m_iYear + 1, false);
    Set(DYN_cyclist_fkIDnext_contract, rider, elsewhere);
    ContractTools::FireCyclist(m_poDb, m_poTrainer, rider, 0);
    EXPECT_TRUE(IsContract(elsewhere));
    EXPECT_EQ(Get(DYN_cyclist_fkIDnext_contract, rider), elsewhere);
}

TEST_F(ContractToolsWorldTest, FiringWithoutTheTrainerProcessChangesNothing)
{
    const int32_t rider = Rider(m_poCareer->UserTeam());
    const int32_t contract = Get(DYN_cyclist_fkIDcontract, rider);
    twktest::CapturedLog log;
    ContractTools::FireCyclist(m_poDb, nullptr, rider, 1000);
    ContractTools::FireCyclist(nullptr, m_poTrainer, rider, 1000);
    EXPECT_TRUE(log.Contains("FireCyclist : Invlid parameters"));
    EXPECT_EQ(Get(DYN_cyclist_fkIDteam, rider), m_poCareer->UserTeam());
    EXPECT_TRUE(IsContract(contract));
    EXPECT_TRUE(m_aLines.empty());
}

// Three current contracts (one ending this season) and one for next season: 3 either way.
TEST_F(ContractToolsWorldTest, ATeamsContractsNowAndNextSeason)
{
    const int32_t team = m_poCareer->UserTeam();
    DBS_CAccessor(m_poDb, DYN_contract_cyclist).DeleteAllRows();
    EXPECT_EQ(ContractTools::GetNumRidersInTeam(m_poDb, team, true), 0);
    EXPECT_EQ(ContractTools::GetNumRidersInTeam(m_poDb, team, false), 0);
    AddContract(1, team, m_iYear - 1, m_iYear, true);
    AddContract(2, team, m_iYear, m_iYear + 1, true);
    AddContract(3, team, m_iYear, m_iYear + 2, true);
    AddContract(4, team, m_iYear + 1, m_iYear + 1, false);
    AddContract(5, team + 1, m_iYear, m_iYear + 3, true);
    EXPECT_EQ(ContractTools::GetNumRidersInTeam(m_poDb, team, true), 3);
    EXPECT_EQ(ContractTools::GetNumRidersInTeam(m_poDb, team, false), 3);
    EXPECT_EQ(ContractTools::GetNumRidersInTeam(nullptr, team, true), 0);
}

TEST_F(ContractToolsWorldTest, SigningUnlocksAndTheTeamsNextSeasonStrengthIsRecomputed)
{
    const int32_t team = m_poCareer->UserTeam();
    const int32_t rider = OtherTeamRider();
    ASSERT_NE(rider, 0);
    const int32_t offer = DBS_CAccessor(m_poDb, DYN_contract_offer).AddRow(EROW_Key, 0);
    Set(DYN_contract_offer_fkIDcyclist, offer, rider);
    Set(DYN_contract_offer_fkIDteam, offer, team);
    Set(DYN_contract_offer_value_i_years, offer, 1);
    DBS_CAccessor(m_poDb, DYN_team_value_f_next_season_value).fSet(EROW_Key, team, -5.0f);
    m_poContract->SignContract(offer);
    EXPECT_GE(DBS_CAccessor(m_poDb, DYN_team_value_f_next_season_value).fGet(EROW_Key, team), 0.0f);
    EXPECT_EQ(m_oAchievements.m_asUnlocked, std::vector<std::string>{"CAR_SIGNCONTRACT"});
}

TEST_F(ContractToolsWorldTest, TheAcceptanceNewsOffersItsTwoAnswers)
{
    const int32_t rider = Rider(m_poCareer->UserTeam());
    const int32_t offer = DBS_CAccessor(m_poDb, DYN_contract_offer).AddRow(EROW_Key, 0);
    Set(DYN_contract_offer_fkIDcyclist, offer, rider);
    const int32_t before = DBS_CAccessor(m_poDb, DYN_news).GetNumRows();
    m_poContract->ContractOfferAcceptedByCyclist(offer);
    ASSERT_EQ(DBS_CAccessor(m_poDb, DYN_news).GetNumRows(), before + 1);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_news_gene_i_flags).iGet(EROW_Index, before), 14);
    std::map<std::string, std::string> tags = twkcareer::NewsTags(m_poDb, DBS_CAccessor(m_poDb, DYN_news).GetRow(before, EROW_Index, EROW_Key));
    EXPECT_EQ(tags["INTERNO"], "322");
    EXPECT_EQ(tags["INTEROK"], "78");
    EXPECT_EQ(tags["OFFERID"], std::to_string(offer));
}

TEST_F(ContractToolsWorldTest, SeasonAchievementsByModeAndTheDreamTeamCheck)
{
    m_poContract->YearTurn();
    m_poContract->InterSeason();
    EXPECT_EQ(m_oAchievements.m_asUnlocked, std::vector<std::string>{"CAR_SEASON"});
    const std::vector<std::pair<std::string, int32_t>> events = {{"CheckDreamTeamTrigger", 0}};
    EXPECT_EQ(m_oAchievements.m_aEvents, events);

    struct SProCyclist
    {
        int32_t Mode() { return GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST; }
    } mode;
    RegSignal_GetGameMode::Connection connection;
    RegSignal_GetGameMode::Connect(connection, &mode, &SProCyclist::Mode);
    m_poContract->YearTurn();
    RegSignal_GetGameMode::Disconnect(connection);
    EXPECT_EQ(m_oAchievements.m_asUnlocked.back(), "PCY_SEASON");
}

// The pro cyclist's contract goes into his palmares at the career start (type 13, its salary).
TEST_F(ContractToolsWorldTest, TheProCyclistsContractLineAtTheStart)
{
    const int32_t rider = Rider(m_poCareer->UserTeam());
    DBS_CAccessor(m_poDb, GAM_user_profile_fkIDcyclist).iSet(EROW_Index, 0, rider);
    Set(DYN_contract_cyclist_iSalary, Get(DYN_cyclist_fkIDcontract, rider), 100000);
    const int32_t before = DBS_CAccessor(m_poDb, DYN_palmares).GetNumRows();
    m_poContract->Init();
    const int32_t salary = Get(DYN_contract_cyclist_iSalary, Get(DYN_cyclist_fkIDcontract, rider));
    ASSERT_EQ(DBS_CAccessor(m_poDb, DYN_palmares).GetNumRows(), before + 1);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_palmares_fkIDpalmares_type).iGet(EROW_Index, before), 13);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_palmares_value_i_year).iGet(EROW_Index, before), m_iYear);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_palmares_value_i_detail).iGet(EROW_Index, before), salary / 500);
    const std::vector<std::pair<std::string, int32_t>> events = {{"CheckDreamTeamTrigger", 0}};
    EXPECT_EQ(m_oAchievements.m_aEvents, events);
}
} // namespace
