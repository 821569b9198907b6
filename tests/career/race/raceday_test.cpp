// A race day on the mini world, through the manager's signals in the career run order: rosters
// stored, prepare-race, prepare-stage, pre-stage-of-race, pre-stage, the stages, the end of the
// last stage and the day turns after it.
#include "race_fixture.h"

namespace
{
using namespace racetest;

TEST_F(RaceDayTest, ACareerRaceDayRegistersNumbersSlotsAndReleasesAfterTheLastStage)
{
    Start();
    SetHumanTeam(1);
    std::map<int32_t, GM2_CRoster> rosters;
    for (int32_t team : {1, 2, 3, 4})
        rosters[team] = Enter(18, team);
    GM2_CAbstractGameManager& m = *m_poManager;

    // A race still running elsewhere keeps its slots through everything below.
    DBS_CAccessor table(&m_oDatabase, DYN_race_status);
    const int32_t other = table.AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, DYN_race_status_fkIDrace).iSet(EROW_Key, other, 41);

    m.m_oSignalPrepareRace.Emit(18);
    m.m_oSignalPrepareStage.Emit(1018);
    m.m_oSignalPreStageRace.Emit(18);
    m.m_oSignalPreStage.Emit(1018);

    // Riders of the rosters are in the race, the others are not.
    for (int32_t team : {1, 2, 3, 4, 119})
        for (int32_t rider : TeamRiders(team))
            EXPECT_EQ(rosters.count(team) && rosters.at(team).m_fn_bHasCyclist(rider) ? 18 : 0, RiderRace(rider)) << "rider " << rider;
    // The racing teams have the race as their current race.
    DBS_CAccessor teamRace(&m_oDatabase, DYN_team_fkIDrace);
    for (int32_t team : {1, 2, 3, 4})
        EXPECT_EQ(18, teamRace.iGet(EROW_Key, team));
    EXPECT_EQ(0, teamRace.iGet(EROW_Key, 119));

    // Numbers in blocks of ten: the best-rated leader's team first, the leader on 10j + 1.
    DBS_CAccessor rating(&m_oDatabase, DYN_cyclist_value_f_rating);
    std::vector<std::pair<float, int32_t>> leaders; // (-rating, team)
    std::map<int32_t, int32_t> leaderOf;
    for (auto& [team, roster] : rosters)
    {
        int32_t best = 0;
        for (int32_t rider : roster.GetSet())
            if (best == 0 || rating.fGet(EROW_Key, rider) > rating.fGet(EROW_Key, best))
                best = rider;
        leaderOf[team] = best;
        leaders.emplace_back(-rating.fGet(EROW_Key, best), team);
    }
    std::stable_sort(leaders.begin(), leaders.end());
    for (size_t j = 0; j < leaders.size(); ++j)
    {
        const int32_t team = leaders[j].second;
        SCOPED_TRACE(team);
        EXPECT_EQ(static_cast<int32_t>(10 * j + 1), Dossard(leaderOf[team]));
        std::set<int32_t> numbers;
        for (int32_t rider : rosters[team].GetSet())
            numbers.insert(Dossard(rider));
        std::set<int32_t> expected;
        for (int32_t k = 1; k <= rosters[team].m_fn_iGetNumCyclists(); ++k)
            expected.insert(static_cast<int32_t>(10 * j) + k);
        EXPECT_EQ(expected, numbers);
    }

    // Slots only for the human team, filled with its riders; the other race's slot untouched.
    std::vector<std::array<int32_t, 4>> slots = Slots();
    ASSERT_EQ(9u, slots.size());
    std::set<int32_t> slotted;
    for (const auto& slot : slots)
        if (slot[0] == 18)
        {
            EXPECT_EQ(1, slot[1]);
            slotted.insert(slot[2]);
        }
    EXPECT_EQ(rosters[1].GetSet(), slotted);
    // The weather of the first stage: the climate of its region, May (index 4).
    const std::string climate = DBS_CAccessor(&m_oDatabase, STA_region_fkIDclimat, STA_climat_gene_sz_name).szGet(EROW_Key, 201);
    ASSERT_FALSE(m_oWeather.m_vCalls.empty());
    EXPECT_EQ("generate " + climate + " 4 forced 0", m_oWeather.m_vCalls.front());

    // Stages 2 and 3, then the end of the last stage: the slots are marked.
    for (int32_t stage : {2018, 3018})
    {
        m.m_oSignalPrepareStage.Emit(stage);
        m.m_oSignalPreStage.Emit(stage);
        m.m_oSignalStageEnd.Emit(stage);
    }
    for (const auto& slot : Slots())
        EXPECT_EQ(slot[0] == 18 ? 1 : 0, slot[3]);
    const std::vector<std::string> core{"status 18 1", "strategy 18"};
    EXPECT_EQ(core, m_oRaceCore.m_vCalls);

    // The day of the last stage keeps the riders; the day after releases them and deletes the
    // race's slots, the other race's slot stays.
    DayTurn(D(5, 12));
    for (int32_t rider : rosters[2].GetSet())
        EXPECT_EQ(18, RiderRace(rider));
    DayTurn(D(5, 13));
    for (auto& [team, roster] : rosters)
        for (int32_t rider : roster.GetSet())
            EXPECT_EQ(0, RiderRace(rider));
    slots = Slots();
    ASSERT_EQ(1u, slots.size());
    EXPECT_EQ(41, slots[0][0]);
}
}
