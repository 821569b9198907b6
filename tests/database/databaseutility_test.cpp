// Database utility: race dates, overlaps, season periods, lead dates, player teams, objectives.
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_schema.h"
#include "dbs_file_test_support.h"
#include "foundation/timer_ctime.h"
#include "local_database_provider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
// Stage dates are 12:00 UTC of their day; stage 40 is one second after stages 21 and 30.
// Stage 90 (1 May 2039) is stored in the unsigned form of 32-bit cells.
constexpr const char* UTILITY_DB = R"(database 166
table "DYN_cyclist" 11 5
column "IDcyclist" 0 Int32
column "fkIDteam" 4 Int32
row 1 7
row 2 7
row 3 8
row 4 7
row 5 8
table "DYN_team_race" 45 3
column "IDteam_race" 0 Int32
column "fkIDteam" 1 Int32
column "fkIDrace" 2 Int32
row 1 7 1
row 2 7 2
row 3 7 3
row 4 7 6
row 5 8 2
row 6 7 999
table "GAM_local_user" 60 9
column "IDlocal_user" 0 Int32
column "fkIDuser" 8 Int32
row 1 2
table "GAM_user_profile" 65 14
column "IDuser_profile" 0 Int32
column "fkIDteam" 8 Int32
column "fkIDnational_team" 9 Int32
column "fkIDalternate_team" 13 Int32
row 1 11 21 31
row 2 12 22 32
table "STA_race" 122 10
column "IDrace" 0 Int32
column "fkIDUCI_class" 6 Int32
column "fkIDfirst_stage" 8 Int32
column "fkIDlast_stage" 9 Int32
row 1 22 10 10
row 2 31 20 21
row 3 0 30 31
row 4 0 40 41
row 5 0 50 50
row 6 0 60 60
row 7 0 70 70
row 8 0 80 80
row 9 0 90 90
row 10 0 95 95
table "STA_stage" 137 6
column "IDstage" 0 Int32
column "fkIDrace" 1 Int32
column "gene_i_day" 3 Int32
column "gene_i_month" 4 Int32
column "value_i_date" 5 Int32
row 10 1 5 3 1772712000
row 20 2 28 2 1772280000
row 21 2 3 3 1772539200
row 30 3 3 3 1772539200
row 31 3 10 3 1773144000
row 40 4 3 3 1772539201
row 41 4 12 3 1773316800
row 50 5 1 2 1769947200
row 60 6 1 6 1780315200
row 70 7 14 9 1789387200
row 80 8 9 3 1804593600
row 90 9 1 5 -2107103296
row 95 10 6 3 1835956800
table "DYN_cyclist_objective" 166 12
column "IDcyclist" 0 Int32
column "value_i_target1" 6 Int32
column "fkIDstatus1" 7 Int32
column "value_i_target2" 8 Int32
column "fkIDstatus2" 9 Int32
column "value_i_target3" 10 Int32
column "fkIDstatus3" 11 Int32
row 1 1 1 6 1 0 0
row 2 1 0 0 0 0 0
row 3 2 1 0 0 0 0
row 4 3 0 0 0 0 0
)";

int32_t NoonCell(int32_t year, int32_t month, int32_t day)
{
    return Timer_CTime::ToCell(Timer_CTime(CDateYMD(year, month, day)).GetTime());
}

class UtilityTest : public dbtest::LoggedTest
{
protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        m_poDb = dbtest::Build(UTILITY_DB);
    }
    DBS_CDatabase* Db() { return m_poDb.get(); }
    std::unique_ptr<DBS_CDatabaseData> m_poDb;
};

// Sets TZ for the scope of a case, then restores it.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_sOld = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_sOld)
            setenv("TZ", m_sOld->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_sOld;
};

TEST_F(UtilityTest, NationalTeamRacesByUciClass)
{
    const std::pair<int32_t, bool> classes[] = {{20, true},  {21, true},  {24, true},  {25, true},  {31, true},
                                                {32, true},  {22, false}, {0, false},  {30, false}, {33, false}};
    for (const auto& [uciClass, national] : classes)
    {
        Db()->Join(STA_race_fkIDUCI_class)->iSet(EROW_Key, 3, uciClass);
        EXPECT_EQ(national, DatabaseUtility::IsNationalTeamRace(Db(), 3)) << uciClass;
    }
    EXPECT_FALSE(DatabaseUtility::IsNationalTeamRace(Db(), 1)); // class 22
    EXPECT_TRUE(DatabaseUtility::IsNationalTeamRace(Db(), 2));  // class 31
    EXPECT_FALSE(Logged("ASSERT"));

    EXPECT_FALSE(DatabaseUtility::IsNationalTeamRace(Db(), 0));
    EXPECT_TRUE(Logged("ASSERT ! DatabaseUtility::IsNationalTeamRace invalid race id"));
    EXPECT_TRUE(Logged("_iRaceId > 0"));
    EXPECT_FALSE(DatabaseUtility::IsNationalTeamRace(nullptr, 2));
    EXPECT_TRUE(Logged("ASSERT ! DatabaseUtility::IsNationalTeamRace invalid database"));
}

