// The calendar process inside the real career manager on the mini world: the calendar is built
// at the manager's initialisation and built again at the year turn.
#include "career/calendar/gm2_cgameprocess_calendar.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cgamemanager_career.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace
{
constexpr int32_t Y = 2027;

// (team, race) -> state of every participation row; counts duplicated pairs.
std::map<std::pair<int32_t, int32_t>, int32_t> Rows(DBS_CDatabase* _poDatabase, int32_t& _iDuplicates)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> rows;
    DBS_CAccessor teams(_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(_poDatabase, DYN_team_race_fkIDinvitation_state);
    _iDuplicates = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (!rows.emplace(std::make_pair(teams.iGet(EROW_Index, row), races.iGet(EROW_Index, row)), states.iGet(EROW_Index, row)).second)
            ++_iDuplicates;
    return rows;
}

TEST(CalendarCareerTest, TheCareerBuildsTheCalendarAtInitAndAgainAtTheYearTurn)
{
    twktest::ResetFoundationState();
    Random_SeedSharedGenerator(5);
    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), database, error)) << error;
    {
        twktest::CapturedLog log;
        GM2_CGameManager_Career career(&database);
        ASSERT_NE(nullptr, career.GetModeProcesses().m_poCalendar);
        EXPECT_EQ("Build CALENDAR", career.GetModeProcesses().m_poCalendar->GetName());
        career.m_fn_vInit();
        int32_t duplicates = 0;
        const auto first = Rows(&database, duplicates);
        EXPECT_EQ(0, duplicates);
        std::set<int32_t> races;
        for (const auto& [key, state] : first)
            races.insert(key.second);
        EXPECT_EQ((std::set<int32_t>{4, 18, 41}), races);

        // Mark the rows of the first season, then play to the new year.
        DBS_CAccessor(&database, DYN_team_race_value_f_interest).fSetAllRows(-12345.0f);
        CDateYMD day(Y, CMonth(12), 30);
        const CDateYMD end(Y + 1, CMonth(1), 2);
        while (day.ToInt() <= end.ToInt())
        {
            Timer_CTime date(day);
            career.m_fn_vPlayTurns(&date);
            day.AddDay(1);
        }
        const auto second = Rows(&database, duplicates);
        EXPECT_EQ(0, duplicates);
        EXPECT_EQ(first.size(), second.size());
        DBS_CAccessor interest(&database, DYN_team_race_value_f_interest);
        for (int32_t row = 0; row < interest.GetNumRows(); ++row)
            EXPECT_NE(-12345.0f, interest.fGet(EROW_Index, row)) << row;
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
}
