// The roster value type and the roster queries, which hand out copies.
#include "career/roster/gm2_croster.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

namespace
{
class RosterTest : public ::testing::Test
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
    }
};

TEST_F(RosterTest, AddRemoveAndIndexInAscendingOrder)
{
    GM2_CRoster roster;
    for (int32_t id : {40, 7, 19, 7})
        roster.m_fn_vAddCyclist(id);
    EXPECT_EQ(3, roster.m_fn_iGetNumCyclists());
    struct SCase
    {
        int32_t iIndex;
        int32_t iId;
        bool bReported;
    };
    for (const SCase& c : {SCase{0, 7, false}, SCase{1, 19, false}, SCase{2, 40, false}, SCase{3, -1, true}, SCase{-1, -1, false}})
    {
        SCOPED_TRACE(c.iIndex);
        twktest::CapturedLog log;
        EXPECT_EQ(c.iId, roster.m_fn_iGetCyclist(c.iIndex));
        EXPECT_EQ(c.bReported, log.Contains("index out of bound"));
    }
    roster.m_fn_vRemoveCyclist(19);
    EXPECT_EQ(40, roster.m_fn_iGetCyclist(1));
    {
        twktest::CapturedLog log;
        roster.m_fn_vRemoveCyclist(99); // absent: nothing, no report
        EXPECT_FALSE(log.Contains("ASSERT"));
        EXPECT_EQ(2, roster.m_fn_iGetNumCyclists());
    }
    for (int32_t bad : {0, -5})
    {
        twktest::CapturedLog log;
        roster.m_fn_vAddCyclist(bad);
        roster.m_fn_vRemoveCyclist(bad);
        EXPECT_TRUE(log.Contains("not a valid cyclist"));
        EXPECT_EQ(2, roster.m_fn_iGetNumCyclists());
    }
    const GM2_CRoster copy = roster; // deep copy
    roster.m_fn_vAddCyclist(1);
    EXPECT_EQ(2, copy.m_fn_iGetNumCyclists());
    EXPECT_EQ((GM2_CyclistIdList{7, 40}), copy.m_fn_oGetCyclists());
}

TEST_F(RosterTest, StoredRostersComeBackAsCopiesThatLaterCallsDoNotChange)
{
    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), database, error)) << error;
    GM2_CAbstractGameManager manager(&database, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
    DBS_CAccessor riders(&database, DYN_cyclist_IDcyclist);
    const int32_t a = riders.GetRow(0, EROW_Index, EROW_Key);
    const int32_t b = riders.GetRow(1, EROW_Index, EROW_Key);
    const int32_t c = riders.GetRow(2, EROW_Index, EROW_Key);
    manager.m_fn_iAddInvitationState(1, 18, 3, 0.0f);
    manager.m_fn_iAddInvitationState(2, 18, 3, 0.0f);
    GM2_CRoster first;
    first.m_fn_vAddCyclist(c);
    first.m_fn_vAddCyclist(a);
    GM2_SetRaceRoster(18, 1, first);
    GM2_CRoster second;
    second.m_fn_vAddCyclist(b);
    GM2_SetRaceRoster(18, 2, second);

    const GM2_CRoster one = GM2_GetRaceRoster(18, 1);
    const GM2_CRoster two = GM2_GetRaceRoster(18, 2); // a later call leaves the first answer as it was
    EXPECT_EQ(first.m_fn_oGetCyclists(), one.m_fn_oGetCyclists());
    EXPECT_EQ(second.m_fn_oGetCyclists(), two.m_fn_oGetCyclists());
    EXPECT_EQ(one.m_fn_oGetCyclists(), GM2_GetTeamRaceRoster(manager.m_fn_iGetTeamRaceParticipationKey(1, 18)).m_fn_oGetCyclists());
    EXPECT_EQ(0, GM2_GetTeamRaceRoster(0).m_fn_iGetNumCyclists());
    EXPECT_EQ(0, GM2_GetRaceRoster(41, 1).m_fn_iGetNumCyclists()); // no participation row
}
}