TEST_F(UtilityTest, StageRaceAndDateLabels)
{
    EXPECT_EQ(2, DatabaseUtility::GetStageRace(Db(), 21));
    const std::pair<int32_t, const char*> labels[] = {
        {1, "5/3"}, {2, "28/2 - 3/3"}, {3, "3/3 - 10/3"}, {6, "1/6"}, {7, "14/9"},
    };
    for (const auto& [race, label] : labels)
        EXPECT_EQ(label, DatabaseUtility::GetRaceDatesLabel(Db(), race)) << race;
}

TEST_F(UtilityTest, RacesOverlapUnlessOneEndsBeforeTheOtherStarts)
{
    struct Case
    {
        int32_t a, b;
        bool overlap;
    };
    const Case cases[] = {
        {2, 3, true},  {3, 2, true},  // the last stage of 2 and the first of 3 share their date
        {2, 4, false}, {4, 2, false}, // race 4 starts one second after race 2 ends
        {1, 2, false}, {1, 3, true}, {3, 4, true}, {1, 1, true}, {5, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.overlap, DatabaseUtility::DoRacesOverlap(Db(), c.a, c.b)) << c.a << " " << c.b;
}

TEST_F(UtilityTest, SeasonPeriodsOfMonthsAndRaces)
{
    const std::pair<int32_t, int32_t> months[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {7, 1}, {8, 2}, {12, 2}, {13, 2}};
    for (const auto& [month, period] : months)
        EXPECT_EQ(period, DatabaseUtility::GetMonthSeasonPeriod(month)) << month;
    const std::pair<int32_t, int32_t> races[] = {{1, 0}, {2, 0}, {5, 0}, {6, 1}, {9, 1}, {7, 2}};
    for (const auto& [race, period] : races)
        EXPECT_EQ(period, DatabaseUtility::GetRaceSeasonPeriod(Db(), race)) << race;
}

TEST_F(UtilityTest, LeadDateIsFiftySixDaysEarlierButNotBeforeTheEleventhOfJanuary)
{
    struct Case
    {
        int32_t race;
        int32_t expected;
    };
    const Case cases[] = {
        {5, NoonCell(2026, 1, 11)},  // 1 February, day 31
        {1, NoonCell(2026, 1, 11)},  // 5 March, day 63
        {6, NoonCell(2026, 4, 6)},   // 1 June
        {8, NoonCell(2027, 1, 12)},  // 9 March 2027, day 67
        {10, NoonCell(2028, 1, 11)}, // 6 March of a leap year, day 65
        {9, NoonCell(2039, 3, 6)},   // after 2038
    };
    for (const char* zone : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati"})
    {
        ScopedTimeZone tz(zone);
        for (const Case& c : cases)
            EXPECT_EQ(c.expected, DatabaseUtility::GetRaceLeadDate(Db(), c.race)) << zone << " race " << c.race;
    }
    EXPECT_FALSE(Logged("ASSERT"));
}

TEST_F(UtilityTest, PlayerTeamsByColumn)
{
    struct Case
    {
        bool alternate, national;
        int32_t player1, local;
    };
    const Case cases[] = {{false, false, 11, 12}, {false, true, 21, 22}, {true, false, 31, 32}, {true, true, 31, 32}};
    dbtest::LocalDatabaseProvider local(Db());
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.player1, DatabaseUtility::GetPlayerTeam(Db(), c.alternate, c.national, 1));
        EXPECT_EQ(c.local, DatabaseUtility::GetLocalPlayerTeam(Db(), c.alternate, c.national));
    }
}

