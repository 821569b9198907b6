// Rider registration: committed rosters only, riders already entered or not rosterable stay out,
// national selection races, the release boundary, the pre-stage of a later stage.
#include "race_fixture.h"

namespace
{
using namespace racetest;

class UpdateCyclistRaceTest : public RaceDayTest
{
};

TEST_F(UpdateCyclistRaceTest, OnlyCommittedRostersAreEnteredAndDoubleEntriesAreRefused)
{
    Start();
    const GM2_CRoster committed = Enter(18, 1, 3);
    const GM2_CRoster waiting = Enter(18, 2, 4); // state 4: no participation
    // A rider of team 1 listed again in team 3's roster, and a rider who may not race.
    const int32_t shared = committed.m_fn_iGetCyclist(0);
    GM2_CRoster third = Enter(18, 3, 1);
    third.m_fn_vAddCyclist(shared);
    GM2_SetRaceRoster(18, 3, third);
    const int32_t resting = third.m_fn_iGetCyclist(third.m_fn_iGetNumCyclists() - 1);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDcyclist_state).iSet(EROW_Key, resting, 2); // not rosterable
    if (resting == shared)
        GTEST_SKIP();

    twktest::CapturedLog log;
    m_poUpdate->m_fn_vRegisterRaceCyclists(18);
    for (int32_t rider : committed.GetSet())
        EXPECT_EQ(18, RiderRace(rider));
    for (int32_t rider : waiting.GetSet())
        EXPECT_EQ(0, RiderRace(rider));
    EXPECT_EQ(0, RiderRace(resting));
    EXPECT_TRUE(log.Contains("cyclist already register in another race"));
    EXPECT_TRUE(log.Contains("cyclist is not rosterable"));

    // Registering again first clears the race's entries: the same result.
    m_poUpdate->m_fn_vRegisterRaceCyclists(18);
    for (int32_t rider : committed.GetSet())
        EXPECT_EQ(18, RiderRace(rider));
}

TEST_F(UpdateCyclistRaceTest, NationalSelectionRacesEnterWithoutChecksAndWithoutClearing)
{
    Start();
    DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, 41, 31);
    const GM2_CRoster roster = Enter(41, 2);
    const int32_t elsewhere = roster.m_fn_iGetCyclist(0);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, elsewhere, 18);
    const int32_t earlier = TeamRiders(3).front();
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, earlier, 41);
    m_poUpdate->OnPrepareRace(41);
    for (int32_t rider : roster.GetSet())
        EXPECT_EQ(41, RiderRace(rider));
    EXPECT_EQ(41, RiderRace(earlier));
}

TEST_F(UpdateCyclistRaceTest, PreStageRegistersOnlyOnTheFirstStage)
{
    Start();
    const GM2_CRoster roster = Enter(18, 2);
    m_poUpdate->OnPreStage(2018);
    EXPECT_EQ(0, RiderRace(roster.m_fn_iGetCyclist(0)));
    m_poUpdate->OnPreStage(1018);
    EXPECT_EQ(18, RiderRace(roster.m_fn_iGetCyclist(0)));
}

TEST_F(UpdateCyclistRaceTest, ReleaseComparesTheLastStageDateWithTheNewDay)
{
    Start();
    const int32_t rider = TeamRiders(1).front();
    DBS_CAccessor stageDate(&m_oDatabase, STA_stage_value_i_date);
    const int64_t day = Timer_CTime(D(6, 1)).GetTime();
    struct SCase
    {
        int64_t iLastStage;
        int32_t iRace;
    };
    for (const SCase& c : {SCase{day, 18}, SCase{day - 1, 0}, SCase{day + 86400, 18}})
    {
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, rider, 18);
        stageDate.iSet(EROW_Key, 3018, static_cast<int32_t>(c.iLastStage));
        Timer_CTime date(D(6, 1));
        SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace(&m_oDatabase, &date);
        EXPECT_EQ(c.iRace, RiderRace(rider)) << c.iLastStage - day;
    }
    // A race without a last stage never releases its riders.
    DBS_CAccessor(&m_oDatabase, STA_race_fkIDlast_stage).iSet(EROW_Key, 18, 0);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, rider, 18);
    Timer_CTime late(D(12, 1));
    SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace(&m_oDatabase, &late);
    EXPECT_EQ(18, RiderRace(rider));
}

TEST_F(UpdateCyclistRaceTest, TrackModesClearEveryTrackRiderFirst)
{
    Start(GM2_CAbstractGameManager::GAMEMODE_TRACK);
    DBS_CAccessor track(&m_oDatabase, DYN_track_cyclist);
    const int32_t a = track.AddRow(EROW_Key, TeamRiders(1)[0]);
    const int32_t b = track.AddRow(EROW_Key, TeamRiders(2)[0]);
    DBS_CAccessor trackRace(&m_oDatabase, DYN_track_cyclist_fkIDrace);
    trackRace.iSet(EROW_Key, b, 41);
    m_poManager->m_fn_iAddInvitationState(1, 18, 4, 0.0f); // no participation condition in track modes
    GM2_CRoster roster;
    roster.m_fn_vAddCyclist(a);
    GM2_SetRaceRoster(18, 1, roster);
    m_poUpdate->m_fn_vRegisterRaceCyclists(18);
    EXPECT_EQ(18, trackRace.iGet(EROW_Key, a));
    EXPECT_EQ(0, trackRace.iGet(EROW_Key, b));
}
}
