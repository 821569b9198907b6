// Leaders' monthly race programmes on the mini world: the candidate tests one per row, the draw
// and its fallback, the lists of a type and month, the team calendar of the month and the purge.
#include "career/leaders/gm2_cgameprocess_programleader.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32_t Y = 2027;

class ProgramLeaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_SeedSharedGenerator(9);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
        m_poProcess = std::make_unique<GM2_CGameProcess_ProgramLeader>(m_poManager.get());
        RegSignal_GetCurrentDate::Connect(m_oToday, this, &ProgramLeaderTest::Today);
        RegSignal_LeaderProgramFirstRace::Connect(m_oFirst, this, &ProgramLeaderTest::OnFirst);
        RegSignal_LeaderProgramRace::Connect(m_oRace, this, &ProgramLeaderTest::OnRace);
        DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteNow();
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_cyclist_objective).DeleteNow();
        m_iRider = DBS_CAccessor(&m_oDatabase, DYN_cyclist).GetRow(0, EROW_Index, EROW_Key);
        m_iTeam = Get(DYN_cyclist_fkIDteam, m_iRider);
    }
    void TearDown() override
    {
        m_poProcess.reset();
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }

    RegSignalTime Today() { return m_i64Today; }
    void OnFirst(int32_t _iRider, int32_t _iRace, int32_t) { m_vFirst.push_back(_iRider * 1000 + _iRace); }
    void OnRace(int32_t _iRider, int32_t _iRace, int32_t) { m_vRaces.push_back(_iRider * 1000 + _iRace); }

    int32_t Get(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(&m_oDatabase, _iColumn).iGet(EROW_Key, _iKey); }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(&m_oDatabase, _iColumn).iSet(EROW_Key, _iKey, _iValue); }
    void SetList(int32_t _iColumn, int32_t _iKey, const std::vector<int32_t>& _vValues)
    {
        DBS_CAccessor list(&m_oDatabase, _iColumn);
        list.SetListSize(EROW_Key, _iKey, static_cast<int32_t>(_vValues.size()));
        for (size_t i = 0; i < _vValues.size(); ++i)
            list.iListSet(EROW_Key, _iKey, static_cast<int32_t>(i), _vValues[i]);
    }
    // A race programme of its own key: races and reserved specialisations.
    void Programme(int32_t _iKey, const std::vector<int32_t>& _vRaces, const std::vector<int32_t>& _vSpecialisations)
    {
        DBS_CAccessor programmes(&m_oDatabase, STA_program_races);
        if (!programmes.IsKey(_iKey))
            programmes.AddRow(EROW_Key, _iKey);
        SetList(STA_program_races_gene_ilist_fkIDrace, _iKey, _vRaces);
        SetList(STA_program_races_gene_ilist_fkIDtype_leader_specialisation, _iKey, _vSpecialisations);
    }
    // The one list of (type, month): every other list of them is removed.
    void OnlyList(int32_t _iType, int32_t _iMonth, const std::vector<int32_t>& _vProgrammes)
    {
        DBS_CAccessor lists(&m_oDatabase, STA_program_fkIDtype_leader);
        for (int32_t row = 0; row < lists.GetNumRows(); ++row)
            if (lists.iGet(EROW_Index, row) == _iType && DBS_CAccessor(&m_oDatabase, STA_program_gene_i_month).iGet(EROW_Index, row) == _iMonth)
                DBS_CAccessor(&m_oDatabase, STA_program).DeleteRow(row, EROW_Index);
        DBS_CAccessor(&m_oDatabase, STA_program).DeleteNow();
        const int32_t key = DBS_CAccessor(&m_oDatabase, STA_program).AddRow(EROW_Key, 9000 + _iType * 20 + _iMonth);
        Set(STA_program_fkIDtype_leader, key, _iType);
        Set(STA_program_gene_i_month, key, _iMonth);
        SetList(STA_program_gene_ilist_fkIDprogram_races, key, _vProgrammes);
    }
    std::vector<int32_t> RacesOf(int32_t _iRider)
    {
        std::vector<int32_t> races;
        DBS_CAccessor riders(&m_oDatabase, DYN_leader_program_fkIDcyclist);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
            if (riders.iGet(EROW_Index, row) == _iRider)
                races.push_back(DBS_CAccessor(&m_oDatabase, DYN_leader_program_fkIDrace).iGet(EROW_Index, row));
        return races;
    }
    void Objective(int32_t _iRider, int32_t _iPeriod, int32_t _iRace)
    {
        DBS_CAccessor objectives(&m_oDatabase, DYN_cyclist_objective);
        if (!objectives.IsKey(_iRider))
            objectives.AddRow(EROW_Key, _iRider);
        static const int32_t targets[3] = {DYN_cyclist_objective_value_i_target1, DYN_cyclist_objective_value_i_target2,
                                           DYN_cyclist_objective_value_i_target3};
        static const int32_t statuses[3] = {DYN_cyclist_objective_fkIDstatus1, DYN_cyclist_objective_fkIDstatus2,
                                            DYN_cyclist_objective_fkIDstatus3};
        Set(targets[_iPeriod], _iRider, _iRace);
        Set(statuses[_iPeriod], _iRider, 3);
    }
    // Races of month 7 made from copies of race 41's stages (one-stage races of 1 day each, and
    // one of 5 days) so the load tests have numbers to work with.
    int32_t AddRace(int32_t _iKey, int32_t _iStages)
    {
        DBS_CAccessor(&m_oDatabase, STA_race).AddRow(EROW_Key, _iKey);
        Set(STA_race_fkIDfirst_stage, _iKey, Get(STA_race_fkIDfirst_stage, 41));
        Set(STA_race_fkIDlast_stage, _iKey, Get(STA_race_fkIDlast_stage, 41));
        Set(STA_race_gene_i_number_stages, _iKey, _iStages);
        return _iKey;
    }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CGameProcess_ProgramLeader> m_poProcess;
    RegSignal_GetCurrentDate::Connection m_oToday;
    RegSignal_LeaderProgramFirstRace::Connection m_oFirst;
    RegSignal_LeaderProgramRace::Connection m_oRace;
    RegSignalTime m_i64Today = Timer_CTime(CDateYMD(Y, CMonth(1), 1)).GetTime();
    std::vector<int32_t> m_vFirst, m_vRaces;
    int32_t m_iRider = 0;
    int32_t m_iTeam = 0;
};

