// Rider race statistics on the mini world: rows at game start, season counts cleared at the year
// turn, unavailable days, and the counts of a stage race and a one-day race from the race
// server's rider list.
#include "career/results/gm2_cgameprocess_cyclistracestats.h"
#include "classif_fixture.h"

#include "manager/gm2_gamelinks.h"

namespace
{
using classiftest::ClassifFixture;

class CyclistRaceStatsTest : public ClassifFixture
{
protected:
    void SetUp() override
    {
        ClassifFixture::SetUp();
        GM2_SetDebugRoot(&m_oRoot);
        m_poStats = std::make_unique<GM2_CGameProcess_CyclistRaceStats>(m_poManager.get());
    }
    void TearDown() override
    {
        m_poStats.reset();
        GM2_SetDebugRoot(nullptr);
        ClassifFixture::TearDown();
    }
    int32_t Get(uint16_t _uColumn, int32_t _iCyclistID) { return DBS_CAccessor(&m_oDatabase, _uColumn).iGet(EROW_Key, _iCyclistID); }
    void Set(uint16_t _uColumn, int32_t _iCyclistID, int32_t _iValue)
    {
        DBS_CAccessor(&m_oDatabase, _uColumn).iSet(EROW_Key, _iCyclistID, _iValue);
    }
    int32_t FirstRider() { return DBS_CAccessor(&m_oDatabase, DYN_cyclist).GetRow(0, EROW_Index, EROW_Key); }

    DebugActionGroup m_oRoot{0};
    std::unique_ptr<GM2_CGameProcess_CyclistRaceStats> m_poStats;
};

TEST_F(CyclistRaceStatsTest, GameStartAddsARowForEveryRiderWithoutOne)
{
    DBS_CAccessor stats(&m_oDatabase, DYN_cyclist_racestats);
    DBS_CAccessor riders(&m_oDatabase, DYN_cyclist);
    ASSERT_GE(riders.GetNumRows(), 5);
    // Three riders already have rows, with counts that must stay.
    for (int32_t row = 0; row < 3; ++row)
    {
        const int32_t key = riders.GetRow(row, EROW_Index, EROW_Key);
        stats.AddRow(EROW_Key, key);
        Set(DYN_cyclist_racestats_career_i_nb_giro, key, 4);
    }
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    EXPECT_EQ(stats.GetNumRows(), riders.GetNumRows());
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t key = riders.GetRow(row, EROW_Index, EROW_Key);
        SCOPED_TRACE(key);
        EXPECT_TRUE(stats.IsKey(key));
        EXPECT_EQ(Get(DYN_cyclist_racestats_career_i_nb_giro, key), row < 3 ? 4 : 0);
    }
    // A second game start adds nothing.
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    EXPECT_EQ(stats.GetNumRows(), riders.GetNumRows());
}

TEST_F(CyclistRaceStatsTest, YearTurnClearsTheSixSeasonCountsOnly)
{
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    const int32_t rider = FirstRider();
    const uint16_t season[] = {DYN_cyclist_racestats_season_i_indispo, DYN_cyclist_racestats_season_i_nbraces,
                               DYN_cyclist_racestats_season_i_nbstages, DYN_cyclist_racestats_season_i_nbraces_division10,
                               DYN_cyclist_racestats_season_i_nbraces_division11,
                               DYN_cyclist_racestats_season_i_nbraces_division20};
    const uint16_t kept[] = {DYN_cyclist_racestats_fkIDlaststage, DYN_cyclist_racestats_career_i_nb_gvx,
                             DYN_cyclist_racestats_career_i_nb_lombardia, DYN_cyclist_racestats_career_i_nb_victories};
    for (uint16_t column : season)
        Set(column, rider, 7);
    for (uint16_t column : kept)
        Set(column, rider, 9);
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 1);
    for (uint16_t column : season)
        EXPECT_EQ(Get(column, rider), 0) << std::hex << column;
    for (uint16_t column : kept)
        EXPECT_EQ(Get(column, rider), 9) << std::hex << column;
}

TEST_F(CyclistRaceStatsTest, AnInjuredRiderCountsADayUnlessHisInjuryIsFlagged)
{
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    DBS_CAccessor riders(&m_oDatabase, DYN_cyclist);
    DBS_CAccessor injuries(&m_oDatabase, DYN_injury);
    const int32_t flagged = injuries.AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, DYN_injury_value_b_recovery).iSet(EROW_Key, flagged, 1);
    const int32_t open = injuries.AddRow(EROW_Key, 0);
    struct SCase
    {
        int32_t m_iInjury;
        int32_t m_iDays;
    } const cases[] = {{open, 2}, {flagged, 0}, {99999, 2}, {0, 0}};
    std::vector<int32_t> ids;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        ids.push_back(riders.GetRow(static_cast<int32_t>(i), EROW_Index, EROW_Key));
        Set(DYN_cyclist_fkIDinjury, ids.back(), cases[i].m_iInjury);
    }
    m_poStats->m_fn_vOnDayTurn(nullptr);
    m_poStats->m_fn_vOnDayTurn(nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Get(DYN_cyclist_racestats_season_i_indispo, ids[i]), cases[i].m_iDays) << "injury " << cases[i].m_iInjury;
}

