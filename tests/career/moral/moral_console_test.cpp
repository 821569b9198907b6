// The "moral" console group (through the game's debug root) and the moral script functions.
#include "career/moral/gm2_cgameprocess_moral.h"
#include "career/moral/moral_scriptfunctions.h"
#include "career/support/career_harness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager/gm2_gamelinks.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

namespace
{
using namespace twkmanager;

class MoralConsoleTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        GM2_SetDebugRoot(&m_oRoot);
        m_poCareer = std::make_unique<twkcareer::CareerHarness>(3);
        m_poCareer->NewCareer();
        DBS_CAccessor teams(Db(), DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows() && m_iSecond == 0; ++row)
            if (teams.iGet(EROW_Index, row) != DYN_team_LOOSER_TEAM)
                (m_iRider == 0 ? m_iRider : m_iSecond) = teams.GetRow(row, EROW_Index, EROW_Key);
        ASSERT_NE(0, m_iSecond);
    }
    void TearDown() override
    {
        m_poCareer.reset();
        GM2_SetDebugRoot(nullptr);
    }
    DBS_CDatabase* Db() { return &m_poCareer->Database(); }
    GM2_CGameProcess_Moral& Moral() { return *RegSignal_GetMoralProcess::Fire(); }
    std::string Run(const std::string& command) { return m_oRoot.Dispatch("moral " + command); }
    std::string R(int32_t id) { return std::to_string(id); }

    DebugActionGroup m_oRoot{1};
    std::unique_ptr<twkcareer::CareerHarness> m_poCareer;
    int32_t m_iRider = 0;
    int32_t m_iSecond = 0;
};
} // namespace

TEST_F(MoralConsoleTest, TheGroupIsInTheRootWithItsActions)
{
    ASSERT_TRUE(m_oRoot.HasAction("moral"));
    DebugActionGroup* group = m_oRoot.GetActions().at("moral");
    for (const char* action : {"export", "addMoral", "getIM", "addIM", "removeIM", "setIMRevelation", "setIMRemaining",
                               "revelation", "trigger", "addRandomMoraleForEachCyclist"})
        EXPECT_TRUE(group->HasAction(action)) << action;
    EXPECT_EQ("ok", Run("export"));
    m_poCareer.reset(); // the career ends: its group leaves the root
    EXPECT_FALSE(m_oRoot.HasAction("moral"));
}

TEST_F(MoralConsoleTest, RecordsByHand)
{
    const struct
    {
        std::string command;
        std::string reply;
    } cases[] = {
        {"addMoral " + R(m_iRider) + " 150", "invalide commande"},
        {"addMoral 0 10", "invalide commande"},
        {"addMoral " + R(m_iRider) + " -40", "moral changed"},
        {"addIM " + R(m_iRider) + " 250", "STA_impact_moral.IDimpact_moral not found"},
        {"addIM " + R(m_iRider) + " 7", "impact added"},
        {"removeIM 999999", "DYN_cyclist_impact_moral.IDcyclist_moral not found"},
        {"trigger", "invalide trigger id"},
        {"revelation", "revelation test enabled"},
        {"revelation", "revelation test disabled"},
        {"nonsense", "Invalid command"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reply, Run(c.command)) << c.command;
    EXPECT_TRUE(m_oLog.Contains("invalide moral value [-100;100] 150"));
    ASSERT_EQ(2u, Moral().m_vecMoralCyclist.size());
    // The console record: impact 1 with the given moral, shown at once.
    EXPECT_EQ(1, Moral().m_vecMoralCyclist[0]->iGetImpact());
    EXPECT_EQ(-40, Moral().m_vecMoralCyclist[0]->m_iMoral);
    EXPECT_EQ(7, Moral().m_vecMoralCyclist[1]->iGetImpact());
    const std::string listed = Run("getIM " + R(m_iRider));
    EXPECT_EQ(Moral().m_vecMoralCyclist[0]->ToString() + "\n" + Moral().m_vecMoralCyclist[1]->ToString() + "\n", listed);
    EXPECT_EQ("", Run("getIM " + R(m_iSecond))); // a rider without records

    const int32_t key = Moral().m_vecMoralCyclist[1]->m_ID;
    EXPECT_EQ("invalide param: [IdCyclistImpactMoral] [0;255]", Run("setIMRevelation " + R(key) + " 300"));
    EXPECT_EQ("time revelation set", Run("setIMRevelation " + R(key) + " 3"));
    EXPECT_EQ(3, Moral().m_vecMoralCyclist[1]->m_iDayRevelation);
    // Remaining 0: enabled again with 0 days, so the countdown does not end it.
    EXPECT_EQ("time remaining set", Run("setIMRemaining " + R(key) + " 0"));
    EXPECT_TRUE(Moral().m_vecMoralCyclist[1]->m_bEnable);
    EXPECT_EQ(1, Get(*Db(), DYN_cyclist_impact_moral_value_b_enable, key));
    EXPECT_EQ("cyclist impact moral removed", Run("removeIM " + R(key)));
    EXPECT_EQ(1u, Moral().m_vecMoralCyclist.size());
    EXPECT_FALSE(DBS_CAccessor(Db(), DYN_cyclist_impact_moral).IsKey(key));
}

TEST_F(MoralConsoleTest, RandomMoraleForEveryRegularRiderAndAHandRunTrigger)
{
    EXPECT_EQ("invalide commande", Run("addRandomMoraleForEachCyclist"));
    size_t regular = 0;
    DBS_CAccessor teams(Db(), DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        regular += teams.iGet(EROW_Index, row) != DYN_team_LOOSER_TEAM ? 1 : 0;
    EXPECT_EQ(regular, Moral().m_vecMoralCyclist.size());
    for (const auto& record : Moral().m_vecMoralCyclist)
    {
        EXPECT_GE(record->m_iMoral, -100);
        EXPECT_LE(record->m_iMoral, 100);
    }
    EXPECT_EQ("Trigged !", Run("trigger 20"));
}

TEST_F(MoralConsoleTest, ScriptFunctionsAnswerInTheCareerOnly)
{
    Run("addMoral " + R(m_iRider) + " 35");
    EXPECT_EQ(35, GameManager_Moral_iGetCyclistMoral(m_iRider));
    EXPECT_EQ(6, GameManager_Moral_iGetCurrentCyclistMoralThreshold(m_iRider));
    EXPECT_EQ(Moral().iGetImpactMoralRemainingTimeThreshold(7), GameManager_Moral_iGetImpactMoralRemainingTimeThreshold(7));
    EXPECT_EQ(3, GameManager_Moral_eGetTeamMotivationThreshold(Get(*Db(), DYN_cyclist_fkIDteam, m_iRider), 999999));
    m_poCareer.reset(); // no career: no moral process
    EXPECT_EQ(0, GameManager_Moral_iGetCyclistMoral(m_iRider));
    EXPECT_TRUE(m_oLog.Contains("GameManager_Moral_iGetCyclistMoral: only use in career mode"));
    EXPECT_EQ(-1, GameManager_Moral_iGetImpactMoralRemainingTimeThreshold(7));
}