TEST_F(ProgramLeaderTest, TheRaceLoadBoundsOfATypeSpecialisationAndMonth)
{
    struct SCase
    {
        int32_t iType, iSpecialisation, iMonth, iLow, iHigh;
    };
    const SCase cases[] = {
        {15, 0, 1, -1, 1000}, {15, 3, 2, 0, 9},    {15, 0, 3, 6, 17},   {15, 0, 4, 14, 25},  {15, 0, 5, 30, 47},
        {15, 0, 6, -1, 1000}, {16, 25, 3, 3, 9},   {16, 25, 4, 7, 15},  {16, 25, 5, 21, 40}, {16, 25, 6, 21, 40},
        {16, 25, 7, -1, 1000}, {16, 24, 3, -1, 1000}, {16, 25, 2, -1, 1000}, {14, 25, 3, -1, 1000}, {23, 0, 5, -1, 1000},
    };
    for (const SCase& c : cases)
    {
        int32_t low = 0, high = 0;
        GM2_CGameProcess_ProgramLeader::s_fn_vGetRaceDayBounds(c.iType, c.iSpecialisation, c.iMonth, low, high);
        EXPECT_EQ(c.iLow, low) << c.iType << "/" << c.iSpecialisation << "/" << c.iMonth;
        EXPECT_EQ(c.iHigh, high) << c.iType << "/" << c.iSpecialisation << "/" << c.iMonth;
    }
}

// Each candidate fails one test, the last passes: the draw can only take the last.
TEST_F(ProgramLeaderTest, ACandidateFailingAnyTestIsNeverChosen)
{
    const int32_t a = AddRace(601, 1), b = AddRace(602, 1), c = AddRace(603, 19), d = AddRace(604, 1);
    Programme(801, {a}, {7});      // reserved for specialisation 7
    Programme(802, {a, c}, {});    // 29 + 20 days: over the bound of 47 days (type 15 in May)
    Programme(803, {a, d}, {});    // race d is not in the team's calendar
    Programme(804, {b}, {});       // leaves out the objective race a
    Programme(805, {a, b}, {5, 3}); // passes
    OnlyList(15, 5, {801, 802, 803, 804, 805});
    DBS_CAccessor satisfaction(&m_oDatabase, DYN_cyclist_satisfaction);
    if (!satisfaction.IsKey(m_iRider))
        satisfaction.AddRow(EROW_Key, m_iRider);
    Set(DYN_cyclist_satisfaction_value_i_race_days, m_iRider, 29);
    Set(STA_stage_gene_i_month, Get(STA_race_fkIDfirst_stage, 41), 5);
    Objective(m_iRider, 1, a);
    for (int32_t round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteNow();
        m_vFirst.clear();
        m_vRaces.clear();
        m_poProcess->m_fn_vMakeCyclistProgram(m_iRider, 15, 3, 5, {a, b, c});
        EXPECT_EQ((std::vector<int32_t>{a, b}), RacesOf(m_iRider));
        EXPECT_EQ((std::vector<int32_t>{m_iRider * 1000 + a}), m_vFirst);
        EXPECT_EQ((std::vector<int32_t>{m_iRider * 1000 + a, m_iRider * 1000 + b}), m_vRaces);
    }
}

TEST_F(ProgramLeaderTest, WhenNoCandidatePassesAnyIsDrawnSilently)
{
    const int32_t a = AddRace(601, 1), b = AddRace(602, 1);
    Programme(801, {a}, {});
    Programme(802, {b}, {});
    OnlyList(21, 7, {801, 802});
    std::set<std::vector<int32_t>> seen;
    for (int32_t round = 0; round < 12; ++round)
    {
        DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteAllRows();
        DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteNow();
        m_poProcess->m_fn_vMakeCyclistProgram(m_iRider, 21, 0, 7, {}); // the team rides nothing
        seen.insert(RacesOf(m_iRider));
    }
    EXPECT_EQ((std::set<std::vector<int32_t>>{{a}, {b}}), seen);
    EXPECT_TRUE(m_vFirst.empty());
    EXPECT_TRUE(m_vRaces.empty());
}