TEST_F(CyclistRaceStatsTest, EveryStageCountsAndTheFirstStageCountsTheRace)
{
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    struct SCase
    {
        int32_t m_iRace;
        uint16_t m_uNamedColumn;
    } const cases[] = {{18, DYN_cyclist_racestats_career_i_nb_vuelta}, {4, DYN_cyclist_racestats_career_i_nb_roubaix},
                       {41, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_iRace);
        const std::vector<int32_t> stages = Stages(c.m_iRace);
        ASSERT_FALSE(stages.empty());
        const std::vector<int32_t> riders = EnterRiders(c.m_iRace, 2, 3);
        IRS2_CTestRace race;
        race.m_iRaceId = c.m_iRace;
        race.m_aiCyclistIds = riders;
        race.m_aiCyclistIds.insert(race.m_aiCyclistIds.begin() + 1, 0); // an empty slot
        const int32_t before = Get(DYN_cyclist_racestats_season_i_nbraces, riders[0]);
        const int32_t uciClass = DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, c.m_iRace);
        const int32_t division = DBS_CAccessor(&m_oDatabase, STA_UCI_class_fkIDdivision).iGet(EROW_Key, uciClass);
        const uint16_t divisionColumn = division == 10   ? DYN_cyclist_racestats_season_i_nbraces_division10
                                        : division == 11 ? DYN_cyclist_racestats_season_i_nbraces_division11
                                        : division == 20 ? DYN_cyclist_racestats_season_i_nbraces_division20
                                                         : 0;
        const int32_t divisionBefore = divisionColumn ? Get(divisionColumn, riders[0]) : 0;
        for (int32_t stage : stages)
        {
            race.m_iStageId = stage;
            m_poStats->m_fn_vOnEndStage(stage, &race);
            EXPECT_EQ(Get(DYN_cyclist_racestats_fkIDlaststage, riders[1]), stage);
        }
        for (int32_t rider : riders)
        {
            EXPECT_EQ(Get(DYN_cyclist_racestats_season_i_nbraces, rider), before + 1);
            if (c.m_uNamedColumn != 0)
            {
                EXPECT_EQ(Get(c.m_uNamedColumn, rider), 1);
            }
            if (divisionColumn != 0)
            {
                EXPECT_EQ(Get(divisionColumn, rider), divisionBefore + 1);
            }
        }
    }
}

TEST_F(CyclistRaceStatsTest, StagesAreCountedPerStageRidden)
{
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    const std::vector<int32_t> stages = Stages(18);
    ASSERT_EQ(stages.size(), 3u);
    const std::vector<int32_t> riders = EnterRiders(18, 1, 2);
    IRS2_CTestRace race;
    race.m_iRaceId = 18;
    race.m_aiCyclistIds = riders;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        if (i == 2)
            race.m_aiCyclistIds = {riders[0]}; // the second rider has left the race
        m_poStats->m_fn_vOnEndStage(stages[i], &race);
    }
    EXPECT_EQ(Get(DYN_cyclist_racestats_season_i_nbstages, riders[0]), 3);
    EXPECT_EQ(Get(DYN_cyclist_racestats_season_i_nbstages, riders[1]), 2);
    EXPECT_EQ(Get(DYN_cyclist_racestats_fkIDlaststage, riders[1]), stages[1]);
    EXPECT_EQ(Get(DYN_cyclist_racestats_season_i_nbraces, riders[1]), 1);
}

TEST_F(CyclistRaceStatsTest, AStageWithoutARaceServerCountsNothing)
{
    m_poStats->m_fn_vOnSeasonStart(CDateYMD(), 0);
    const std::vector<int32_t> stages = Stages(18);
    const std::vector<int32_t> riders = EnterRiders(18, 1, 2);
    m_poStats->m_fn_vOnEndStage(stages[0], nullptr);
    EXPECT_EQ(Get(DYN_cyclist_racestats_season_i_nbstages, riders[0]), 0);
    EXPECT_EQ(Get(DYN_cyclist_racestats_fkIDlaststage, riders[0]), 0);
}

TEST_F(CyclistRaceStatsTest, DebugGroupAnswersTestOnly)
{
    ASSERT_TRUE(m_oRoot.HasAction("cyclistRaceStats"));
    const std::pair<const char*, const char*> cases[] = {
        {"test", "test"}, {"test more words", "test"}, {"Test", "invalide commande"}, {"test2", "invalide commande"},
        {"", "invalide commande"}};
    for (const auto& [command, answer] : cases)
        EXPECT_EQ(m_poStats->m_oDebugGroup.Execute(command), answer) << command;
    m_poStats.reset();
    EXPECT_FALSE(m_oRoot.HasAction("cyclistRaceStats"));
}
}
