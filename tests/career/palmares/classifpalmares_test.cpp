// Palmares entries from a stage race on the mini world: stage places, leader's days, the final
// classifications at the last stage; and the owner rows of a new entry.
#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "classif_fixture.h"

#include <tuple>

using namespace classiftest;

namespace
{
class ClassifPalmaresTest : public ClassifFixture
{
protected:
    // Entries as (rider, race, place, type, detail), in table order.
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> Entries()
    {
        std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> entries;
        DBS_CAccessor owners(&m_oDatabase, DYN_palmares_fkIDpalmares_cyclist);
        for (int32_t row = m_iFirstEntry; row < owners.GetNumRows(); ++row)
            entries.emplace_back(
                DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist_fkIDcyclist).iGet(EROW_Key, owners.iGet(EROW_Index, row)),
                DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDrace).iGet(EROW_Index, row),
                DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iGet(EROW_Index, row),
                DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_type).iGet(EROW_Index, row),
                DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iGet(EROW_Index, row));
        return entries;
    }
    // The world's own palmares (earlier seasons) stays before the entries of the test.
    void Baseline()
    {
        m_iFirstEntry = DBS_CAccessor(&m_oDatabase, DYN_palmares).GetNumRows();
        m_iRiderOwners = DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist).GetNumRows();
        m_iTeamOwners = DBS_CAccessor(&m_oDatabase, DYN_palmares_team).GetNumRows();
    }
    // Owner rows added since the baseline.
    int32_t NewOwners(uint16_t _uTable, int32_t _iBefore)
    {
        return DBS_CAccessor(&m_oDatabase, _uTable).GetNumRows() - _iBefore;
    }
    int32_t m_iFirstEntry = 0;
    int32_t m_iRiderOwners = 0;
    int32_t m_iTeamOwners = 0;
};

TEST_F(ClassifPalmaresTest, AStageRaceLeavesStagePlacesLeadersDaysAndFinalPlaces)
{
    GM2_CGameProcess_ClassifPalmares palmares(m_poManager.get());
    Baseline();
    const std::vector<int32_t> r = EnterRiders(18, 2, 4);
    const std::vector<int32_t> stages = Stages(18);
    ASSERT_EQ(3u, stages.size());
    const int32_t uciClass = DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, 18);
    ASSERT_EQ(1, uciClass);  // 10 stage places, 25 final places, 5 in the other classifications
    DBS_CAccessor births(&m_oDatabase, DYN_cyclist_gene_i_birthdate);
    for (size_t i = 0; i < r.size(); ++i)
        births.iSet(EROW_Key, r[i], (m_iYear - (i == 7 ? 21 : 30)) * 10000 + 101);
    for (size_t s = 0; s < stages.size(); ++s)
    {
        PreStage(stages[s], s == 0);
        IRS2_CTestRace race;
        // Each stage the rider order rotates by one; riders a minute apart.
        std::vector<int32_t> ids;
        std::vector<int32_t> times;
        for (size_t i = 0; i < r.size(); ++i)
        {
            ids.push_back(r[(i + s) % r.size()]);
            times.push_back(3600000 + static_cast<int32_t>(i) * 60000);
        }
        race.AddSprint(8, ids, times);  // classic finish: points only
        EndStage(race);
    }
    const auto entries = Entries();
    const auto count = [&](int32_t type, int32_t place) {
        int32_t n = 0;
        for (const auto& e : entries)
            n += std::get<3>(e) == type && std::get<2>(e) == place ? 1 : 0;
        return n;
    };
    // Stage places 1..8 on each of three stages, two leader's days.
    for (int32_t place = 1; place <= 8; ++place)
        EXPECT_EQ(3, count(5, place)) << place;
    EXPECT_EQ(2, count(5, 0));
    // Final general places of all eight; points and young with value above 0; no mountain.
    for (int32_t place = 1; place <= 8; ++place)
        EXPECT_EQ(1, count(1, place)) << place;
    EXPECT_EQ(5, count(2, 1) + count(2, 2) + count(2, 3) + count(2, 4) + count(2, 5));
    EXPECT_EQ(0, count(3, 1));
    EXPECT_EQ(1, count(4, 1));
    // The stage winners: stage 1 r0, stage 2 r1, stage 3 r2; the general winner r2 (2 + 1 + 0
    // minutes down against r0's 0 + 7 + 6 and r1's 1 + 0 + 7).
    EXPECT_EQ(std::make_tuple(r[0], 18, 1, 5, 1), entries[0]);
    const auto winner = std::find_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return std::get<3>(e) == 1 && std::get<2>(e) == 1; });
    ASSERT_NE(entries.end(), winner);
    EXPECT_EQ(r[2], std::get<0>(*winner));
    EXPECT_EQ(3, std::get<4>(*winner));
    EXPECT_EQ(m_iYear, DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_year).iGet(EROW_Index, m_iFirstEntry));
    // At most one owner row per rider and per team (the world's history may hold some).
    EXPECT_LE(NewOwners(DYN_palmares_cyclist, m_iRiderOwners), 8);
    EXPECT_LE(NewOwners(DYN_palmares_team, m_iTeamOwners), 2);
    for (int32_t rider : r)
    {
        int32_t owners = 0;
        DBS_CAccessor riders(&m_oDatabase, DYN_palmares_cyclist_fkIDcyclist);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
            owners += riders.iGet(EROW_Index, row) == rider ? 1 : 0;
        EXPECT_EQ(1, owners) << rider;
    }
}

TEST_F(ClassifPalmaresTest, AddingAnEntryCreatesItsOwnerRowsOnce)
{
    const std::vector<int32_t> r = EnterRiders(4, 1, 2);
    // A rider without palmares yet.
    const int32_t rider = r[0];
    DBS_CAccessor riders(&m_oDatabase, DYN_palmares_cyclist_fkIDcyclist);
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        if (riders.iGet(EROW_Index, row) == rider)
            riders.iSet(EROW_Index, row, 0);
    Baseline();
    struct Case
    {
        int32_t stage;
        int32_t type;
        int32_t value;
        int32_t race;
        int32_t detail;
    };
    const int32_t stage = Stages(4).at(0);
    for (const Case& c : {Case{stage, 5, 3, 4, 1}, Case{0, 13, 1250, 0, 2}, Case{0, 6, 0, 0, 0}})
    {
        SCOPED_TRACE(c.type);
        const int32_t key = GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(&m_oDatabase, r[0], c.value, m_iYear,
                                                                               c.stage, c.type);
        EXPECT_EQ(c.race, DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDrace).iGet(EROW_Key, key));
        EXPECT_EQ(c.detail, DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_detail).iGet(EROW_Key, key));
        EXPECT_EQ(c.value, DBS_CAccessor(&m_oDatabase, DYN_palmares_value_i_rank).iGet(EROW_Key, key));
    }
    EXPECT_EQ(1, NewOwners(DYN_palmares_cyclist, m_iRiderOwners));
    const std::string name = std::string(DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, r[0])) +
                             " " + DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, r[0]);
    EXPECT_EQ(name, DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist_gene_sz_name).szGet(EROW_Index, m_iRiderOwners));
    const int32_t teamOwner = DBS_CAccessor(&m_oDatabase, DYN_palmares_fkIDpalmares_team).iGet(EROW_Index, m_iFirstEntry);
    EXPECT_EQ(Team(r[0]), DBS_CAccessor(&m_oDatabase, DYN_palmares_team_fkIDteam).iGet(EROW_Key, teamOwner));
}
}