TEST_F(UtilityTest, TeamsOfAnyPlayerAreLookedUpInTheClientDatabase)
{
    EXPECT_FALSE(DatabaseUtility::IsTeamOfAnyPlayer(false, false, 11)); // no client database
    dbtest::ClientDatabaseProvider client(Db());
    struct Case
    {
        bool alternate, national;
        int32_t team;
        bool expected;
    };
    const Case cases[] = {
        {false, false, 12, true}, {false, false, 22, false}, {false, true, 22, true},
        {true, false, 31, true},  {true, true, 21, false},   {false, false, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DatabaseUtility::IsTeamOfAnyPlayer(c.alternate, c.national, c.team)) << c.team;
}

TEST_F(UtilityTest, ObjectivesOfEachPeriod)
{
    using namespace DatabaseUtility;
    EXPECT_EQ(1, GetObjectivePeriodFirst(Db(), 1, 0));
    EXPECT_EQ(1, GetObjectivePeriodSecond(Db(), 1, 0));
    EXPECT_EQ(6, GetObjectivePeriodFirst(Db(), 1, 1));

    struct Case
    {
        int32_t rider, period, value;
    };
    const Case values[] = {
        {1, 0, 1}, // second set: own first value
        {2, 0, 1}, // second 0: the first value names rider 1, whose first value is taken
        {4, 0, 2}, // second 0: the first value names rider 3, whose first value is 2
        {1, 1, 6},
        {2, 1, 0}, // second 0, first 0: no rider
        {5, 0, 0}, // rider 5 has no objective row
    };
    for (const Case& c : values)
        EXPECT_EQ(c.value, GetObjectivePeriodValue(Db(), c.rider, c.period)) << c.rider << "/" << c.period;
    EXPECT_FALSE(Logged("ASSERT"));

    SetObjectivePeriodFirst(Db(), 4, 2, 9);
    SetObjectivePeriodSecond(Db(), 4, 2, 1);
    EXPECT_EQ(9, GetObjectivePeriodFirst(Db(), 4, 2));
    EXPECT_EQ(9, GetObjectivePeriodValue(Db(), 4, 2));
    SetObjectivePeriodFirst(Db(), 4, 0, 77); // 77 is no rider
    EXPECT_EQ(0, GetObjectivePeriodValue(Db(), 4, 0));

    // Riders without objective row: nothing written, nothing read.
    SetObjectivePeriodFirst(Db(), 5, 0, 3);
    EXPECT_FALSE(Db()->Join(DYN_cyclist_objective)->IsKey(5));
    EXPECT_EQ(4, Db()->Join(DYN_cyclist_objective)->GetNumRows());

    // Periods other than 0..2 would reach other columns: refused.
    for (int32_t period : {-1, 3, 100})
    {
        SetObjectivePeriodFirst(Db(), 1, period, 5);
        EXPECT_EQ(0, GetObjectivePeriodFirst(Db(), 1, period));
        EXPECT_TRUE(Logged("ASSERT ! DatabaseUtility: invalid objective period " + std::to_string(period)));
    }
    EXPECT_EQ(6, GetObjectivePeriodFirst(Db(), 1, 1));
}

TEST_F(UtilityTest, TeamObjectiveRacesWeighTwice)
{
    using DatabaseUtility::STeamRaceEntry;
    struct Case
    {
        int32_t team;
        std::vector<int32_t> teamRaces;
        std::vector<float> weights;
    };
    const Case cases[] = {
        // Period 0 (race 1 in March): rider 1 of team 7 aims at race 1. Race 2 is the objective
        // of a rider of team 8 only; race 3 is rider 4's first value, but its second is 0.
        {7, {1, 2, 3}, {2.0f, 0.5f, 0.5f}},
        {8, {5, 1}, {2.0f, 0.5f}},
        // The period comes from the first entry: race 6 in June, where rider 1 aims at race 6.
        {7, {4, 1}, {2.0f, 0.5f}},
        // A race plan entry whose race is no race is never marked.
        {7, {1, 6}, {2.0f, 0.5f}},
        {9, {1, 2}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        std::vector<STeamRaceEntry> entries;
        for (int32_t key : c.teamRaces)
            entries.push_back({key, 0.5f});
        DatabaseUtility::MarkTeamObjectiveRaces(Db(), c.team, entries);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_FLOAT_EQ(c.weights[i], entries[i].m_fWeight) << "team " << c.team << " entry " << i;
    }

    std::vector<STeamRaceEntry> none;
    DatabaseUtility::MarkTeamObjectiveRaces(Db(), 7, none);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(Logged("ASSERT")) << m_oCapture->Text();
}
}
