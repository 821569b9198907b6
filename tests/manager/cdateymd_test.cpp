// The game date: checks, arithmetic, weekdays, texts. These tests run again under other time
// zones (ctest label "tz"): nothing here may depend on the machine's zone.
#include "database/dbs_cdatabasedata.h"
#include "foundation/cdateymd.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
CDateYMD D(int32_t year, int32_t month, int32_t day)
{
    return CDateYMD(year, CMonth(month), day);
}

class DateTest : public twkmanager::ManagerTest
{
};

TEST_F(DateTest, IntegerFormsAndChecks)
{
    const struct
    {
        int32_t value;
        CDateYMD expected;
        const char* report; // null: no report
    } cases[] = {
        {0, CDateYMD(), nullptr},
        {101, CDateYMD(), nullptr},
        {20200101, D(2020, 1, 1), nullptr},
        {99991231, D(9999, 12, 31), nullptr},
        {20200230, CDateYMD(), "CDateYMD: invalid Day 30"},
        {20191301, CDateYMD(), "CDateYMD: invalid Month 13"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        twktest::CapturedLog log;
        EXPECT_EQ(c.expected, CDateYMD::FromInt(c.value));
        if (c.report)
            EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
    }
    EXPECT_EQ(20200101, CDateYMD::ToInt(2020, 1, 1));
    EXPECT_EQ(101, CDateYMD::ToInt(2020, 2, 30));
    EXPECT_EQ(20200229, D(2020, 2, 29).ToInt());
}

TEST_F(DateTest, CheckOfLeapDaysAndYearLimits)
{
    const struct
    {
        int32_t year, month, day;
        bool valid;
    } cases[] = {
        {2019, 2, 29, false}, {2020, 2, 29, true}, {1900, 2, 29, false}, {2100, 2, 29, false},
        {2000, 2, 29, true},  {10000, 1, 1, false}, {-1, 1, 1, false},   {0, 1, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(c.valid, CDateYMD::CheckDate(c.year, c.month, c.day, false));
    }
    twktest::CapturedLog log;
    EXPECT_FALSE(CDateYMD::CheckDate(10000, 1, 1, true));
    EXPECT_TRUE(log.Contains("CDateYMD: invalid Year 10000"));
    EXPECT_FALSE(CDateYMD::CheckDate(-1, 1, 1, true));
    EXPECT_TRUE(log.Contains("CDateYMD: invalid Year -1"));
    EXPECT_EQ(1, CDateYMD::GetMaxDayOfMonth(2020, 13));
    EXPECT_TRUE(log.Contains("CDateYMD: invalid Month 13"));
    EXPECT_EQ(29, D(2024, 2, 1).GetMaxDayOfMonth());
}

TEST_F(DateTest, Arithmetic)
{
    enum Op
    {
        Year,
        Month,
        Day
    };
    const struct
    {
        CDateYMD from;
        Op op;
        int32_t n;
        CDateYMD expected;
    } cases[] = {
        {D(2020, 2, 29), Year, 1, D(2021, 2, 28)},
        {D(2020, 2, 29), Year, 4, D(2024, 2, 29)},
        {D(2021, 1, 31), Month, 1, D(2021, 2, 28)},
        {D(2021, 3, 15), Month, -14, D(2020, 1, 15)},
        {D(2021, 5, 31), Month, 0, D(2021, 5, 31)},
        {D(2020, 2, 29), Month, 13, D(2021, 3, 28)}, // the year step first clamps February
        {D(2020, 2, 29), Month, 1, D(2020, 3, 29)},
        {D(2021, 3, 1), Day, -1, D(2021, 2, 28)},
        {D(2021, 5, 1), Day, -31, D(2021, 3, 31)},
        {D(2023, 3, 2), Day, -30, D(2023, 1, 31)},
        {D(2020, 1, 1), Day, 366, D(2021, 1, 1)},
        {D(2024, 2, 28), Day, 1, D(2024, 2, 29)},
        {D(2023, 12, 31), Day, 1, D(2024, 1, 1)},
        {D(2021, 6, 9), Day, 0, D(2021, 6, 9)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from.ToString(false) + " op " + std::to_string(c.op) + " " + std::to_string(c.n));
        CDateYMD date = c.from;
        if (c.op == Year)
            date.AddYear(c.n);
        else if (c.op == Month)
            date.AddMonth(c.n);
        else
            date.AddDay(c.n);
        EXPECT_EQ(c.expected.ToString(false), date.ToString(false));
    }
}

TEST_F(DateTest, YearArithmeticBeyondTheLimitsIsRefused)
{
    CDateYMD date = D(9999, 6, 1);
    date.AddYear(1);
    EXPECT_EQ(D(9999, 6, 1), date);
    EXPECT_TRUE(m_oLog.Contains("CDateYMD: invalid Year 10000"));
    date = D(0, 3, 1);
    date.AddMonth(-3); // the year step is refused, the month change stays
    EXPECT_EQ(D(0, 12, 1), date);
    // Hostile counts end at once, refused.
    date = D(2020, 5, 17);
    date.AddDay(2147483647);
    date.AddDay(-2147483647 - 1);
    date.AddDay(-800000); // before year 0
    EXPECT_EQ(D(2020, 5, 17), date);
    date.AddMonth(2147483647);
    EXPECT_EQ(9999, date.GetYear());
    date.AddMonth(-2147483647 - 1);
    EXPECT_EQ(0, date.GetYear());
    date = D(9999, 12, 31);
    EXPECT_EQ(D(9999, 12, 31), date.AddDay(1));
    EXPECT_EQ(D(0, 1, 1), D(0, 1, 2).AddDay(-1));
}

TEST_F(DateTest, Differences)
{
    EXPECT_EQ(366, CDateYMD::DiffInDay(D(2020, 1, 15), D(2021, 1, 15), false));
    EXPECT_EQ(-366, CDateYMD::DiffInDay(D(2021, 1, 15), D(2020, 1, 15), false));
    EXPECT_EQ(366, CDateYMD::DiffInDay(D(2021, 1, 15), D(2020, 1, 15), true));
    EXPECT_EQ(1, CDateYMD::DiffInDay(D(2037, 12, 31), D(2038, 1, 1), false));
    const struct
    {
        CDateYMD a, b;
        bool absolute;
        float expected;
    } cases[] = {
        {D(2021, 1, 31), D(2021, 2, 28), false, 1.0f},
        {D(2021, 1, 15), D(2021, 2, 10), false, 1.0f + (10.0f - 15.0f) / 28.0f},
        {D(2021, 2, 10), D(2021, 1, 15), false, -(1.0f + (10.0f - 15.0f) / 28.0f)},
        {D(2021, 2, 10), D(2021, 1, 15), true, 1.0f + (10.0f - 15.0f) / 28.0f},
        {D(2020, 2, 29), D(2021, 2, 28), false, 12.0f},
        {D(2021, 7, 4), D(2021, 7, 4), false, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.a.ToString(false) + " -> " + c.b.ToString(false));
        EXPECT_FLOAT_EQ(c.expected, CDateYMD::DiffInMonth(c.a, c.b, c.absolute));
    }
    EXPECT_NEAR(0.8214f, CDateYMD::DiffInMonth(D(2021, 1, 15), D(2021, 2, 10), false), 1e-4f);
}

TEST_F(DateTest, WeekDaysAndTexts)
{
    EXPECT_EQ(CWeekDay::EThursday, D(2020, 12, 31).GetWeekDay().Get());
    EXPECT_EQ(CWeekDay::EWednesday, D(2020, 1, 1).GetWeekDay().Get());
    EXPECT_EQ(CWeekDay::EMonday, D(2024, 1, 1).GetWeekDay().Get());
    EXPECT_EQ("2020/12/31 Thu", D(2020, 12, 31).ToString(true));
    EXPECT_EQ("2021/03/05", D(2021, 3, 5).ToString(false));
    EXPECT_EQ("error", CDateYMD::GetWeekDayName(CWeekDay()));
    EXPECT_EQ("Wen", CDateYMD::GetWeekDayName(CWeekDay(2)));
    const CWeekDay bad(7);
    EXPECT_EQ(CWeekDay::UNSET, bad.Get());
    EXPECT_TRUE(m_oLog.Contains("CWeekDay m_iWeekDay 7"));
    const CMonth zero(0);
    EXPECT_EQ("error", zero.GetName());
    EXPECT_EQ("Sepr", CMonth(9).GetName());
    EXPECT_EQ(381, CMonth::GetLocId(0));
    EXPECT_EQ(392, CMonth::GetLocId(11));
    const struct
    {
        int32_t month, n, expected;
    } adds[] = {{1, 1, 2}, {12, 1, 1}, {1, -1, 12}, {3, -14, 1}, {5, 0, 5}, {11, 26, 1}};
    for (const auto& a : adds)
    {
        CMonth month(a.month);
        EXPECT_EQ(a.expected, month.Add(a.n).Get()) << a.month << " + " << a.n;
    }
}

// Localised texts "[id]" and the shell variables, recorded by test listeners.
class TextRecorder
{
public:
    TextRecorder() { RegSignal_SetShellVariable::Connect(m_oVariable, this, &TextRecorder::Variable); }
    void Variable(const char* name, const char* value) { variables[name] = value; }
    std::map<std::string, std::string> variables;

private:
    twkmanager::LocTextListener m_oTexts{[](int32_t id) { return "[" + std::to_string(id) + "]"; }};
    RegSignal_SetShellVariable::Connection m_oVariable;
};

TEST_F(DateTest, FormattedDatesPublishTheirPartsFirst)
{
    const struct
    {
        int32_t kind;
        const char* text;
        std::map<std::string, std::string> variables;
    } cases[] = {
        {0, "[10503]", {}},
        {1, "[9611]", {{"YEAR", "2021"}, {"MONTH", "[383]"}, {"DAY", "5"}}},
        {2, "[10504]", {}},
        {3, "[9747]", {{"MONTH", "[383]"}, {"DAY", "5"}}},
        {4, "[10502]", {}},
        {5, "[10502]", {}},
        {6, "error", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        TextRecorder texts;
        EXPECT_EQ(c.text, D(2021, 3, 5).GetFormatedDate(c.kind));
        EXPECT_EQ(c.variables, texts.variables);
    }
    EXPECT_TRUE(m_oLog.Contains("GetFormatedDate: invalide date format"));
}

TEST_F(DateTest, TimeValuesAreNoonUtcWhateverTheZone)
{
    // 12:00:00 UTC of the day, the same under every TZ the tests run in.
    EXPECT_EQ(1609416000, Timer_CTime::MakeDate(2020, 12, 31));
    EXPECT_EQ(Timer_CTime::MakeDate(2023, 3, 3), Timer_CTime::MakeDate(2023, 2, 31)); // rolls over
    const Timer_CTime date(D(2040, 6, 21));
    EXPECT_EQ(12, date.GetHour());
    EXPECT_EQ(D(2040, 6, 21), date.ToDateYMD());
}

TEST_F(DateTest, ADateAfter2038SurvivesADatabaseSaveAndLoad)
{
    twktest::TempDir dir;
    const int64_t late = Timer_CTime::MakeDate(2040, 6, 21);
    const int64_t early = Timer_CTime::MakeDate(2037, 12, 31);
    {
        auto world = twkmanager::MakeFixtureWorld();
        twkmanager::SetConfig(*world, GAM_config_gene_i_date, Timer_CTime::ToCell(late));
        ASSERT_TRUE(world->Save(dir.File("late.wdb").c_str(), true));
    }
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(loaded.Load(dir.File("late.wdb").c_str()));
    const int64_t read = Timer_CTime::FromCell(twkmanager::GetConfig(loaded, GAM_config_gene_i_date));
    EXPECT_EQ(late, read);
    EXPECT_GT(read, early);
    EXPECT_EQ(D(2040, 6, 21), Timer_CTime(read).ToDateYMD());
    EXPECT_TRUE(Timer_CTime(early).ToDateYMD() < Timer_CTime(read).ToDateYMD());
}
}