TEST_F(ProgramLeaderTest, NoListOrSeveralListsOfATypeAndMonthGiveNothing)
{
    const int32_t a = AddRace(601, 1);
    Programme(801, {a}, {});
    OnlyList(22, 8, {801});
    const int32_t twin = DBS_CAccessor(&m_oDatabase, STA_program).AddRow(EROW_Key, 9999);
    Set(STA_program_fkIDtype_leader, twin, 22);
    Set(STA_program_gene_i_month, twin, 8);
    twktest::CapturedLog log;
    m_poProcess->m_fn_vMakeCyclistProgram(m_iRider, 22, 0, 8, {a});
    EXPECT_TRUE(log.Contains("Several lists of race programs found (STA_program)! type:22 month:8"));
    DBS_CAccessor(&m_oDatabase, STA_program).DeleteAllRows();
    DBS_CAccessor(&m_oDatabase, STA_program).DeleteNow();
    m_poProcess->m_fn_vMakeCyclistProgram(m_iRider, 22, 0, 8, {a});
    EXPECT_TRUE(log.Contains("List of race programs not found (STA_program)! type:22 month:8"));
    EXPECT_TRUE(RacesOf(m_iRider).empty());
}

// The team calendar of a month: rows of the team, not finally refused, starting today or later.
TEST_F(ProgramLeaderTest, TheTeamCalendarOfTheMonthDecidesWhichProgrammesPass)
{
    const int32_t first41 = Get(STA_race_fkIDfirst_stage, 41);
    const Timer_CTime start(static_cast<int64_t>(static_cast<uint32_t>(Get(STA_stage_value_i_date, first41))));
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSetAllRows(33); // no programmes
    Set(DYN_cyclist_fkIDtype_leader, m_iRider, 21);
    Programme(801, {41}, {});
    Programme(802, {}, {}); // an empty programme: always passes the calendar test
    OnlyList(21, start.GetMonth(), {801, 802});
    DBS_CAccessor rows(&m_oDatabase, DYN_team_race);
    rows.DeleteAllRows();
    rows.DeleteNow();
    const int32_t row = rows.AddRow(EROW_Key, 0);
    Set(DYN_team_race_fkIDteam, row, m_iTeam);
    Set(DYN_team_race_fkIDrace, row, 41);
    struct SCase
    {
        const char* szWhat;
        int32_t iState;
        int32_t iDaysBeforeStart; // today = first stage - days
        std::set<std::vector<int32_t>> setExpected;
    };
    const SCase cases[] = {
        {"registered, starts today", 1, 0, {{41}, {}}},
        {"registered, starts in a week", 3, 7, {{41}, {}}},
        {"started yesterday", 1, -1, {{}}},
        {"finally refused", 7, 7, {{}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        Set(DYN_team_race_fkIDinvitation_state, row, c.iState);
        Timer_CTime today = start;
        today.AddDays(-c.iDaysBeforeStart);
        m_i64Today = today.GetTime();
        std::set<std::vector<int32_t>> seen;
        for (int32_t round = 0; round < 12; ++round)
        {
            DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteAllRows();
            DBS_CAccessor(&m_oDatabase, DYN_leader_program).DeleteNow();
            m_poProcess->m_fn_vMakeLeaderProgram(start);
            seen.insert(RacesOf(m_iRider));
        }
        EXPECT_EQ(c.setExpected, seen);
    }
}

TEST_F(ProgramLeaderTest, TheDayPurgeKeepsARaceEndedYesterdayAndRemovesItTheDayAfter)
{
    m_poProcess->m_fn_vAddProgramRace(m_iRider, 41);
    m_poProcess->m_fn_vAddProgramRace(m_iRider, 175);
    const Timer_CTime end(static_cast<int64_t>(static_cast<uint32_t>(Get(STA_stage_value_i_date, Get(STA_race_fkIDlast_stage, 41)))));
    Timer_CTime date = end;
    date.AddDays(1);
    m_poProcess->OnDayTurn(&date);
    EXPECT_EQ((std::vector<int32_t>{41, 175}), RacesOf(m_iRider));
    date.AddDays(1);
    m_poProcess->OnDayTurn(&date);
    EXPECT_EQ((std::vector<int32_t>{175}), RacesOf(m_iRider));
    m_poProcess->OnDayTurn(nullptr);
    EXPECT_TRUE(RacesOf(m_iRider).empty());
}

TEST_F(ProgramLeaderTest, TheYearTurnEmptiesTheTable)
{
    m_poProcess->m_fn_vAddProgramRace(m_iRider, 41);
    Timer_CTime date(CDateYMD(Y + 1, CMonth(1), 1));
    m_poProcess->OnYearTurn(&date);
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_leader_program).GetNumRows());
}
} // namespace
